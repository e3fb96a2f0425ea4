// Apply and Cancel Changes from the keyboard, on the Timers window: they work
// without the focus leaving the box being edited, so that box's leave check
// does not run first.
#include "editors/port/ui/timers_fixture.h"

namespace qvt::testing {
namespace {

using EditorFormKeys = TimersWindowTest;

TEST_F(EditorFormKeys, EscapeAndAltCCancelChangesWithoutLeavingTheBox) {
  QLineEdit* hang = box("HangTimer(1)");
  for (const auto& key : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_C, Qt::AltModifier}}) {
    typeInto(hang, "999");  // out of range: leaving the box would be refused
    ASSERT_EQ(s.TimersEditState, 1);
    dialogs = TestDialogs();
    dialogs.answerMsgBox(DialogAnswer::Yes);
    QTest::keyClick(hang, key.first, key.second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hang->text() == "10"; }, 5000));
    ASSERT_EQ(dialogs.messageBoxes().size(), 1u) << key.first;
    EXPECT_EQ(dialogs.messageBoxes()[0].title, "TIMER CANCEL CHANGES");
    EXPECT_EQ(s.TimersEditState, -1);
    EXPECT_EQ(QApplication::focusWidget(), hang);
  }
}

TEST_F(EditorFormKeys, AltAAppliesWithTheBoxStillFocused) {
  QLineEdit* hang = box("HangTimer(1)");
  typeInto(hang, "20");
  QTest::keyClick(hang, Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.HangTime[1] == "20"; }, 5000));
  EXPECT_EQ(s.TimersEditState, -1);
  EXPECT_EQ(QApplication::focusWidget(), hang);
  EXPECT_TRUE(dialogs.messageBoxes().empty());

  // Alt+A with a digit typed right after it: the value as it was at Alt+A is
  // applied, and the digit stays in the box, unapplied.
  typeInto(hang, "30");
  QTest::keyClick(hang, Qt::Key_A, Qt::AltModifier);
  QTest::keyClick(hang, Qt::Key_5);
  QTest::qWait(300);  // longer than a button pressed by its key took
  EXPECT_EQ(s.HangTime[1], "30");
  EXPECT_EQ(hang->text(), "305");
  EXPECT_EQ(s.TimersEditState, 1);
  EXPECT_TRUE(dialogs.messageBoxes().empty());

  // An invalid value is refused by Apply's own check, still from the keyboard.
  typeInto(hang, "999");
  dialogs.answerOk().answerOk();
  QTest::keyClick(hang, Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messageBoxes().size() == 2; }, 5000));
  EXPECT_EQ(dialogs.messageBoxes()[1].title, "APPLY FAIL");
  EXPECT_EQ(s.HangTime[1], "30");
}

}  // namespace
}  // namespace qvt::testing
