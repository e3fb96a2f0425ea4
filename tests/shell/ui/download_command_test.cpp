// The main window's Download and Import roads, against the simulated
// controller and listings on disk.
#include <gmock/gmock.h>

#include <regex>

#include "download/listing_reader.h"
#include "link/ui/main_link_fixture.h"
#include "model/dat_reader.h"
#include "model/dat_rules.h"
#include "model/system_error.h"
#include "platform/ini_file.h"
#include "sim/listing_server.h"
#include "sim/option_server.h"
#include "support/listing_generator.h"
#include "support/odd_files.h"
#include "support/umask_guard.h"

namespace qvt::test {
namespace {

using ::testing::ElementsAre;

std::tm DownloadTime() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 12;
  t.tm_hour = 9;
  t.tm_min = 5;
  return t;
}

class DownloadCommand : public MainLinkTest {
 protected:
  DownloadCommand() {
    pumpAdvance = std::chrono::milliseconds(1);
    base = [] { std::this_thread::sleep_for(std::chrono::microseconds(300)); };
    onPump = [this] { base(); };
    qvt::testing::FillListingModel(model);
    qvt::testing::FillOptionModel(model);
    model.HasRTC = true;
    model.FirmwareVersion = "550";
  }

  QVTMain& StartMain() {
    QVTMain& m = Start();
    m.setDownloadClock(DownloadTime);
    sim::IgnoreLockSequence(sim, model.Lock + model.Terminator);
    return m;
  }
  void ServeController(sim::OptionScript rtc = {}) {
    sim::ServeMainListing(sim, SplitListingLines(MainText()));
    sim::ServeRtcListing(sim, qvt::testing::RtcRecords(model), rtc);
    sim::ServeApListing(sim, qvt::testing::ApRecords(model));
    sim::ServeVersion(sim, {"5", "50+"});
  }
  std::string MainText() { return qvt::testing::MainListingText(qvt::testing::MainListingBytes(model)); }

  // The model as a load of its own DAT file gives it.
  Settings Expected() {
    Settings m = model;
    m.DatFile = (dir / "expected.dat").string();
    qvt::testing::TestDialogs quiet;
    EXPECT_TRUE(FileWrite(m, quiet));
    Settings loaded;
    loaded.ProgramFirmwarePrefix = "550";
    loaded.DatFile = m.DatFile;
    NoMainMenu menu;
    FileLoad(loaded, quiet, menu, KeyRules());
    return loaded;
  }
  std::string DatName(const std::string& suffix = "") {
    return (AppPaths::dataFolder() / ("Dwnld_20261212_0905" + suffix + ".dat")).string();
  }
  std::string Log() { return qvt::testing::ReadBytes(AppPaths::errorLog()); }
  std::string HeaderOnly(const std::string& dat) { return LogHeaderText(dat, true, LocalNow()).substr(0, 40); }
  std::vector<std::filesystem::path> DatFiles() {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(AppPaths::dataFolder()))
      if (e.path().extension() == ".dat" && e.path().filename().string().rfind("Dwnld_", 0) == 0) out.push_back(e.path());
    return out;
  }

  Settings model;
  std::function<void()> base;
};

TEST_F(DownloadCommand, WholeRoadAnsweredYesYes) {
  StartMain();
  const Settings expected = Expected();
  ServeController();
  std::vector<bool> heldBack;
  onPump = [&] {
    base();
    if (heldBack.empty() && main->operationRunning()) heldBack = CommandsEnabled();
  };
  dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::Yes).answerOk();
  Action("mnuVX863Download")->trigger();

  EXPECT_THAT(Titles(), ElementsAre("Confirm Download", "Download from RTC", "Download from DO1", "Download from VX863"));
  EXPECT_THAT(dialogs.messageBoxes()[3].text, ::testing::HasSubstr(DatName()));
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.DatFile, DatName());
  EXPECT_TRUE(s.HasRTC);
  EXPECT_EQ(s.FirmwareVersion, "550");
  EXPECT_THAT(qvt::testing::Differences(expected, s), ElementsAre());
  EXPECT_EQ(s.FreqString[40], model.FreqString[40]);
  EXPECT_EQ(s.MessageMacro[70], model.MessageMacro[70]);
  EXPECT_EQ(s.DTMFMemory[50], model.DTMFMemory[50]);
  EXPECT_EQ(s.AutoDial[200], model.AutoDial[200]);
  EXPECT_EQ(s.TollRestrict[100], model.TollRestrict[100]);
  EXPECT_EQ(s.AnswerCode, "6297");
  EXPECT_EQ(s.RingNumber, "3");
  // error.log holds its three header lines only.
  const std::string log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  EXPECT_EQ(log.rfind("RESULTS OF dat EDIT/VALIDATION\r\nDownload from controller into file: " + DatName(), 0), 0u);
  EXPECT_EQ(main->recentFiles().Entries().front(), DatName());
  EXPECT_EQ(IniFile(AppPaths::qvtIni().string()).find("Main", "MemFile"),
            (AppPaths::dataFolder() / "download.mem").string());
  EXPECT_NE(main->editor(EditorId::Timers), nullptr);
  ASSERT_FALSE(heldBack.empty());
  EXPECT_THAT(heldBack, ::testing::Each(false));
  for (const char* name : {"mnuVX863Download", "tbDownload", "mnuImportLinux", "mnuVX863Upload"})
    EXPECT_TRUE(Action(name)->isEnabled()) << name;
}

