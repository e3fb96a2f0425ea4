// The main window as the user drives it: start-up, the File menu with its
// questions, the link and RTC options, with scripted answers to every box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "model/dat_fixture.h"
#include "model/dat_writer.h"
#include "model/settings.h"
#include "model/system_error.h"
#include "platform/app_paths.h"
#include "platform/ini_file.h"
#include "shell/link_options.h"
#include "shell/option_file.h"
#include "shell/ui/qvt_main.h"
#include "shell/ui/test_editor.h"
#include "support/child_process.h"
#include "support/odd_files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"
#include "support/unreadable_folder.h"

namespace qvt {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::TestDialogs;
using testing::WriteBytes;
using Kind = ScriptedDialogs::Kind;

class FakePort : public ComPortProbe {
 public:
  bool IsOpen() const override { return open; }
  bool Open(int comPort) override { return open = comPort <= 2; }
  void Close() override { open = false; }
  bool open = false;
};

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() { AppPaths::setProgramFolder(dir.path()); }

  // A DAT file whose every value is valid, with or without the RTC option.
  std::string MakeDat(const std::string& name, bool rtc = true) {
    Settings model;
    testing::FillValid(model);
    model.HasRTC = rtc;
    model.DatFile = (dir / name).string();
    TestDialogs quiet;
    EXPECT_TRUE(FileWrite(model, quiet));
    return model.DatFile;
  }

  // A file on screen with a change applied and not saved; its path.
  std::string OpenWithUnsavedChange() {
    const std::string path = MakeDat("site.dat");
    Start();
    Open(path);
    s.HangTime[1] = "99";
    s.DataSaved = false;
    return path;
  }

  // The main window as start-up leaves it.
  QVTMain& Start() {
    main = std::make_unique<QVTMain>(s, dialogs);
    main->setEditorFactory(TestEditorFactory());
    main->setComPortProbe(&port);
    main->MDIForm_Load();
    main->show();
    return *main;
  }
  QAction* Action(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }
  QString Caption() { return main->windowTitle(); }
  TestEditor* Editor(EditorId id) { return static_cast<TestEditor*>(main->editor(id)); }
  int Editors() { return static_cast<int>(main->mdiArea()->subWindowList().size()); }
  void Open(const std::string& path) {
    dialogs.answerOpenFile(path);
    Action("mnuFileOpen")->trigger();
  }
  std::vector<std::string> Titles(Kind kind = Kind::MsgBox) {
    std::vector<std::string> out;
    for (const auto& c : dialogs.callsOf(kind)) out.push_back(c.title);
    return out;
  }
  QStringList RecentMenu() {
    QStringList out;
    for (int i = 1; i <= 4; ++i) {
      QAction* a = Action(("mnuFilesList" + std::to_string(i)).c_str());
      if (a->isVisible()) out << a->data().toString();
    }
    return out;
  }

  TempDir dir;
  Settings s;
  TestDialogs dialogs;
  FakePort port;
  std::unique_ptr<QVTMain> main;
};

TEST_F(MainWindowTest, FirstStartWithoutQvtIniAsksNothing) {
  Start();
  EXPECT_TRUE(dialogs.calls().empty());
  EXPECT_EQ(s.QVTVersion, "5.502");
  EXPECT_EQ(s.ProgramFirmwarePrefix, "550");
  EXPECT_EQ(Caption(), "5.502");
  EXPECT_EQ(s.ComPort, 0);  // DTMF mode
  for (int i = 1; i <= 8; ++i) {
    EXPECT_FALSE(Action(("mnuCom" + std::to_string(i)).c_str())->isChecked());
    EXPECT_FALSE(Action(("mnuDTMFCom" + std::to_string(i)).c_str())->isChecked());
  }
  EXPECT_TRUE(Action("mnuUseDTMFRTS")->isChecked());  // a missing WhichSend keys with RTS
  EXPECT_FALSE(Action("mnuUseDTMFDTR")->isChecked());
  EXPECT_FALSE(main->tabStrip()->isEnabled());
  EXPECT_FALSE(main->mnuRTC->menuAction()->isEnabled());
  EXPECT_FALSE(Action("mnuFileSave")->isEnabled());
  EXPECT_FALSE(Action("mnuFileSaveAs")->isEnabled());
  EXPECT_FALSE(Action("tbSave")->isEnabled());
  EXPECT_FALSE(Action("mnuFilesList0")->isVisible());
  EXPECT_TRUE(RecentMenu().isEmpty());
  EXPECT_EQ(Editors(), 0);
  EXPECT_FALSE(s.FileLoaded);
  EXPECT_TRUE(s.DataSaved);
  EXPECT_FALSE(main->isMinimized());
  EXPECT_FALSE(std::filesystem::exists(dir / "qvt.ini"));  // start-up writes nothing
}

// An account without a home folder is told at start-up where its files
// cannot be kept and where they are kept for the session.
TEST_F(MainWindowTest, StartUpSaysWhenTheProgramsFilesCannotBeKept) {
  const testing::ScopedEnv tmp("TMPDIR", dir.path().string());
  AppPaths::useFolders({{}, {}, true});
  const std::filesystem::path session = AppPaths::configFolder();
  dialogs.answerOk();
  Start();
  EXPECT_EQ(Titles(), std::vector<std::string>{"Program Files Not Kept"});
  EXPECT_EQ(dialogs.messageBoxes()[0].text, AppPaths::FolderWarning());
  EXPECT_NE(AppPaths::FolderWarning().find(session.string()), std::string::npos);
  EXPECT_EQ(dialogs.messageBoxes()[0].style, 48);
}

// With HOME unset and no private folder to be had either (TMPDIR names a
// folder that is not there) the program still starts: it says once which
// files cannot be kept and why, runs with its default options, opens a DAT
// file kept elsewhere (saying that its log is lost), and every later write of
// its own files fails with its box while the file on screen stays.
TEST_F(MainWindowTest, AStartWithNoFolderAtAllRunsWithDefaultOptions) {
  namespace fs = std::filesystem;
  const std::string dat = MakeDat("site.dat");
  const testing::ScopedEnv home("HOME", std::nullopt);
  const testing::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  const testing::ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  const testing::ScopedEnv tmp("TMPDIR", (dir / "gone").string());
  // Decided as the program decides at start: no qvt.ini beside it, and the
  // password database names no home.
  const auto environment = [](std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return std::string(value ? value : "");
  };
  AppPaths::useFolders(AppPaths::DecideFolders(dir / "program", environment, [] { return std::string(); }));
  const std::string noFolder = AppPaths::WhyNoFolder();
  ASSERT_THAT(noFolder, ::testing::HasSubstr("none could be made in " + (dir / "gone").string() +
                                              ": No such file or directory"));

  dialogs.answerOk();
  Start();
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(Titles(), std::vector<std::string>{"Program Files Not Kept"});
  EXPECT_THAT(dialogs.messageBoxes()[0].text,
              ::testing::HasSubstr("No private folder could be made for them either (none could be made in " +
                                   (dir / "gone").string() + ": No such file or directory): they cannot be written"));
  EXPECT_EQ(s.ComPort, 0);
  EXPECT_TRUE(RecentMenu().isEmpty());
  EXPECT_EQ(Action("mnuCom1")->text(), "Com1 (/dev/ttyS0)");
  EXPECT_EQ(Caption(), "5.502");

  // The file opens; only its log has nowhere to go.
  dialogs.answerOpenFile(dat).answerOk();
  Action("mnuFileOpen")->trigger();
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_EQ(Editors(), 11);
  EXPECT_EQ(Titles().back(), "Error Log Not Written");
  EXPECT_THAT(dialogs.messageBoxes().back().text, ::testing::HasSubstr(noFolder));

  // Download and Import would write their listings and a new DAT file
  // there: each is refused with the reason before anything is unloaded.
  for (const char* command : {"mnuVX863Download", "mnuImportLinux"}) {
    dialogs.answerOk();
    Action(command)->trigger();
    EXPECT_EQ(Titles().back(), "Download Error") << command;
    EXPECT_THAT(dialogs.messageBoxes().back().text, ::testing::HasSubstr(noFolder)) << command;
    EXPECT_TRUE(s.FileLoaded) << command;
    EXPECT_EQ(s.DatFile, dat) << command;
    EXPECT_EQ(Editors(), 11) << command;
  }

  // Exit cannot keep the window's place or the recent files: said once.
  dialogs.answerOk();
  ASSERT_TRUE(main->mnuFileExit_Click());
  EXPECT_EQ(Titles().back(), "Options Not Saved");
  EXPECT_THAT(dialogs.messageBoxes().back().text, ::testing::HasSubstr(noFolder));
  EXPECT_EQ(Titles().size(), 5u);
  EXPECT_FALSE(fs::exists(dir / "gone"));
  EXPECT_FALSE(fs::exists(dir / "program"));
}

