// The Macros, DTMF and Special Codes windows under real keys, clicks and
// focus changes: every caption on its control, the lists that write into a
// box at its caret (and what Apply then says), tooltips, the RTC option's
// tabs, and the toll entry that never takes "|".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <set>

#include "editors/logic/empty_macros.h"
#include "editors/logic/ui/dtmf_window.h"
#include "editors/logic/ui/macros_window.h"
#include "editors/logic/ui/special_codes_window.h"
#include "editors/port/ui/timers_fixture.h"
#include "model/dat_rules.h"
#include "model/settings.h"
#include "support/test_dialogs.h"

namespace qvt::testing {
namespace {

// Starts from EmptyMacros and sets what the tests read: macro 45 as ShortMacro[5] "256 300", macro
// 2 "001 116", DTMF memory 2, and the Special Codes values. The mute digit "1" opens with the
// first digit checked, and toll slot 1 "900" gives a one-entry list.
void FillLogicModel(Settings& s) {
  qvt::testing::EmptyMacros(s);
  s.ShortMacro[5] = "256 300";
  s.Macro[2] = "001 116";
  for (int p = 1; p <= 3; ++p) s.RcvMacroActive[p] = s.RcvMacroInactive[p] = "90";
  for (int i = 1; i <= 50; ++i) s.DTMFMemory[i] = "NONE STORED";
  s.DTMFMemory[2] = "1 2 3";
  s.DTMFDur = "60";
  s.DTMFDelay = "40";
  s.Terminator = "D";
  s.DTMFRegenPrefix = "123";
  s.DTMFPort = "12";
  s.DTMFSpeech = "05";
  s.APPrefix = "*9";
  s.AnswerCode = "1234";
  s.RingNumber = "3";
  s.APTimeOut = "180";
  s.EnablePatch = "123";
  s.PatchMute = "1";
  s.TollRestrict[1] = "900";
  s.PortToAllow[7] = "99";
  s.AutoDial[2] = "5559876";
  s.DTMFTestPrefix = "A1";
  s.PreAccessPrefix = "0";
  s.PreProgramPrefix = "99";
  s.MacroSubset = "0190";
  s.MacroSubsetEnable = "0";
  s.DTMFMuteDigitSelect = "1";
  s.FileLoaded = true;
  s.DataSaved = true;
}

// Every text the window shows on a control, frame, label, tab or button.
std::set<std::string> Captions(QWidget* window) {
  std::set<std::string> out{window->windowTitle().toStdString()};
  for (auto* w : window->findChildren<QLabel*>()) out.insert(w->text().toStdString());
  for (auto* w : window->findChildren<QGroupBox*>()) out.insert(w->title().toStdString());
  for (auto* w : window->findChildren<QAbstractButton*>()) out.insert(w->text().toStdString());
  for (auto* w : window->findChildren<QTabWidget*>())
    for (int t = 0; t < w->count(); ++t) out.insert(w->tabText(t).toStdString());
  return out;
}

template <class W>
class LogicWindowTest : public ::testing::Test {
 protected:
  // HasRTC is set before the window is built, because the window reads it then.
  // DtmfWindowNoRtcTest passes false.
  explicit LogicWindowTest(bool rtc = true) {
    FillLogicModel(s);
    s.HasRTC = rtc;
    window = std::make_unique<W>(EditorContext{s, dialogs, nullptr});
    window->resize(1100, 700);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // A missing widget records a failure but still returns, with a null pointer.
  template <class T = QLineEdit>
  T* find(const QString& name) {
    auto* w = window->template findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Selects, in every tab widget, the tab that holds w, so nested tabs both come forward.
  void showTabOf(QWidget* w) {
    for (auto* tabs : window->template findChildren<QTabWidget*>())
      for (int t = 0; t < tabs->count(); ++t)
        if (tabs->widget(t)->isAncestorOf(w)) tabs->setCurrentIndex(t);
  }
  // A real click gives the box focus as a user would, so its focus handlers run before Settle
  // returns.
  void clickInto(QLineEdit* edit) {
    showTabOf(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    Settle();
  }
  void typeInto(QLineEdit* edit, const QString& keys) {
    clickInto(edit);
    edit->selectAll();
    QTest::keyClicks(edit, keys);
  }
  // The item is scrolled into view so its rectangle is on the viewport. A click to select it comes
  // before the double click at the same point.
  void doubleClick(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    Settle();
  }
  // Returns the first row whose text starts with the prefix. The trailing space in "001 " keeps a
  // longer number from matching. A missing row is a failure and gives row 0.
  int rowOf(QListWidget* list, const QString& text) {
    for (int r = 0; r < list->count(); ++r)
      if (list->item(r)->text().startsWith(text)) return r;
    ADD_FAILURE() << text.toStdString();
    return 0;
  }
  void clickApply() {
    QTest::mouseClick(window->applyButton(), Qt::LeftButton);
    Settle();
  }

  Settings s;
  TestDialogs dialogs;
  std::unique_ptr<W> window;
};

using MacrosWindowTest = LogicWindowTest<Macros>;
using DtmfWindowTest = LogicWindowTest<DTMF>;
using SpecialCodesWindowTest = LogicWindowTest<SpecialCodes>;

class DtmfWindowNoRtcTest : public LogicWindowTest<DTMF> {
 protected:
  DtmfWindowNoRtcTest() : LogicWindowTest<DTMF>(false) {}
};

// With no main window in the context, Erase has nothing to work through and stays disabled.
TEST_F(MacrosWindowTest, EveryCaptionIsOnItsControl) {
  const auto captions = Captions(window.get());
  for (const char* c : {"Macros", "1-10", "11-20", "21-30", "31-40", "41-60", "61-80",
                        "81-90/Port Restrictions/RcvMacro", "Functions", "Code", "Macro Port Assignments",
                        "Macro Number", "Ports Allowed To Run From", "Rcv Macros", "Port", "Macro Active",
                        "Macro Inactive", "Function List", "Number", "Descriptiion", "Function Counter", "&Apply",
                        "&Cancel Changes", "&Erase All Macros", "1", "40", "41", "90"})
    EXPECT_TRUE(captions.count(c)) << c;
  EXPECT_EQ(find<QPushButton>("CancelChanges")->text(), "&Cancel Changes");
  EXPECT_EQ(find<QListWidget>("FunctionList")->count(), 760);
  EXPECT_FALSE(find<QPushButton>("Erase")->isEnabled());  // no link to erase over
}

TEST_F(MacrosWindowTest, TheFunctionListWritesIntoTheMacroUsedLastAndApplyChecksIt) {
  // end(false) moves the caret to the end without selecting. The function is then appended after a
  // space to give "256 300 001", and the box turns red. Apply refuses it with the macro's own
  // message and then APPLY FAIL, keeps the model's value and gives the focus back to the box.
  QLineEdit* macro = find("ShortMacroSet(5)");  // macro 45: "256 300", four slots
  clickInto(macro);
  macro->end(false);
  QListWidget* list = window->FunctionList;
  doubleClick(list, rowOf(list, "001 "));
  EXPECT_EQ(macro->text(), "256 300 001");
  EXPECT_TRUE(IsRed(macro));
  EXPECT_EQ(window->CharCounter->text(), "5");
  EXPECT_EQ(s.MacrosEditState, MacrosEditor::kShortMacroSet);

  dialogs.answerOk().answerOk();
  clickApply();
  ASSERT_EQ(dialogs.messageBoxes().size(), 2u);
  EXPECT_EQ(dialogs.messageBoxes()[0].text, "Macro contains more than 4 functions");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Macro 45");
  EXPECT_EQ(dialogs.messageBoxes()[1].title, "APPLY FAIL");
  EXPECT_EQ(s.ShortMacro[5], "256 300");
  EXPECT_EQ(QApplication::focusWidget(), macro);
}

TEST_F(MacrosWindowTest, AnEmptyMacroEntersEmptyAndASeparatorInsertsNothing) {
  // Focus empties a box showing "NONE STORED". The function is inserted with a trailing space, a
  // separator row inserts nothing, and Apply stores the trimmed "116".
  QLineEdit* macro = find("MacroSet(3)");
  EXPECT_EQ(macro->text(), "NONE STORED");
  clickInto(macro);
  EXPECT_EQ(macro->text(), "");
  EXPECT_TRUE(IsRed(macro));
  QListWidget* list = window->FunctionList;
  doubleClick(list, rowOf(list, "116 "));  // leaving the box put "NONE STORED" back first
  EXPECT_EQ(macro->text(), "116 ");
  doubleClick(list, 6);                    // a separator row
  EXPECT_EQ(macro->text(), "116 ");
  clickApply();
  EXPECT_EQ(s.Macro[3], "116");
  EXPECT_TRUE(s.MacroChanged[3] && s.MacrosSectionChanged);
  EXPECT_TRUE(IsBlack(macro));
}

TEST_F(MacrosWindowTest, EnterOnTheSelectedFunctionInsertsItAsADoubleClickDoes) {
  // Return and Enter on the list's current row act as a double click does, and a separator row
  // still inserts nothing.
  QLineEdit* macro = find("MacroSet(3)");
  clickInto(macro);
  QListWidget* list = window->FunctionList;
  list->setFocus(Qt::TabFocusReason);
  list->setCurrentRow(rowOf(list, "116 "));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(macro->text(), "116 ");
  list->setCurrentRow(6);  // a separator row
  QTest::keyClick(list, Qt::Key_Enter);
  EXPECT_EQ(macro->text(), "116 ");
  EXPECT_EQ(window->CharCounter->text(), "1");
}

// The tooltip is filled on a ToolTip help event and names each function, joined by " | ". Empty
// macro 1 gets an empty tooltip.
TEST_F(MacrosWindowTest, MacroBoxesNameTheirFunctionsInTheirTooltip) {
  QLineEdit* macro = find("MacroSet(2)");
  showTabOf(macro);
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), macro->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(macro, &help);
  EXPECT_EQ(macro->toolTip(), "Port 1 Carrier & Tone Access | Say Time");
  QLineEdit* empty = find("MacroSet(1)");
  QApplication::sendEvent(empty, &help);
  EXPECT_EQ(empty->toolTip(), "");
}

TEST_F(MacrosWindowTest, TheSelectorsShowOneMacroAndOnePortWithoutEditing) {
  QComboBox* allow = find<QComboBox>("PortToAllow");
  // Macro 7 holds "99", which no entry of the port list stands for, so nothing is selected.
  // Choosing macros leaves the edit state at -1.
  window->MacroNum_Click(6);  // macro 7: no entry stands for "99"
  EXPECT_EQ(allow->currentIndex(), -1);
  window->MacroNum_Click(0);
  EXPECT_EQ(allow->currentText(), "All Ports");
  EXPECT_EQ(s.MacrosEditState, -1);
}

TEST_F(DtmfWindowTest, EveryCaptionIsOnItsControl) {
  const auto captions = Captions(window.get());
  for (const char* c : {"DTMF", "1 - 20", "21 -40", "41-50", "Digit Counter", "DTMF Parameters", "Duration", "Delay",
                        "ms", "&Apply", "&Cancel Changes", "All Memories / Parameters", "1", "50"})
    EXPECT_TRUE(captions.count(c)) << c;
  EXPECT_NE(window->findChild<QPushButton*>("Cancel"), nullptr);
  EXPECT_TRUE(window->SSTab1->isTabEnabled(2));
  // The list rows run "1234567890*#ABCD", so row 10 is "*" and row 11 is "#".
  QListWidget* list = window->DTMFList;
  QStringList symbols;
  for (int r = 0; r < list->count(); ++r) symbols << list->item(r)->text();
  EXPECT_EQ(symbols.join(""), "1234567890*#ABCD");
}

TEST_F(DtmfWindowTest, AMemoryIsTidiedOnLeavingAndTheListWritesIntoTheCurrentOne) {
  QLineEdit* memory = find("DTMFSet(4)");
  // "12ab" stays a single piece until the box is left. Leaving splits it into spaced upper-case
  // symbols, and the counter then reads 4.
  typeInto(memory, "12ab");
  EXPECT_EQ(window->DigitCounter->text(), "0");  // "12AB" is one piece, no symbol yet
  clickInto(find("DTMFDurSet"));
  EXPECT_EQ(memory->text(), "1 2 A B");
  EXPECT_EQ(window->DigitCounter->text(), "4");

  // The list writes into the memory whose box had the focus last (emptied
  // there, as it showed "NONE STORED"); the focus stays in the list.
  clickInto(find("DTMFSet(6)"));
  QListWidget* list = window->DTMFList;
  doubleClick(list, 11);  // "#"
  doubleClick(list, 10);  // "*"
  EXPECT_EQ(find("DTMFSet(6)")->text(), "#  *");  // tidied when checked
  EXPECT_EQ(QApplication::focusWidget(), list);
  EXPECT_EQ(window->DigitCounter->text(), "2");
  clickApply();
  EXPECT_EQ(s.DTMFMemory[4], "1 2 A B");
  EXPECT_EQ(s.DTMFMemory[6], "# *");
  EXPECT_TRUE(s.DTMFMemoryChanged[4] && s.DTMFMemoryChanged[6]);
}

// Without the RTC option, tabs 1 and 2 are disabled and memory 21 is disabled and empty.
TEST_F(DtmfWindowNoRtcTest, WithoutTheRtcOptionTheOtherTabsCannotBeOpened) {
  EXPECT_FALSE(window->SSTab1->isTabEnabled(1));
  EXPECT_FALSE(window->SSTab1->isTabEnabled(2));
  EXPECT_FALSE(find("DTMFSet(21)")->isEnabled());
  EXPECT_EQ(find("DTMFSet(21)")->text(), "");
}

TEST_F(SpecialCodesWindowTest, EveryCaptionIsOnItsControl) {
  EXPECT_EQ(window->windowTitle(), "Special Codes");
  const auto captions = Captions(window.get());
  for (const char* c :
       {"Special Codes", "User DTMF Regenerate", "User DTMF Prefix", "Send To Port", "Macro To Use", "Autopatch",
        "Prefix", "Answer Code", "Number of Rings to Answer", "Timeout", "Ports To Allow", "Patch Muting",
        "Autodial Memories", "AutoDial Slot", "Phone Number", "Toll Restrict", "A&dd", "De&lete", "Pos  | Item",
        "DTMF Pad Test", "Pre Access Code", "Pre Command Prefix", "Macro SubSet", "Start", "End", "Enable",
        "DTMF Mute Select", "1st Digit", "2nd Digit", "Unlock, Lock, Terminator",
        "Change Unlock, Lock, Terminator Codes",
        "Unlock, Lock, and Terminator Codes are processed separately from all other changes", "&Apply",
        "&Cancel Changes", "All"})
    EXPECT_TRUE(captions.count(c)) << c;
  // The selector lists 200 autodial slots. cmdUnlock is disabled with no main window, and pre
  // access "0" shows as "NONE".
  EXPECT_EQ(find<QComboBox>("AutoDialSlotSet")->count(), 200);
  EXPECT_FALSE(find<QPushButton>("cmdUnlock")->isEnabled());  // no main window, no link
  EXPECT_EQ(find("PreAccessSet")->text(), "NONE");
}

// Reads the WindowText colour, the role that frames and labels paint their text with.
bool PaintedRed(const QWidget* w) {
  return w->palette().color(QPalette::Active, QPalette::WindowText) == QColor(255, 0, 0);
}

// The mute digit's red mark is on its frame, as the window's other option
// groups have it, and the buttons stay black.
TEST_F(SpecialCodesWindowTest, TheMuteDigitFrameCarriesTheRedMark) {
  // The filled "1" checks the first digit. The click at x 6 lands near the button's left edge, so
  // it takes the second digit. The frame turns red, not the buttons, and Apply clears the frame.
  auto* frame = find<QGroupBox>("DTMF_Mute_Select_Frame");
  auto* first = find<QRadioButton>("FirstDigitSet");
  auto* second = find<QRadioButton>("SecondDigitSet");
  ASSERT_TRUE(first->isChecked());
  QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(6, second->height() / 2));
  EXPECT_TRUE(second->isChecked());
  EXPECT_EQ(s.SpecialCodesEditState, 0);
  EXPECT_TRUE(PaintedRed(frame));
  EXPECT_FALSE(PaintedRed(first));
  EXPECT_FALSE(PaintedRed(second));
  clickApply();
  EXPECT_EQ(s.DTMFMuteDigitSelect, "2");
  EXPECT_FALSE(PaintedRed(frame));
}

// Alt+A, Alt+C and Escape do here what they do in every editor window, from
// the box being edited; the toll buttons keep keys of their own.
TEST_F(SpecialCodesWindowTest, ApplyAndCancelChangesHaveTheEditorsKeys) {
  // Alt+A applies straight from the box with no message and keeps the focus there. qWaitFor allows
  // up to 5 seconds for the model to change.
  QLineEdit* prefix = find("DTMFRegenPrefixSet");
  typeInto(prefix, "456");
  QTest::keyClick(prefix, Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.DTMFRegenPrefix == "456"; }, 5000));
  EXPECT_EQ(s.SpecialCodesEditState, -1);
  EXPECT_EQ(QApplication::focusWidget(), prefix);
  EXPECT_TRUE(dialogs.messageBoxes().empty());

