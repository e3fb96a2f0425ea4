// Every editor window fits the work area at the main window's first-start
// size and maximised on small laptop screens: its Apply and Cancel Changes
// buttons are in view, what does not fit scrolls inside the editor, every
// control can be brought into view, none is squeezed below its size, the
// work area itself never needs scrolling, and a control that shows only in
// part takes its click.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "editors/ui/editor_form.h"
#include "link/link_context.h"
#include "model/dat_fixture.h"
#include "platform/app_paths.h"
#include "platform/posix_serial_port.h"
#include "shell/ui/qvt_main.h"
#include "support/fake_link_devices.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

// A widget's rectangle in another widget's coordinates.
QRect RectIn(const QWidget* w, const QWidget* in) { return QRect(w->mapTo(in, QPoint(0, 0)), w->size()); }

bool IsControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// Brings forward every tab page that holds w.
void ShowPagesOf(QWidget* w) {
  for (QWidget* page = w; page; page = page->parentWidget())
    if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(page);
}

// Not squeezed below what it needs to show itself whole.
bool ShownWhole(const QWidget* w) {
  const QSize need = w->minimumSizeHint();
  if (!need.isValid()) return true;
  const int height = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : need.height();
  return w->width() >= need.width() && w->height() >= height;
}

class EditorFitTest : public ::testing::Test {
 protected:
  EditorFitTest() {
    AppPaths::setProgramFolder(dir.path());
    link = std::make_unique<LinkContext>(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock,
                                         [] { QApplication::processEvents(); }, ComPortMap());
    main = std::make_unique<QVTMain>(s, dialogs);
    firstStart = main->size();  // before start-up bounds it to this test screen
    main->setLinkContext(link.get());
    main->MDIForm_Load();
    // The largest file there is: the RTC option shows every table whole.
    testing::FillValid(s);
    s.FileLoaded = true;
    main->show();
    main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->ShowLoadedFile();
    // The tests size the window past this test screen on purpose: the
    // watcher that fits the window's frame back on its screen (for a while
    // after each showing) goes first, so a late timer of its cannot shrink
    // the window in the middle of a check.
    QObject* keeper = main->findChild<QObject*>(QStringLiteral("FrameOnScreen"), Qt::FindDirectChildrenOnly);
    EXPECT_NE(keeper, nullptr);
    delete keeper;
  }
  ~EditorFitTest() override { main.reset(); }

  // Everything that must hold for the editor on `tab` at the present size.
  void CheckEditor(int tab, const std::string& where) {
    main->tabStrip()->setCurrentIndex(tab);
    QApplication::processEvents();
    ASSERT_EQ(main->currentTab(), tab) << where;
    QMdiArea* area = main->mdiArea();
    QWidget* room = area->viewport();
    QMdiSubWindow* frame = area->activeSubWindow();
    ASSERT_NE(frame, nullptr) << where;
    auto* editor = qobject_cast<EditorForm*>(frame->widget());
    ASSERT_NE(editor, nullptr) << where;
    const std::string at = where + " " + editor->objectName().toStdString();

    EXPECT_TRUE(room->rect().contains(frame->geometry())) << at;
    EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << at;
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << at;
    for (QPushButton* button : {editor->applyButton(), editor->cancelButton()}) {
      EXPECT_TRUE(button->isVisible()) << at;
      EXPECT_TRUE(room->rect().contains(RectIn(button, room))) << at << " " << button->objectName().toStdString();
      EXPECT_TRUE(ShownWhole(button)) << at;
    }

    auto* scroll = editor->findChild<QScrollArea*>(QStringLiteral("EditorScroll"));
    ASSERT_NE(scroll, nullptr) << at;
    QWidget* view = scroll->viewport();
    EXPECT_TRUE(room->rect().contains(RectIn(view, room))) << at;
    for (QTabWidget* tabs : editor->findChildren<QTabWidget*>())
      EXPECT_GE(tabs->tabBar()->width(), tabs->tabBar()->sizeHint().width()) << at << ": every tab shows whole";

    int controls = 0;
    for (QWidget* w : editor->findChildren<QWidget*>()) {
      if (w->isHidden() || !scroll->widget()->isAncestorOf(w)) continue;
      const bool control = IsControl(w);
      if (!control && !qobject_cast<QLabel*>(w)) continue;
      ShowPagesOf(w);
      if (!w->isVisible()) continue;  // on a page of a tab that is switched off
      if (control) {
        ++controls;
        // Reached as the user reaches it: with the keyboard's focus when it
        // takes it, else by scrolling.
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
          w->setFocus(Qt::TabFocusReason);
          QApplication::processEvents();
          EXPECT_EQ(QApplication::focusWidget(), w) << at << " " << w->objectName().toStdString();
        } else {
          scroll->ensureWidgetVisible(w);
        }
        const QRect shown = RectIn(w, view).intersected(view->rect());
        EXPECT_GE(shown.width(), std::min(w->width(), view->width())) << at << " " << w->objectName().toStdString();
        EXPECT_GE(shown.height(), std::min(w->height(), view->height())) << at << " " << w->objectName().toStdString();
      }
      EXPECT_TRUE(ShownWhole(w)) << at << " " << w->metaObject()->className() << " " << w->objectName().toStdString();
      EXPECT_TRUE(scroll->widget()->rect().contains(RectIn(w, scroll->widget()))) << at;
    }
    EXPECT_GT(controls, 5) << at;
    // Entering a box may have started an edit ("NONE STORED" boxes empty
    // themselves): cancelled, so the next tab can be chosen.
    if (editor->editState() != -1) {
      dialogs.answerMsgBox(DialogAnswer::Yes);
      editor->CancelChanges_Click();
    }
  }

  testing::TempDir dir;
  Settings s;
  testing::TestDialogs dialogs;
  test::ManualClock clock;
  test::FakePttLine ptt{clock};
  test::CapturingAudio audio{clock};
  std::unique_ptr<LinkContext> link;
  std::unique_ptr<QVTMain> main;
  QSize firstStart;
};