// A home that another account made first, in a folder all may write (the
// password database names it, nobody had made it), is no home: its qvt.ini
// is neither read (its recent files, its ports) nor written, even where it
// is a link to a file of the user's, and the user is told why.
TEST_F(MainWindowTest, AHomeAnotherAccountMadeFirstIsNotUsed) {
  if (!testing::OtherAccount::available()) GTEST_SKIP() << testing::OtherAccount::kNeedsRoot;
  namespace fs = std::filesystem;
  const testing::ScopedEnv tmp("TMPDIR", dir.path().string());
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string planted = MakeDat("planted.dat");
  const fs::path secret = dir / "secret.txt";
  WriteBytes(secret, "the user's own\n");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  const std::string theirIni = "[Main]\r\nLastVXFile(1)=" + planted + "\r\n[Ports]\r\nCOM1=/dev/null\r\n";
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "its qvt.ini a link to a file of the user's" : "its own qvt.ini");
    const fs::path shared = dir / (link ? "shared2" : "shared1");
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const fs::path home = shared / "home" / "op";
    const fs::path ini = home / ".config" / "qvt" / "qvt.ini";
    testing::OtherAccount other([&](int) {
      std::error_code ec;
      fs::create_directories(ini.parent_path(), ec);
      if (link) {
        fs::create_symlink(secret, ini, ec);
      } else {
        WriteBytes(ini, theirIni);
      }
      return ec ? 1 : 0;
    });
    ASSERT_EQ(other.finish(), 0);

    AppPaths::useFolders(AppPaths::DecideFolders(
        dir / "program", [](std::string_view) { return std::string(); }, [&] { return home.string(); }));
    dialogs.answerOk();
    const std::size_t before = dialogs.messageBoxes().size();
    Start();
    ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
    EXPECT_EQ(dialogs.messageBoxes().back().title, "Program Files Not Kept");
    EXPECT_THAT(dialogs.messageBoxes().back().text,
                ::testing::HasSubstr((shared / "home").string() + " belongs to another account (user id " +
                                    std::to_string(testing::ChildProcess::kUid) + ")"));
    EXPECT_TRUE(RecentMenu().isEmpty());
    EXPECT_EQ(ReadPortMap().device(1), "/dev/ttyS0");
    EXPECT_NE(AppPaths::qvtIni(), ini);

    ASSERT_TRUE(main->mnuFileExit_Click());
    EXPECT_FALSE(ReadOption("Main", "Window Width").empty());  // in the session's own qvt.ini
    EXPECT_EQ(ReadBytes(secret), "the user's own\n");
    if (!link) {
      EXPECT_EQ(ReadBytes(ini), theirIni);
    }
  }
}

TEST_F(MainWindowTest, StartUpRestoresRecentFilesNewestFirstDroppingMissingOnes) {
  const auto a = MakeDat("A.dat"), b = MakeDat("B.dat"), c = MakeDat("C.dat");
  WriteOption("Main", "LastVXFile(1)", a);
  WriteOption("Main", "LastVXFile(2)", b);
  WriteOption("Main", "LastVXFile(3)", (dir / "gone.dat").string());
  WriteOption("Main", "LastVXFile(4)", c);
  Start();
  EXPECT_EQ(RecentMenu(), (QStringList{QString::fromStdString(a), QString::fromStdString(b),
                                       QString::fromStdString(c)}));
  EXPECT_TRUE(Action("mnuFilesList0")->isVisible());

  // Exit writes the list back, an empty key for the fourth entry.
  ASSERT_TRUE(main->mnuFileExit_Click());
  EXPECT_EQ(ReadOption("Main", "LastVXFile(1)"), a);
  EXPECT_EQ(ReadOption("Main", "LastVXFile(3)"), c);
  const IniFile ini((dir / "qvt.ini").string());
  EXPECT_EQ(ini.find("Main", "LastVXFile(4)"), std::optional<std::string>(""));
}

TEST_F(MainWindowTest, StartUpRestoresLinkOptionsAndTicksTheRealState) {
  WriteBytes(dir / "qvt.ini", "[Main]\r\nComPort=0\r\nDTMFComPort=3\r\nWhichSend=1\r\nDTMFDelay=120ms\r\n");
  Start();
  EXPECT_TRUE(Action("mnuDTMFCom3")->isChecked());
  EXPECT_TRUE(Action("mnuUseDTMFDTR")->isChecked());
  EXPECT_FALSE(Action("mnuUseDTMFRTS")->isChecked());
  EXPECT_EQ(s.DTMFInterdigitDelay, 120);
}

TEST_F(MainWindowTest, OpeningADatFileShowsElevenEditorsTheCaptionAndTab0) {
  const std::string path = MakeDat("site.dat");
  Start();
  Open(path);
  const auto open = dialogs.callsOf(Kind::OpenFile);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].file.title, "Open Controller Database File");
  EXPECT_EQ(open[0].file.filter, "VX863 Database Files (*.dat)|*.dat|All files (*.*)|*.*");
  EXPECT_TRUE(s.FileLoaded);
  EXPECT_EQ(Editors(), 11);
  EXPECT_EQ(Caption().toStdString(), "Velkor QVT Programmer  5.502  " +
                                         (path.size() <= 40 ? path : std::string("site.dat")));
  EXPECT_TRUE(main->tabStrip()->isEnabled());
  EXPECT_EQ(main->tabStrip()->currentIndex(), 0);
  EXPECT_EQ(main->mdiArea()->activeSubWindow(), main->editorFrame(EditorId::Timers));
  EXPECT_TRUE(main->mnuRTC->menuAction()->isEnabled());
  EXPECT_TRUE(main->mnuRTCyes->isChecked());
  EXPECT_FALSE(main->mnuRTCno->isChecked());
  EXPECT_TRUE(Action("mnuFileSave")->isEnabled());
  EXPECT_EQ(RecentMenu(), QStringList{QString::fromStdString(path)});
  EXPECT_EQ(s.HangTime[2], "52");
}

TEST_F(MainWindowTest, OpenStartsWhereTheDatFilesAre) {
  std::filesystem::create_directories(dir / "site");
  std::filesystem::create_directories(dir / "hill");
  const std::string site = MakeDat("site/a.dat"), hill = MakeDat("hill/b.dat");
  auto startFolderOfOpen = [&] {
    dialogs.answerOpenFile(std::nullopt);
    Action("mnuFileOpen")->trigger();
    return std::filesystem::path(dialogs.callsOf(Kind::OpenFile).back().file.initialDir);
  };
  Start();
  EXPECT_EQ(startFolderOfOpen(), AppPaths::dataFolder()) << "nothing yet: where downloads are saved";
  WriteOption("Main", "LastVXFile(1)", site);
  Start();
  EXPECT_EQ(startFolderOfOpen(), dir / "site") << "beside the newest recent file";
  Open(hill);
  EXPECT_EQ(startFolderOfOpen(), dir / "hill") << "beside the file in use";
}

