// The editors' keys in the whole program, beside the main window's menus:
// from a box of the editor in front, Alt+A applies and Alt+C cancels the
// changes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeySequence>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QTest>

#include "shell/ui/editor_window.h"

#include "e2e/ui/program_fixture.h"

namespace qvt::test {
namespace {

class EditorKeysTest : public ProgramTest {
 protected:
  void StartWithFile() {
    const auto path = Copy("e2e_rtc.dat", "site.dat");
    Start();
    dialogs.answerOpenFile(path.string());
    Action("mnuFileOpen")->trigger();
    ASSERT_TRUE(s().FileLoaded);
  }
};

TEST_F(EditorKeysTest, AltAAndAltCActOnTheEditorInFront) {
  ASSERT_NO_FATAL_FAILURE(StartWithFile());
  auto* hang = main().findChild<QLineEdit*>(QStringLiteral("HangTimer(1)"));
  ASSERT_NE(hang, nullptr);
  hang->setFocus(Qt::MouseFocusReason);
  const std::string before = s().HangTime[1];
  auto type = [&] {
    hang->selectAll();
    QTest::keyClicks(hang, "77");
    ASSERT_EQ(s().TimersEditState, 1);
  };

  type();
  dialogs.answerMsgBox(DialogAnswer::Yes);
  QTest::keyClick(hang, Qt::Key_C, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messageBoxes().empty(); }, 5000));
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "TIMER CANCEL CHANGES");
  EXPECT_EQ(hang->text().toStdString(), before);
  EXPECT_EQ(s().TimersEditState, -1);

  type();
  QTest::keyClick(hang, Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s().HangTime[1] == "77"; }, 5000));
  EXPECT_EQ(s().TimersEditState, -1);
  EXPECT_EQ(dialogs.messageBoxes().size(), 1u);
}

// A key that two of them share does nothing (Qt only moves the focus between
// them), so each editor window's buttons and the menus each have their own.
TEST_F(EditorKeysTest, NoAccessKeyOfAnEditorWindowIsTakenTwice) {
  ASSERT_NO_FATAL_FAILURE(StartWithFile());
  QMap<QKeySequence, QString> menus;
  for (QAction* a : main().menuBar()->actions()) menus.insert(QKeySequence::mnemonic(a->text()), a->text());
  for (int tab = 0; tab < kEditorCount; ++tab) {
    const EditorWindow* window = main().editor(static_cast<EditorId>(tab));
    ASSERT_NE(window, nullptr);
    QMap<QKeySequence, QString> taken = menus;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      const QKeySequence key = QKeySequence::mnemonic(b->text());
      if (key.isEmpty()) continue;
      EXPECT_FALSE(taken.contains(key)) << window->info().windowName << ": " << b->text().toStdString() << " and "
                                         << taken.value(key).toStdString();
      taken.insert(key, b->text());
    }
  }
}

}  // namespace
}  // namespace qvt::test
