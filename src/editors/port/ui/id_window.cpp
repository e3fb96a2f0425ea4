/*
 * Builds the ID window over an IdEditor. Each port page has a grid of text boxes, three extras
 * combos and the speech check box, all bound to that port. A side panel holds the vocabulary and
 * CW pick lists and the character counter. The editor decides which list is shown and which is
 * enabled, and the binder's onExtrasChanged hook calls showPanel to follow it; that hook is set
 * before loadEditor. A double-click asks the editor for a target box and, when one comes back,
 * inserts the item at that box's caret.
 */
#include "editors/port/ui/id_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "tables/ui/line_edit_caret.h"

namespace qvt {

namespace {

// Sets the Qt object name so the widget can be found by name, and returns the same pointer for
// chaining.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

ID::ID(const EditorContext& context, QWidget* parent) : EditorForm(EditorId::ID, context, parent) {
  attach(std::make_unique<IdEditor>(context.settings, context.dialogs));

  SSTab1 = Named(new QTabWidget(this), "SSTab1");
  for (int p = 1; p <= kPorts; ++p) SSTab1->addTab(makePortPage(p), tr("Port %1").arg(p));

  auto* body = new QHBoxLayout;
  body->addWidget(SSTab1, 1);
  body->addWidget(makePickPanel());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  // The Apply/Cancel row goes below the tabs and the panel, with its note saying it acts on all
  // ports.
  layout->addWidget(makeButtons(tr("&Cancel Changes"), tr("All Ports")));

  binder().onExtrasChanged = [this] { showPanel(); };
  loadEditor();
  SSTab1->setCurrentIndex(0);
  connect(SSTab1, &QTabWidget::currentChanged, this, &ID::SSTab1_Click);
}

QWidget* ID::makePortPage(int p) {
  IdEditor& e = editor();
  EditorBinder& b = binder();
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  int row = 0;
  // Each call adds one grid row. Without a unit the box spans columns 1-2; with a unit the box
  // takes column 1 and the unit label column 2. The box is returned so callers can adjust it.
  auto text = [&](const QString& label, int field, const QString& unit = {}) {
    grid->addWidget(new QLabel(label), row, 0);
    auto* edit = new QLineEdit;
    grid->addWidget(edit, row, 1, 1, unit.isEmpty() ? 2 : 1);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), row, 2);
    b.bind(edit, field, p);
    ++row;
    return edit;
  };
  text(tr("Voice ID 1"), e.VoiceID1Set);
  text(tr("Voice ID 2"), e.VoiceID2Set);
  text(tr("Voice ID 3"), e.VoiceID3Set);
  text(tr("CW ID 1"), e.CWID1Set);
  text(tr("CW ID 2"), e.CWID2Set);
  // Only the CW speed and the two CW tone boxes are narrowed to 80; the ID text boxes keep the
  // stretching column.
  for (QLineEdit* numeric : {text(tr("CW Speed"), e.CWSpeedSet, tr("WPM")), text(tr("CW Tone 1"), e.CWTone1Set),
                             text(tr("CW Tone 2"), e.CwTone2Set)})
    numeric->setMaximumWidth(80);

  auto* extras = new QGroupBox(tr("ID Extras"));
  auto* extrasGrid = new QGridLayout(extras);
  const int fields[] = {e.ID1ExtrasSet, e.ID2ExtrasSet, e.ID3ExtrasSet};
  // One extras combo per voice ID, in group rows 0-2, bound to ID1-ID3ExtrasSet for this port.
  for (int k = 0; k < 3; ++k) {
    extrasGrid->addWidget(new QLabel(tr("Voice ID %1").arg(k + 1)), k, 0);
    auto* combo = new QComboBox;
    extrasGrid->addWidget(combo, k, 1);
    b.bind(combo, fields[k], p);
  }
  grid->addWidget(extras, row++, 0, 1, 3);

  auto* speech = new QGroupBox(tr("Speech IDs"));
  auto* speechLayout = new QVBoxLayout(speech);
  auto* enabled = new QCheckBox(tr("Enabled"));
  speechLayout->addWidget(enabled);
  b.bind(enabled, e.SpeechEnabled, p);
  grid->addWidget(speech, row++, 0, 1, 3);
  // A stretch row after the last group keeps the controls at the top, and column 1 lets the boxes
  // widen.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

QWidget* ID::makePickPanel() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  VocabLabel = Named(new QLabel(tr("Vocabulary List")), "VocabLabel");
  VocabList = Named(new QListWidget, "VocabList");
  CwLabel = Named(new QLabel(tr("CW List")), "CwLabel");
  CwList = Named(new QListWidget, "CwList");
  for (QListWidget* list : {VocabList, CwList}) list->setMinimumWidth(170);
  IdEditor& e = editor();
  // Each pick list is bound together with the fields it serves: the vocabulary list with the three
  // voice IDs, the CW list with the two CW IDs.
  binder().bindPickList(VocabList, e.vocabRows(), [this](const ListItem& item) { VocabList_DblClick(item); },
                        {e.VoiceID1Set, e.VoiceID2Set, e.VoiceID3Set});
  binder().bindPickList(CwList, e.cwRows(), [this](const ListItem& item) { CwList_DblClick(item); },
                        {e.CWID1Set, e.CWID2Set});
  column->addWidget(VocabLabel);
  column->addWidget(VocabList, 1);
  column->addWidget(CwLabel);
  column->addWidget(CwList, 1);

  CharCounterLabel = Named(new QLabel(tr("Character Counter")), "CharCounterLabel");
  CharCounter = Named(new QLineEdit, "CharCounter");
  CharCounter->setMaximumWidth(60);
  // The counter box is handed to the binder, which fills it.
  binder().bindCounter(CharCounter);
  WordCharLabel = Named(new QLabel(tr("Words  (max 22)")), "WordCharLabel");
  CWCharLabel = Named(new QLabel(tr("CW Characters (max 15)")), "CWCharLabel");
  column->addWidget(CharCounterLabel);
  column->addWidget(CharCounter);
  column->addWidget(WordCharLabel);
  column->addWidget(CWCharLabel);
  return panel;
}

void ID::showPanel() {
  const IdEditor& e = editor();
  if (!VocabList) return;  // the panel is not built yet
  // When cw is true, the CW list, its label and the CW limit label are shown and the vocabulary
  // ones hidden, and the reverse when it is false. Enabling is decided separately for each list.
  const bool cw = e.cwPanel();
  VocabList->setVisible(!cw);
  VocabLabel->setVisible(!cw);
  WordCharLabel->setVisible(!cw);
  CwList->setVisible(cw);
  CwLabel->setVisible(cw);
  CWCharLabel->setVisible(cw);
  VocabList->setEnabled(e.vocabListEnabled());
  CwList->setEnabled(e.cwListEnabled());
}

void ID::SSTab1_Click(int tab) { editor().SSTab1_Click(tab); }

void ID::VocabList_DblClick(const ListItem& entry) {
  // The editor returns an optional target of field and port index. When it is empty nothing is
  // inserted; otherwise the text goes in at that box's caret using word insertion.
  if (const auto target = editor().VocabList_DblClick(entry))
    binder().insertAtCaret(target->field, target->index, entry.text, InsertWordAtCursor);
}

void ID::CwList_DblClick(const ListItem& entry) {
  if (const auto target = editor().CwList_DblClick(entry))
    binder().insertAtCaret(target->field, target->index, entry.text, InsertWordAtCursor);
}

}  // namespace qvt
