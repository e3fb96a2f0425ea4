// The user's road through the whole program against the simulated
// controller: open a full RTC file, change one value in each editor window
// and apply it, save, upload the changes, exit, start again and reopen the
// file from the recent files, and upload everything.
//
// The changed flags live in the model only (a DAT file keeps no flag), so
// the changes-only upload that sends exactly the edited items runs before the
// program ends; after the new start nothing is marked changed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <thread>

#include "download/listing_reader.h"
#include "e2e/ui/program_fixture.h"
#include "model/dat_fixture.h"
#include "sim/listing_server.h"
#include "sim/option_server.h"
#include "support/listing_generator.h"
#include "link/ui/upload_window.h"
#include "platform/ini_file.h"
#include "shell/ui/editor_window.h"
#include "support/dtmf_analysis.h"
#include "support/multimon.h"
#include "support/upload_golden.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

// error.log's entries (a load that repaired nothing has its header only).
int LogEntries() {
  const std::string log = qvt::testing::ReadBytes(AppPaths::errorLog());
  int entries = 0;
  for (size_t at = log.find("******************************************"); at != std::string::npos;
       at = log.find("******************************************", at + 1))
    ++entries;
  return entries;
}

// One change of e2e_edits.txt, and how the user makes it in its window.
struct Edit {
  std::string window, section, key, value, flag;
};

std::vector<Edit> Edits() {
  std::vector<Edit> out;
  for (const std::string& line : E2eLines("e2e_edits.txt")) {
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, '\t');) f.push_back(part);
    const auto eq = f.at(2).find('=');
    out.push_back({f.at(0), f.at(1), f.at(2).substr(0, eq), f.at(2).substr(eq + 1), f.at(3)});
  }
  return out;
}

// The control each edit goes through: typed into a box, or a check box
// clicked (typed empty).
struct Control {
  EditorId id;
  const char* name;
  const char* typed;
};
const std::map<std::string, Control>& Controls() {
  static const std::map<std::string, Control> controls = {
      {"Timers", {EditorId::Timers, "HangTimer(2)", "77"}},
      {"Courtesy", {EditorId::Courtesy, "Dur1Set(1)", "250"}},
      {"ID", {EditorId::ID, "CWSpeedSet(3)", "30"}},
      {"PortSwitches", {EditorId::PortSwitches, "Kerchunk(2)", ""}},
      {"Scheduler", {EditorId::Scheduler, "HoursSelect", ""}},
      {"Analog", {EditorId::Analog, "VrefSetting", "480"}},
      {"AlarmsRemote", {EditorId::AlarmsRemote, "LogicAlarmEnabled", ""}},
      {"Macros", {EditorId::Macros, "MacroCodeSet(3)", "4567"}},
      {"DTMF", {EditorId::DTMF, "DTMFDurSet", "120"}},
      {"SpecialCodes", {EditorId::SpecialCodes, "RingNumberSet", "5"}},
      {"MessageMacros", {EditorId::MessageMacros, "MessageSet(2)", "HELLO REPEATER"}},
  };
  return controls;
}

// The serial commands of a golden list ("flags<TAB>command" lines).
std::vector<std::string> GoldenCommands(const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& line : E2eLines(name)) out.push_back(line.substr(line.find('\t') + 1));
  return out;
}

