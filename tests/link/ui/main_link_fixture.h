// The main window on a link to test devices: the simulated controller on a
// pty as COM2, a recording PTT line, the capturing sound output and a manual
// clock that each run of the event pump moves on (after letting Qt run its
// events, so the windows work during link waits).  Tool windows shown by the
// main window are driven by the test's modal hook.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <filesystem>
#include <functional>

#include "link/link_context.h"
#include "model/dat_fixture.h"
#include "model/dat_writer.h"
#include "platform/app_paths.h"
#include "platform/posix_serial_port.h"
#include "shell/link_options.h"
#include "shell/ui/qvt_main.h"
#include "shell/ui/test_editor.h"
#include "sim/vx863_sim.h"
#include "support/fake_link_devices.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt::test {

class NoPort : public ComPortProbe {
 public:
  bool IsOpen() const override { return false; }
  bool Open(int) override { return true; }
  void Close() override {}
};

class MainLinkTest : public ::testing::Test {
 protected:
  static constexpr int kSimCom = 2;

  MainLinkTest() {
    AppPaths::setProgramFolder(dir.path());
    std::array<std::string, kComPorts> devices;
    devices[kSimCom - 1] = sim.devicePath();
    devices[2] = "/nonexistent/qvt-test-tty";  // COM3
    link = std::make_unique<LinkContext>(s, dialogs, PosixSerialPort::factory(sim.byteTime()), ptt, audio, clock,
                                         [this] { OnPump(); }, ComPortMap(devices));
  }
  ~MainLinkTest() override {
    main.reset();
  }

  void OnPump() {
    QApplication::processEvents();
    clock.advance(pumpAdvance);
    if (onPump) onPump();
  }

  // A DAT file whose every value is valid; change edits the model first.
  std::string MakeDat(const std::string& name, const std::function<void(Settings&)>& change = {}) {
    Settings model;
    qvt::testing::FillValid(model);
    model.DatFile = (dir / name).string();
    if (change) change(model);
    qvt::testing::TestDialogs quiet;
    EXPECT_TRUE(FileWrite(model, quiet));
    return model.DatFile;
  }

  QVTMain& Start() {
    main = std::make_unique<QVTMain>(s, dialogs);
    main->setEditorFactory(TestEditorFactory());
    main->setComPortProbe(&port);
    main->setLinkContext(link.get());
    main->setModalHook([this](QDialog& window) {
      shown.push_back(window.objectName().toStdString());
      if (drive) drive(window);
    });
    main->MDIForm_Load();
    s.ComPort = kSimCom;
    s.DTMFComPort = 1;
    main->show();
    return *main;
  }
  void Open(const std::string& path) {
    dialogs.answerOpenFile(path);
    Action("mnuFileOpen")->trigger();
  }
  QAction* Action(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const auto& b : dialogs.messageBoxes()) out.push_back(b.title);
    return out;
  }
  // The commands an operation must hold back, and whether each is enabled.
  std::vector<bool> CommandsEnabled() {
    std::vector<bool> out;
    for (const char* name : {"mnuFileOpen", "tbOpen", "mnuFileSave", "mnuFileExit", "mnuCom1", "mnuDTMFCom1",
                             "mnuSerialDelay", "MnuTestPad", "MnuManualData", "tbReset"})
      out.push_back(Action(name)->isEnabled());
    out.push_back(main->mnuRTC->menuAction()->isEnabled());
    out.push_back(main->mdiArea()->isEnabled());
    return out;
  }

  qvt::testing::TempDir dir;
  sim::Vx863Sim sim{sim::Vx863Sim::Options::FastLine()};
  Settings s;
  qvt::testing::TestDialogs dialogs;
  ManualClock clock;
  FakePttLine ptt{clock};
  CapturingAudio audio{clock};
  NoPort port;
  std::unique_ptr<LinkContext> link;
  std::unique_ptr<QVTMain> main;

  Clock::Duration pumpAdvance{std::chrono::milliseconds(50)};
  std::function<void()> onPump;
  // Tool windows the main window showed (object names), and what the test
  // does with each while it shows.
  std::vector<std::string> shown;
  std::function<void(QDialog&)> drive;
};

}  // namespace qvt::test
