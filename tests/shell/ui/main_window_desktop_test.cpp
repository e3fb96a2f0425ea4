// The main window on a small laptop screen (1046x650) under a window manager
// whose frame adds 1, 1, 20 and 5 pixels: once the window manager has put its
// frame around the window, the whole frame lies on the screen's free area, on
// the first start, with a place saved on a larger screen and after leaving
// the maximised state; and every editor's buttons are on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "editors/ui/editor_form.h"
#include "link/link_context.h"
#include "model/dat_fixture.h"
#include "model/settings.h"
#include "platform/app_paths.h"
#include "platform/posix_serial_port.h"
#include "shell/ui/dialog_placement.h"
#include "shell/ui/qvt_main.h"
#include "support/desktop/bottom_panel.h"
#include "support/desktop/desktop.h"
#include "support/desktop/small_screen.h"
#include "support/desktop/x_observer.h"
#include "support/fake_link_devices.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using testing::Describe;
using testing::kBoundMs;
using testing::kScreenHeight;
using testing::kScreenWidth;
using testing::SavedOnALargeScreen;

class MainWindowOnASmallScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    QVT_USE_DESKTOP(kScreenWidth, kScreenHeight);
    AppPaths::setProgramFolder(dir.path());
    link = std::make_unique<LinkContext>(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock,
                                         [] { QApplication::processEvents(); }, ComPortMap());
  }
  void TearDown() override { main.reset(); }

  void Start(const std::string& ini) {
    main.reset();
    if (!ini.empty()) testing::WriteBytes(dir / "qvt.ini", ini);
    main = std::make_unique<QVTMain>(s, dialogs);
    main->setLinkContext(link.get());
    main->MDIForm_Load();
    main->show();
  }

  static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // The window manager has put its frame around the window, and the whole
  // frame lies on the screen's free area.
  ::testing::AssertionResult FramedOnTheScreen() {
    const auto framed = [&] {
      const QRect frame = main->frameGeometry();
      return frame != main->geometry() && Area().contains(frame);
    };
    if (QTest::qWaitFor(framed, kBoundMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the frame is " << Describe(main->frameGeometry()) << " around "
                                         << Describe(main->geometry()) << " on a free area of "
                                         << Describe(Area());
  }

  testing::TempDir dir;
  Settings s;
  testing::TestDialogs dialogs;
  test::ManualClock clock;
  test::FakePttLine ptt{clock};
  test::CapturingAudio audio{clock};
  std::unique_ptr<LinkContext> link;
  std::unique_ptr<QVTMain> main;
};

TEST_F(MainWindowOnASmallScreen, TheWholeFrameLiesOnTheScreen) {
  const struct {
    const char* what;
    std::string ini;
  } starts[] = {
      {"the first start", ""},
      {"a place saved on a larger screen", SavedOnALargeScreen(0)},
      {"a place saved partly off this screen",
       "[Main]\r\nWindow Width=13500\r\nWindow Height=7500\r\nWindow Top=6000\r\nWindow Left=9000\r\n"},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.what);
    Start(start.ini);
    EXPECT_TRUE(FramedOnTheScreen());
  }
  // As large as the screen lets it be, when it was larger.
  Start(SavedOnALargeScreen(0));
  ASSERT_TRUE(FramedOnTheScreen());
  EXPECT_EQ(main->frameGeometry(), Area());
}

// On a screen that Qt scales (a desktop of more dots per inch), where Qt's
// coordinates are not the X server's pixels: the frame, as the X server has
// it, fills the work area it keeps, short of it by less than one of Qt's
// units (a window is a whole number of them), never beyond it.  (Qt takes
// the scale when the desktop starts: run alone, as ctest does.)
class MainWindowOnAScaledScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(MainWindowOnAScaledScreen, TheWholeFrameFillsTheWorkArea) {
  if (qApp && qgetenv("QT_SCALE_FACTOR") != GetParam())
    GTEST_SKIP() << "the desktop runs at another scale: run alone, as ctest does";
  qputenv("QT_SCALE_FACTOR", GetParam());
  QVT_USE_DESKTOP(kScreenWidth, kScreenHeight);
  testing::TempDir dir;
  AppPaths::setProgramFolder(dir.path());
  testing::WriteBytes(dir / "qvt.ini", SavedOnALargeScreen(0));
  Settings s;
  testing::TestDialogs dialogs;
  QVTMain main(s, dialogs);
  main.MDIForm_Load();
  main.show();
  testing::XObserver x(testing::Display());
  ASSERT_TRUE(x.connected());
  const auto id = static_cast<xcb_window_t>(main.winId());
  const double unit = std::atof(GetParam());
  const auto filled = [&] {
    const auto place = x.place(id);
    if (!place || !place->viewable || place->top == 0 || SettlingFrame(&main)) return false;
    const QRect frame = place->frame();
    const QRect area = x.workArea();
    return area.contains(frame) && frame.topLeft() == area.topLeft() && area.width() - frame.width() < unit &&
           area.height() - frame.height() < unit;
  };
  const bool done = QTest::qWaitFor(filled, kBoundMs);
  const auto place = x.place(id);
  ASSERT_TRUE(place);
  EXPECT_TRUE(done) << testing::XObserver::Describe(*place) << " on a work area of " << Describe(x.workArea());
  // And it stays so.
  QTest::qWait(1000);
  EXPECT_TRUE(filled()) << testing::XObserver::Describe(*x.place(id));
}