class UserRoadTest : public ProgramTest {
 protected:
  // The reset goes out without waiting for an answer: waits until the
  // controller has it.
  bool ResetArrives() {
    for (int i = 0; i < 500; ++i) {
      const auto lines = ControllerLines();
      if (!lines.empty() && lines.back() == "1*21999") return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  void OpenFile(const std::filesystem::path& path) {
    dialogs.answerOpenFile(path.string());
    Action("mnuFileOpen")->trigger();
    ASSERT_TRUE(s().FileLoaded);
    EXPECT_EQ(LogEntries(), 0) << qvt::testing::ReadBytes(AppPaths::errorLog());
  }

  // Brings the editor to the front through the tab strip, makes the change
  // in its control as the user would, and applies it.
  void MakeEdit(const Edit& edit) {
    SCOPED_TRACE(edit.window);
    const auto c = Controls().find(edit.window);
    ASSERT_NE(c, Controls().end()) << "no control for " << edit.window;
    const Control& control = c->second;
    main().tabStrip()->setCurrentIndex(TabOf(control.id));
    ASSERT_EQ(main().currentTab(), TabOf(control.id));
    EditorWindow* window = main().editor(control.id);
    ASSERT_NE(window, nullptr);
    QWidget* widget = window->findChild<QWidget*>(QString::fromLatin1(control.name));
    ASSERT_NE(widget, nullptr) << control.name;
    if (auto* box = qobject_cast<QLineEdit*>(widget)) {
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, QString::fromLatin1(control.typed));
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      check->click();
    } else {
      FAIL() << control.name << " is neither a box nor a check box";
    }
    EXPECT_NE(window->editState(), -1);
    EXPECT_EQ(window->DoApply(), 0);
    EXPECT_EQ(window->editState(), -1);
  }

  // Runs the upload window from the Upload command, pressing `button`.
  void Upload(bool complete) {
    drive = [&](QDialog& d) {
      auto& w = dynamic_cast<UploadWindow&>(d);
      (complete ? w.Complete : w.Update)->click();
    };
    Action("tbUpload")->trigger();
    drive = {};
    EXPECT_EQ(shown, std::vector<std::string>{"Update"});
    shown.clear();
  }
};

TEST_F(UserRoadTest, EditSaveUploadTheChangesThenEverythingAfterANewStart) {
  const auto path = Copy("e2e_rtc.dat", "site.dat");
  const std::vector<Edit> edits = Edits();
  std::set<std::string> editFlags;
  for (const Edit& e : edits) editFlags.insert(e.flag);

  // ---- Open, edit in every window, save ----
  Start();
  OpenFile(path);
  EXPECT_TRUE(RaisedFlags(s()).empty());
  for (const Edit& e : edits) MakeEdit(e);
  EXPECT_EQ(RaisedFlags(s()), editFlags);
  EXPECT_FALSE(s().DataSaved);
  Action("tbSave")->trigger();
  EXPECT_TRUE(s().DataSaved);
  const IniFile saved(path.string());
  for (const Edit& e : edits) EXPECT_EQ(saved.find(e.section, e.key), std::optional<std::string>(e.value)) << e.key;

  // ---- The changes only: exactly the edited items, their flags cleared ----
  sim.clearLog();
  dialogs.answerOk();  // "Update Complete"
  Upload(false);
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Selective Update");
  EXPECT_EQ(ControllerLines(), GoldenCommands("e2e_changes_serial.txt"));
  EXPECT_TRUE(RaisedFlags(s()).empty());
  EXPECT_TRUE(s().DataSaved);

  // ---- Exit, start again, open from the recent files ----
  ASSERT_TRUE(main().mnuFileExit_Click());
  Start();
  ASSERT_EQ(main().recentFiles().Entries(), std::vector<std::string>{path.string()});
  Action("mnuFilesList1")->trigger();
  ASSERT_TRUE(s().FileLoaded);
  EXPECT_EQ(LogEntries(), 0);
  EXPECT_EQ(s().DatFile, path.string());
  EXPECT_TRUE(RaisedFlags(s()).empty());

  // Nothing is marked changed after a new start: a changes-only upload sends
  // nothing.
  sim.clearLog();
  dialogs.answerOk();
  Upload(false);
  EXPECT_EQ(ControllerLines(), std::vector<std::string>{});

  // ---- Everything: the golden list, then the controller's reset ----
  sim.clearLog();
  dialogs.answerMsgBox(DialogAnswer::Yes);  // "Send Complete Configuration"
  dialogs.answerOk();                       // "Complete Upload"
  Upload(true);
  std::vector<std::string> expected = GoldenCommands("e2e_complete_serial.txt");
  expected.push_back("1*21999");
  ASSERT_TRUE(ResetArrives());
  EXPECT_EQ(ControllerLines(), expected);
  EXPECT_TRUE(RaisedFlags(s()).empty());
}

// The README sends a newcomer without a controller to the shipped sample: it
// is the file the road above opens and loads without a repair.
TEST(SampleFile, IsTheFileTheUsersRoadOpens) {
  const auto sample = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
                      "samples" / "sample_rtc.dat";
  ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
  EXPECT_EQ(qvt::testing::ReadBytes(sample), E2eData("e2e_rtc.dat"));
}

TEST_F(UserRoadTest, TheChangesGoOutAsDtmfTonesHeardAsTheGoldenSymbols) {
  const auto path = Copy("e2e_rtc.dat", "site.dat");
  Start();
  OpenFile(path);
  for (const Edit& e : Edits()) MakeEdit(e);

  // DTMF mode, keyed on COM1's RTS, as the Configure menu sets it; a key-up
  // delay of 300 ms typed in.
  Action("mnuDTMFCom1")->trigger();
  Action("mnuUseDTMFRTS")->trigger();
  dialogs.answerInput("300");
  Action("mnuConfigureTXDelay")->trigger();
  ASSERT_EQ(s().ComPort, 0);
  ASSERT_EQ(s().TxDelay, 300);

  const auto t0 = clock.now();
  dialogs.answerOk();  // "Update Complete"
  Upload(false);
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Selective Update");
  EXPECT_TRUE(RaisedFlags(s()).empty());
  EXPECT_EQ(sim.bytesReceived(), 0u) << "nothing goes to the serial port in DTMF mode";

  ASSERT_EQ(ptt.events.size(), 2u) << "keyed once, for the whole upload";
  EXPECT_TRUE(ptt.events[0].keyed);
  EXPECT_EQ(ptt.events[0].signal, PttSignal::Rts);
  EXPECT_FALSE(ptt.events[1].keyed);
  std::string golden;
  for (const std::string& line : E2eLines("e2e_changes_dtmf.txt")) golden += line;
  const auto heard = audio.heard(t0, clock.now() + 200ms, 8000);
  const auto bursts = FindToneBursts(heard, 8000);
  EXPECT_EQ(Symbols(bursts), golden);
  ASSERT_FALSE(bursts.empty());
  EXPECT_GE(bursts.front().startMs + clock.ms(t0), clock.ms(ptt.events[0].at) + 300);
  EXPECT_EQ(MultimonDtmf(heard, 8000), std::optional<std::string>(golden));
}

// The controller's memory (set up by another program: every value the
// listings carry) comes back by a download into a Dwnld file that loads
// without a repair into all eleven windows, and an import of the listings the
// download left beside the program gives the same model.
TEST_F(UserRoadTest, TheControllersMemoryComesBackByDownloadAndByImport) {
  const auto path = Copy("e2e_rtc.dat", "site.dat");
  Start();
  OpenFile(path);
  Settings held;
  qvt::testing::FillListingModel(held);
  qvt::testing::FillOptionModel(held);

  sim::ServeMainListing(sim, SplitListingLines(qvt::testing::MainListingText(qvt::testing::MainListingBytes(held))));
  sim::ServeRtcListing(sim, qvt::testing::RtcRecords(held));
  sim::ServeApListing(sim, qvt::testing::ApRecords(held));
  sim::ServeVersion(sim, {"5", "50+"});
  sim::IgnoreLockSequence(sim, held.Lock + held.Terminator);
  // The transfer's waits count on the manual clock: let the simulator keep
  // up with the program.
  pumpAdvance = 1ms;
  onPump = [] { std::this_thread::sleep_for(std::chrono::microseconds(300)); };

  dialogs.answerMsgBox(DialogAnswer::Yes);  // "Confirm Download"
  dialogs.answerMsgBox(DialogAnswer::Yes);  // "Download from RTC"
  dialogs.answerMsgBox(DialogAnswer::Yes);  // "Download from DO1"
  dialogs.answerOk();                       // "Download from VX863": saved to ...
  Action("tbDownload")->trigger();
  ASSERT_TRUE(s().FileLoaded);
  const std::string dwnld = s().DatFile;
  EXPECT_EQ(std::filesystem::path(dwnld).parent_path(), AppPaths::dataFolder());
  EXPECT_EQ(std::filesystem::path(dwnld).filename().string().rfind("Dwnld_", 0), 0u) << dwnld;
  EXPECT_EQ(LogEntries(), 0) << qvt::testing::ReadBytes(AppPaths::errorLog());
  EXPECT_EQ(s().FirmwareVersion, "550");
  EXPECT_TRUE(s().HasRTC);
  EXPECT_EQ(main().recentFiles().Entries().front(), dwnld);
  for (int i = 0; i < kEditorCount; ++i) EXPECT_NE(main().editor(static_cast<EditorId>(i)), nullptr);
  EXPECT_EQ(s().HangTime[2], held.HangTime[2]);
  EXPECT_EQ(s().MessageMacro[70], held.MessageMacro[70]);
  EXPECT_EQ(s().AutoDial[200], held.AutoDial[200]);
  const Settings downloaded = s();

  // ---- Import of the listings the download left beside the program ----
  const auto folder = AppPaths::dataFolder();
  dialogs.answerOpenFile((folder / "download.mem").string());
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOpenFile((folder / "rtcdownload.mem").string());
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOpenFile((folder / "apdownload.mem").string());
  dialogs.answerOk();  // "Download from VX863"
  // An import asks the controller nothing, so the load asks for the version.
  dialogs.answerMsgBox(DialogAnswer::Yes).answerInput("550");
  Action("mnuImportLinux")->trigger();
  ASSERT_TRUE(s().FileLoaded);
  EXPECT_NE(s().DatFile, dwnld);
  EXPECT_EQ(LogEntries(), 0) << qvt::testing::ReadBytes(AppPaths::errorLog());
  Settings imported = s();
  imported.DatFile = downloaded.DatFile;
  EXPECT_EQ(qvt::testing::Differences(downloaded, imported), std::vector<std::string>{});
}

}  // namespace
}  // namespace qvt::test
