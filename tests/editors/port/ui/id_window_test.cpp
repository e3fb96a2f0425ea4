// The ID window under real keys, clicks and focus changes: every box's
// bounds, messages and titles, the flags Apply raises, the two pick lists
// with caret insertion and the counter, and the captions.
#include "editors/port/ui/id_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "editors/port/ui/word_list_fixture.h"

namespace qvt::testing {
namespace {

// Fixture for every test below: it fills the model, builds the ID window on it, and shows and
// activates it, so that focus changes made with setFocus and TabOut reach the window's boxes.
class IdWindowTest : public ::testing::Test {
 protected:
  IdWindowTest() {
    FillIdModel(s);
    // Both flags start true, so a test can see Apply clear DataSaved, or see it stay true when
    // nothing is applied.
    s.FileLoaded = true;
    s.DataSaved = true;
    window = std::make_unique<ID>(EditorContext{s, dialogs, nullptr});
    window->resize(1000, 650);
    window->show();
    window->activateWindow();
    // Qt delivers focus only within the active window, and the leave-a-box checks in these tests
    // depend on focus events.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  QLineEdit* box(const QString& name) {
    auto* w = window->findChild<QLineEdit*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Settle runs after the click, so the checks that follow see the window as it stands once the
  // click has been handled.
  void clickApply() {
    QTest::mouseClick(window->applyButton(), Qt::LeftButton);
    Settle();
  }
  // The window's editor; its working() values are the typed, not yet applied, contents that the
  // tests compare against the model.
  IdEditor& ed() { return window->editor(); }

  Settings s;
  TestDialogs dialogs;
  std::unique_ptr<ID> window;
};

TEST_F(IdWindowTest, EveryCaptionIsOnItsControl) {
  EXPECT_EQ(window->windowTitle(), "ID Messages");
  const QStringList captions = Captions(window.get());
  for (const char* c :
       {"Port 1", "Port 2", "Port 3", "Voice ID 1", "Voice ID 2", "Voice ID 3", "CW ID 1", "CW ID 2", "CW Speed", "WPM",
        "CW Tone 1", "CW Tone 2", "ID Extras", "Speech IDs", "Enabled", "Vocabulary List", "CW List",
        "Character Counter", "Words  (max 22)", "CW Characters (max 15)", "&Apply", "&Cancel Changes"})
    EXPECT_TRUE(captions.contains(QString::fromLatin1(c))) << c;
  // Two controls carry this same caption, and contains() above cannot check how many there are.
  EXPECT_EQ(captions.count("All Ports"), 2);
  EXPECT_EQ(window->findChild<QLabel*>("VocabLabel")->text(), "Vocabulary List");
  EXPECT_EQ(window->findChild<QLabel*>("CwLabel")->text(), "CW List");
  EXPECT_EQ(window->findChild<QLabel*>("WordCharLabel")->text(), "Words  (max 22)");
  EXPECT_EQ(window->findChild<QLabel*>("CWCharLabel")->text(), "CW Characters (max 15)");
  EXPECT_EQ(window->findChild<QPushButton*>("CancelChanges")->text(), "&Cancel Changes");

  // The lists as the tables fill them; extras with their own texts.
  EXPECT_EQ(window->VocabList->count(), 256);
  // Entry 236 is a blank row; double-clicking it inserts nothing (see
  // DoubleClickedWordGoesInAtTheCaret).
  EXPECT_EQ(window->VocabList->item(236)->text(), " ");
  EXPECT_EQ(window->CwList->count(), 43);
  auto* extras = window->findChild<QComboBox*>("ID3ExtrasSet(2)");
  ASSERT_EQ(extras->count(), 12);
  EXPECT_EQ(extras->itemText(10), "Time  & Good M/A/E After ID");
  EXPECT_EQ(extras->currentText(), "Random Rotation");
}

// Every box: what it refuses, with its message and title, what an empty box
// becomes, and that Apply stores the accepted value under the box's own flag
// and area.
TEST_F(IdWindowTest, EveryBoxHasItsBoundsMessageTitleAndFlag) {
  // One row per box: box is the IDEditState expected while it is edited, refused holds texts that
  // must each raise the message and title, and an empty stored means the accepted text is kept
  // exactly as typed.
  struct Case {
    const char* control;
    int box;
    std::vector<QString> refused;
    const char* message;
    const char* title;
    QString accepted;  // typed
    const char* stored;
    FamilyId family;
    int port;
  };
  // These two bracket the word limit: 22 words pass and 23 are refused, with the same message as
  // other bad contents.
  const QString word22 = Words(22), word23 = Words(23);
  // Accepted texts show the normalising done on leaving a box: "dvr19 silence(pause)" is stored
  // upper-cased as "DVR19 SILENCE(PAUSE)", and "c q  sk" loses its double blank to become "C Q
  // SK"; the second CW tone takes 0 but refuses 1 and 150.
  const Case cases[] = {
      {"VoiceID1Set(1)", 1, {"GOOD XYZZY", word23, ""},
       "Invalid Voice ID contents or contains more than 22 words", "Voice ID1 Port 1", word22,
       "", FamilyId::VoiceID1, 1},
      {"VoiceID2Set(2)", 2, {word23, "DVR20"}, "Invalid Voice ID Contents or contains more than 22 words",
       "Voice ID2 Port 2", "dvr19 silence(pause)", "DVR19 SILENCE(PAUSE)", FamilyId::VoiceID2, 2},
      {"VoiceID3Set(3)", 3, {""}, "Invalid Voice ID Contents or contains more than 22 words", "Voice ID3 Port 3",
       "the_time_is", "THE_TIME_IS", FamilyId::VoiceID3, 3},
      {"CWID1Set(1)", 4, {Words(16, "A"), "CQ", "."}, "Invalid CW ID Contents or contains more than 15 characters",
       "CW ID1 Port 1", Words(15, "A"), "", FamilyId::CWID1, 1},
      {"CWID2Set(2)", 5, {""}, "Invalid CW ID Contents or contains more than 15 characters", "CW ID2 Port 2",
       "c q  sk", "C Q SK", FamilyId::CWID2, 2},
      {"CWSpeedSet(3)", 6, {"4", "51"}, "Entry must be whole number between 5 and 50", "CW Speed Port 3", "50", "50",
       FamilyId::CWSpeed, 3},
      {"CWTone1Set(1)", 7, {"199", "3501"}, "Entry must be whole number between 200 and 3500", "CW Tone 1 Port 1",
       "3500", "3500", FamilyId::CWTone1, 1},
      {"CwTone2Set(2)", 8, {"150", "3501", "1"}, "Entry must be whole number between 200 and 3500, or 0",
       "CW Tone 2 Port 2", "200", "200", FamilyId::CWTone2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    QLineEdit* edit = box(QString::fromLatin1(c.control));
    // Typing alone only sets the edit state; the check happens on leaving the box, so the OK is
    // queued before TabOut, and a refusal leaves the focus and the red colour on the box.
    for (const QString& bad : c.refused) {
      SCOPED_TRACE(bad.toStdString());
      const std::size_t before = dialogs.messageBoxes().size();
      TypeOver(edit, bad);
      EXPECT_EQ(s.IDEditState, c.box);
      dialogs.answerOk();
      TabOut(edit);
      ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
      EXPECT_EQ(dialogs.messageBoxes().back().text, c.message);
      EXPECT_EQ(dialogs.messageBoxes().back().title, c.title);
      EXPECT_EQ(dialogs.messageBoxes().back().style, 48);
      EXPECT_EQ(QApplication::focusWidget(), edit);
      EXPECT_TRUE(IsRed(edit));
    }
    // An accepted value raises no new message and lets the focus move on.
    const std::size_t before = dialogs.messageBoxes().size();
    TypeOver(edit, c.accepted);
    TabOut(edit);
    EXPECT_EQ(dialogs.messageBoxes().size(), before);
    EXPECT_NE(QApplication::focusWidget(), edit);
  }
  // A single Apply stores all eight boxes at once.
  clickApply();
  EXPECT_EQ(s.IDEditState, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // For CWSpeed, stored is empty, so the expected value is the typed "50".
    const std::string stored = *c.stored ? c.stored : c.accepted.toStdString();
    EXPECT_EQ(s.value(c.family, c.port), stored);
    // Each family's changed flag is raised only for the port that was edited; the other two ports
    // stay clear.
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(*s.changedFlagFor(c.family, p), p == c.port) << p;
  }
  EXPECT_TRUE(s.IDSectionChanged);
  EXPECT_FALSE(s.IDExtrasSectionChanged);
  EXPECT_FALSE(s.DataSaved);
}

// An emptied box takes its family's lowest accepted value (5 and 200), or 0 for the second CW
// tone, silently and coloured as an edit.
TEST_F(IdWindowTest, EmptyNumericBoxesBecomeTheirOwnDefaults) {
  const std::pair<const char*, const char*> cases[] = {
      {"CWSpeedSet(1)", "5"}, {"CWTone1Set(2)", "200"}, {"CwTone2Set(3)", "0"}};
  // The model's 0 for this tone is replaced by 900 so that the default 0 is a change and shows
  // red; the window is rebuilt because the fixture's window already loaded the old value.
  s.CWTone2[3] = "900";
  window = std::make_unique<ID>(EditorContext{s, dialogs, nullptr});
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  for (const auto& [control, text] : cases) {
    QLineEdit* edit = box(control);
    TypeOver(edit, "");
    TabOut(edit);
    EXPECT_EQ(edit->text(), text) << control;
    EXPECT_TRUE(IsRed(edit)) << control;
  }
  EXPECT_TRUE(dialogs.messageBoxes().empty());
}

// While the box is being typed in, the text is upper-cased and the trailing blank goes, but the
// double blank stays; the counter reads 2 words.
TEST_F(IdWindowTest, TypedWordsAreUpperCasedAndCompactedOnLeaving) {
  QLineEdit* voice = box("VoiceID2Set(1)");
  TypeOver(voice, "good  morning ");
  EXPECT_TRUE(IsRed(voice));
  EXPECT_EQ(ed().working({FamilyId::VoiceID2, 1}), "GOOD  MORNING");
  EXPECT_EQ(window->CharCounter->text(), "2");
  TabOut(voice);  // into Voice ID 3, whose count the counter shows then
  EXPECT_EQ(voice->text(), "GOOD MORNING");
  EXPECT_EQ(ed().working({FamilyId::VoiceID2, 1}), "GOOD MORNING");
  EXPECT_EQ(window->CharCounter->text(), "1");
  EXPECT_TRUE(dialogs.messageBoxes().empty());
}

// The CW list and its label replace the vocabulary only while a CW box has the focus.
TEST_F(IdWindowTest, PickListsFollowTheBoxInUse) {
  // At rest: the vocabulary shows, off; a double-click does nothing.
  EXPECT_TRUE(window->VocabList->isVisible());
  EXPECT_FALSE(window->VocabList->isEnabled());
  EXPECT_FALSE(window->CwList->isVisible());
  EXPECT_TRUE(window->WordCharLabel->isVisible());
  EXPECT_FALSE(window->CWCharLabel->isVisible());
  // With no box in use, a double-click on the list starts no edit.
  window->VocabList_DblClick({"HELLO", 124});
  EXPECT_EQ(s.IDEditState, -1);

  QLineEdit* cw = box("CWID1Set(1)");
  cw->setFocus(Qt::MouseFocusReason);
  Settle();
  EXPECT_TRUE(window->CwList->isVisible());
  EXPECT_TRUE(window->CwList->isEnabled());
  EXPECT_TRUE(window->CwLabel->isVisible());
  EXPECT_TRUE(window->CWCharLabel->isVisible());
  EXPECT_FALSE(window->VocabList->isVisible());
  EXPECT_FALSE(window->WordCharLabel->isVisible());
  // The counter shows the CW box's character count rather than its word count.
  EXPECT_EQ(window->CharCounter->text(), "4");
  // Moves the caret to the end, so SK is added after the existing text with a blank in between.
  cw->end(false);
  DoubleClickEntry(window->CwList, "SK");
  EXPECT_EQ(cw->text(), "W 1 A W SK");
  EXPECT_EQ(s.IDEditState, IdEditor::kCWID1Set);

  // Leaving for a box that checks: the CW box passes and its list goes off,
  // staying in view.
  QLineEdit* speed = box("CWSpeedSet(1)");
  speed->setFocus(Qt::MouseFocusReason);
  Settle();
  EXPECT_TRUE(window->CwList->isVisible());
  EXPECT_FALSE(window->CwList->isEnabled());
  EXPECT_TRUE(dialogs.messageBoxes().empty());
}

// With the caret right after ONE of ONE TWO, THREE goes in with a blank on
// each side; the list takes the focus without checking the box, and leaving
// for another box compacts the text.
TEST_F(IdWindowTest, DoubleClickedWordGoesInAtTheCaret) {
  QLineEdit* voice = box("VoiceID3Set(2)");
  // Selects the Port 2 tab so that this port's box is on screen.
  window->SSTab1->setCurrentIndex(1);
  TypeOver(voice, "ONE TWO");
  voice->setCursorPosition(3);
  DoubleClickEntry(window->VocabList, "THREE");
  // Trace: "ONE TWO" with the caret at 3 gives "ONE" + " THREE " + " TWO", so the original blank
  // before TWO makes a double one; the counter reads 3 words.
  EXPECT_EQ(voice->text(), "ONE THREE  TWO");
  EXPECT_EQ(QApplication::focusWidget(), window->VocabList);
  EXPECT_EQ(window->CharCounter->text(), "3");
  // The caret stays behind the word: the next one follows it.
  DoubleClickEntry(window->VocabList, "FOUR");
  EXPECT_EQ(voice->text(), "ONE THREE  FOUR  TWO");
  // The blank separator row inserts nothing.
  DoubleClickEntry(window->VocabList, " ");
  EXPECT_EQ(voice->text(), "ONE THREE  FOUR  TWO");
  EXPECT_TRUE(dialogs.messageBoxes().empty());

  // Leaving for a box that checks compacts the double blanks in both the text and the working
  // value, and switches the list off.
  box("CWSpeedSet(2)")->setFocus(Qt::MouseFocusReason);
  Settle();
  EXPECT_EQ(voice->text(), "ONE THREE FOUR TWO");
  EXPECT_EQ(ed().working({FamilyId::VoiceID3, 2}), "ONE THREE FOUR TWO");
  EXPECT_FALSE(window->VocabList->isEnabled());
}

// A box left for the list is checked once the focus moves on to a control
// that checks, and keeps the focus when refused.
TEST_F(IdWindowTest, ABoxLeftForTheListIsCheckedWhenTheFocusMovesOn) {
  // "xyzzy" fails the voice check, but moving to the list does not trigger it.
  QLineEdit* voice = box("VoiceID1Set(1)");
  TypeOver(voice, "hello xyzzy");
  window->VocabList->setFocus(Qt::MouseFocusReason);
  Settle();
  EXPECT_TRUE(dialogs.messageBoxes().empty());
  dialogs.answerOk();
  // CWTone1 checks on entry, so the voice box is checked now; its refusal brings the focus back.
  box("CWTone1Set(1)")->setFocus(Qt::MouseFocusReason);
  Settle();
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Voice ID1 Port 1");
  EXPECT_EQ(QApplication::focusWidget(), voice);
}

TEST_F(IdWindowTest, ExtrasAndSpeechRaiseTheirOwnFlagsAndAreas) {
  auto* extras = window->findChild<QComboBox*>("ID2ExtrasSet(3)");
  window->SSTab1->setCurrentIndex(2);
  extras->setFocus();
  // One step down from the model's choice; Apply stores it as code "4".
  QTest::keyClick(extras, Qt::Key_Down);  // "Time After ID"
  Settle();
  EXPECT_TRUE(IsRed(extras));
  // A pick list uses edit state 0, not a box number.
  EXPECT_EQ(s.IDEditState, 0);
  auto* speech = window->findChild<QCheckBox*>("SpeechEnabled(3)");
  // The click at x = 8 lands on the tick itself and turns the switch off.
  QTest::mouseClick(speech, Qt::LeftButton, {}, QPoint(8, speech->height() / 2));
  EXPECT_EQ(ed().working({FamilyId::SpeechEnable, 3}), "0");

  clickApply();
  EXPECT_EQ(s.ID2Extras[3], "4");
  EXPECT_TRUE(s.ID2ExtrasChanged[3]);
  EXPECT_TRUE(s.IDExtrasSectionChanged);
  EXPECT_EQ(s.SpeechEnable[3], "0");
  EXPECT_TRUE(s.SpeechEnableChanged[3]);
  EXPECT_FALSE(s.IDSectionChanged);  // speech enable marks no area
  EXPECT_FALSE(s.DataSaved);
  EXPECT_EQ(window->SSTab1->currentIndex(), 2);  // the tab stays
}

TEST_F(IdWindowTest, ApplyWithAnInvalidLastToneShowsBothBoxesAndAppliesNothing) {
  QLineEdit* tone = box("CwTone2Set(1)");
  TypeOver(tone, "150");
  // Two answers are queued: one for the tone's warning and one for the APPLY FAIL box.
  dialogs.answerOk().answerOk();
  clickApply();
  const auto boxes = dialogs.messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "CW Tone 2 Port 1");
  EXPECT_EQ(boxes[1].text, "Changes were NOT applied due to errors");
  EXPECT_EQ(boxes[1].title, "APPLY FAIL");
  // A failed Apply leaves the model, its flags, DataSaved and the edit state as they were.
  EXPECT_EQ(s.CWTone2[1], "0");
  EXPECT_FALSE(s.CWTone2Changed[1]);
  EXPECT_TRUE(s.DataSaved);
  EXPECT_EQ(s.IDEditState, IdEditor::kCwTone2Set);
}

// Apply and Cancel Changes show every box again; the counter still counts
// the box in use, as it reads now.
TEST_F(IdWindowTest, TheCounterShowsTheBoxsPresentCountAfterApplyAndCancel) {
  QLineEdit* voice = box("VoiceID1Set(1)");
  TypeOver(voice, Words(4));
  EXPECT_EQ(window->CharCounter->text(), "4");
  clickApply();
  ASSERT_EQ(s.VoiceID1[1], Words(4).toStdString());
  // After Apply the focus is back in the box, and the counter counts what the box holds now.
  EXPECT_EQ(QApplication::focusWidget(), voice);
  EXPECT_EQ(window->CharCounter->text(), "4");

  TypeOver(voice, Words(6));
  EXPECT_EQ(window->CharCounter->text(), "6");
  // The Yes is queued first because the confirmation appears during the click.
  dialogs.answerMsgBox(DialogAnswer::Yes);
  QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(voice->text(), Words(4));
  EXPECT_EQ(window->CharCounter->text(), "4");
}

TEST_F(IdWindowTest, CancelChangesAsksWithTheIdTextAndRestores) {
  QLineEdit* voice = box("VoiceID1Set(2)");
  window->SSTab1->setCurrentIndex(1);
  TypeOver(voice, "hello");
  dialogs.answerMsgBox(DialogAnswer::Yes);
  QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].text,
            "This will cancel all ID changes made to all ports since your last ID 'Apply' or 'Cancel'\r\n\r\n"
            "Yes to proceed, No to return to editing without cancelling");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "ID CANCEL CHANGES");
  EXPECT_EQ(dialogs.messageBoxes()[0].style, 36);
  // The model's text comes back, black, and the editor leaves edit state.
  EXPECT_EQ(voice->text(), "GOOD MORNING");
  EXPECT_TRUE(IsBlack(voice));
  EXPECT_EQ(s.IDEditState, -1);
  // Cancelling keeps the Port 2 tab on screen.
  EXPECT_EQ(window->SSTab1->currentIndex(), 1);
}

}  // namespace
}  // namespace qvt::testing