// The download succeeded but its Dwnld file cannot be written (here a
// folder stands where it would go): the writer's box advises saving to
// another file, and Save As does that with the downloaded settings, which
// are then loaded as the download would have loaded its own file.
TEST_F(DownloadCommand, SettingsWhoseDwnldFileCannotBeWrittenCanBeSavedElsewhere) {
  StartMain();
  const Settings expected = Expected();
  ServeController();
  dialogs.onMsgBox = [&](const ScriptedDialogs::Call& call) {
    if (call.title == "Download from DO1") std::filesystem::create_directory(s.DatFile);
  };
  dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::Yes);
  dialogs.answerOk().answerOk();  // the writer's two boxes
  Action("mnuVX863Download")->trigger();
  EXPECT_THAT(Titles(), ElementsAre("Confirm Download", "Download from RTC", "Download from DO1", kSystemErrorTitle,
                                    kSystemErrorTitle));
  EXPECT_THAT(dialogs.messageBoxes().back().text, ::testing::HasSubstr("save to another file"));
  EXPECT_FALSE(s.FileLoaded);
  EXPECT_FALSE(Action("mnuFileSave")->isEnabled());
  ASSERT_TRUE(Action("mnuFileSaveAs")->isEnabled());

  const std::string elsewhere = (dir / "elsewhere.dat").string();
  dialogs.answerSaveFile(elsewhere).answerOk();
  Action("mnuFileSaveAs")->trigger();
  EXPECT_EQ(Titles().back(), "Download from VX863");
  // The closing box still names the download's date and time.
  EXPECT_THAT(dialogs.messageBoxes().back().text,
              ::testing::HasSubstr(elsewhere + "\r\n\r\nwhere 20261212_0905 is the date/time of the download"));
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.DatFile, elsewhere);
  EXPECT_TRUE(s.DataSaved);
  EXPECT_THAT(qvt::testing::Differences(expected, s), ElementsAre());
  EXPECT_NE(main->editor(EditorId::Timers), nullptr);
}

