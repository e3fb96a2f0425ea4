/*
 * Builds the Special Codes window: two columns of frames whose controls are bound to the
 * SpecialCodesEditor. Some parts are handled by hand rather than bound: the toll restrict list,
 * the autodial slot selector and the unlock button. Text typed into the toll box is checked on
 * every edit, Add and Delete go to the editor, and the list, frame colour and slot are redrawn by
 * showToll, which the editor also calls through its refreshed callback. The unlock button opens
 * the unlock window over the main window. An error thrown while loading is reported, and the
 * window is still shown.
 */
#include "editors/logic/ui/special_codes_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "link/ui/unlock_window.h"
#include "model/system_error.h"
#include "platform/user_dialogs.h"

namespace qvt {

namespace {

// A frame of "label  control" rows.
class Frame {
 public:
  // Unlike FormRows, rows here have just two columns and no unit column.
  Frame(const QString& title, QWidget* parent) : box_(new QGroupBox(title, parent)), grid_(new QGridLayout(box_)) {}
  template <class W>
  W* add(const QString& label, W* control) {
    // An empty label leaves column 0 blank, so the control lines up under the captioned controls.
    if (!label.isEmpty()) grid_->addWidget(new QLabel(label), row_, 0);
    grid_->addWidget(control, row_, 1);
    ++row_;
    return control;
  }
  // Spans both columns.
  void widget(QWidget* w) { grid_->addWidget(w, row_++, 0, 1, 2); }
  QGroupBox* box() const { return box_; }

