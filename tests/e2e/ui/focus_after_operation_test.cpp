// After an operation with the controller the editor that was in front stays
// in front, the focus is back on the control that had it, and Tab goes on
// within that editor: after an upload from its window, and after the
// unlock-code window's send (whose window gets its focus back too).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>

#include "e2e/ui/program_fixture.h"
#include "editors/logic/ui/special_codes_window.h"
#include "link/ui/unlock_window.h"
#include "link/ui/upload_window.h"

namespace qvt::test {
namespace {

class FocusAfterOperationTest : public ProgramTest {
 protected:
  // The window comes to the front and takes the keyboard, as the window
  // system would make it.
  static bool Activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
  }
  // Each message box takes the keyboard while it shows and gives it back to
  // the window that was active, as a real one does.
  void BoxesTakeTheKeyboard() {
    dialogs.onMsgBox = [this](const auto&) {
      QWidget* before = QApplication::activeWindow();
      QDialog box(&main());
      box.setModal(true);
      box.show();
      EXPECT_TRUE(Activate(&box));
      box.close();
      if (before) {
        EXPECT_TRUE(Activate(before));
      }
    };
  }
  // The main window active again once the tool window has closed.
  void BackToMain() { ASSERT_TRUE(Activate(&main())); }
  // The focus is on `control` in the editor in front, and Tab moves on
  // within that editor without bringing another one forward.
  void ExpectFocusKept(EditorId id, QWidget* control) {
    QMdiSubWindow* frame = main().editorFrame(id);
    // Once the window's coming back to the front has been handled.
    (void)QTest::qWaitFor(
        [&] { return main().mdiArea()->activeSubWindow() == frame && QApplication::focusWidget() == control; }, 5000);
    EXPECT_EQ(main().mdiArea()->activeSubWindow(), frame);
    EXPECT_EQ(main().currentTab(), TabOf(id));
    EXPECT_EQ(QApplication::focusWidget(), control)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    if (!QApplication::focusWidget()) return;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    QWidget* next = QApplication::focusWidget();
    EXPECT_TRUE(next && next != control && frame->isAncestorOf(next));
    EXPECT_EQ(main().mdiArea()->activeSubWindow(), frame);
    EXPECT_EQ(main().currentTab(), TabOf(id));
  }
};

TEST_F(FocusAfterOperationTest, AnUploadLeavesTheEditorInFrontWithItsFocus) {
  ASSERT_NO_FATAL_FAILURE(StartWithFile());
  main().tabStrip()->setCurrentIndex(TabOf(EditorId::Timers));
  auto* hang = main().findChild<QLineEdit*>(QStringLiteral("HangTimer(1)"));
  ASSERT_NE(hang, nullptr);
  ASSERT_TRUE(hang->isVisible());
  QTest::mouseClick(hang, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), hang);
  BoxesTakeTheKeyboard();
  for (const char* button : {"Update", "Complete"}) {
    SCOPED_TRACE(button);
    const bool complete = std::string(button) == "Complete";
    if (!complete) {
      // A change applied from the box (which keeps the focus), for the
      // changes-only upload to send.
      hang->selectAll();
      QTest::keyClicks(hang, "12");
      QTest::keyClick(hang, Qt::Key_A, Qt::AltModifier);
      ASSERT_TRUE(QTest::qWaitFor([&] { return s().HangTime[1] == "12"; }, 5000));
      ASSERT_EQ(QApplication::focusWidget(), hang);
      sim.clearLog();
    }
    drive = [&](QDialog& d) {
      auto& upload = dynamic_cast<UploadWindow&>(d);
      ASSERT_TRUE(Activate(&upload));
      if (complete) dialogs.answerMsgBox(DialogAnswer::Yes);
      dialogs.answerOk();
      (complete ? upload.Complete : upload.Update)->click();
    };
    Action("mnuVX863Upload")->trigger();
    EXPECT_EQ(dialogs.messageBoxes().back().title, complete ? "Complete Upload" : "Selective Update");
    if (!complete) {
      EXPECT_FALSE(ControllerLines().empty());
    }
    ASSERT_NO_FATAL_FAILURE(BackToMain());
    ExpectFocusKept(EditorId::Timers, hang);
    QTest::mouseClick(hang, Qt::LeftButton);
  }
}

TEST_F(FocusAfterOperationTest, TheUnlockWindowsSendGivesTheFocusBackThere) {
  ASSERT_NO_FATAL_FAILURE(StartWithFile());
  main().tabStrip()->setCurrentIndex(TabOf(EditorId::SpecialCodes));
  auto* special = dynamic_cast<SpecialCodes*>(main().editor(EditorId::SpecialCodes));
  ASSERT_NE(special, nullptr);
  BoxesTakeTheKeyboard();
  bool sentTwice = false;
  drive = [&](QDialog& d) {
    auto& unlock = dynamic_cast<UnlockWindow&>(d);
    ASSERT_TRUE(Activate(&unlock));
    QTest::keyClicks(unlock.NewLockSet, "1");
    dialogs.answerMsgBox(DialogAnswer::Yes);
    QTest::mouseClick(unlock.cmdSend, Qt::LeftButton);
    EXPECT_EQ(s().Lock, "1");
    // The send has the focus again: Enter sends again (nothing left to send).
    EXPECT_EQ(QApplication::focusWidget(), unlock.cmdSend);
    const std::size_t boxes = dialogs.messageBoxes().size();
    dialogs.answerMsgBox(DialogAnswer::No).answerOk();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    sentTwice = dialogs.messageBoxes().size() == boxes + 2 &&
                dialogs.messageBoxes()[boxes].title == "UPDATE CONTROLLER";
    unlock.cmdClose->click();
  };
  QTest::mouseClick(special->cmdUnlock, Qt::LeftButton);
  EXPECT_EQ(shown, std::vector<std::string>{"frmUnlock"});
  EXPECT_TRUE(sentTwice);
  ASSERT_NO_FATAL_FAILURE(BackToMain());
  ExpectFocusKept(EditorId::SpecialCodes, special->cmdUnlock);
}

// An operation that hid or disabled the control that had the focus hands the
// focus on to a control of the editor in front, so that the keys work at once
// (Enter, typing), not only after the user has pressed Tab or clicked.
TEST_F(FocusAfterOperationTest, AControlTheOperationHidOrDisabledHandsTheFocusOnInItsEditor) {
  const struct {
    const char* what;
    std::function<void(QWidget&)> take;
  } cases[] = {
      {"hidden", [](QWidget& w) { w.hide(); }},
      {"disabled", [](QWidget& w) { w.setEnabled(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(StartWithFile());
    auto* hang = main().findChild<QLineEdit*>(QStringLiteral("HangTimer(1)"));
    ASSERT_NE(hang, nullptr);
    QTest::mouseClick(hang, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), hang);
    onPump = [&] {
      if (main().operationRunning()) c.take(*hang);
    };
    dialogs.answerOk();
    Action("tbClock")->trigger();
    onPump = nullptr;
    ASSERT_EQ(dialogs.messageBoxes().back().text, "Clock and Calendar have been successfully set");
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
      ADD_FAILURE() << "no control has the focus";
      continue;
    }
    EXPECT_NE(focus, hang);
    EXPECT_TRUE(main().editorFrame(EditorId::Timers)->isAncestorOf(focus)) << focus->objectName().toStdString();
    EXPECT_TRUE(focus->isVisible() && focus->isEnabled()) << focus->objectName().toStdString();
  }
}

}  // namespace
}  // namespace qvt::test