TEST_F(EditorFitTest, EveryEditorShowsItsButtonsAndReachesEveryControlOnSmallScreens) {
  // Maximised on a laptop screen: the screen less a desktop panel and the
  // window's title bar.
  constexpr int kPanelAndTitle = 74;
  const struct {
    const char* name;
    QSize size;
  } sizes[] = {{"first start", firstStart},
               {"1280x720 maximised", {1280, 720 - kPanelAndTitle}},
               {"1366x768 maximised", {1366, 768 - kPanelAndTitle}}};
  EXPECT_GE(firstStart.width(), main->tabStrip()->sizeHint().width());
  for (const auto& size : sizes) {
    main->resize(size.size);
    QApplication::processEvents();
    ASSERT_EQ(main->size(), size.size) << size.name;
    for (int tab = 0; tab < kEditorCount; ++tab) CheckEditor(tab, size.name);
  }
  for (const auto& box : dialogs.messageBoxes())
    EXPECT_NE(box.title.find("CANCEL CHANGES"), std::string::npos) << box.title;
}

// A click on a button that shows only in part presses it at once, as the
// user clicks it: press and release at one place on the screen (the button
// is scrolled into view as well, once the click is over, not from under the
// mouse).
TEST_F(EditorFitTest, OneClickPressesAButtonThatShowsOnlyInPart) {
  int shown = 0;
  main->setModalHook([&](QDialog&) { ++shown; });
  main->resize(firstStart);
  main->tabStrip()->setCurrentIndex(TabOf(EditorId::SpecialCodes));
  QApplication::processEvents();
  auto* editor = qobject_cast<EditorForm*>(main->editor(EditorId::SpecialCodes));
  ASSERT_NE(editor, nullptr);
  auto* button = editor->findChild<QPushButton*>(QStringLiteral("cmdUnlock"));
  auto* scroll = editor->findChild<QScrollArea*>(QStringLiteral("EditorScroll"));
  ASSERT_TRUE(button && scroll);
  ASSERT_TRUE(button->isEnabled());
  QWidget* view = scroll->viewport();
  // Scrolled so that only the top quarter of the button shows, at the bottom
  // of the view (the window made lower where that needs more room).
  auto topQuarterAtBottom = [&] {
    const QRect inBody = RectIn(button, scroll->widget());
    return inBody.top() + inBody.height() / 4 - view->height();
  };
  for (int height = firstStart.height(); height > 200; height -= 20) {
    main->resize(firstStart.width(), height);
    QApplication::processEvents();
    if (topQuarterAtBottom() >= 0 && topQuarterAtBottom() <= scroll->verticalScrollBar()->maximum()) break;
  }
  scroll->verticalScrollBar()->setValue(topQuarterAtBottom());
  QApplication::processEvents();
  const QRect part = RectIn(button, view).intersected(view->rect());
  ASSERT_FALSE(part.isEmpty());
  ASSERT_LT(part.height(), button->height());

  const QPoint at = view->mapTo(main.get(), part.center());
  // Through the window system, as the user's mouse: the press goes to what
  // is under it, the release to whatever took the press.
  QWindow* screen = main->windowHandle();
  ASSERT_NE(screen, nullptr);
  QTest::mousePress(screen, Qt::LeftButton, {}, at);
  QTest::mouseRelease(screen, Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(view->rect().contains(RectIn(button, view)));
}

}  // namespace
}  // namespace qvt
