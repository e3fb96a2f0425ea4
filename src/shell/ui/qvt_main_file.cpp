// The File menu: open, the recent files, save, save as, the error log, exit.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QTabBar>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "model/dat_reader.h"
#include "model/dat_writer.h"
#include "model/settings.h"
#include "model/system_error.h"
#include "platform/app_paths.h"
#include "platform/file_status.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"
#include "platform/user_dialogs.h"
#include "shell/link_options.h"
#include "shell/ui/please_wait.h"
#include "shell/ui/qvt_main.h"

namespace qvt {

namespace {

std::string Trimmed(const std::string& text) {
  const auto a = text.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

// Why a chosen path is not opened: missing when nothing is there, else the
// system's reason (a loop of links, a folder that may not be searched) or
// what stands there instead of a file (a pipe, a device, a folder), which is
// never read.
std::string NotOpenedText(const std::string& path, const std::string& missing) {
  const FileProblem problem = RegularFileProblem(path);
  if (problem.missing()) return missing;
  return "The file cannot be opened: " + problem.why + "\r\n\r\n" + path;
}

constexpr const char* kBeforeOpening = "Do you want to save the current .DAT file before opening a different .DAT file?";

constexpr const char* kSessionFilesTitle = "DAT Files In The Private Folder";

std::string Listed(const std::vector<std::filesystem::path>& files) {
  std::string text;
  for (const auto& file : files) text += "\r\n    " + file.string();
  return text;
}

// Before the program ends: the DAT files in the private folder of an account
// without a home go with it only when the user says so.  They may be kept by
// saving the file on screen elsewhere, or by leaving the folder in place;
// false when the user would rather return to the program.
bool KeepSessionFiles(UserDialogs& dialogs, const Settings& s, const std::function<bool()>& saveAs) {
  std::vector<std::filesystem::path> files = AppPaths::SessionDatFiles();
  if (files.empty()) return true;
  const std::filesystem::path folder = AppPaths::sessionFolder();
  const DialogAnswer answer = dialogs.MsgBox(
      "QVT keeps the files of this session in a private folder, which it removes with everything in it when it "
      "ends.  These DAT files are in it:\r\n" + Listed(files) +
          "\r\n\r\nDo you want to keep them?\r\n  YES to keep them\r\n  NO to remove them with the folder\r\n"
          "  CANCEL to return to QVT",
      style::kYesNoCancel + style::kExclamation, kSessionFilesTitle);
  if (answer == DialogAnswer::Cancel) return false;
  if (answer != DialogAnswer::Yes) {
    AppPaths::keepSessionFolder(false);
    return true;
  }
  // The file on screen, as saved, may go elsewhere with Save As.
  const std::filesystem::path onScreen = std::filesystem::path(s.DatFile).lexically_relative(folder);
  if (s.FileLoaded && s.DataSaved && std::ranges::find(files, onScreen) != files.end() &&
      dialogs.MsgBox("Do you want to save " + onScreen.string() +
                         " elsewhere with Save As?\r\n  YES to choose where\r\n  NO to leave it in the private folder",
                     style::kYesNo + style::kQuestion, kSessionFilesTitle) == DialogAnswer::Yes &&
      saveAs()) {
    // Saved outside the folder, it is kept; saved into it (by whatever
    // name or link), it is one of the folder's files.
    files = AppPaths::SessionDatFiles();
    const auto isSaved = [&](const std::filesystem::path& file) {
      std::error_code ec;
      return std::filesystem::equivalent(folder / file, s.DatFile, ec);
    };
    if (std::ranges::none_of(files, isSaved)) std::erase(files, onScreen);
  }
  // What was saved elsewhere may go; anything else stays where it is.
  AppPaths::keepSessionFolder(!files.empty());
  if (files.empty()) return true;
  dialogs.MsgBox("The private folder is left in place with these DAT files:\r\n" + Listed(files) +
                     "\r\n\r\nIt is " + folder.string(),
                 style::kInformation, kSessionFilesTitle);
  return true;
}

}  // namespace

// Where the DAT files are: beside the file in use, else beside the newest
// recent one, else where downloads are saved (the dialog's own choice when
// the program has no folder).
std::string QVTMain::DatFolder() const {
  for (const std::string& file : {s_.DatFile, recent_.Entry(1)})
    if (!file.empty()) return std::filesystem::path(file).parent_path().string();
  return AppPaths::dataFolderIfAny().string();
}

bool QVTMain::SaveBeforeReplacing(const std::string& lastLine) {
  if (s_.DataSaved) return true;
  const DialogAnswer answer = dialogs_.MsgBox(
      "You have not saved your current .DAT file changes.\r\nAll changes will be lost unless you save the "
      "file.\r\n\r\n" + lastLine,
      style::kYesNoCancel + style::kExclamation, "UNSAVED CHANGES IN YOUR DAT FILE");
  if (answer == DialogAnswer::Cancel) return false;
  if (answer == DialogAnswer::Yes) return mnuFileSaveAs_Click();
  return true;
}

void QVTMain::LoadDatFile(const char* procedure, IniFile* read) {
  try {
    s_.LoadIsDownload = false;
    fUnloadForms();
    if (read) {
      FileLoad(s_, *read, dialogs_, *this, rules_);
    } else {
      FileLoad(s_, dialogs_, *this, rules_);
    }
    if (s_.FileLoaded) ShowLoadedFile();
  } catch (...) {
    // An editor that cannot show the file leaves no half-shown file behind:
    // the file on disk is as it was, and can be opened again.
    ShowSystemError(dialogs_, CurrentRuntimeError(), "QVTMain", procedure, "", s_.DatFile);
    fUnloadForms();
  }
  UpdateFileCommands();
}

void QVTMain::fUpdateFilesList(const std::string& path) {
  recent_.Add(path);
  UpdateRecentFilesMenu();
}

void QVTMain::UpdateRecentFilesMenu() {
  const auto& entries = recent_.Entries();
  for (int i = 1; i <= RecentFiles::kMax; ++i) {
    const bool used = i <= static_cast<int>(entries.size());
    const QString path = used ? QString::fromStdString(entries[static_cast<std::size_t>(i - 1)]) : QString();
    mnuFilesList[i]->setData(path);
    QString caption = path;
    mnuFilesList[i]->setText(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
    mnuFilesList[i]->setVisible(used);
  }
  mnuFilesList[0]->setVisible(!entries.empty());
}

// Save, Save As and the RTC option work on a loaded file only, so an empty
// model never overwrites a DAT file after a declined or failed load; the
// caption names a file only while one is loaded.
void QVTMain::UpdateFileCommands() {
  const bool loaded = s_.FileLoaded;
  updateMenus();
  if (!loaded) {
    // Nothing on screen belongs to a file any more.
    SetRtcChecks(false, false);
    SSTab1->setEnabled(false);
    setWindowTitle(QString::fromStdString(captionVersion_));
  }
}

void QVTMain::mnuFileOpen_Click() {
  std::string step;
  try {
    if (CheckUnappliedChanges() != 0) return;
    if (!SaveBeforeReplacing(kBeforeOpening)) return;
    step = "get VXFILE NAME";
    FileDialogRequest request;
    request.title = "Open Controller Database File";
    request.filter = "VX863 Database Files (*.dat)|*.dat|All files (*.*)|*.*";
    request.initialDir = DatFolder();
    const std::string path = Trimmed(dialogs_.OpenFile(request).value_or(""));
    if (path.empty()) {
      // The file and editors on screen stay as they were.
      dialogs_.Beep();
      return;
    }
    step = "check that file exists";
    if (!FileExists(path)) {
      dialogs_.Beep();
      dialogs_.MsgBox(NotOpenedText(path, "The file does not exist\r\n\r\n" + path), style::kExclamation,
                      "File Open Error");
      return;
    }
    step = "call fUpdateFilesList";
    OpenChosenFile(path, "mnuFileOpen_Click");
  } catch (...) {
    ShowSystemError(dialogs_, CurrentRuntimeError(), "QVTMain", "mnuFileOpen_Click", step, s_.DatFile);
    s_.FileLoaded = false;
    UpdateFileCommands();
  }
}

void QVTMain::mnuFilesList_Click(int index) {
  if (CheckUnappliedChanges() != 0) return;
  // The file the user chose, taken before a Save As on the way can move the
  // entries of the list.
  const std::string path = recent_.Entry(index);
  if (!SaveBeforeReplacing(kBeforeOpening)) return;
  if (path.empty()) return;
  if (!FileExists(path)) {
    dialogs_.Beep();
    dialogs_.MsgBox(NotOpenedText(path, "The file does not exist on this computer"), style::kExclamation,
                    "File Open Error");
    return;
  }
  OpenChosenFile(path, "mnuFilesList_Click");
}

void QVTMain::OpenChosenFile(const std::string& path, const char* procedure) {
  // Read once, before anything is unloaded: a file that cannot be read (a
  // link that is not followed) or another program's file is refused with
  // its reason while the current one stays loaded, and what is loaded is
  // the very file that was looked at.
  std::optional<IniFile> file = ReadDatFileToOpen(path, dialogs_);
  if (!file) return;
  fUpdateFilesList(path);
  s_.DatFile = path;
  LoadDatFile(procedure, &*file);
}

bool QVTMain::WriteDatFile(const std::string& path) {
  const std::string previousFile = s_.DatFile;
  const bool previousSaved = s_.DataSaved;
  s_.DatFile = path;
  bool written;
  {
    PleaseWait wait(this);
    written = FileWrite(s_, dialogs_);
  }
  if (!written) {
    // The writer has said why; the program still points at the file it had.
    s_.DatFile = previousFile;
    s_.DataSaved = previousSaved;
  }
  return written;
}

void QVTMain::mnuFileSave_Click() {
  if (CheckUnappliedChanges() != 0) return;
  if (!s_.FileLoaded) return;
  WriteDatFile(s_.DatFile);
}

bool QVTMain::mnuFileSaveAs_Click() {
  if (CheckUnappliedChanges() != 0) return false;
  FileDialogRequest request;
  request.title = "Save Controller Database File";
  request.filter = "VX863 Database Files (*.dat) | *.dat";
  request.fileName = s_.DatFile;
  request.initialDir = DatFolder();
  request.confirmOverwrite = false;  // asked below, in the program's own words
  request.defaultExt = "dat";
  std::string path = Trimmed(dialogs_.SaveFile(request).value_or(""));
  // A name typed without an extension gets ".dat", as Open lists only those.
  if (!path.empty() && std::filesystem::path(path).extension().empty()) path += ".dat";
  if (path.empty()) {
    dialogs_.MsgBox("A SaveAs file was not selected\r\n\r\nThe data was NOT saved", style::kExclamation,
                    "Save As Cancelled");
    return false;
  }
  // A path the system cannot look at (a loop of links, a name too long, a
  // folder the user may not read) is not asked about: the save says why.
  if (PathExists(path)) {
    const DialogAnswer answer = dialogs_.MsgBox("File Already Exists! Are you sure you want to overwrite?",
                                                style::kYesNo + style::kExclamation, "Save Database");
    if (answer != DialogAnswer::Yes) return false;
  }
  if (!WriteDatFile(path)) return false;
  if (!unsavedDownload_.empty()) {
    // The downloaded settings are in a file now: the download's road ends
    // as it would have with its own file.
    LoadDownloadedFile(unsavedDownload_);
    return true;
  }
  fUpdateFilesList(s_.DatFile);
  setWindowTitle(QString::fromStdString(fGetCaption()));
  return true;
}

void QVTMain::mnuErrorLog_Click() {
  const FileProblem problem = s_.ErrorLogPath.empty() ? FileProblem{ENOENT, "missing"}
                                                     : RegularFileProblem(s_.ErrorLogPath);
  if (problem.missing()) {
    dialogs_.MsgBox("There is no error log to view yet.\r\n\r\nThe error log is written when a DAT file is loaded.",
                    style::kInformation, "View Error Log");
    return;
  }
  if (problem) {
    // Something else at its name (a pipe, a folder) is not read.
    dialogs_.MsgBox("The error log cannot be viewed: " + problem.why + "\r\n\r\n" + s_.ErrorLogPath,
                    style::kExclamation, "View Error Log");
    return;
  }
  dialogs_.ShowTextFile(s_.ErrorLogPath, "Error Log");
}

bool QVTMain::mnuFileExit_Click() {
  // Not while an operation with the controller runs inside the program.
  if (operationRunning()) return false;
  if (CheckUnappliedChanges() != 0) return false;
  if (!s_.DataSaved) {
    const DialogAnswer answer = dialogs_.MsgBox(
        "You have not saved your new settings. All changes will be lost unless you do. Do you want to save the "
        "database file before exiting?",
        style::kYesNoCancel, "Save Database");
    if (answer == DialogAnswer::Cancel) return false;
    if (answer == DialogAnswer::Yes && !mnuFileSaveAs_Click()) return false;
  }
  if (!KeepSessionFiles(dialogs_, s_, [this] { return mnuFileSaveAs_Click(); })) return false;
  if (port_ && port_->IsOpen()) port_->Close();
  // Said once, however many of the keys failed: the program ends anyway.
  std::string unwritten = SavePlacement();
  if (std::string why = recent_.Save(); unwritten.empty()) unwritten = std::move(why);
  if (!unwritten.empty())
    dialogs_.MsgBox("QVT could not save its options in qvt.ini:\r\n\r\n" + unwritten +
                        "\r\n\r\nThe window's place and size and the list of recent files are not kept; QVT will "
                        "start with what qvt.ini held before.",
                    style::kExclamation, "Options Not Saved");
  ending_ = true;
  close();
  emit programEnded();
  return true;
}

void QVTMain::closeEvent(QCloseEvent* event) {
  if (ending_ || mnuFileExit_Click()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace qvt
