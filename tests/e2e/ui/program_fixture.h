// The whole program as a user meets it: the real main window with its real
// editors, in a program folder of its own, on the simulated controller.
//
// qvt.ini names the simulator's pseudo-terminal for every COM port, so the
// port menus, the port test and the link all reach it.  DTMF goes to the
// capturing sound output and a recording PTT line, timed by a manual clock
// that each run of the event pump moves on after letting Qt run its events.
// Boxes come from the scripted dialogs; a tool window the main window shows
// is handed to the test's `drive`, then closed.  A start is one `Program`: a
// fresh settings model, link and main window over the same folder, so that a
// test can end the program and start it again.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "link/link_context.h"
#include "model/settings.h"
#include "platform/app_paths.h"
#include "platform/posix_serial_port.h"
#include "shell/ui/qvt_main.h"
#include "sim/vx863_sim.h"
#include "support/fake_link_devices.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt::test {

// Reads a fixture of tests/data (QVT_TEST_DATA, else the folder beside this
// one in the source tree).
inline std::string E2eData(const std::string& name) {
  const char* dir = std::getenv("QVT_TEST_DATA");
  const std::filesystem::path data =
      dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
  const std::filesystem::path path = data / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The lines of a fixture, without their line ends.
inline std::vector<std::string> E2eLines(const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(E2eData(name));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

class ProgramTest : public ::testing::Test {
 protected:
  static constexpr int kSimCom = 2;

  // One run of the program.
  struct Program {
    Settings s;
    std::unique_ptr<LinkContext> link;
    std::unique_ptr<QVTMain> main;
    ~Program() { main.reset(); }
  };

  ProgramTest() {
    AppPaths::setProgramFolder(dir.path());
    std::string ini = "[Main]\r\nComPort=" + std::to_string(kSimCom) + "\r\nDTMFComPort=1\r\nWhichSend=2\r\n[Ports]\r\n";
    for (int com = 1; com <= kComPorts; ++com) ini += "COM" + std::to_string(com) + "=" + sim.devicePath() + "\r\n";
    qvt::testing::WriteBytes(AppPaths::qvtIni(), ini);
  }
  ~ProgramTest() override { program.reset(); }

  // Starts the program as main.cpp does (without the splash's wait).
  QVTMain& Start() {
    program.reset();
    program = std::make_unique<Program>();
    std::array<std::string, kComPorts> devices;
    devices.fill(sim.devicePath());
    UserDialogs& boxes = shownDialogs ? *shownDialogs : dialogs;
    program->link = std::make_unique<LinkContext>(program->s, boxes, PosixSerialPort::factory(sim.byteTime()), ptt, audio, clock,
                                                  [this] { OnPump(); }, ComPortMap(devices));
    program->main = std::make_unique<QVTMain>(program->s, boxes);
    QVTMain& m = *program->main;
    if (!ownDevices) m.setLinkContext(program->link.get());
    m.setModalHook([this](QDialog& window) {
      shown.push_back(window.objectName().toStdString());
      if (drive) drive(window);
    });
    m.MDIForm_Load();
    m.show();
    m.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&m));
    return m;
  }

  // Starts the program and opens a copy of the fixture through File > Open.
  void StartWithFile(const std::string& fixture = "e2e_rtc.dat") {
    const auto path = Copy(fixture, "site.dat");
    Start();
    dialogs.answerOpenFile(path.string());
    Action("mnuFileOpen")->trigger();
    ASSERT_TRUE(s().FileLoaded);
  }

  void OnPump() {
    QApplication::processEvents();
    clock.advance(pumpAdvance);
    if (onPump) onPump();
  }

  Settings& s() { return program->s; }
  QVTMain& main() { return *program->main; }

  QAction* Action(const char* name) {
    auto* a = main().findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  // Every command of the menus and the toolbar in menu order (the
  // recent-file entries only while they show), and whether the user can
  // reach it: it and every menu above it enabled.
  struct Command {
    QAction* action;
    bool reachable;
  };
  std::vector<Command> Commands() {
    std::vector<Command> out;
    std::function<void(QMenu*, bool)> walk = [&](QMenu* menu, bool reachable) {
      for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        if (a->menu()) {
          walk(a->menu(), reachable && a->isEnabled());
          continue;
        }
        out.push_back({a, reachable && a->isEnabled()});
      }
    };
    for (QAction* a : main().menuBar()->actions())
      if (a->menu()) walk(a->menu(), a->isEnabled());
    auto* toolbar = main().findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    EXPECT_NE(toolbar, nullptr);
    if (toolbar)
      for (QAction* a : toolbar->actions())
        if (!a->isSeparator()) out.push_back({a, a->isEnabled()});
    return out;
  }

  std::filesystem::path Copy(const std::string& fixture, const std::string& name) {
    const auto path = dir / name;
    qvt::testing::WriteBytes(path, E2eData(fixture));
    return path;
  }

  // The controller's lines so far, without the lone CRs that wake it.
  std::vector<std::string> ControllerLines() {
    std::vector<std::string> out;
    for (const auto& l : sim.lines())
      if (!l.empty()) out.push_back(l);
    return out;
  }

  qvt::testing::TempDir dir;
  sim::Vx863Sim sim{sim::Vx863Sim::Options::FastLine()};
  qvt::testing::TestDialogs dialogs;
  ManualClock clock;
  FakePttLine ptt{clock};
  CapturingAudio audio{clock};
  std::unique_ptr<Program> program;

  Clock::Duration pumpAdvance{std::chrono::milliseconds(50)};
  std::function<void()> onPump;
  // The program's own link on the Qt serial port, the system clock and Qt's
  // event loop, as main.cpp starts it, instead of the test devices.
  bool ownDevices = false;
  // The dialogs the program shows, when not the scripted ones.
  UserDialogs* shownDialogs = nullptr;
  std::vector<std::string> shown;
  std::function<void(QDialog&)> drive;
};

}  // namespace qvt::test