TEST_F(MainWindowTest, OpenIsRefusedWhileTheCurrentEditorHoldsUnappliedEdits) {
  const std::string first = MakeDat("first.dat"), second = MakeDat("second.dat");
  Start();
  Open(first);
  main->tabStrip()->setCurrentIndex(TabOf(EditorId::ID));
  Editor(EditorId::ID)->edit(1);
  dialogs.answerOk();
  Action("mnuFileOpen")->trigger();
  EXPECT_EQ(Titles(), std::vector<std::string>{"Unapplied ID Changes"});
  EXPECT_TRUE(dialogs.callsOf(Kind::OpenFile).size() == 1);  // only the first open
  EXPECT_EQ(s.DatFile, first);
  EXPECT_EQ(Editor(EditorId::ID)->editState(), 1);
}

TEST_F(MainWindowTest, CancellingOpenKeepsTheFileOnScreen) {
  const std::string path = MakeDat("site.dat");
  Start();
  Open(path);
  const QString caption = Caption();
  dialogs.answerOpenFile(std::nullopt);
  Action("tbOpen")->trigger();
  EXPECT_EQ(dialogs.callsOf(Kind::Beep).size(), 1u);
  EXPECT_EQ(s.DatFile, path);
  EXPECT_TRUE(s.FileLoaded);
  EXPECT_EQ(Editors(), 11);
  EXPECT_EQ(Caption(), caption);
  EXPECT_TRUE(Action("mnuFileSave")->isEnabled());
}

TEST_F(MainWindowTest, AFileThatIsNotADatFileIsRefusedAndTheCurrentFileStays) {
  const std::string other = MakeDat("notes.dat");
  const std::string path = MakeDat("site.dat");
  Start();
  Open(other);  // so that it stands second in the recent-file list
  Open(path);
  const std::string bytes = "[General]\r\nSomething=else\r\n\x01\x02\xff";
  WriteBytes(other, bytes);
  const QString caption = Caption();
  for (const char* how : {"open", "recent"}) {
    if (std::string(how) == "open") {
      dialogs.answerOpenFile(other).answerOk();
      Action("mnuFileOpen")->trigger();
    } else {
      dialogs.answerOk();
      Action("mnuFilesList2")->trigger();
    }
    ASSERT_EQ(Titles(), std::vector<std::string>{"File Open Error"}) << how;
    EXPECT_EQ(ReadBytes(other), bytes) << how;
    EXPECT_EQ(s.DatFile, path) << how;
    EXPECT_TRUE(s.FileLoaded) << how;
    EXPECT_EQ(Editors(), 11) << how;
    EXPECT_EQ(Caption(), caption) << how;
    EXPECT_EQ(s.HangTime[1], "51") << how;
    EXPECT_EQ(RecentMenu().first().toStdString(), path) << how;
    dialogs = TestDialogs();
  }
}

TEST_F(MainWindowTest, SaveAsAddsDatToANameTypedWithoutAnExtension) {
  const std::string path = MakeDat("site.dat");
  Start();
  Open(path);
  const std::string typed = (dir / "copy1").string();
  dialogs.answerSaveFile(typed);
  Action("mnuFileSaveAs")->trigger();
  EXPECT_TRUE(std::filesystem::exists(typed + ".dat"));
  EXPECT_FALSE(std::filesystem::exists(typed));
  EXPECT_EQ(s.DatFile, typed + ".dat");
  EXPECT_EQ(RecentMenu().first().toStdString(), typed + ".dat");
  EXPECT_EQ(dialogs.callsOf(Kind::SaveFile).back().file.defaultExt, "dat");

  // The name with its ".dat" is the one asked about when it exists.
  dialogs.answerSaveFile(typed).answerMsgBox(DialogAnswer::No);
  Action("mnuFileSaveAs")->trigger();
  EXPECT_EQ(Titles(), std::vector<std::string>{"Save Database"});
  // A name with an extension of its own keeps it.
  dialogs.answerSaveFile((dir / "copy2.txt").string());
  Action("mnuFileSaveAs")->trigger();
  EXPECT_TRUE(std::filesystem::exists(dir / "copy2.txt"));
}

TEST_F(MainWindowTest, FileCommandsHaveTheDesktopsShortcuts) {
  Start();
  const std::pair<const char*, QKeySequence::StandardKey> commands[] = {{"mnuFileOpen", QKeySequence::Open},
                                                                        {"mnuFileSave", QKeySequence::Save},
                                                                        {"mnuFileSaveAs", QKeySequence::SaveAs},
                                                                        {"mnuFileExit", QKeySequence::Quit}};
  for (const auto& [name, key] : commands) {
    EXPECT_FALSE(Action(name)->shortcut().isEmpty()) << name;
    const auto standard = QKeySequence::keyBindings(key);
    if (!standard.isEmpty()) {
      EXPECT_EQ(Action(name)->shortcuts(), standard) << name;
    }
  }
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  dialogs.answerOpenFile(std::nullopt);
  QTest::keySequence(main.get(), Action("mnuFileOpen")->shortcut());
  EXPECT_EQ(dialogs.callsOf(Kind::OpenFile).size(), 1u);
}

TEST_F(MainWindowTest, OpeningAFileThatIsNotThereSaysSo) {
  Start();
  const std::string missing = (dir / "missing.dat").string();
  dialogs.answerOpenFile(missing).answerOk();
  Action("mnuFileOpen")->trigger();
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].text, "The file does not exist\r\n\r\n" + missing);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "File Open Error");
  EXPECT_EQ(dialogs.callsOf(Kind::Beep).size(), 1u);
  EXPECT_TRUE(RecentMenu().isEmpty());
}

// A path the system cannot look at is not called missing: the box gives the
// system's own reason.
TEST_F(MainWindowTest, OpeningAPathTheSystemCannotFollowGivesItsReason) {
  Start();
  std::filesystem::create_symlink(dir / "b.dat", dir / "a.dat");
  std::filesystem::create_symlink(dir / "a.dat", dir / "b.dat");
  testing::UnreadableFolder locked(dir / "locked");
  const struct {
    const char* what;
    std::string path;
    const char* reason;
  } cases[] = {
      {"a loop of symbolic links", (dir / "a.dat").string(), "Too many levels of symbolic links"},
      {"a folder the user may not search", (locked.path() / "x.dat").string(), "Permission denied"},
  };
  for (const auto& c : cases) {
    if (c.path.starts_with(locked.path().string()) && !locked.works()) {
      std::fprintf(stderr, "not tried here, %s: this system lets the tests look into a folder of mode 0\n", c.what);
      continue;
    }
    dialogs = TestDialogs();
    dialogs.answerOpenFile(c.path).answerOk();
    Action("mnuFileOpen")->trigger();
    ASSERT_EQ(dialogs.messageBoxes().size(), 1u) << c.what;
    EXPECT_EQ(dialogs.messageBoxes()[0].text, "The file cannot be opened: " + std::string(c.reason) + "\r\n\r\n" + c.path)
        << c.what;
    EXPECT_EQ(dialogs.messageBoxes()[0].title, "File Open Error") << c.what;
  }
}