// The cable box follows only a silence of the controller: a failure whose
// own box already said what happened (a folder, a port) and the user's own
// Cancel get no box blaming the cable after them.
TEST_F(DownloadCommand, TheCableIsBlamedOnlyWhenTheControllerFellSilent) {
  const std::string cableBox =
      "An error occurred during the download\r\n\r\nThe download is not complete and is not useable\r\n\r\n"
      "Please check your cables and connection to the controller and try again";
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> titles;
  } cases[] = {
      {"a silent controller",
       [&] {
         sim::ListingScript silent;
         silent.silentFrom = 0;
         sim::ServeMainListing(sim, SplitListingLines(MainText()), silent);
         pumpAdvance = std::chrono::milliseconds(20);
       },
       {"Confirm Download", "Serial Timeout", "Download Error"}},
      {"a listing longer than 4,097 lines",
       [&] {
         auto lines = SplitListingLines(MainText());
         for (int k = 4096; k < 4102; ++k) lines.push_back(std::to_string(k) + ",255");
         sim::ServeMainListing(sim, lines);
         sim::ServeRtcListing(sim, qvt::testing::RtcRecords(model));
       },
       {"Confirm Download", "Download Error"}},
      {"a listing file that cannot be written",
       [&] { std::filesystem::create_directory(AppPaths::dataFolder() / "download.mem"); },
       {"Confirm Download", "Download Error"}},
      {"a port that cannot be opened", [&] { s.ComPort = 3; }, {"Confirm Download", "Serial Port Error"}},
      {"Cancel",
       [&] {
         sim::ServeMainListing(sim, SplitListingLines(MainText()));
         onPump = [&] {
           base();
           if (main->operationRunning()) s.DownloadCancel = true;
         };
       },
       {"Confirm Download", "QVT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = dir / c.what;  // each case with folders of its own
    std::filesystem::create_directory(folder);
    AppPaths::setProgramFolder(folder);
    StartMain();
    c.arrange();
    dialogs.answerMsgBox(DialogAnswer::Yes);
    for (std::size_t i = 1; i < c.titles.size(); ++i) dialogs.answerOk();
    const std::size_t before = dialogs.messageBoxes().size();
    Action("mnuVX863Download")->trigger();
    const auto boxes = dialogs.messageBoxes();
    std::vector<std::string> titles;
    for (std::size_t i = before; i < boxes.size(); ++i) titles.push_back(boxes[i].title);
    EXPECT_EQ(titles, c.titles);
    const bool cable = boxes.back().text.starts_with(cableBox);
    // The cable box names the port it used, so a wrong mapping shows.
    if (cable) {
      EXPECT_NE(boxes.back().text.find("\r\n\r\nSerial port: COM"), std::string::npos) << boxes.back().text;
    }
    EXPECT_EQ(cable, c.titles.back() == "Download Error" && c.titles.size() == 3) << boxes.back().text;
    EXPECT_FALSE(s.FileLoaded);
    onPump = base;
    pumpAdvance = std::chrono::milliseconds(1);
  }
}

TEST_F(DownloadCommand, AFailedRtcDownloadWarnsAndTheRoadGoesOn) {
  StartMain();
  sim::OptionScript silent;
  silent.silentFrom = 0;
  ServeController(silent);
  // The RTC's silence passes quickly on the link's clock; once its box has
  // shown, the clock goes at its usual pace again, so that the version's
  // pieces, which come apart in real time, never look like silence however
  // slowly the test is scheduled.
  pumpAdvance = std::chrono::milliseconds(20);
  onPump = [this] {
    base();
    if (dialogs.messageBoxes().size() > 2) pumpAdvance = std::chrono::milliseconds(1);
  };
  dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk();
  Action("mnuVX863Download")->trigger();
  EXPECT_THAT(Titles(), ElementsAre("Confirm Download", "Download from RTC", "Serial Timeout", "Download error",
                                    "Download from DO1", "Download from VX863"));
  EXPECT_EQ(dialogs.messageBoxes()[3].text,
            "The RTC Option data could NOT be downloaded\r\n\r\nThe program will proceed without the RTC Option data");
  EXPECT_EQ(dialogs.messageBoxes()[3].style, 48);
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_TRUE(s.HasRTC);
  EXPECT_EQ(s.AutoDial[1], model.AutoDial[1]);
  EXPECT_EQ(s.FirmwareVersion, "550");
}

TEST_F(DownloadCommand, ALockEqualToTheTerminatorAsksForNewCodes) {
  model.Lock = "D";
  StartMain();
  ServeController();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::No).answerMsgBox(DialogAnswer::No).answerOk();
  dialogs.answerOk();  // the load's own "Error!" box
  Action("mnuVX863Download")->trigger();
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.Lock, "D");
  EXPECT_THAT(shown, ElementsAre("frmUnlock"));
  EXPECT_FALSE(s.LockEqualsTerminator);
}

TEST_F(DownloadCommand, ABrokenMainListingWritesNoDatFile) {
  StartMain();
  auto lines = SplitListingLines(MainText());
  lines[3000] = "0BB8,x";
  sim::ServeMainListing(sim, lines);
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  Action("mnuVX863Download")->trigger();
  EXPECT_THAT(Titles(), ElementsAre("Confirm Download", "***** QVT SYSTEM ERROR *****", "ERAM Decode Error"));
  EXPECT_EQ(dialogs.messageBoxes()[2].text,
            "An error occurred while decoding the download\r\n\r\nThe data is not complete and is not useable\r\n\r\n"
            "Please try the download again");
  EXPECT_TRUE(DatFiles().empty());
  EXPECT_FALSE(s.FileLoaded);
  EXPECT_EQ(main->editor(EditorId::Timers), nullptr);
}