 private:
  QGroupBox* box_;
  QGridLayout* grid_;
  int row_ = 0;
};

// Default width 120; the callers pass other widths for longer or shorter codes.
QLineEdit* Box(int width = 120) {
  auto* edit = new QLineEdit;
  edit->setMaximumWidth(width);
  return edit;
}

}  // namespace

SpecialCodes::SpecialCodes(const EditorContext& context, QWidget* parent)
    : EditorForm(EditorId::SpecialCodes, context, parent) {
  attach(std::make_unique<SpecialCodesEditor>(context.settings, context.dialogs));

  QWidget* buttons = makeButtons();
  // The first insert moves each later item along by one, so index 3 lands right after the item
  // that was at index 1. A row of [Apply, Cancel] would become [Apply, All, Cancel, All].
  auto* buttonRow = static_cast<QHBoxLayout*>(buttons->layout());
  buttonRow->insertWidget(1, new QLabel(tr("All"), buttons));
  buttonRow->insertWidget(3, new QLabel(tr("All"), buttons));

  auto* body = new QHBoxLayout;
  body->addWidget(makeLeftColumn());
  body->addWidget(makeRightColumn());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addWidget(buttons);

  // The callback is set before the load, so any refresh raised while loading already redraws the
  // toll list.
  editor().refreshed = [this] { showToll(); };
  // A load that fails is reported, and the window stays as far as it got.
  try {
    loadEditor();
  } catch (...) {
    // catch(...) takes any exception; the message shown is the one from CurrentRuntimeError().
    ShowSystemError(dialogs(), CurrentRuntimeError(), "SpecialCodes", "Form_Load", "", "");
  }
  // Runs whether the load succeeded or not.
  showToll();
}

QWidget* SpecialCodes::makeLeftColumn() {
  SpecialCodesEditor& e = editor();
  EditorBinder& b = binder();
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  Frame regen(tr("User DTMF Regenerate"), column);
  b.bind(regen.add(tr("User DTMF Prefix"), Box()), e.DTMFRegenPrefixSet);
  b.bind(regen.add(tr("Send To Port"), new QComboBox), e.DTMFPortSet);
  b.bind(regen.add(tr("Macro To Use"), new QComboBox), e.DTMFSpeechSet);
  layout->addWidget(regen.box());

  Frame patch(tr("Autopatch"), column);
  patch.box()->setObjectName(QStringLiteral("AutopatchFrame"));
  b.bind(patch.add(tr("Prefix"), Box()), e.APPrefixSet);
  b.bind(patch.add(tr("Answer Code"), Box(160)), e.AnswerCodeSet);
  b.bind(patch.add(tr("Number of Rings to Answer"), Box(60)), e.RingNumberSet);
  b.bind(patch.add(tr("Timeout"), Box(80)), e.APTimeOutSet);
  b.bind(patch.add(tr("Ports To Allow"), new QComboBox), e.EnablePatchSet);
  b.bind(patch.add(QString(), new QCheckBox(tr("Patch Muting"))), e.PatchMuteSet);
  layout->addWidget(patch.box());

  Frame autodial(tr("Autodial Memories"), column);
  // Not bound: slot numbers go in as item data, so slot n sits on row n - 1.
  AutoDialSlotSet = autodial.add(tr("AutoDial Slot"), new QComboBox);
  AutoDialSlotSet->setObjectName(QStringLiteral("AutoDialSlotSet"));
  for (int slot = 1; slot <= SpecialCodesEditor::kAutoDialSlots; ++slot)
    AutoDialSlotSet->addItem(QString::number(slot), slot);
  // activated fires only for user choices, so showToll's setCurrentIndex does not call back into
  // the editor.
  connect(AutoDialSlotSet, &QComboBox::activated, this, &SpecialCodes::AutoDialSlotSet_Click);
  b.bind(autodial.add(tr("Phone Number"), Box(200)), e.AutoDialNumberSet);
  layout->addWidget(autodial.box());

  Frame unlock(tr("Unlock, Lock, Terminator"), column);
  cmdUnlock = new QPushButton(tr("Change Unlock, Lock, Terminator Codes"));
  cmdUnlock->setObjectName(QStringLiteral("cmdUnlock"));
  cmdUnlock->setAutoDefault(false);
  unlock.widget(cmdUnlock);
  auto* note = new QLabel(tr("Unlock, Lock, and Terminator Codes are processed separately from all other changes"));
  note->setWordWrap(true);
  unlock.widget(note);
  // The window changes the codes over the main window's link.
  cmdUnlock->setEnabled(mainWindow() != nullptr);
  connect(cmdUnlock, &QPushButton::clicked, this, &SpecialCodes::cmdUnlock_Click);
  layout->addWidget(unlock.box());
  layout->addStretch(1);
  return column;
}

QWidget* SpecialCodes::makeRightColumn() {
  SpecialCodesEditor& e = editor();
  EditorBinder& b = binder();
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  TollRestrictFrame = new QGroupBox(tr("Toll Restrict"), column);
  TollRestrictFrame->setObjectName(QStringLiteral("TollRestrictFrame"));
  auto* toll = new QGridLayout(TollRestrictFrame);
  TollRestrictSet = Box(200);
  TollRestrictSet->setObjectName(QStringLiteral("TollRestrictSet"));
  // Alt+A is Apply and Alt+C Cancel Changes, as in every editor window.
  TollAdd = new QPushButton(tr("A&dd"));
  TollAdd->setObjectName(QStringLiteral("TollAdd"));
  TollDelete = new QPushButton(tr("De&lete"));
  TollDelete->setObjectName(QStringLiteral("TollDelete"));
  // With autoDefault off, Enter does not press Add or Delete.
  for (QPushButton* button : {TollAdd, TollDelete}) button->setAutoDefault(false);
  TollRestrictList = new QListWidget;
  TollRestrictList->setObjectName(QStringLiteral("TollRestrictList"));
  toll->addWidget(TollRestrictSet, 0, 0, 1, 2);
  toll->addWidget(TollAdd, 1, 0);
  toll->addWidget(TollDelete, 1, 1);
  toll->addWidget(new QLabel(tr("Pos  | Item")), 2, 0, 1, 2);
  toll->addWidget(TollRestrictList, 3, 0, 1, 2);
  // textEdited is emitted only for user edits, not for setText, so the revert in
  // TollRestrictSet_Change does not call itself again.
  connect(TollRestrictSet, &QLineEdit::textEdited, this, &SpecialCodes::TollRestrictSet_Change);
  connect(TollAdd, &QPushButton::clicked, this, &SpecialCodes::TollAdd_Click);
  connect(TollDelete, &QPushButton::clicked, this, &SpecialCodes::TollDelete_Click);
  layout->addWidget(TollRestrictFrame, 1);

  Frame pad(tr("DTMF Pad Test"), column);
  b.bind(pad.add(tr("Prefix"), Box()), e.DTMFTestPrefixSet);
  layout->addWidget(pad.box());
  Frame access(tr("Pre Access Code"), column);
  b.bind(access.add(QString(), Box()), e.PreAccessSet);
  layout->addWidget(access.box());
  Frame command(tr("Pre Command Prefix"), column);
  b.bind(command.add(QString(), Box()), e.PreProgramSet);
  layout->addWidget(command.box());

  Frame subset(tr("Macro SubSet"), column);
  b.bind(subset.add(tr("Start"), new QComboBox), e.cboMacroSubsetStart);
  b.bind(subset.add(tr("End"), new QComboBox), e.cboMacroSubsetEnd);
  b.bind(subset.add(QString(), new QCheckBox(tr("Enable"))), e.MacroSubsetEnable);
  layout->addWidget(subset.box());

  Frame mute(tr("DTMF Mute Select"), column);
  mute.box()->setObjectName(QStringLiteral("DTMF_Mute_Select_Frame"));
  auto* first = new QRadioButton(tr("1st Digit"));
  auto* second = new QRadioButton(tr("2nd Digit"));
  mute.widget(first);
  mute.widget(second);
  // The frame's caption shows whether the choice differs from the model.
  b.bind(std::vector<QAbstractButton*>{first, second}, e.DTMFMuteSelect, 1, mute.box());
  first->setObjectName(QStringLiteral("FirstDigitSet"));
  second->setObjectName(QStringLiteral("SecondDigitSet"));
  layout->addWidget(mute.box());
  return column;
}

// The toll list, its frame's colour and the autodial slot, as the editor
// holds them.
void SpecialCodes::showToll() {
  SpecialCodesEditor& e = editor();
  if (TollRestrictList) {
    TollRestrictList->clear();
    // Each item keeps its entry's slot under Qt::UserRole, so Delete sends the slot and not the
    // row.
    for (const auto& entry : e.tollList()) {
      auto* item = new QListWidgetItem(QString::fromStdString(entry.text), TollRestrictList);
      item->setData(Qt::UserRole, entry.slot);
    }
  }
  if (TollRestrictFrame) {
    QPalette palette = TollRestrictFrame->palette();
    // The frame's title turns red while the editor reports tollFrameRed(), and black otherwise.
    palette.setColor(QPalette::WindowText, e.tollFrameRed() ? QColor(255, 0, 0) : QColor(0, 0, 0));
    TollRestrictFrame->setPalette(palette);
  }
  // Slot n maps to row n - 1, matching how the combo box was filled.
  if (AutoDialSlotSet) AutoDialSlotSet->setCurrentIndex(e.selectedAutoDialSlot() - 1);
}

void SpecialCodes::AutoDialSlotSet_Click(int row) {
  if (row >= 0) editor().AutoDialSlotSet_Click(AutoDialSlotSet->itemData(row).toInt());
}

void SpecialCodes::TollRestrictSet_Change(const QString& text) {
  // Accepted text becomes the new fallback in tollText_.
  if (SpecialCodesEditor::TollTextAllowed(text.toStdString())) {
    tollText_ = text;
    return;
  }
  // Rejected text goes back to the last accepted text, and the caret moves back by however much
  // was added. With "12" and "x" typed at the end: cursor 3, difference 1, caret 2. With "abc"
  // pasted at position 1: "1abc2", cursor 4, difference 3, caret 1. std::max keeps the caret from
  // going below 0.
  const int caret = TollRestrictSet->cursorPosition() - static_cast<int>(text.size() - tollText_.size());
  TollRestrictSet->setText(tollText_);
  TollRestrictSet->setCursorPosition(std::max(0, caret));
  dialogs().Beep();
}

void SpecialCodes::TollAdd_Click() {
  // The box and its fallback text are cleared only when the editor accepts the entry; focus goes
  // back to the box either way.
  if (editor().TollAdd_Click(TollRestrictSet->text().toStdString())) {
    TollRestrictSet->clear();
    tollText_.clear();
  }
  TollRestrictSet->setFocus(Qt::OtherFocusReason);
}

void SpecialCodes::TollDelete_Click() {
  const QListWidgetItem* item = TollRestrictList->currentItem();
  // The current item may exist without being selected; in that case, or with no item, slot 0 goes
  // to the editor. When the editor returns false, focus moves to the list.
  const int slot = item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
  if (!editor().TollDelete_Click(slot)) TollRestrictList->setFocus(Qt::OtherFocusReason);
}

void SpecialCodes::cmdUnlock_Click() {
  // Without a main window the click does nothing; the button is disabled in that case.
  if (mainWindow()) ShowUnlockWindow(*mainWindow());
}

}  // namespace qvt