// A DAT file that the read refuses (here another account's link at the
// chosen name; run as a normal account, a file the user may not read) is
// refused before anything is unloaded, with one box giving the reason: the
// file on screen, its unsaved change, DatFile and the recent files stay as
// they were.  The question about the unsaved change still comes first.
TEST_F(MainWindowTest, AFileTheReadRefusesLeavesTheFileOnScreenAsItWas) {
  namespace fs = std::filesystem;
  const std::string onScreen = OpenWithUnsavedChange();
  const std::string sound = MakeDat("sound.dat");
  const fs::path chosen = dir / "club.dat";
  std::string reason;
  if (testing::OtherAccount::available()) {
    fs::create_symlink(sound, chosen);
    ASSERT_EQ(::lchown(chosen.c_str(), testing::OtherAccount::kUid, testing::OtherAccount::kGid), 0);
    reason = chosen.string() + " is a link owned by user id " + std::to_string(testing::OtherAccount::kUid);
  } else {
    fs::copy_file(sound, chosen);
    fs::permissions(chosen, fs::perms::none);
    reason = "Permission denied";
  }
  const QString caption = Caption();
  for (const bool recent : {false, true}) {
    SCOPED_TRACE(recent ? "a recent file" : "File > Open");
    dialogs = TestDialogs();
    dialogs.answerMsgBox(DialogAnswer::No);
    if (recent) {
      dialogs.answerOk();
      main->fUpdateFilesList(chosen.string());
      main->fUpdateFilesList(onScreen);
      main->mnuFilesList_Click(2);
    } else {
      dialogs.answerOpenFile(chosen.string()).answerOk();
      Action("mnuFileOpen")->trigger();
    }
    EXPECT_EQ(Titles(), (std::vector<std::string>{"UNSAVED CHANGES IN YOUR DAT FILE", "File Open Error"}));
    EXPECT_THAT(dialogs.messageBoxes()[1].text, ::testing::HasSubstr(chosen.string()));
    EXPECT_THAT(dialogs.messageBoxes()[1].text, ::testing::HasSubstr(reason));
    EXPECT_TRUE(s.FileLoaded);
    EXPECT_EQ(s.DatFile, onScreen);
    EXPECT_EQ(s.HangTime[1], "99");
    EXPECT_FALSE(s.DataSaved);
    EXPECT_EQ(Editors(), 11);
    EXPECT_EQ(Caption(), caption);
    EXPECT_EQ(RecentMenu().front().toStdString(), onScreen);
    if (!recent) EXPECT_EQ(RecentMenu().size(), 1);
  }
  // The same file by its own path opens.
  dialogs = TestDialogs();
  dialogs.answerMsgBox(DialogAnswer::No).answerOpenFile(sound);
  Action("mnuFileOpen")->trigger();
  EXPECT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.DatFile, sound);
  EXPECT_EQ(s.HangTime[1], "51");
}

// Open and Save As given a name that is no file (a pipe, a
// link to /dev/zero, a device): each says so at once and reads or writes
// nothing there; the file on screen and its unsaved changes stay.
TEST_F(MainWindowTest, NamesThatAreNoFilesAreNeitherOpenedNorSavedOver) {
  const std::string path = OpenWithUnsavedChange();
  for (const testing::OddCase& odd : testing::kOddCases) {
    const auto at = dir / "odd.dat";
    testing::MakeOdd(odd.kind, at);
    const testing::Watchdog watchdog({at});

    dialogs = TestDialogs();
    dialogs.answerMsgBox(DialogAnswer::No).answerOpenFile(at.string()).answerOk();
    Action("mnuFileOpen")->trigger();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"UNSAVED CHANGES IN YOUR DAT FILE", "File Open Error"})) << odd.what;
    EXPECT_EQ(dialogs.messageBoxes().back().text, "The file cannot be opened: not a regular file\r\n\r\n" + at.string())
        << odd.what;

    dialogs = TestDialogs();
    dialogs.answerSaveFile(at.string()).answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
    EXPECT_FALSE(main->mnuFileSaveAs_Click()) << odd.what;
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Save Database", kSystemErrorTitle, kSystemErrorTitle})) << odd.what;
    EXPECT_NE(dialogs.messageBoxes()[1].text.find("not a regular file"), std::string::npos) << odd.what;

    EXPECT_FALSE(watchdog.fired()) << odd.what;
    EXPECT_TRUE(testing::StillOdd(odd.kind, at)) << odd.what;
    EXPECT_EQ(s.DatFile, path) << odd.what;
    EXPECT_FALSE(s.DataSaved) << odd.what;
    EXPECT_EQ(s.HangTime[1], "99") << odd.what;
    EXPECT_EQ(Editors(), 11) << odd.what;
    EXPECT_EQ(RecentMenu(), QStringList{QString::fromStdString(path)}) << odd.what;
  }
}

// qvt.ini that is no file: start-up reads no option from it and does not
// wait on it; Exit writes nothing there.
TEST_F(MainWindowTest, AQvtIniThatIsNoFileIsNeitherReadNorWritten) {
  for (const testing::OddCase& odd : testing::kOddCases) {
    testing::MakeOdd(odd.kind, AppPaths::qvtIni());
    dialogs = TestDialogs();
    const testing::Watchdog watchdog({AppPaths::qvtIni()});
    Start();
    EXPECT_TRUE(dialogs.calls().empty()) << odd.what;
    EXPECT_EQ(s.ComPort, 0) << odd.what;
    // Exit leaves it as it is and says so once.
    dialogs.answerOk();
    EXPECT_TRUE(main->mnuFileExit_Click()) << odd.what;
    ASSERT_EQ(dialogs.messageBoxes().size(), 1u) << odd.what;
    EXPECT_EQ(dialogs.messageBoxes().back().title, "Options Not Saved") << odd.what;
    EXPECT_THAT(dialogs.messageBoxes().back().text, ::testing::HasSubstr("not a regular file")) << odd.what;
    EXPECT_FALSE(watchdog.fired()) << odd.what;
    EXPECT_TRUE(testing::StillOdd(odd.kind, AppPaths::qvtIni())) << odd.what;
  }
}

TEST_F(MainWindowTest, UnsavedChangesAreOfferedForSavingBeforeAnotherFileOpens) {
  const std::string first = MakeDat("first.dat"), second = MakeDat("second.dat");
  Start();
  Open(first);
  s.HangTime[1] = "77";  // as an Apply leaves it
  s.DataSaved = false;

  // Cancel ends the command.
  dialogs.answerMsgBox(DialogAnswer::Cancel);
  Action("mnuFileOpen")->trigger();
  const auto box = dialogs.messageBoxes().back();
  EXPECT_EQ(box.text,
            "You have not saved your current .DAT file changes.\r\nAll changes will be lost unless you save the "
            "file.\r\n\r\nDo you want to save the current .DAT file before opening a different .DAT file?");
  EXPECT_EQ(box.style, 51);
  EXPECT_EQ(box.title, "UNSAVED CHANGES IN YOUR DAT FILE");
  EXPECT_EQ(dialogs.callsOf(Kind::OpenFile).size(), 1u);

  // Yes, then a cancelled Save As: the Open stops too.
  dialogs.answerMsgBox(DialogAnswer::Yes).answerSaveFile(std::nullopt).answerOk();
  Action("mnuFileOpen")->trigger();
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Save As Cancelled");
  EXPECT_EQ(dialogs.messageBoxes().back().text, "A SaveAs file was not selected\r\n\r\nThe data was NOT saved");
  EXPECT_EQ(dialogs.callsOf(Kind::OpenFile).size(), 1u);
  EXPECT_EQ(s.HangTime[1], "77");
  EXPECT_EQ(s.DatFile, first);

  // Yes and a saved copy: the Open goes on.
  const std::string copy = (dir / "copy.dat").string();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerSaveFile(copy).answerOpenFile(second);
  Action("mnuFileOpen")->trigger();
  EXPECT_EQ(s.DatFile, second);
  Settings saved;
  saved.DatFile = copy;
  saved.ProgramFirmwarePrefix = "550";
  NoMainMenu menu;
  FileLoad(saved, dialogs, menu, DatRules{});
  EXPECT_EQ(saved.HangTime[1], "77");
}