// A folder where the decoder's work file goes: Download and Import say which
// file could not be made and why, and the listing read whole is still
// decoded into the new DAT file.
TEST_F(DownloadCommand, AWorkFileThatCannotBeMadeThrowsNoListingAway) {
  StartMain();
  const std::filesystem::path era = AppPaths::dataFolder() / "download.era";
  std::filesystem::create_directory(era);
  ServeController();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerMsgBox(DialogAnswer::No).answerMsgBox(DialogAnswer::No);
  dialogs.answerOk();
  Action("mnuVX863Download")->trigger();
  EXPECT_THAT(Titles(), ElementsAre("Confirm Download", "Work File Not Made", "Download from RTC", "Download from DO1",
                                    "Download from VX863"));
  EXPECT_THAT(dialogs.messageBoxes()[1].text, ::testing::HasSubstr(era.string() + " (a folder is at that name)"));
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.DatFile, DatName());
  EXPECT_EQ(s.Macro[2], model.Macro[2]);
  EXPECT_EQ(s.HangTime[3], model.HangTime[3]);

  const auto stick = dir / "stick";
  std::filesystem::create_directories(stick);
  qvt::testing::WriteBytes(stick / "main.mem", MainText());
  dialogs.answerOpenFile((stick / "main.mem").string()).answerOk();
  dialogs.answerMsgBox(DialogAnswer::No).answerMsgBox(DialogAnswer::No).answerOk();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerInput("550");  // an import asks the controller no version
  Action("mnuImportLinux")->trigger();
  const auto titles = Titles();
  ASSERT_GE(titles.size(), 5u);
  EXPECT_THAT(std::vector<std::string>(titles.begin() + 5, titles.end()),
              ElementsAre("Work File Not Made", "Download from RTC", "Download from DO1", "Download from VX863",
                          "VERSION DIFFERENCE"));
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.DatFile, DatName("_2"));
  EXPECT_EQ(s.Macro[2], model.Macro[2]);
  EXPECT_TRUE(std::filesystem::is_directory(era));
}

TEST_F(DownloadCommand, DtmfModeOnlySaysSo) {
  StartMain();
  Open(MakeDat("site.dat"));
  ASSERT_TRUE(s.FileLoaded);
  s.ComPort = 0;
  dialogs.answerOk();
  Action("tbDownload")->trigger();
  EXPECT_THAT(Titles(), ElementsAre("Unable to download in DTMF Mode"));
  EXPECT_EQ(dialogs.messageBoxes()[0].text, "You may not download from the VX-863 by radio (DTMF Mode)\r\nPlease "
                                            "connect directly by cable (Serial Port Mode) and try again");
  EXPECT_TRUE(s.FileLoaded);
  EXPECT_NE(main->editor(EditorId::Timers), nullptr);
  EXPECT_TRUE(sim.lines().empty());
}

// What a download writes is made as any new file of the user's: with umask
// 002 (a club's shared folder) the club may read and write it too.
TEST_F(DownloadCommand, TheFilesADownloadMakesHaveTheUmasksMode) {
  StartMain();
  for (const mode_t mask : {022, 002}) {
    const qvt::testing::UmaskGuard umask(mask);
    // Files there already would keep their own modes.
    for (const auto& old : {AppPaths::errorLog(), AppPaths::dataFolder() / "download.mem"})
      std::filesystem::remove(old);
    ServeController();
    dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::No).answerMsgBox(DialogAnswer::No).answerOk();
    Action("mnuVX863Download")->trigger();
    ASSERT_TRUE(s.FileLoaded) << std::oct << mask;
    for (const std::filesystem::path& file :
         {std::filesystem::path(s.DatFile), AppPaths::errorLog(), AppPaths::dataFolder() / "download.mem"}) {
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
      EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << file << " umask " << std::oct << mask;
    }
  }
}

TEST_F(DownloadCommand, ASecondDownloadInTheSameMinuteGetsItsOwnFile) {
  StartMain();
  ServeController();
  for (int i = 0; i < 2; ++i) {
    dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::No).answerMsgBox(DialogAnswer::No).answerOk();
    Action("mnuVX863Download")->trigger();
  }
  EXPECT_EQ(s.DatFile, DatName("_2"));
  EXPECT_EQ(DatFiles().size(), 2u);
  EXPECT_EQ(main->recentFiles().Entries()[0], DatName("_2"));
  EXPECT_EQ(main->recentFiles().Entries()[1], DatName());
}

