// The main window's Download and Import: the controller's memory (or
// listings saved on disk) decoded into a new Dwnld_yyyymmdd_hhnn.dat file,
// which is then loaded as if the user had opened it.
#include <QAction>

#include <cstdio>
#include <filesystem>

#include "download/listing_reader.h"
#include "download/option_download.h"
#include "download/option_listing_reader.h"
#include "download/ui/progress_bar.h"
#include "download/vx863_download.h"
#include "link/link_boxes.h"
#include "link/link_context.h"
#include "model/dat_writer.h"
#include "model/settings.h"
#include "model/system_error.h"
#include "platform/app_paths.h"
#include "platform/file_status.h"
#include "shell/option_file.h"
#include "platform/user_dialogs.h"
#include "shell/ui/qvt_main.h"

namespace qvt {
namespace {

constexpr int kWarning = style::kExclamation;
constexpr int kQuestionNoDefault = style::kYesNo + style::kQuestion + style::kDefaultSecond;

constexpr const char* kDecodeError =
    "An error occurred while decoding the download\r\n\r\nThe data is not complete and is not useable\r\n\r\n"
    "Please try the download again";
constexpr const char* kMemFilter = "Linux Memory Download (*.mem)|*.mem|All files (*.*)|*.*";

std::string Proceed(const std::string& first, const std::string& second) { return first + "\r\n\r\n" + second; }

// A download or an import writes its listings and its DAT file into the
// program's folder: without one it is refused before anything is unloaded.
bool HaveFolder(UserDialogs& dialogs, const char* command) {
  const std::string none = AppPaths::WhyNoFolder();
  if (none.empty()) return true;
  dialogs.MsgBox(none + "\r\n\r\n" + command + " saves the settings it reads into a new DAT file there: it cannot run "
                 "in this session.  The file on screen is as it was.",
                 kWarning, "Download Error");
  return false;
}

}  // namespace

std::string QVTMain::DownloadDatName(std::string& stamp) const {
  const std::tm t = downloadClock_();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min);
  stamp = text;
  // A second download in the same minute gets a file of its own instead of
  // merging into the first one.
  const auto folder = AppPaths::dataFolder();
  std::filesystem::path path = folder / ("Dwnld_" + stamp + ".dat");
  for (int n = 2; NameTaken(path); ++n) path = folder / ("Dwnld_" + stamp + "_" + std::to_string(n) + ".dat");
  return path.string();
}

void QVTMain::SaveAndLoadDownload(const std::string& stamp) {
  if (!FileWrite(s_, dialogs_)) {
    // The writer's box advises saving to another file: the downloaded
    // settings stay in the model for Save As.
    unsavedDownload_ = stamp;
    UpdateFileCommands();
    return;
  }
  LoadDownloadedFile(stamp);
}

void QVTMain::LoadDownloadedFile(std::string stamp) {
  // Taken by value: a Save As that rescues a download passes the held
  // stamp itself, which is cleared here.
  unsavedDownload_.clear();
  dialogs_.MsgBox("Your data has been downloaded and saved to file: \r\n" + s_.DatFile + "\r\n\r\nwhere " + stamp +
                      " is the date/time of the download in year month day hour minute (yyyymmdd_hhmm) format"
                      "\r\n\r\nThe data will now be loaded into QVT",
                  style::kInformation, "Download from VX863");
  FileLoad(s_, dialogs_, *this, rules_);
  if (s_.FileLoaded) {
    fUpdateFilesList(s_.DatFile);
    ShowLoadedFile();
  }
  UpdateFileCommands();
}

