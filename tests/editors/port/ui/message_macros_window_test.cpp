// The Message Macros window under real keys, clicks and focus changes: the
// macro boxes' check, message and title, "NONE STORED" boxes, the vocabulary
// list, the RTC option's 40 or 70 macros, the flags Apply raises, the
// captions, and the recording frame's controls.
#include "editors/port/ui/message_macros_window.h"

#include <QComboBox>
#include <QPushButton>
#include <filesystem>

#include "editors/port/ui/word_list_fixture.h"

namespace qvt::testing {
namespace {

class MessageMacrosWindowTest : public ::testing::Test {
 protected:
  MessageMacrosWindowTest() {
    for (int i = 1; i <= 70; ++i) s.MessageMacro[i] = i % 2 ? "NONE STORED" : "GOOD MORNING";
    s.HasRTC = true;
    s.FileLoaded = true;
    s.DataSaved = true;
    open();
  }
  void open() {
    window.reset();
    window = std::make_unique<MessageMacros>(EditorContext{s, dialogs, nullptr});
    window->resize(1000, 650);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  QLineEdit* box(int macro) {
    auto* w = window->findChild<QLineEdit*>(QStringLiteral("MessageSet(%1)").arg(macro));
    EXPECT_NE(w, nullptr) << macro;
    return w;
  }
  void clickApply() {
    QTest::mouseClick(window->applyButton(), Qt::LeftButton);
    Settle();
  }

  Settings s;
  TestDialogs dialogs;
  std::unique_ptr<MessageMacros> window;
};

TEST_F(MessageMacrosWindowTest, EveryCaptionIsOnItsControl) {
  EXPECT_EQ(window->windowTitle(), "Message Macros");
  const QStringList captions = Captions(window.get());
  for (const char* c : {"1-10", "11-20", "21-30", "31-40", "41-50", "51-60", "61-70",
                        "Vocabulary List      (NOTE: There is no DVR20)", "Word Counter", "(9 Max)", "&Apply",
                        "&Cancel Changes", "DVR Wave Record", "DVR Track", "&Load Wav", "&Send to 863", "1", "70"})
    EXPECT_TRUE(captions.contains(QString::fromLatin1(c))) << c;
  EXPECT_EQ(captions.count("All Macros"), 2);
  EXPECT_EQ(window->VocabListLabel->text(), "Vocabulary List      (NOTE: There is no DVR20)");
  EXPECT_EQ(window->GetFile->text(), "&Load Wav");
  EXPECT_EQ(window->SendTo863->text(), "&Send to 863");
  ASSERT_EQ(window->DVRTrackSet->count(), 19);
  EXPECT_EQ(window->DVRTrackSet->itemText(0), "1");
  EXPECT_EQ(window->DVRTrackSet->itemText(18), "19");
  EXPECT_EQ(window->DVRTrackSet->currentIndex(), 0);
  EXPECT_EQ(window->selectedDvrTrack(), 1);
  EXPECT_EQ(window->VocabList->count(), 256);
  EXPECT_TRUE(window->VocabList->findItems("DVR20", Qt::MatchExactly).isEmpty());
}

// What leaving a macro box does with what was typed: the table of the
// check, its one message and the title with the macro's number.
TEST_F(MessageMacrosWindowTest, MacroTextsAreCheckedWithTheirMessageAndTitle) {
  const QString message =
      "Invalid Message Macro Contents or Message Macro contains 'DVR20' (not allowed in Message Macros) or "
      "Message Macro contains more than 9 words";
  struct Case {
    int macro;
    QString typed;
    bool refused;
    const char* shown;  // after leaving
  };
  const Case cases[] = {
      {2, Words(10), true, nullptr},
      {4, "good dvr20", true, nullptr},
      {6, "good xyzzy", true, nullptr},
      {8, "dvr1 dvr19", false, "DVR1 DVR19"},
      {12, Words(9), false, nullptr},
      {14, "  good   morning  ", false, "GOOD MORNING"},
      {16, "", false, "NONE STORED"},
      {69, "hello", false, "HELLO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macro);
    QLineEdit* edit = box(c.macro);
    const std::size_t before = dialogs.messageBoxes().size();
    TypeOver(edit, c.typed);
    EXPECT_EQ(s.MessageMacrosEditState, 1);
    if (c.refused) dialogs.answerOk();
    TabOut(edit);
    if (c.refused) {
      ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
      EXPECT_EQ(QString::fromStdString(dialogs.messageBoxes().back().text), message);
      EXPECT_EQ(dialogs.messageBoxes().back().title, "Message Macro " + std::to_string(c.macro));
      EXPECT_EQ(dialogs.messageBoxes().back().style, 48);
      EXPECT_EQ(QApplication::focusWidget(), edit);
      EXPECT_TRUE(IsRed(edit));
      TypeOver(edit, "hello");
      TabOut(edit);
    } else {
      EXPECT_EQ(dialogs.messageBoxes().size(), before);
      EXPECT_EQ(edit->text(), c.shown ? QString::fromLatin1(c.shown) : c.typed);
    }
    EXPECT_NE(QApplication::focusWidget(), edit);
  }
  clickApply();
  EXPECT_EQ(s.MessageMacro[8], "DVR1 DVR19");
  EXPECT_EQ(s.MessageMacro[14], "GOOD MORNING");
  EXPECT_EQ(s.MessageMacro[16], "NONE STORED");
  EXPECT_EQ(s.MessageMacro[69], "HELLO");
  for (int i = 1; i <= 70; ++i) {
    // Macro 14 was typed back to what the model holds.
    const bool edited = i == 2 || i == 4 || i == 6 || i == 8 || i == 12 || i == 16 || i == 69;
    EXPECT_EQ(s.MessageMacroChanged[i], edited) << i;
  }
  EXPECT_TRUE(s.MessageMacrosSectionChanged);
  EXPECT_FALSE(s.DataSaved);
  EXPECT_EQ(s.MessageMacrosEditState, -1);
}

TEST_F(MessageMacrosWindowTest, ANoneStoredBoxEmptiesOnEntryAndComesBackWhenLeftEmpty) {
  QLineEdit* edit = box(3);
  ASSERT_EQ(edit->text(), "NONE STORED");
  edit->setFocus(Qt::MouseFocusReason);
  Settle();
  EXPECT_EQ(edit->text(), "");
  EXPECT_TRUE(IsRed(edit));
  EXPECT_EQ(s.MessageMacrosEditState, 1);
  EXPECT_EQ(window->CharCounter->text(), "0");
  TabOut(edit);
  EXPECT_EQ(edit->text(), "NONE STORED");
  EXPECT_TRUE(IsBlack(edit));
  EXPECT_EQ(s.MessageMacrosEditState, 1);
  clickApply();
  EXPECT_FALSE(s.MessageMacroChanged[3]);
  EXPECT_TRUE(s.DataSaved);
}

// Before any box had the focus the list inserts into macro 1, whose
// "NONE STORED" the word replaces; later into the box last entered.
TEST_F(MessageMacrosWindowTest, VocabularyWordsGoIntoTheMacroLastEntered) {
  DoubleClickEntry(window->VocabList, "HELLO");
  EXPECT_EQ(box(1)->text(), "HELLO ");
  EXPECT_EQ(window->editor().working({FamilyId::MessageMacro, 1}), "HELLO");
  EXPECT_EQ(window->CharCounter->text(), "1");
  DoubleClickEntry(window->VocabList, "DVR19");  // the caret is at the end now
  EXPECT_EQ(box(1)->text(), "HELLO  DVR19");

  QLineEdit* edit = box(2);  // GOOD MORNING
  edit->setFocus(Qt::MouseFocusReason);
  edit->setCursorPosition(4);
  DoubleClickEntry(window->VocabList, "AFTERNOON");
  EXPECT_EQ(edit->text(), "GOOD AFTERNOON  MORNING");
  DoubleClickEntry(window->VocabList, " ");  // the separator inserts nothing
  EXPECT_EQ(edit->text(), "GOOD AFTERNOON  MORNING");
  EXPECT_EQ(window->CharCounter->text(), "3");
  EXPECT_TRUE(dialogs.messageBoxes().empty());
  box(5)->setFocus(Qt::MouseFocusReason);
  Settle();
  EXPECT_EQ(edit->text(), "GOOD AFTERNOON MORNING");
  EXPECT_EQ(box(1)->text(), "HELLO  DVR19");  // never entered, never left: Apply checks it
  clickApply();
  EXPECT_EQ(s.MessageMacro[1], "HELLO DVR19");
  EXPECT_EQ(s.MessageMacro[2], "GOOD AFTERNOON MORNING");
}

// Without the RTC option only macros 1-40 exist for the window: the last
// three tabs cannot be chosen and the model's macros 41-70 stay as they are.
TEST_F(MessageMacrosWindowTest, WithoutTheRtcOptionOnlyFortyMacros) {
  s.HasRTC = false;
  s.MessageMacro[41] = "TEN";
  open();
  EXPECT_EQ(window->editor().messageMacroCount(), 40);
  for (int t = 0; t < 7; ++t) EXPECT_EQ(window->SSTab1->isTabEnabled(t), t < 4) << t;
  EXPECT_FALSE(box(41)->isEnabled());
  TypeOver(box(40), "hello");
  TabOut(box(40));
  clickApply();
  EXPECT_EQ(s.MessageMacro[40], "HELLO");
  EXPECT_EQ(s.MessageMacro[41], "TEN");
  EXPECT_FALSE(s.MessageMacroChanged[41]);
}

TEST_F(MessageMacrosWindowTest, EnterOnTheSelectedVocabularyWordInsertsItAsADoubleClickDoes) {
  QLineEdit* edit = box(2);  // GOOD MORNING
  edit->setFocus(Qt::MouseFocusReason);
  edit->setCursorPosition(4);
  QListWidget* list = window->VocabList;
  list->setFocus(Qt::TabFocusReason);
  list->clearSelection();
  QTest::keyClick(list, Qt::Key_Return);  // nothing selected: nothing inserted
  EXPECT_EQ(edit->text(), "GOOD MORNING");
  QTest::keyClicks(list, "HELLO");  // the keyboard search selects the word
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(edit->text(), "GOOD HELLO  MORNING");
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Enter);  // the keypad's Enter too
  EXPECT_EQ(edit->text(), "GOOD HELLO  " + list->currentItem()->text() + "  MORNING");
  EXPECT_EQ(QApplication::focusWidget(), list);
}

TEST_F(MessageMacrosWindowTest, TrackAndFileChoicesAreKeptUntilReplaced) {
  QTest::keyClick(window->DVRTrackSet, Qt::Key_End);  // "19"
  window->DVRTrackSet_Click(window->DVRTrackSet->currentIndex());
  EXPECT_EQ(window->selectedDvrTrack(), 19);

  dialogs.answerOpenFile(std::string("/tmp/first.wav"));
  QTest::mouseClick(window->GetFile, Qt::LeftButton);
  EXPECT_EQ(window->wavFile(), "/tmp/first.wav");
  const auto request = dialogs.callsOf(ScriptedDialogs::Kind::OpenFile).back().file;
  EXPECT_EQ(request.title, "Open Wav File");
  EXPECT_EQ(request.filter, "Wav Files (*.wav)|*.wav");
  // No file yet: the dialog starts in a folder of the user's, not wherever
  // the program was started from.
  EXPECT_TRUE(std::filesystem::is_directory(request.initialDir)) << request.initialDir;
  EXPECT_NE(std::filesystem::path(request.initialDir), std::filesystem::current_path());
  dialogs.answerOpenFile(std::nullopt);  // cancelled: the earlier file stays
  QTest::mouseClick(window->GetFile, Qt::LeftButton);
  EXPECT_EQ(window->wavFile(), "/tmp/first.wav");
  EXPECT_EQ(dialogs.callsOf(ScriptedDialogs::Kind::OpenFile).back().file.initialDir, "/tmp");
}

// Apply and Cancel Changes show every macro again; the counter still counts
// the macro in use, as it reads now.
TEST_F(MessageMacrosWindowTest, TheCounterShowsTheBoxsPresentCountAfterApplyAndCancel) {
  TypeOver(box(3), Words(5));
  EXPECT_EQ(window->CharCounter->text(), "5");
  clickApply();
  ASSERT_EQ(s.MessageMacro[3], Words(5).toStdString());
  EXPECT_EQ(window->CharCounter->text(), "5");

  TypeOver(box(3), Words(7));
  dialogs.answerMsgBox(DialogAnswer::Yes);
  QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(box(3)->text(), Words(5));
  EXPECT_EQ(window->CharCounter->text(), "5");
}

TEST_F(MessageMacrosWindowTest, CancelChangesAsksWithTheMessageMacroText) {
  TypeOver(box(2), "hello");
  dialogs.answerMsgBox(DialogAnswer::No).answerMsgBox(DialogAnswer::Yes);
  QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(box(2)->text(), "hello");
  EXPECT_EQ(s.MessageMacrosEditState, 1);
  QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
  const auto m = dialogs.messageBoxes().back();
  EXPECT_EQ(m.text,
            "This will cancel all Message Macro changes made since your last Message Macro 'Apply' or Message Macro "
            "'Cancel'\r\n\r\nYes to proceed, No to return to editing without cancelling");
  EXPECT_EQ(m.title, "MESSAGE MACRO CANCEL CHANGES");
  EXPECT_EQ(box(2)->text(), "GOOD MORNING");
  EXPECT_EQ(s.MessageMacrosEditState, -1);
}

}  // namespace
}  // namespace qvt::testing