// A name taken by a link that leads nowhere (here: to itself) is passed over
// like a file of that name.
TEST_F(DownloadCommand, ANameTakenByALinkThatLeadsNowhereIsPassedOver) {
  StartMain();
  ServeController();
  std::filesystem::create_symlink(DatName(), DatName());
  dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::No).answerMsgBox(DialogAnswer::No).answerOk();
  Action("mnuVX863Download")->trigger();
  EXPECT_EQ(s.DatFile, DatName("_2"));
  EXPECT_TRUE(s.FileLoaded);
}

TEST_F(DownloadCommand, ImportCancelledRtcDialogThenTheAutopatchQuestion) {
  StartMain();
  const std::string mainText = MainText();
  // The main listing saved on another system: lone LF line ends.
  std::string lf;
  for (const auto& l : SplitListingLines(mainText)) lf += l + "\n";
  // Listings brought on a stick, not where downloads keep theirs.
  const auto stick = dir / "stick";
  std::filesystem::create_directories(stick);
  qvt::testing::WriteBytes(stick / "main.mem", lf);
  std::string ap;
  for (const auto& r : qvt::testing::ApRecords(model)) ap += r + "\r";  // old Mac line ends
  qvt::testing::WriteBytes(stick / "ap.mem", ap);

  dialogs.answerOpenFile((stick / "main.mem").string());
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOpenFile(std::nullopt).answerOk();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOpenFile((stick / "ap.mem").string());
  dialogs.answerOk();                          // saved to file ...
  // An import asks the controller no version: the load asks the user.
  dialogs.answerMsgBox(DialogAnswer::Yes).answerInput("550");
  Action("mnuImportLinux")->trigger();

  const auto titles = Titles();
  EXPECT_THAT(titles, ElementsAre("Download from RTC", "Download error", "Download from DO1", "Download from VX863",
                                  "VERSION DIFFERENCE"));
  EXPECT_EQ(dialogs.messageBoxes()[1].text,
            "The Linux RTC mem file was not selected\r\n\r\nThe program will proceed without the RTC Option data");
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.DatFile, DatName());
  EXPECT_EQ(s.AutoDial[150], model.AutoDial[150]);
  EXPECT_EQ(s.Macro[2], model.Macro[2]);
  EXPECT_TRUE(std::filesystem::exists(AppPaths::dataFolder() / "ap.mem.win"));
  // The main listing is looked for where downloads keep theirs, the option
  // listings beside the main one.
  std::vector<std::filesystem::path> startFolders;
  for (const auto& c : dialogs.callsOf(ScriptedDialogs::Kind::OpenFile)) startFolders.push_back(c.file.initialDir);
  EXPECT_THAT(startFolders, ElementsAre(AppPaths::dataFolder(), stick, stick));
  EXPECT_TRUE(sim.lines().empty()) << "an import never talks to the controller";
}

// An option listing whose record fails to decode: the box names the chosen
// file and the record's line in it, and the road goes on without the data.
TEST_F(DownloadCommand, ImportNamesTheLineOfARecordThatFailsToDecode) {
  StartMain();
  const auto stick = dir / "stick";
  std::filesystem::create_directories(stick);
  qvt::testing::WriteBytes(stick / "main.mem", MainText());
  // (After a message, a record that does not decode would be the message's
  // words.)
  qvt::testing::WriteBytes(stick / "rtc.mem", "T101146520210314\n\nT231b\nT201a\nComplete\n");
  dialogs.answerOpenFile((stick / "main.mem").string());
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOpenFile((stick / "rtc.mem").string()).answerOk().answerOk();
  dialogs.answerMsgBox(DialogAnswer::No).answerOk();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerInput("550");
  Action("mnuImportLinux")->trigger();
  const auto boxes = dialogs.messageBoxes();
  EXPECT_THAT(Titles(), ElementsAre("Download from RTC", "***** QVT SYSTEM ERROR *****", "Download error",
                                    "Download from DO1", "Download from VX863", "VERSION DIFFERENCE"));
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_THAT(boxes[1].text, ::testing::HasSubstr("in " + (stick / "rtc.mem").string() + ", line 3"));
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_NE(s.FreqString[11], "1465202");
}