void QVTMain::mnuVX863Download_Click() {
  if (operationRunning()) return;
  std::string step;
  std::string stamp;
  try {
    if (CheckUnappliedChanges() != 0) return;
    if (!HaveFolder(dialogs_, "Download")) return;
    if (!SaveBeforeReplacing("Do you want to save the current .DAT file before downloading from the controller?"))
      return;
    if (s_.ComPort == 0) {
      dialogs_.MsgBox("You may not download from the VX-863 by radio (DTMF Mode)\r\nPlease connect directly by cable "
                      "(Serial Port Mode) and try again",
                      kWarning, "Unable to download in DTMF Mode");
      return;
    }
    if (dialogs_.MsgBox("Downloading will cause other operations of the VX-863 to stop until the download is "
                        "complete. Are you sure you want to do this?",
                        style::kYesNo + style::kQuestion, "Confirm Download") != DialogAnswer::Yes)
      return;
    {
      const OperationRunning running(*this);
      LinkContext& ctx = link();
      ProgressBar progress(s_, this);
      fUnloadForms();
      UpdateFileCommands();
      ClearSettings(s_);
      s_.DownloadCancel = false;
      const auto folder = AppPaths::dataFolder();
      memFile_ = (folder / "download.mem").string();
      const std::string apMemFile = (folder / "apdownload.mem").string();
      const std::string rtcMemFile = (folder / "rtcdownload.mem").string();
      s_.DatFile = DownloadDatName(stamp);

      step = "VX863Download";
      DownloadEnd end = DownloadEnd::Complete;
      const int downloaded = VX863Download(ctx, progress, memFile_, &end);
      // The cable is blamed only where the controller fell silent: a box
      // that named the reason (a folder, a port) or the user's own Cancel
      // says all there is.
      if (downloaded != 0 && end != DownloadEnd::TimedOut) return;
      if (downloaded != 0) {
        dialogs_.MsgBox("An error occurred during the download\r\n\r\nThe download is not complete and is not "
                        "useable\r\n\r\nPlease check your cables and connection to the controller and try again"
                        "\r\n\r\n" + SerialPortLine(ctx),
                        kWarning, "Download Error");
        return;
      }
      step = "MemFile";
      // Through WriteOption: a qvt.ini that cannot be read is left alone.
      WriteOption("Main", "MemFile", memFile_);
      step = "LoadEram";
      if (LoadEram(s_, dialogs_, progress, memFile_, [&ctx] { ctx.PumpEvents(); }) != 0) {
        dialogs_.MsgBox(kDecodeError, kWarning, "ERAM Decode Error");
        return;
      }
      s_.LoadIsDownload = true;
      step = "RTC";
      if (dialogs_.MsgBox("Download Complete! Do you have the RTC (Real Time Clock) Option installed?",
                          kQuestionNoDefault, "Download from RTC") == DialogAnswer::Yes) {
        s_.HasRTC = true;
        // The records as they came off the line are decoded, not a reading
        // of the file they were written to.
        std::vector<std::string> records;
        if (RTCDownload(ctx, progress, rtcMemFile, &records) != 0)
          dialogs_.MsgBox(Proceed("The RTC Option data could NOT be downloaded",
                                  "The program will proceed without the RTC Option data"),
                          kWarning, "Download error");
        else if (LoadRTCRecords(s_, dialogs_, progress, records) != 0)
          dialogs_.MsgBox(Proceed("An error occurred while decoding the RTC data",
                                  "The program will proceed without the RTC data"),
                          kWarning, "Download error");
      } else {
        s_.HasRTC = false;
      }
      step = "AP";
      if (dialogs_.MsgBox("Download Complete! Do you have the DO1 (Autopatch) Option installed?",
                          kQuestionNoDefault, "Download from DO1") == DialogAnswer::Yes) {
        std::vector<std::string> records;
        if (APDownload(ctx, progress, apMemFile, &records) != 0)
          dialogs_.MsgBox(Proceed("The Autopatch Option data could NOT be downloaded",
                                  "The program will proceed without the Autopatch Option data"),
                          kWarning, "Download error");
        else if (LoadAPRecords(s_, dialogs_, progress, records) != 0)
          dialogs_.MsgBox(Proceed("An error occurred while decoding the autopatch data",
                                  "The program will proceed without the Autopatch Option data"),
                          kWarning, "Download error");
      }
      step = "VersionDownload";
      VersionDownload(ctx);
    }
    step = "FileWrite";
    SaveAndLoadDownload(stamp);
  } catch (...) {
    ShowSystemError(dialogs_, CurrentRuntimeError(), "QVTMain", "mnuVX863Download_Click", step, "");
    UpdateFileCommands();
  }
}