INSTANTIATE_TEST_SUITE_P(Scales, MainWindowOnAScaledScreen, ::testing::Values("1.25", "1.5"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param[0] == '1' && info.param[2] == '2' ? "OneAndAQuarter"
                                                                                            : "OneAndAHalf");
                         });

// With twenty desktops, on the seventeenth, under a panel: the work area the
// window manager keeps for that desktop is the one the frame fills (the
// areas of all twenty desktops are read, not those of the first sixteen).
TEST_F(MainWindowOnASmallScreen, TheFrameFillsTheWorkAreaOfDesktopSeventeenOfTwenty) {
  testing::XObserver x(testing::Display());
  ASSERT_TRUE(x.connected());
  x.setDesktops(20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return x.cardinal(x.root(), "_NET_NUMBER_OF_DESKTOPS") == 20u; }, kBoundMs));
  x.showDesktop(16);
  ASSERT_TRUE(QTest::qWaitFor([&] { return x.cardinal(x.root(), "_NET_CURRENT_DESKTOP") == 16u; }, kBoundMs));
  testing::BottomPanel panel(100);
  ASSERT_TRUE(QTest::qWaitFor([&] { return x.workArea().height() == kScreenHeight - 100; }, kBoundMs))
      << "the panel took no room: " << Describe(x.workArea());
  Start(SavedOnALargeScreen(0));
  const auto id = static_cast<xcb_window_t>(main->winId());
  const auto filled = [&] {
    const auto place = x.place(id);
    return place && place->viewable && place->top > 0 && !SettlingFrame(main.get()) &&
           place->frame() == x.workArea();
  };
  const bool done = QTest::qWaitFor(filled, kBoundMs);
  const auto place = x.place(id);
  ASSERT_TRUE(place);
  EXPECT_TRUE(done) << testing::XObserver::Describe(*place) << " on a work area of " << Describe(x.workArea());
}

TEST_F(MainWindowOnASmallScreen, TheFrameLiesOnTheScreenOnceNoLongerMaximised) {
  Start(SavedOnALargeScreen(2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->isMaximized() && main->frameGeometry() != main->geometry(); },
                              kBoundMs));
  const QRect maximised = main->geometry();
  main->showNormal();
  // Once the window manager has given the window its own place back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isMaximized() && main->geometry() != maximised; }, kBoundMs));
  EXPECT_TRUE(FramedOnTheScreen());
}

TEST_F(MainWindowOnASmallScreen, EveryEditorsButtonsAreOnTheScreen) {
  Start(SavedOnALargeScreen(0));
  ASSERT_TRUE(FramedOnTheScreen());
  // The largest file there is: the RTC option shows every table whole.
  testing::FillValid(s);
  s.FileLoaded = true;
  main->ShowLoadedFile();
  QMdiArea* area = main->mdiArea();
  for (int tab = 0; tab < kEditorCount; ++tab) {
    main->tabStrip()->setCurrentIndex(tab);
    auto* editor = qobject_cast<EditorForm*>(main->editor(static_cast<EditorId>(tab)));
    ASSERT_NE(editor, nullptr);
    SCOPED_TRACE(editor->objectName().toStdString());
    ASSERT_EQ(area->activeSubWindow(), main->editorFrame(static_cast<EditorId>(tab)));
    const QRect room(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    // Apply, Cancel Changes and the window's other buttons beside them.
    const QList<QPushButton*> buttons = editor->applyButton()->parentWidget()->findChildren<QPushButton*>();
    ASSERT_GE(buttons.size(), 2);
    for (QPushButton* button : buttons) {
      const auto shown = [&] {
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        return button->isVisible() && room.contains(at) && Area().contains(at);
      };
      EXPECT_TRUE(QTest::qWaitFor(shown, kBoundMs))
          << button->text().toStdString() << " at " << Describe({button->mapToGlobal(QPoint(0, 0)), button->size()})
          << ", the work area " << Describe(room);
    }
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    // A first control that shows "NONE STORED" empties itself as the editor
    // gives it the focus: cancelled, so that the next tab can be chosen.
    if (editor->editState() != -1) {
      dialogs.answerMsgBox(DialogAnswer::Yes);
      editor->CancelChanges_Click();
    }
  }
}

}  // namespace
}  // namespace qvt