TEST_F(MainWindowTest, SaveWritesTheFileAndSaveAsMovesToTheNewFileOnlyWhenWritten) {
  const std::string path = MakeDat("site.dat");
  Start();
  Open(path);
  s.HangTime[1] = "99";
  s.DataSaved = false;
  Action("tbSave")->trigger();
  EXPECT_TRUE(s.DataSaved);
  EXPECT_NE(ReadBytes(path).find("HangTime(1)=99\r\n"), std::string::npos);

  // A file that cannot be written: the writer says so; nothing moves.
  s.DataSaved = false;
  const std::string unwritable = (dir / "no-such-folder" / "x.dat").string();
  dialogs.answerSaveFile(unwritable).answerOk().answerOk();
  EXPECT_FALSE(main->mnuFileSaveAs_Click());
  EXPECT_EQ(dialogs.messageBoxes().back().title, "***** QVT SYSTEM ERROR *****");
  EXPECT_EQ(s.DatFile, path);
  EXPECT_FALSE(s.DataSaved);
  EXPECT_EQ(RecentMenu(), QStringList{QString::fromStdString(path)});

  // Declining to overwrite changes nothing.
  const std::string other = MakeDat("other.dat");
  const std::string before = ReadBytes(other);
  dialogs.answerSaveFile(other).answerMsgBox(DialogAnswer::No);
  EXPECT_FALSE(main->mnuFileSaveAs_Click());
  EXPECT_EQ(dialogs.messageBoxes().back().text, "File Already Exists! Are you sure you want to overwrite?");
  EXPECT_EQ(dialogs.messageBoxes().back().style, 52);
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Save Database");
  EXPECT_EQ(ReadBytes(other), before);
  EXPECT_EQ(s.DatFile, path);
  EXPECT_FALSE(s.DataSaved);

  // Agreeing writes it, and the program now works on that file.
  dialogs.answerSaveFile(other).answerMsgBox(DialogAnswer::Yes);
  EXPECT_TRUE(main->mnuFileSaveAs_Click());
  const auto request = dialogs.callsOf(Kind::SaveFile).back().file;
  EXPECT_EQ(request.title, "Save Controller Database File");
  EXPECT_EQ(request.filter, "VX863 Database Files (*.dat) | *.dat");
  EXPECT_EQ(request.fileName, path);
  EXPECT_EQ(s.DatFile, other);
  EXPECT_TRUE(s.DataSaved);
  EXPECT_NE(ReadBytes(other).find("HangTime(1)=99\r\n"), std::string::npos);
  EXPECT_EQ(RecentMenu().front().toStdString(), other);
  EXPECT_TRUE(Caption().startsWith("Velkor QVT Programmer  5.502  "));
}

// A path the system cannot look at is answered by the writer's failure box;
// the program goes on with its model and the file it had.
TEST_F(MainWindowTest, SaveAsToAPathTheSystemCannotLookAtSaysSoAndKeepsEverything) {
  const std::string path = OpenWithUnsavedChange();
  std::filesystem::create_symlink(dir / "b.dat", dir / "a.dat");
  std::filesystem::create_symlink(dir / "a.dat", dir / "b.dat");
  testing::UnreadableFolder locked(dir / "locked");
  const std::pair<const char*, std::string> cases[] = {
      {"a loop of symbolic links", (dir / "a.dat").string()},
      {"a name longer than the file system takes", (dir / (std::string(300, 'n') + ".dat")).string()},
      {"a folder the user may not read", (locked.path() / "x.dat").string()},
  };
  for (const auto& [what, target] : cases) {
    if (target.starts_with(locked.path().string()) && !locked.works()) {
      std::fprintf(stderr, "not tried here, %s: this system lets the tests look into a folder of mode 0\n", what);
      continue;
    }
    dialogs = TestDialogs();
    dialogs.answerSaveFile(target).answerOk().answerOk();
    EXPECT_FALSE(main->mnuFileSaveAs_Click()) << what;
    EXPECT_EQ(Titles(), (std::vector<std::string>{kSystemErrorTitle, kSystemErrorTitle})) << what;
    EXPECT_NE(dialogs.messageBoxes().back().text.find("An error occurred while writing data to dat file:"),
              std::string::npos)
        << what;
    EXPECT_EQ(s.DatFile, path) << what;
    EXPECT_FALSE(s.DataSaved) << what;
    EXPECT_EQ(s.HangTime[1], "99") << what;
    EXPECT_EQ(RecentMenu(), QStringList{QString::fromStdString(path)}) << what;
  }

  // The offers to save before opening, downloading and exiting run the same
  // Save As; its failure stops the command and the program keeps running.
  struct Command {
    const char* what;
    std::function<void()> run;
    const char* question;
  };
  const Command commands[] = {
      {"Open", [&] { Action("mnuFileOpen")->trigger(); }, "UNSAVED CHANGES IN YOUR DAT FILE"},
      {"Download", [&] { main->mnuVX863Download_Click(); }, "UNSAVED CHANGES IN YOUR DAT FILE"},
      {"Exit", [&] { EXPECT_FALSE(main->mnuFileExit_Click()); }, "Save Database"},
  };
  for (const auto& [what, run, question] : commands) {
    dialogs = TestDialogs();
    dialogs.answerMsgBox(DialogAnswer::Yes).answerSaveFile((dir / "a.dat").string()).answerOk().answerOk();
    run();
    EXPECT_EQ(Titles(), (std::vector<std::string>{question, kSystemErrorTitle, kSystemErrorTitle})) << what;
    EXPECT_EQ(dialogs.callsOf(Kind::OpenFile).size(), 0u) << what;
    EXPECT_TRUE(main->isVisible()) << what;
    EXPECT_EQ(s.DatFile, path) << what;
    EXPECT_EQ(s.HangTime[1], "99") << what;
    EXPECT_EQ(Editors(), 11) << what;
  }
}

TEST_F(MainWindowTest, SaveCommandsStayOffWhenALoadIsDeclined) {
  const std::string good = MakeDat("good.dat");
  const std::string foreign = MakeDat("foreign.dat");
  {
    IniFile f(foreign);
    WriteSetting(f, "Version", "FirmwareVersion", "528");
    ASSERT_TRUE(f.save());
  }
  Start();
  Open(good);
  dialogs.answerOpenFile(foreign).answerMsgBox(DialogAnswer::No);  // "VERSION DIFFERENCE": do not edit it
  Action("mnuFileOpen")->trigger();
  EXPECT_EQ(dialogs.messageBoxes().back().title, "VERSION DIFFERENCE");
  EXPECT_FALSE(s.FileLoaded);
  EXPECT_EQ(Editors(), 0);
  EXPECT_FALSE(Action("mnuFileSave")->isEnabled());
  EXPECT_FALSE(Action("mnuFileSaveAs")->isEnabled());
  EXPECT_FALSE(Action("tbSave")->isEnabled());
  EXPECT_FALSE(main->mnuRTC->menuAction()->isEnabled());
  EXPECT_FALSE(main->tabStrip()->isEnabled());
  EXPECT_EQ(Caption(), "5.502");
  const std::string before = ReadBytes(foreign);
  main->mnuFileSave_Click();  // even when reached some other way
  EXPECT_EQ(ReadBytes(foreign), before);
}

