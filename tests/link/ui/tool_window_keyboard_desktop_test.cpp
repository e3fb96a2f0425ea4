// A keyboard user with the DTMF Test Pad on a real desktop: the pad opens
// from the main window as the program shows it, Tab reaches Tx and Rx, Space
// presses each, Escape closes the pad, and the main window has the keyboard
// again with the focus in the editor's control where it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "link/link_context.h"
#include "link/ui/dtmf_keypad_window.h"
#include "model/dat_fixture.h"
#include "model/settings.h"
#include "platform/app_paths.h"
#include "platform/posix_serial_port.h"
#include "shell/ui/qvt_main.h"
#include "support/desktop/desktop.h"
#include "support/fake_link_devices.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

// Long enough for any window manager on a machine whose every core is busy.
constexpr int kBoundMs = 30000;

std::string Name(const QWidget* w) { return w ? w->objectName().toStdString() : "none"; }

class TestPadByKeys : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    QVT_USE_DESKTOP_WITH(1046, 650, GetParam());
    AppPaths::setProgramFolder(dir.path());
    link = std::make_unique<LinkContext>(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock,
                                         [] { QApplication::processEvents(); }, ComPortMap());
  }
  void TearDown() override {
    user.stop();
    main.reset();
  }

  testing::TempDir dir;
  Settings s;
  testing::TestDialogs dialogs;
  test::ManualClock clock;
  test::FakePttLine ptt{clock};
  test::CapturingAudio audio{clock};
  std::unique_ptr<LinkContext> link;
  std::unique_ptr<QVTMain> main;
  QTimer user;
};

TEST_P(TestPadByKeys, TxAndRxByKeysThenTheKeyboardGoesBackToTheMainWindow) {
  main = std::make_unique<QVTMain>(s, dialogs);
  main->setLinkContext(link.get());
  main->MDIForm_Load();
  s.ComPort = 0;
  s.DTMFComPort = 1;
  main->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), kBoundMs));
  // A file is open, and a control of its first editor has the focus.
  testing::FillValid(s);
  s.FileLoaded = true;
  main->ShowLoadedFile();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == main.get(); }, kBoundMs));
  QWidget* before = QApplication::focusWidget();

  // The user, on the pad once the window manager has given it the keyboard:
  // one key a turn, each to the control with the focus, as the keyboard
  // sends them.
  std::vector<std::string> focusedAt;  // the control each key went to
  std::vector<bool> keyedAfter;
  const std::vector<Qt::Key> keys = {Qt::Key_Space, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Escape};
  std::size_t next = 0;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* pad = qobject_cast<DtmfKeypadWindow*>(QApplication::activeModalWidget());
    if (!pad || !pad->isActiveWindow() || next >= keys.size()) return;
    QWidget* to = QApplication::focusWidget();
    if (!to || to->window() != pad) return;
    focusedAt.push_back(Name(to));
    QTest::keyClick(to, keys[next++]);
    keyedAfter.push_back(ptt.keyed());
  });
  user.start(20);
  main->MnuTestPad_Click();  // returns when the pad has closed
  user.stop();

  EXPECT_EQ(focusedAt, (std::vector<std::string>{"TxSet", "TxSet", "RxSet", "RxSet"}));
  EXPECT_EQ(keyedAfter, (std::vector<bool>{true, true, false, false}));
  const bool back = QTest::qWaitFor(
      [&] { return QApplication::activeWindow() == main.get() && QApplication::focusWidget() == before; }, kBoundMs);
  EXPECT_TRUE(back) << "active: " << Name(QApplication::activeWindow())
                    << ", focus: " << Name(QApplication::focusWidget());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TestPadByKeys, ::testing::Values("openbox", "fluxbox", "icewm"));

}  // namespace
}  // namespace qvt
