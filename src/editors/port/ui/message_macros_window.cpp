/*
 * Builds the Message Macros window over a MessageMacrosEditor. There are seven tab pages of ten
 * boxes numbered 1-70; only boxes up to the editor's message macro count are bound, and a tab is
 * disabled unless all ten of its macros are within that count. Beside the tabs, the vocabulary
 * list inserts words into the macro box the editor names. The DVR frame keeps the chosen track and
 * WAV path in members until SendTo863_Click records them over the link, holding off other
 * operations while it runs.
 */
#include "editors/port/ui/message_macros_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

#include "editors/port/voice_track.h"
#include "shell/ui/qvt_main.h"
#include "tables/ui/line_edit_caret.h"
#include "tables/ui/list_rows_ui.h"

namespace qvt {

namespace {

template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

MessageMacros::MessageMacros(const EditorContext& context, QWidget* parent)
    : EditorForm(EditorId::MessageMacros, context, parent) {
  attach(std::make_unique<MessageMacrosEditor>(context.settings, context.dialogs));

  SSTab1 = Named(new QTabWidget(this), "SSTab1");
  for (int t = 0; t < kTabs; ++t) {
    const int first = t * kBoxesPerTab + 1;
    // Labels run "1-10" for t = 0 through "61-70" for t = 6.
    SSTab1->addTab(makePage(t), QStringLiteral("%1-%2").arg(first).arg(first + kBoxesPerTab - 1));
  }
  // Without the RTC option the macros above 40 cannot be reached.
  for (int t = 0; t < kTabs; ++t)
    SSTab1->setTabEnabled(t, (t + 1) * kBoxesPerTab <= editor().messageMacroCount());

  auto* body = new QHBoxLayout;
  body->addWidget(SSTab1, 1);
  body->addWidget(makeSidePanel());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addWidget(makeButtons(tr("&Cancel Changes"), tr("All Macros")));

  loadEditor();
  SSTab1->setCurrentIndex(0);
  // QComboBox::activated fires only on a user's choice, not on setCurrentIndex.
  // DVRTrackSet_Click(0) is therefore called directly so selectedDvrTrack_ matches row 0.
  DVRTrackSet->setCurrentIndex(0);
  DVRTrackSet_Click(0);
}

QWidget* MessageMacros::makePage(int tab) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  for (int k = 0; k < kBoxesPerTab; ++k) {
    // Macro numbers are 1-based across tabs: tab 2, row 3 is macro 24.
    const int macro = tab * kBoxesPerTab + k + 1;
    grid->addWidget(new QLabel(QString::number(macro)), k, 0);
    auto* box = new QLineEdit;
    grid->addWidget(box, k, 1);
    if (macro <= editor().messageMacroCount()) {
      binder().bind(box, editor().MessageSet, macro);
    } else {
      // Boxes past the count are not bound but still get the name in the same form, and they stay
      // disabled.
      box->setObjectName(QStringLiteral("MessageSet(%1)").arg(macro));
      box->setEnabled(false);
    }
  }
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(kBoxesPerTab, 1);
  return page;
}

QWidget* MessageMacros::makeSidePanel() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  VocabListLabel = Named(new QLabel(tr("Vocabulary List      (NOTE: There is no DVR20)")), "VocabListLabel");
  VocabList = Named(new QListWidget, "VocabList");
  VocabList->setMinimumWidth(170);
  binder().bindPickList(VocabList, editor().vocabRows(), [this](const ListItem& item) { VocabList_DblClick(item); },
                        {editor().MessageSet});
  column->addWidget(VocabListLabel);
  column->addWidget(VocabList, 1);

  auto* counterRow = new QHBoxLayout;
  counterRow->addWidget(new QLabel(tr("Word Counter")));
  CharCounter = Named(new QLineEdit, "CharCounter");
  CharCounter->setMaximumWidth(50);
  binder().bindCounter(CharCounter);
  counterRow->addWidget(CharCounter);
  counterRow->addWidget(new QLabel(tr("(9 Max)")));
  counterRow->addStretch(1);
  column->addLayout(counterRow);

  auto* record = Named(new QGroupBox(tr("DVR Wave Record")), "DVRWaveRecord");
  auto* grid = new QGridLayout(record);
  grid->addWidget(new QLabel(tr("DVR Track")), 0, 0);
  DVRTrackSet = Named(new QComboBox, "DVRTrackSet");
  // The track rows come from DvrTrackRows, and each row carries its track number as item data.
  AddListRows(*DVRTrackSet, DvrTrackRows());
  grid->addWidget(DVRTrackSet, 0, 1);
  GetFile = Named(new QPushButton(tr("&Load Wav")), "GetFile");
  SendTo863 = Named(new QPushButton(tr("&Send to 863")), "SendTo863");
  for (QPushButton* b : {GetFile, SendTo863}) {
    b->setFocusPolicy(Qt::NoFocus);  // pressing them leaves no box
    b->setAutoDefault(false);
  }
  grid->addWidget(GetFile, 1, 0);
  grid->addWidget(SendTo863, 1, 1);
  column->addWidget(record);

  connect(DVRTrackSet, &QComboBox::activated, this, &MessageMacros::DVRTrackSet_Click);
  connect(GetFile, &QPushButton::clicked, this, [this] { GetFile_Click(); });
  connect(SendTo863, &QPushButton::clicked, this, [this] { SendTo863_Click(); });
  return panel;
}

void MessageMacros::VocabList_DblClick(const ListItem& entry) {
  // The editor returns the macro number to insert into, or nothing; the word goes in at the caret
  // of that macro's box.
  if (const auto macro = editor().VocabList_DblClick(entry))
    binder().insertAtCaret(editor().MessageSet, *macro, entry.text, InsertWordAtCursor);
}

void MessageMacros::DVRTrackSet_Click(int row) {
  // selectedDvrTrack_ takes the row's item data, not the row index. A row outside the list leaves
  // the previous track selected.
  if (row >= 0 && row < DVRTrackSet->count()) selectedDvrTrack_ = ItemData(*DVRTrackSet, row);
}

void MessageMacros::GetFile_Click() {
  // Until a file is chosen, the dialog starts where the desktop keeps sounds.
  QString sounds = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  // Falls back to the home directory when the music location is not an existing directory,
  // including when it is empty.
  if (!QFileInfo(sounds).isDir()) sounds = QDir::homePath();
  // The current wavFile_ is passed in as the starting choice, and whatever ChooseWavFile returns
  // replaces it.
  wavFile_ = ChooseWavFile(dialogs(), wavFile_, QFile::encodeName(sounds).toStdString());
}

int MessageMacros::SendTo863_Click() {
  LinkContext* link = this->link();
  // With no link the result is 8, the same as a failed recording.
  if (!link) return 8;
  // Nothing else may start while the controller records.
  std::optional<QVTMain::OperationRunning> running;
  // The OperationRunning guard lives until the function returns, and it is taken only when a main
  // window exists.
  if (mainWindow()) running.emplace(*mainWindow());
  // Both buttons are disabled for the length of the recording and re-enabled afterwards, whatever
  // the result.
  GetFile->setEnabled(false);
  SendTo863->setEnabled(false);
  const int result = RecordVoiceTrack(*link, selectedDvrTrack_, wavFile_);
  GetFile->setEnabled(true);
  SendTo863->setEnabled(true);
  return result;
}

}  // namespace qvt