TEST_F(MainWindowTest, ARecentFileMovesToTheTopOrIsReportedMissing) {
  const auto a = MakeDat("a.dat"), b = MakeDat("b.dat"), c = MakeDat("c.dat");
  Start();
  Open(a);
  Open(b);
  Open(c);
  ASSERT_EQ(RecentMenu(), (QStringList{QString::fromStdString(c), QString::fromStdString(b),
                                       QString::fromStdString(a)}));
  Action("mnuFilesList3")->trigger();
  EXPECT_EQ(s.DatFile, a);
  EXPECT_EQ(Editors(), 11);
  EXPECT_EQ(RecentMenu().front().toStdString(), a);

  std::filesystem::remove(b);
  dialogs.answerOk();
  Action("mnuFilesList3")->trigger();
  EXPECT_EQ(dialogs.messageBoxes().back().text, "The file does not exist on this computer");
  EXPECT_EQ(dialogs.messageBoxes().back().title, "File Open Error");
  EXPECT_EQ(s.DatFile, a);
  EXPECT_EQ(RecentMenu().size(), 3);  // the entry stays
}

// Saving the changes to a new file first puts that file on top of the list;
// the file the user chose is still the one that opens.
TEST_F(MainWindowTest, ARecentFileChosenWithUnsavedChangesOpensAfterSavingThemElsewhere) {
  const auto a = MakeDat("a.dat"), b = MakeDat("b.dat");
  Start();
  Open(a);
  Open(b);
  ASSERT_EQ(RecentMenu(), (QStringList{QString::fromStdString(b), QString::fromStdString(a)}));
  s.DataSaved = false;
  const std::string copy = (dir / "b-copy.dat").string();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerSaveFile(copy);
  Action("mnuFilesList2")->trigger();
  EXPECT_EQ(s.DatFile, a);
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(RecentMenu(), (QStringList{QString::fromStdString(a), QString::fromStdString(copy),
                                       QString::fromStdString(b)}));
}

TEST_F(MainWindowTest, AnEditorThatCannotShowTheFileLeavesNoHalfShownFile) {
  const std::string path = MakeDat("site.dat");
  Start();
  main->setEditorFactory([](EditorId id, const EditorContext& context) -> std::unique_ptr<EditorWindow> {
    if (id == EditorId::Scheduler) throw std::runtime_error("scheduler broke");
    return std::make_unique<TestEditor>(id, context);
  });
  dialogs.answerOpenFile(path).answerOk();
  Action("mnuFileOpen")->trigger();
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "***** QVT SYSTEM ERROR *****");
  EXPECT_NE(dialogs.messageBoxes()[0].text.find("scheduler broke"), std::string::npos);
  EXPECT_NE(dialogs.messageBoxes()[0].text.find("Location = QVTMain: mnuFileOpen_Click"), std::string::npos);
  EXPECT_EQ(Editors(), 0);
  EXPECT_FALSE(s.FileLoaded);
  EXPECT_FALSE(Action("mnuFileSave")->isEnabled());
  EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindowTest, ViewErrorLogShowsTheLogOrSaysThereIsNone) {
  Start();
  dialogs.answerOk();
  Action("mnuErrorLog")->trigger();
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "View Error Log");
  EXPECT_TRUE(dialogs.callsOf(Kind::ShowTextFile).empty());

  Open(MakeDat("site.dat"));
  Action("mnuErrorLog")->trigger();
  ASSERT_EQ(dialogs.callsOf(Kind::ShowTextFile).size(), 1u);
  EXPECT_EQ(dialogs.callsOf(Kind::ShowTextFile)[0].text, (dir / "error.log").string());

  // Something else in the log's place is said to be so, not missing.
  std::filesystem::remove(dir / "error.log");
  ASSERT_EQ(::mkfifo((dir / "error.log").c_str(), 0600), 0);
  {
    const testing::Watchdog watchdog({dir / "error.log"});
    dialogs.answerOk();
    Action("mnuErrorLog")->trigger();
    EXPECT_FALSE(watchdog.fired());
  }
  EXPECT_EQ(dialogs.callsOf(Kind::ShowTextFile).size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes().back().text,
            "The error log cannot be viewed: not a regular file\r\n\r\n" + (dir / "error.log").string());
  EXPECT_EQ(dialogs.messageBoxes().back().title, "View Error Log");
}

TEST_F(MainWindowTest, ExitAsksToSaveAndWritesPlacementAndList) {
  const std::string path = MakeDat("site.dat");
  Start();
  Open(path);
  s.DataSaved = false;
  QSignalSpy ended(main.get(), &QVTMain::programEnded);

  // Cancel keeps the program running, and so does a Save As that did not save.
  dialogs.answerMsgBox(DialogAnswer::Cancel);
  EXPECT_FALSE(main->mnuFileExit_Click());
  EXPECT_EQ(dialogs.messageBoxes().back().text,
            "You have not saved your new settings. All changes will be lost unless you do. Do you want to save the "
            "database file before exiting?");
  EXPECT_EQ(dialogs.messageBoxes().back().style, 3);
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Save Database");
  dialogs.answerMsgBox(DialogAnswer::Yes).answerSaveFile(std::nullopt).answerOk();
  EXPECT_FALSE(main->mnuFileExit_Click());
  EXPECT_EQ(ended.count(), 0);
  EXPECT_TRUE(main->isVisible());
  EXPECT_FALSE(std::filesystem::exists(dir / "qvt.ini"));

  // No: nothing saved, the options written, the program ends.
  main->move(150, 120);
  main->resize(700, 500);
  const QPoint at = main->pos();
  dialogs.answerMsgBox(DialogAnswer::No);
  EXPECT_TRUE(main->mnuFileExit_Click());
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(ReadOption("Main", "Window Width"), "10500");
  EXPECT_EQ(ReadOption("Main", "Window Height"), "7500");
  EXPECT_EQ(ReadOption("Main", "Window Left"), std::to_string(at.x() * 15));
  EXPECT_EQ(ReadOption("Main", "Window Top"), std::to_string(at.y() * 15));
  EXPECT_EQ(ReadOption("Main", "Window State"), "0");
  EXPECT_EQ(ReadOption("Main", "LastVXFile(1)"), path);
}

// Exit that cannot write qvt.ini says so once, with the file and the reason,
// and the program still ends.
TEST_F(MainWindowTest, ExitSaysOnceThatQvtIniCouldNotBeWritten) {
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path& folder)> spoil;
    const char* reason;
  } cases[] = {
      {"a folder named qvt.ini", [](const auto& folder) { std::filesystem::create_directory(folder / "qvt.ini"); },
       "folder"},
      {"a settings folder that has become a file",
       [](const auto& folder) {
         std::filesystem::remove_all(folder);
         WriteBytes(folder, "not a folder");
       },
       "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = dir / c.what;
    AppPaths::setProgramFolder(folder);
    Start();
    Open(MakeDat("site.dat"));
    c.spoil(folder);
    QSignalSpy ended(main.get(), &QVTMain::programEnded);
    const std::size_t before = dialogs.messageBoxes().size();
    dialogs.answerOk();
    EXPECT_TRUE(main->mnuFileExit_Click());
    EXPECT_EQ(ended.count(), 1);
    const auto boxes = dialogs.messageBoxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().title, "Options Not Saved");
    EXPECT_EQ(boxes.back().style, 48);
    EXPECT_THAT(boxes.back().text, ::testing::HasSubstr((folder / "qvt.ini").string() + ": "));
    EXPECT_THAT(boxes.back().text, ::testing::HasSubstr(c.reason));
  }
  // A qvt.ini that can be written gets no box.
  AppPaths::setProgramFolder(dir.path());
  Start();
  const std::size_t before = dialogs.messageBoxes().size();
  EXPECT_TRUE(main->mnuFileExit_Click());
  EXPECT_EQ(dialogs.messageBoxes().size(), before);
  EXPECT_FALSE(ReadOption("Main", "Window State").empty());
}