void QVTMain::mnuImportLinux_Click() {
  if (operationRunning()) return;
  std::string step;
  std::string stamp;
  try {
    if (CheckUnappliedChanges() != 0) return;
    if (!HaveFolder(dialogs_, "Import")) return;
    if (!SaveBeforeReplacing("Do you want to save the current .DAT file before opening a different .DAT file?"))
      return;
    {
      // Nothing else may start or load a file while the listings decode.
      const OperationRunning running(*this);
      step = "get Linux mem filename";
      FileDialogRequest request;
      request.filter = kMemFilter;
      request.title = "Open Linux VX-863 memory download file";
      request.initialDir = AppPaths::dataFolder().string();  // where downloads keep their listings
      const std::string mainFile = dialogs_.OpenFile(request).value_or("");
      if (mainFile.empty()) {
        dialogs_.Beep();
        return;
      }
      ProgressBar progress(s_, this);
      fUnloadForms();
      UpdateFileCommands();
      ClearSettings(s_);
      s_.DatFile = DownloadDatName(stamp);
      step = "Process mem file";
      memFile_ = mainFile;
      // The option listings are looked for beside the main one.
      request.initialDir = std::filesystem::path(mainFile).parent_path().string();
      if (LoadEram(s_, dialogs_, progress, mainFile, [this] { link().PumpEvents(); }) != 0) {
        dialogs_.MsgBox(kDecodeError, kWarning, "ERAM Decode Error");
        return;
      }
      s_.LoadIsDownload = true;

      // An option listing chosen in a dialog, converted, then decoded.
      auto option = [&](OptionListing listing, const char* dialogTitle, const char* which,
                        const char* decodeError, const char* decodeProceed, auto decode) {
        request.title = dialogTitle;
        const std::string chosen = dialogs_.OpenFile(request).value_or("");
        const std::string proceed = std::string("The program will proceed without the ") + which + " Option data";
        if (chosen.empty()) {
          dialogs_.MsgBox(Proceed(std::string("The Linux ") + which + " mem file was not selected", proceed), kWarning,
                          "Download error");
          return;
        }
        step = std::string("convert Linux mem file");
        ConvertOutcome outcome = ConvertOutcome::Converted;
        std::vector<std::string> lines;
        RecordSource source{chosen, {}};
        const std::string converted = convert_Linux(dialogs_, chosen, listing, &outcome, &lines, &source.fileLines);
        // A listing of the other kind, or one whose line ends cannot be read
        // without guessing, was refused with a box naming the file and line.
        if (outcome == ConvertOutcome::Refused) {
          dialogs_.MsgBox(Proceed(decodeError, decodeProceed), kWarning, "Download error");
          return;
        }
        // The listing was found and read, but its copy could not be written
        // (the system-error box gave the reason).
        if (outcome == ConvertOutcome::CopyNotMade) {
          const std::string copy = std::string("The CR LF copy of the Linux ") + which + " mem file";
          dialogs_.MsgBox(Proceed(copy + " could not be written", proceed), kWarning, "Download error");
          return;
        }
        if (converted.empty()) {
          dialogs_.MsgBox(Proceed(std::string("The Linux ") + which + " mem file was not found", proceed), kWarning,
                          "Download error");
          return;
        }
        // The lines read from the chosen file are decoded, as the copy holds them.
        if (decode(lines, source) != 0) dialogs_.MsgBox(Proceed(decodeError, decodeProceed), kWarning, "Download error");
      };
      step = "RTC file processing";
      if (dialogs_.MsgBox("Do you have the RTC (Real Time Clock) Option installed?", kQuestionNoDefault,
                          "Download from RTC") == DialogAnswer::Yes) {
        s_.HasRTC = true;
        option(OptionListing::Rtc, "Open Linux VX-863 RTC memory download file", "RTC",
               "An error occurred while decoding the RTC data", "The program will proceed without the RTC data",
               [&](const std::vector<std::string>& lines, const RecordSource& source) {
                 return LoadRTCRecords(s_, dialogs_, progress, lines, source);
               });
      } else {
        s_.HasRTC = false;
      }
      step = "AP file processing";
      if (dialogs_.MsgBox("Do you have the DO1 (Autopatch) Option installed?", kQuestionNoDefault,
                          "Download from DO1") == DialogAnswer::Yes) {
        option(OptionListing::Autopatch, "Open Linux VX-863 AP memory download file", "AP",
               "An error occurred while decoding the AP data", "The program will proceed without the AP data",
               [&](const std::vector<std::string>& lines, const RecordSource& source) {
                 return LoadAPRecords(s_, dialogs_, progress, lines, source);
               });
      }
    }
    step = "FileWrite";
    SaveAndLoadDownload(stamp);
  } catch (...) {
    ShowSystemError(dialogs_, CurrentRuntimeError(), "QVTMain", "mnuImportLinux_Click", step, "");
    UpdateFileCommands();
  }
}

}  // namespace qvt