  // Alt+C and Escape each ask to confirm, with Yes queued, show exactly one message, and restore
  // the applied "456".
  for (const auto& key : {std::pair{Qt::Key_C, Qt::AltModifier}, std::pair{Qt::Key_Escape, Qt::NoModifier}}) {
    typeInto(prefix, "789");
    dialogs.answerMsgBox(DialogAnswer::Yes);
    const std::size_t before = dialogs.messageBoxes().size();
    QTest::keyClick(prefix, key.first, key.second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prefix->text() == "456"; }, 5000));
    ASSERT_EQ(dialogs.messageBoxes().size(), before + 1) << key.first;
    EXPECT_EQ(dialogs.messageBoxes().back().title, "SPECIAL CODES/AUTOPATCH CANCEL CHANGES");
    EXPECT_EQ(s.SpecialCodesEditState, -1);
  }

  QLineEdit* toll = window->TollRestrictSet;
  toll->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(toll, "976");
  // Alt+D is the Add button's own key, so "976" joins the list as a second entry.
  QTest::keyClick(toll, Qt::Key_D, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->TollRestrictList->count() == 2; }, 5000));
}

TEST_F(SpecialCodesWindowTest, TheTollEntryNeverTakesTheBarTypedOrPasted) {
  // A typed bar is dropped and a paste containing one is refused whole, with a beep for each, so
  // there are two beeps. Add clears the entry and takes slot 2.
  QLineEdit* entry = window->TollRestrictSet;
  entry->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(entry, "09|00");
  EXPECT_EQ(entry->text(), "0900");
  QApplication::clipboard()->setText("1|2");
  QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(entry->text(), "0900");
  EXPECT_EQ(dialogs.callsOf(ScriptedDialogs::Kind::Beep).size(), 2u);

  QTest::mouseClick(window->TollAdd, Qt::LeftButton);
  EXPECT_EQ(entry->text(), "");
  ASSERT_EQ(window->TollRestrictList->count(), 2);
  EXPECT_EQ(window->TollRestrictList->item(1)->text(), "002 | 0900");
  EXPECT_EQ(window->TollRestrictFrame->palette().color(QPalette::WindowText), QColor(255, 0, 0));

  // Row 0 is "001 | 900". After the delete and Apply, slot 1 is empty, slot 2 holds "0900" and the
  // frame is black again.
  window->TollRestrictList->setCurrentRow(0);
  QTest::mouseClick(window->TollDelete, Qt::LeftButton);
  ASSERT_EQ(window->TollRestrictList->count(), 1);
  clickApply();
  EXPECT_EQ(s.TollRestrict[1], "");
  EXPECT_EQ(s.TollRestrict[2], "0900");
  EXPECT_EQ(window->TollRestrictList->item(0)->text(), "002 | 0900");
  EXPECT_EQ(window->TollRestrictFrame->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

// Deleting an entry (with nothing added before) marks the frame red and is
// an edit that Apply stores.
TEST_F(SpecialCodesWindowTest, DeletingATollEntryMarksTheFrameRed) {
  // A delete alone is an edit. It marks the frame red and keeps the state at 0, and Apply then
  // raises slot 1's flag.
  ASSERT_FALSE(PaintedRed(window->TollRestrictFrame));
  window->TollRestrictList->setCurrentRow(0);
  QTest::mouseClick(window->TollDelete, Qt::LeftButton);
  EXPECT_EQ(window->TollRestrictList->count(), 0);
  EXPECT_TRUE(PaintedRed(window->TollRestrictFrame));
  EXPECT_EQ(s.SpecialCodesEditState, 0);
  clickApply();
  EXPECT_EQ(s.TollRestrict[1], "");
  EXPECT_TRUE(s.TollRestrictChanged[1]);
  EXPECT_FALSE(PaintedRed(window->TollRestrictFrame));
}

TEST_F(SpecialCodesWindowTest, ChoosingAnAutodialSlotShowsItsNumberAndIsNoEdit) {
  // Moving the selector and calling its handler shows slot 2's number, and the edit state stays
  // -1.
  QComboBox* slot = window->AutoDialSlotSet;
  slot->setCurrentIndex(1);
  window->AutoDialSlotSet_Click(1);
  EXPECT_EQ(find("AutoDialNumberSet")->text(), "5559876");
  EXPECT_EQ(s.SpecialCodesEditState, -1);
}

}  // namespace
}  // namespace qvt::testing