// An option listing whose name leaves no room for ".win" is read, but its
// CR LF copy cannot be written: the boxes say so, with the system's reason
// once, and the road goes on without its data.
TEST_F(DownloadCommand, ImportSaysWhenTheCopyOfAnOptionListingCannotBeWritten) {
  StartMain();
  const auto stick = dir / "stick";
  std::filesystem::create_directories(stick);
  std::string lf;
  for (const auto& l : SplitListingLines(MainText())) lf += l + "\n";
  qvt::testing::WriteBytes(stick / "main.mem", lf);
  std::string rtc;
  for (const auto& r : qvt::testing::RtcRecords(model)) rtc += r + "\n";
  const auto longName = stick / (std::string(248, 'r') + ".mem");
  qvt::testing::WriteBytes(longName, rtc + "Complete\n");

  dialogs.answerOpenFile((stick / "main.mem").string());
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOpenFile(longName.string()).answerOk().answerOk();
  dialogs.answerMsgBox(DialogAnswer::No).answerOk();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerInput("550");
  Action("mnuImportLinux")->trigger();

  EXPECT_THAT(Titles(), ElementsAre("Download from RTC", kSystemErrorTitle, "Download error", "Download from DO1",
                                    "Download from VX863", "VERSION DIFFERENCE"));
  const std::string reason = dialogs.messageBoxes()[1].text;
  EXPECT_THAT(reason, ::testing::HasSubstr(
                          (AppPaths::dataFolder() / (longName.filename().string() + ".win")).string() + ": "));
  const auto said = [&reason](const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = reason.find(what); at != std::string::npos; at = reason.find(what, at + 1)) ++count;
    return count;
  };
  EXPECT_EQ(said("File name too long"), 1u) << reason;
  EXPECT_EQ(dialogs.messageBoxes()[2].text,
            "The CR LF copy of the Linux RTC mem file could not be written\r\n\r\nThe program will proceed without "
            "the RTC Option data");
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.Macro[2], model.Macro[2]);
}

// Option listings of the wrong kind chosen on Import (the two swapped, the
// main listing as the RTC one) are refused, each with a box naming the file,
// and the model keeps none of their values; a listing that begins with a
// UTF-8 byte-order mark is read whole.
TEST_F(DownloadCommand, ImportRefusesOptionListingsOfTheWrongKind) {
  StartMain();
  const auto stick = dir / "stick";
  std::filesystem::create_directories(stick);
  std::string mainLf;
  for (const auto& l : SplitListingLines(MainText())) mainLf += l + "\n";
  qvt::testing::WriteBytes(stick / "main.mem", mainLf);
  std::string rtc, ap;
  for (const auto& r : qvt::testing::RtcRecords(model)) rtc += r + "\r\n";
  for (const auto& r : qvt::testing::ApRecords(model)) ap += r + "\r\n";
  qvt::testing::WriteBytes(stick / "rtc.mem", rtc + "Complete\r\n");
  qvt::testing::WriteBytes(stick / "ap.mem", "\xEF\xBB\xBF" + ap + "RIComplete\r\n");
  const struct {
    const char* name;
    std::filesystem::path rtcChoice, apChoice;
    bool apKept;
  } cases[] = {
      {"swapped", stick / "ap.mem", stick / "rtc.mem", false},
      {"main listing as the RTC one", stick / "main.mem", stick / "ap.mem", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs = qvt::testing::TestDialogs();
    dialogs.answerOpenFile((stick / "main.mem").string());
    dialogs.answerMsgBox(DialogAnswer::Yes).answerOpenFile(c.rtcChoice.string()).answerOk().answerOk();
    dialogs.answerMsgBox(DialogAnswer::Yes).answerOpenFile(c.apChoice.string());
    if (!c.apKept) dialogs.answerOk().answerOk();
    dialogs.answerOk();
    dialogs.answerMsgBox(DialogAnswer::Yes).answerInput("550");
    Action("mnuImportLinux")->trigger();

    const auto boxes = dialogs.messageBoxes();
    std::vector<std::string> expected = {"Download from RTC", "Download error", "Download error", "Download from DO1"};
    if (!c.apKept) expected.insert(expected.end(), {"Download error", "Download error"});
    expected.insert(expected.end(), {"Download from VX863", "VERSION DIFFERENCE"});
    EXPECT_EQ(Titles(), expected);
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].text.find(c.rtcChoice.string() + "\r\nis not an RTC listing: its line 1 ("), 0u)
        << boxes[1].text;
    EXPECT_EQ(boxes[2].text, "An error occurred while decoding the RTC data\r\n\r\nThe program will proceed "
                             "without the RTC data");
    if (!c.apKept) {
      ASSERT_GE(boxes.size(), 5u);
      EXPECT_EQ(boxes[4].text.find(c.apChoice.string() + "\r\nis not an autopatch listing: its line 1 (\"T101"), 0u)
          << boxes[4].text;
    }
    ASSERT_TRUE(s.FileLoaded);
    EXPECT_EQ(s.Macro[2], model.Macro[2]);
    for (int i = 41; i <= 70; ++i) EXPECT_NE(s.MessageMacro[i], model.MessageMacro[i]) << i;
    for (int i = 11; i <= 40; ++i) EXPECT_NE(s.FreqString[i], model.FreqString[i]) << i;
    EXPECT_EQ(s.AutoDial[1] == model.AutoDial[1], c.apKept);
    EXPECT_EQ(s.AutoDial[150] == model.AutoDial[150], c.apKept);
    EXPECT_EQ(s.TollRestrict[50] == model.TollRestrict[50], c.apKept);
  }
}

