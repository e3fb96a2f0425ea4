// Enter and keypad Enter on a focused button do what Space does, in the
// editors and in the windows they open: Apply, Cancel Changes, the Special
// Codes editor's unlock-code button, and the unlock-code window's send.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "e2e/ui/program_fixture.h"
#include "editors/logic/ui/special_codes_window.h"
#include "editors/ui/editor_form.h"
#include "link/ui/unlock_window.h"

namespace qvt::test {
namespace {

struct Key {
  const char* what;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

const Key kKeys[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier},
    {"Enter", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
};

class ButtonEnterTest : public ProgramTest {
 protected:
  static QWidget* TabTo(QWidget* target) {
    for (int i = 0; i < 600 && QApplication::focusWidget() != target; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QApplication::processEvents();
    }
    return QApplication::focusWidget();
  }
  // The key on the button, which has the focus.
  static void Press(QPushButton* button, const Key& key) {
    ASSERT_EQ(QApplication::focusWidget(), button) << button->objectName().toStdString();
    QTest::keyClick(button, key.key, key.modifiers);
    QApplication::processEvents();
  }
  // The Timers box with a value typed into it and not applied.
  QLineEdit* TypeIntoHangTimer(const QString& value) {
    auto* hang = main().findChild<QLineEdit*>(QStringLiteral("HangTimer(1)"));
    EXPECT_NE(hang, nullptr);
    if (!hang) return nullptr;
    QTest::mouseClick(hang, Qt::LeftButton);
    hang->selectAll();
    QTest::keyClicks(hang, value);
    EXPECT_EQ(s().TimersEditState, 1);
    return hang;
  }
};

TEST_F(ButtonEnterTest, ApplyAndCancelChangesTakeEnterAsSpace) {
  ASSERT_NO_FATAL_FAILURE(StartWithFile());
  auto* timers = qobject_cast<EditorForm*>(main().editor(EditorId::Timers));
  ASSERT_NE(timers, nullptr);
  const std::string applied = s().HangTime[1];
  int value = 40;
  for (const Key& key : kKeys) {
    SCOPED_TRACE(key.what);
    // Typed, tabbed to Apply (the box is checked as it is left), pressed.
    const QString typed = QString::number(++value);
    QLineEdit* hang = TypeIntoHangTimer(typed);
    ASSERT_NE(hang, nullptr);
    ASSERT_EQ(TabTo(timers->applyButton()), timers->applyButton());
    Press(timers->applyButton(), key);
    EXPECT_EQ(s().HangTime[1], typed.toStdString());
    EXPECT_EQ(s().TimersEditState, -1);

    // Typed, tabbed to Cancel Changes, pressed and answered Yes.
    TypeIntoHangTimer(QStringLiteral("99"));
    ASSERT_EQ(TabTo(timers->cancelButton()), timers->cancelButton());
    const std::size_t boxes = dialogs.messageBoxes().size();
    dialogs.answerMsgBox(DialogAnswer::Yes);
    Press(timers->cancelButton(), key);
    ASSERT_EQ(dialogs.messageBoxes().size(), boxes + 1);
    EXPECT_EQ(dialogs.messageBoxes().back().title, "TIMER CANCEL CHANGES");
    EXPECT_EQ(hang->text(), typed);
    EXPECT_EQ(s().TimersEditState, -1);
  }
  EXPECT_NE(applied, s().HangTime[1]);
}

// The unlock-code button opens its window, whose send asks its question.
TEST_F(ButtonEnterTest, OtherButtonsOfAnEditorAndItsWindowTakeEnterAsSpace) {
  ASSERT_NO_FATAL_FAILURE(StartWithFile());
  main().tabStrip()->setCurrentIndex(TabOf(EditorId::SpecialCodes));
  auto* special = dynamic_cast<SpecialCodes*>(main().editor(EditorId::SpecialCodes));
  ASSERT_NE(special, nullptr);
  ASSERT_EQ(main().currentTab(), TabOf(EditorId::SpecialCodes));
  for (const Key& key : kKeys) {
    SCOPED_TRACE(key.what);
    ASSERT_EQ(TabTo(special->cmdUnlock), special->cmdUnlock);
    bool sendAsked = false;
    drive = [&](QDialog& d) {
      auto& unlock = dynamic_cast<UnlockWindow&>(d);
      unlock.activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &unlock; }, 5000));
      unlock.cmdSend->setFocus(Qt::TabFocusReason);
      const std::size_t boxes = dialogs.messageBoxes().size();
      dialogs.answerMsgBox(DialogAnswer::No).answerOk();
      Press(unlock.cmdSend, key);
      ASSERT_EQ(dialogs.messageBoxes().size(), boxes + 2);
      sendAsked = dialogs.messageBoxes()[boxes].title == "UPDATE CONTROLLER" &&
                  dialogs.messageBoxes().back().title == "CONTROLLER NOT UPDATED";
    };
    const std::size_t windows = shown.size();
    Press(special->cmdUnlock, key);
    ASSERT_EQ(shown.size(), windows + 1);
    EXPECT_EQ(shown.back(), "frmUnlock");
    EXPECT_TRUE(sendAsked);
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main(); }, 5000));
  }
}

}  // namespace
}  // namespace qvt::test