// Exit while the private folder of an account without a home holds DAT
// files names them and removes none the user was not asked about: they are
// kept by saving the file on screen elsewhere with Save As, or by leaving the
// folder in place, and the program says where it is.
TEST_F(MainWindowTest, ExitAsksBeforeThePrivateFolderTakesItsDatFilesAway) {
  namespace fs = std::filesystem;
  const testing::ScopedEnv tmp("TMPDIR", dir.path().string());
  const std::string kTitle = "DAT Files In The Private Folder";
  using Answers = std::function<void(TestDialogs&, const fs::path& folder, const fs::path& elsewhere)>;
  auto answers = [](std::vector<DialogAnswer> buttons) -> Answers {
    return [buttons](TestDialogs& d, const fs::path&, const fs::path&) {
      for (DialogAnswer b : buttons) d.answerMsgBox(b);
    };
  };
  auto saveTo = [](bool intoFolder, std::vector<DialogAnswer> after = {}) -> Answers {
    return [=](TestDialogs& d, const fs::path& folder, const fs::path& elsewhere) {
      d.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::Yes);
      d.answerSaveFile((intoFolder ? folder / "again.dat" : elsewhere).string());
      for (DialogAnswer b : after) d.answerMsgBox(b);
    };
  };
  const auto Yes = DialogAnswer::Yes, No = DialogAnswer::No, Cancel = DialogAnswer::Cancel, Ok = DialogAnswer::Ok;
  struct Case {
    const char* what;
    std::vector<std::string> datFiles;  // in the folder; the first is on screen when onScreen
    bool onScreen;
    bool unsaved;  // the settings on screen changed, and not saved at Exit's first question
    Answers answer;
    bool ends;
    std::vector<std::string> titles;  // of the boxes Exit shows
    std::vector<std::string> left;    // the DAT files that stay in the folder; none: it is removed
    bool savedElsewhere = false;
  } cases[] = {
      {"no DAT file, only the program's own", {}, false, false, answers({}), true, {}, {}},
      {"Cancel returns to the program", {"Dwnld_20250102_0304.dat"}, true, false, answers({Cancel}), false, {kTitle},
       {"Dwnld_20250102_0304.dat"}},
      {"No removes them", {"Dwnld_20250102_0304.dat", "sub/site.dat"}, false, false, answers({No}), true, {kTitle},
       {}},
      {"Yes with no file of them on screen leaves the folder",
       {"Dwnld_20250102_0304.dat", "sub/site.dat"}, false, false, answers({Yes, Ok}), true, {kTitle, kTitle},
       {"Dwnld_20250102_0304.dat", "sub/site.dat"}},
      {"Save As elsewhere keeps the file on screen", {"Dwnld_20250102_0304.dat"}, true, false, saveTo(false), true,
       {kTitle, kTitle}, {}, true},
      {"Save As elsewhere keeps only the file on screen", {"Dwnld_20250102_0304.dat", "Dwnld_20250102_0305.dat"},
       true, false, saveTo(false, {Ok}), true, {kTitle, kTitle, kTitle}, {"Dwnld_20250102_0305.dat"}, true},
      {"Save As into the folder leaves the folder", {"Dwnld_20250102_0304.dat"}, true, false, saveTo(true, {Ok}),
       true, {kTitle, kTitle, kTitle}, {"Dwnld_20250102_0304.dat", "again.dat"}},
      {"no Save As leaves the folder", {"Dwnld_20250102_0304.dat"}, true, false, answers({Yes, No, Ok}), true,
       {kTitle, kTitle, kTitle}, {"Dwnld_20250102_0304.dat"}},
      {"a cancelled Save As leaves the folder", {"Dwnld_20250102_0304.dat"}, true, false,
       [](TestDialogs& d, const fs::path&, const fs::path&) {
         d.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::Yes).answerSaveFile(std::nullopt);
         d.answerOk().answerOk();
       },
       true, {kTitle, kTitle, "Save As Cancelled", kTitle}, {"Dwnld_20250102_0304.dat"}},
      // Changes the user chose not to save are not saved by the back door.
      {"changes not saved: no Save As is offered", {"Dwnld_20250102_0304.dat"}, true, true,
       answers({No, Yes, Ok}), true, {"Save Database", kTitle, kTitle}, {"Dwnld_20250102_0304.dat"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppPaths::useFolders({{}, {}, true});
    const fs::path folder = AppPaths::sessionFolder();
    const fs::path elsewhere = dir / (std::to_string(++n) + "kept.dat");
    for (const std::string& name : c.datFiles) {
      fs::create_directories((folder / name).parent_path());
      MakeDat((folder / name).string());
    }
    WriteBytes(folder / "download.mem", "");
    dialogs.answerOk();  // no home
    Start();
    if (c.onScreen) Open((folder / c.datFiles[0]).string());
    if (c.unsaved) {
      s.HangTime[1] = "99";
      s.DataSaved = false;
    }
    const std::size_t before = dialogs.messageBoxes().size();
    c.answer(dialogs, folder, elsewhere);
    EXPECT_EQ(main->mnuFileExit_Click(), c.ends);
    std::vector<std::string> titles;
    const auto boxes = dialogs.messageBoxes();
    for (std::size_t i = before; i < boxes.size(); ++i) titles.push_back(boxes[i].title);
    EXPECT_EQ(titles, c.titles);
    const auto asked = std::find_if(boxes.begin() + static_cast<long>(before), boxes.end(),
                                    [&](const auto& box) { return box.title == kTitle; });
    if (asked != boxes.end()) {
      EXPECT_EQ(asked->style, 51);
      for (const std::string& name : c.datFiles) EXPECT_THAT(asked->text, ::testing::HasSubstr("\r\n    " + name));
      EXPECT_THAT(asked->text, ::testing::Not(::testing::HasSubstr("download.mem")));
    }
    if (c.ends && !c.left.empty()) {
      EXPECT_EQ(boxes.back().style, 64);
      for (const std::string& name : c.left) EXPECT_THAT(boxes.back().text, ::testing::HasSubstr("\r\n    " + name));
      EXPECT_THAT(boxes.back().text, ::testing::EndsWith(folder.string()));
    }
    EXPECT_EQ(fs::is_regular_file(elsewhere), c.savedElsewhere);
    // The folder goes when the program gives it up (as at its end), unless
    // it holds DAT files the user did not let go.
    AppPaths::setProgramFolder(dir.path());
    EXPECT_EQ(fs::exists(folder), !c.left.empty());
    for (const std::string& name : c.left) EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
  }
}

TEST_F(MainWindowTest, ClosingTheWindowRunsExitAndIsRefusedByTheGuard) {
  Start();
  Open(MakeDat("site.dat"));
  Editor(EditorId::Timers)->edit(4);
  dialogs.answerOk();
  EXPECT_FALSE(main->close());
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Unapplied Timer Changes");
  EXPECT_TRUE(main->isVisible());

  Editor(EditorId::Timers)->DoApply();
  EXPECT_TRUE(main->close());
  EXPECT_FALSE(ReadOption("Main", "Window State").empty());
}

TEST_F(MainWindowTest, AWindowClosedMaximisedComesBackAtItsNormalPlace) {
  Start();
  main->move(50, 40);  // wholly on the screen, frame and all
  main->resize(700, 500);
  const QRect normal = main->geometry();
  const QPoint at = main->pos();  // what an ordinary exit writes
  main->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->isMaximized(); }, 5000));
  EXPECT_TRUE(main->mnuFileExit_Click());
  EXPECT_EQ(ReadOption("Main", "Window Left"), std::to_string(at.x() * 15));
  EXPECT_EQ(ReadOption("Main", "Window Top"), std::to_string(at.y() * 15));
  EXPECT_EQ(ReadOption("Main", "Window Width"), "10500");
  EXPECT_EQ(ReadOption("Main", "Window Height"), "7500");
  EXPECT_EQ(ReadOption("Main", "Window State"), "2");

  Start();
  main->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isMaximized(); }, 5000));
  EXPECT_EQ(main->geometry(), normal);
}