// Import given listings that are no files (a pipe, a link to /dev/zero, a
// device): each is refused at once with its reason, and nothing is written.
TEST_F(DownloadCommand, ImportOfListingsThatAreNoFilesSaysWhyAndNeverWaits) {
  StartMain();
  const auto stick = dir / "stick";
  std::filesystem::create_directories(stick);
  for (const qvt::testing::OddCase& odd : qvt::testing::kOddCases) {
    const auto listing = stick / "main.mem";
    qvt::testing::MakeOdd(odd.kind, listing);
    dialogs = qvt::testing::TestDialogs();
    dialogs.answerOpenFile(listing.string()).answerOk().answerOk();
    {
      const qvt::testing::Watchdog watchdog({listing});
      Action("mnuImportLinux")->trigger();
      EXPECT_FALSE(watchdog.fired()) << odd.what;
    }
    EXPECT_THAT(Titles(), ElementsAre(kSystemErrorTitle, "ERAM Decode Error")) << odd.what;
    EXPECT_NE(dialogs.messageBoxes()[0].text.find("cannot open " + listing.string() + ": not a regular file"),
              std::string::npos)
        << odd.what;
    EXPECT_TRUE(qvt::testing::StillOdd(odd.kind, listing)) << odd.what;
    EXPECT_TRUE(DatFiles().empty()) << odd.what;
    EXPECT_FALSE(s.FileLoaded) << odd.what;
  }

  // The option listings: each is said to be unusable, and the road goes on.
  std::string lf;
  for (const auto& l : SplitListingLines(MainText())) lf += l + "\n";
  std::filesystem::remove(stick / "main.mem");
  qvt::testing::WriteBytes(stick / "main.mem", lf);
  qvt::testing::MakeOdd(qvt::testing::OddKind::Fifo, stick / "rtc.mem");
  qvt::testing::MakeOdd(qvt::testing::OddKind::LinkToDevZero, stick / "ap.mem");
  dialogs = qvt::testing::TestDialogs();
  dialogs.answerOpenFile((stick / "main.mem").string());
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOpenFile((stick / "rtc.mem").string()).answerOk().answerOk();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOpenFile((stick / "ap.mem").string()).answerOk().answerOk();
  dialogs.answerOk();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerInput("550");
  {
    const qvt::testing::Watchdog watchdog({stick / "rtc.mem"});
    Action("mnuImportLinux")->trigger();
    EXPECT_FALSE(watchdog.fired());
  }
  EXPECT_THAT(Titles(), ElementsAre("Download from RTC", kSystemErrorTitle, "Download error", "Download from DO1",
                                    kSystemErrorTitle, "Download error", "Download from VX863", "VERSION DIFFERENCE"));
  EXPECT_NE(dialogs.messageBoxes()[1].text.find("not a regular file"), std::string::npos);
  EXPECT_NE(dialogs.messageBoxes()[4].text.find("not a regular file"), std::string::npos);
  EXPECT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.Macro[2], model.Macro[2]);
}

}  // namespace
}  // namespace qvt::test
