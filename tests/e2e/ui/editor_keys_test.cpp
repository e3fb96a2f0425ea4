// The editors' keys in the whole program, beside the main window's menus:
// from a box of the editor in front, Alt+A applies and Alt+C cancels the
// changes, and Tab goes round each editor in its order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <optional>

#include "editors/ui/editor_form.h"
#include "shell/ui/editor_window.h"

#include "e2e/ui/program_fixture.h"

namespace qvt::test {
namespace {

using EditorKeysTest = ProgramTest;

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

// Tab goes round each editor window from its first control: every pick list
// right after each box it fills, and Apply and Cancel Changes last, before the
// first control again.
TEST_F(EditorKeysTest, EveryEditorsTabOrderEndsWithApplyAndCancelChanges) {
  ASSERT_NO_FATAL_FAILURE(StartWithFile());
  int lists = 0;
  for (int tab = 0; tab < kEditorCount; ++tab) {
    main().tabStrip()->setCurrentIndex(tab);
    QApplication::processEvents();
    ASSERT_EQ(main().currentTab(), tab);
    auto* editor = qobject_cast<EditorForm*>(main().editor(static_cast<EditorId>(tab)));
    ASSERT_NE(editor, nullptr);
    const std::string name(editor->info().windowName);
    // Brought to the front for the first time, the editor gives the focus to
    // its first control.
    QWidget* first = QApplication::focusWidget();
    ASSERT_TRUE(first && editor->isAncestorOf(first)) << name;
    auto tabKey = [] {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QApplication::processEvents();
      return QApplication::focusWidget();
    };
    // Round once from Apply back to Apply.
    for (int i = 0; i < 600 && QApplication::focusWidget() != editor->applyButton(); ++i) tabKey();
    ASSERT_EQ(QApplication::focusWidget(), editor->applyButton()) << name;
    std::vector<QWidget*> round{editor->applyButton()};
    for (QWidget* w = tabKey(); w != editor->applyButton() && round.size() < 600; w = tabKey()) round.push_back(w);
    ASSERT_GT(round.size(), 3u) << name;
    EXPECT_EQ(round[1], editor->cancelButton()) << name;
    EXPECT_EQ(round[2], first) << name << ": " << round[2]->objectName().toStdString() << " after Cancel Changes";
    for (std::size_t i = 2; i < round.size(); ++i) {
      EXPECT_TRUE(editor->isAncestorOf(round[i])) << name;
      EXPECT_NE(round[i], editor->cancelButton()) << name;
    }
    // Each pick list comes after a box it fills, and each such box is
    // followed by its list.
    for (const auto& [list, anchor] : editor->binder().pickLists()) {
      int reached = 0;
      for (std::size_t i = 2; i + 1 < round.size(); ++i) {
        if (round[i] == list) {
          ++reached;
          EXPECT_TRUE(editor->binder().fills(list, round[i - 1]))
              << name << ": " << round[i - 1]->objectName().toStdString() << " before " << list->objectName().toStdString();
        }
        if (editor->binder().fills(list, round[i])) {
          EXPECT_EQ(round[i + 1], list) << name << ": after " << round[i]->objectName().toStdString();
        }
      }
      EXPECT_GT(reached, 1) << name << " " << list->objectName().toStdString();
      ++lists;
    }
    // Entering "NONE STORED" boxes on the way starts an edit: cancelled, so
    // that the next tab can be chosen.
    if (editor->editState() != -1) {
      dialogs.answerMsgBox(DialogAnswer::Yes);
      editor->CancelChanges_Click();
    }
  }
  EXPECT_EQ(lists, 5);  // ID's vocabulary and CW lists, Messages', Macros' and DTMF's
}

// A box showing "NONE STORED" empties itself as the user moves into it.  The
// main window's menus opened by key take the focus to the menu bar and give
// it back, and an operation takes the focus away and gives it back: none of
// these leaves or enters the box.  So once Alt+A has applied, a command
// chosen from the menus by key goes ahead, as it does when chosen by mouse.
TEST_F(EditorKeysTest, MenusOpenedByKeyNeitherLeaveNorEnterAnEmptyBox) {
  std::string dat = E2eData("e2e_rtc.dat");
  const std::string stored = "DTMF(1)=1 2 3 4";
  const auto at = dat.find(stored);
  ASSERT_NE(at, std::string::npos);
  dat.replace(at, stored.size(), "DTMF(1)=NONE STORED");
  qvt::testing::WriteBytes(dir / "site.dat", dat);
  Start();
  dialogs.answerOpenFile((dir / "site.dat").string());
  Action("mnuFileOpen")->trigger();
  ASSERT_TRUE(s().FileLoaded);
  main().tabStrip()->setCurrentIndex(TabOf(EditorId::DTMF));
  auto* memory = main().findChild<QLineEdit*>(QStringLiteral("DTMFSet(1)"));
  ASSERT_TRUE(memory && memory->isVisible());
  ASSERT_EQ(memory->text(), "NONE STORED");
  QTest::mouseClick(memory, Qt::LeftButton);
  ASSERT_EQ(memory->text(), "");
  ASSERT_NE(s().DTMFEditState, -1);
  // Applied with the box still focused: it shows "NONE STORED" again.
  QTest::keyClick(memory, Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s().DTMFEditState == -1; }, 5000));
  ASSERT_EQ(memory->text(), "NONE STORED");
  ASSERT_EQ(QApplication::focusWidget(), memory);

  // Each key goes to what has the keyboard: an open menu, else the focus.
  auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, key, modifiers);
    QApplication::processEvents();
  };
  const struct {
    const char* what;
    std::function<void()> run;
  } roads[] = {
      {"a menu opened by its access key and closed",
       [&] {
         press(Qt::Key_V, Qt::AltModifier);
         press(Qt::Key_Escape);  // back to the menu bar
         press(Qt::Key_Escape);
       }},
      {"the menu bar entered with Alt, a menu opened and both closed",
       [&] {
         press(Qt::Key_Alt);
         press(Qt::Key_Down);
         press(Qt::Key_Escape);
         press(Qt::Key_Escape);
       }},
      {"an About window opened from its menu by key", [&] {
         press(Qt::Key_H, Qt::AltModifier);
         press(Qt::Key_Return);
         // Back to the main window once it has closed, as the window system does.
         main().activateWindow();
         EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
       }},
      {"Set Clock from the toolbar", [&] {
         dialogs.answerOk();
         Action("tbClock")->trigger();
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    road.run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == memory; }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(memory->text(), "NONE STORED");
    EXPECT_EQ(s().DTMFEditState, -1);
  }

  // Import from its menu by key: the file dialog, nothing unapplied.
  dialogs.answerOpenFile(std::nullopt);
  press(Qt::Key_V, Qt::AltModifier);
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  ASSERT_EQ(dialogs.callsOf(ScriptedDialogs::Kind::OpenFile).size(), 2u);
  EXPECT_EQ(dialogs.callsOf(ScriptedDialogs::Kind::OpenFile).back().file.title,
            "Open Linux VX-863 memory download file");
  for (const auto& box : dialogs.messageBoxes()) EXPECT_EQ(box.title, "Done") << box.text;
}

}  // namespace
}  // namespace qvt::test