TEST_F(MainWindowTest, PlacementComesBackInTwipsButNeverMinimisedOrOffScreen) {
  WriteBytes(dir / "qvt.ini",
             "[Main]\r\nWindow Width=9000\r\nWindow Height=6000\r\nWindow Top=1500\r\nWindow Left=3000\r\n"
             "Window State=1\r\n");
  Start();
  EXPECT_EQ(main->size(), QSize(600, 400));
  EXPECT_EQ(main->pos(), QPoint(200, 100));
  EXPECT_FALSE(main->isMinimized());
  EXPECT_TRUE(dialogs.calls().empty());

  // Far off every screen, with keys that are no numbers: a place the user can see.
  WriteBytes(dir / "qvt.ini",
             "[Main]\r\nWindow Width=wide\r\nWindow Height=\r\nWindow Top=-900000\r\nWindow Left=900000\r\n");
  Start();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.intersects(main->frameGeometry()));
  EXPECT_TRUE(dialogs.calls().empty());
}

// A place saved on a larger screen opens wholly on this one: moved onto it
// and, where larger, shrunk to it; the same once the window system has put
// its frame round the shown window.
TEST_F(MainWindowTest, APlaceSavedOnALargerScreenOpensWhollyOnThisOne) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* what;
    int width, height;
  } cases[] = {
      {"the screen's own size", screen.width(), screen.height()},
      {"half as large again", screen.width() * 3 / 2, screen.height() * 3 / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir / "qvt.ini", "[Main]\r\nWindow Left=2385\r\nWindow Top=690\r\nWindow Width=" +
                                    std::to_string(c.width * 15) + "\r\nWindow Height=" +
                                    std::to_string(c.height * 15) + "\r\nWindow State=0\r\n");
    Start();
    const auto onScreen = [&] { return screen.contains(main->frameGeometry()); };
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    EXPECT_TRUE(QTest::qWaitFor(onScreen, 5000)) << main->frameGeometry().x() << "," << main->frameGeometry().y()
                                                 << " " << main->frameGeometry().width() << "x"
                                                 << main->frameGeometry().height();
    // As large as the screen lets it be.
    EXPECT_GE(main->frameGeometry().width(), std::min(c.width, screen.width()) - 20);
    EXPECT_GE(main->frameGeometry().height(), std::min(c.height, screen.height()) - 40);
    EXPECT_TRUE(dialogs.calls().empty());
  }
}

TEST_F(MainWindowTest, LinkMenuItemsKeepTheirTicksTrue) {
  Start();
  Action("mnuCom2")->trigger();
  EXPECT_TRUE(Action("mnuCom2")->isChecked());
  EXPECT_FALSE(Action("mnuUseDTMFRTS")->isChecked());
  EXPECT_EQ(ReadOption("Main", "ComPort"), "2");

  // Choosing a ticked port again leaves it ticked.
  Action("mnuCom2")->trigger();
  EXPECT_TRUE(Action("mnuCom2")->isChecked());

  // RTS for PTT is DTMF mode: the serial port's tick goes.
  Action("mnuUseDTMFRTS")->trigger();
  EXPECT_FALSE(Action("mnuCom2")->isChecked());
  EXPECT_TRUE(Action("mnuUseDTMFRTS")->isChecked());
  EXPECT_EQ(s.ComPort, 0);

  // A delay never changes the mode.
  Action("mnuCom1")->trigger();
  dialogs.answerInput("15");
  Action("mnuDTMFDelay")->trigger();
  EXPECT_EQ(s.ComPort, 1);
  EXPECT_TRUE(Action("mnuCom1")->isChecked());
  EXPECT_EQ(s.DTMFInterdigitDelay, 15);

  // A port that is not there is said so and stays chosen.
  dialogs.answerOk();
  Action("mnuDTMFCom5")->trigger();
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Com Port");
  EXPECT_TRUE(Action("mnuDTMFCom5")->isChecked());
  EXPECT_FALSE(Action("mnuCom1")->isChecked());
}

TEST_F(MainWindowTest, RtcOptionAsksReloadsAndGuardsEdits) {
  const std::string path = MakeDat("site.dat", /*rtc=*/true);
  Start();
  Open(path);
  ASSERT_TRUE(s.HasRTC);

  // Cancel leaves the file and the ticks as they were.
  dialogs.answerMsgBox(DialogAnswer::Cancel);
  main->mnuRTCno->trigger();
  const auto box = dialogs.messageBoxes().back();
  EXPECT_EQ(box.title, "Change RTC Status");
  EXPECT_EQ(box.style, 289);
  EXPECT_EQ(box.text,
            "You are changing this file from RTC-YES (the controller HAS an RTC) to RTC-NO (the controller does NOT "
            "have an RTC).  This will block access to message macros 41-70, remote base memories 11-40, and DTMF "
            "21-50\r\n\r\nPlease confirm this change\r\n\r\nOK to confirm that you want to make the change\r\n"
            "CANCEL to cancel the change and leave the file as RTC-YES");
  EXPECT_TRUE(s.HasRTC);
  EXPECT_TRUE(main->mnuRTCyes->isChecked());
  EXPECT_FALSE(main->mnuRTCno->isChecked());

  // Unapplied edits are refused before anything is asked.
  Editor(EditorId::Timers)->edit(0);
  dialogs.answerOk();
  main->mnuRTCno->trigger();
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Unapplied Timer Changes");
  EXPECT_TRUE(s.HasRTC);
  Editor(EditorId::Timers)->DoApply();

  // Unsaved changes are offered for saving first; No drops them.
  s.DataSaved = false;
  dialogs.answerMsgBox(DialogAnswer::No).answerOk();
  main->mnuRTCno->trigger();
  EXPECT_FALSE(s.HasRTC);
  EXPECT_TRUE(main->mnuRTCno->isChecked());
  EXPECT_FALSE(main->mnuRTCyes->isChecked());
  EXPECT_EQ(IniFile(path).find("Version", "HasRTC"), std::optional<std::string>("0"));
  EXPECT_EQ(Editors(), 11);
  EXPECT_EQ(main->tabStrip()->currentIndex(), 0);
  EXPECT_TRUE(s.DataSaved);

  // Back to RTC-YES with its own question.
  dialogs.answerOk();
  main->mnuRTCyes->trigger();
  EXPECT_EQ(dialogs.messageBoxes().back().text.substr(0, 60),
            "You are changing this file from RTC-NO (the controller does ");
  EXPECT_TRUE(s.HasRTC);
  EXPECT_EQ(IniFile(path).find("Version", "HasRTC"), std::optional<std::string>("1"));

  // The option already set: no question, the file rewritten and reloaded.
  s.HangTime[1] = "1";
  main->mnuRTCyes->trigger();
  EXPECT_EQ(s.HangTime[1], "51");
  EXPECT_TRUE(main->mnuRTCyes->isChecked());
}

TEST_F(MainWindowTest, PortMenusNameTheDeviceOfEachComPort) {
  WriteOption("Ports", "COM2", "/dev/ttyACM0");
  Start();
  EXPECT_EQ(Action("mnuCom1")->text(), "Com1 (/dev/ttyS0)");
  EXPECT_EQ(Action("mnuCom2")->text(), "Com2 (/dev/ttyACM0)");
  EXPECT_EQ(Action("mnuDTMFCom6")->text(), "Use Com6 (/dev/ttyUSB1) for PTT");
  // A mapping changed in qvt.ini shows the next time the menu opens.
  WriteOption("Ports", "COM6", "/dev/rfcomm0");
  emit main->findChild<QMenu*>("mnuFileConfig")->aboutToShow();
  EXPECT_EQ(Action("mnuDTMFCom6")->text(), "Use Com6 (/dev/rfcomm0) for PTT");
}

}  // namespace
}  // namespace qvt
