/*
 * Loads a DAT file into the settings model. FileLoad clears the settings, checks that the file was
 * read and holds DAT sections, settles the firmware version, starts the error log, settles the RTC
 * option, then reads every key in ReadSteps order through the given rules. The answers to the
 * questions go back into the file at once through WriteAnswer. Any exception along the way is
 * caught, saved into the log as far as it got and reported in two boxes, and FileLoaded then stays
 * false. ReadDatFileToOpen makes the same readability and section checks before File > Open.
 */
#include "model/dat_reader.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "model/dat_layout.h"
#include "model/dat_writer.h"
#include "model/quoted_value.h"
#include "model/system_error.h"
#include "platform/app_paths.h"
#include "platform/ini_file.h"

namespace qvt {

namespace {

constexpr std::string_view kTitleVersion = "VERSION DIFFERENCE";

bool AllDigits(const std::string& v) {
  if (v.empty()) return false;
  for (char c : v)
    if (c < '0' || c > '9') return false;
  return true;
}

// Only spaces are trimmed, not tabs; a string of spaces alone gives an empty string.
std::string Trim(std::string v) {
  const auto b = v.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const auto e = v.find_last_not_of(' ');
  return v.substr(b, e - b + 1);
}

// The firmware version as typed: every "." removed, blanks trimmed; only
// digits are accepted, anything else counts as no answer.
std::string TypedFirmwareVersion(const std::optional<std::string>& answer) {
  // E.g. " 5.28" loses its dot to " 528" and is trimmed to "528"; "5.2a" gives "52a" and is
  // rejected as empty.
  if (!answer) return {};
  std::string v;
  for (char c : *answer)
    if (c != '.') v += c;
  v = Trim(v);
  return AllDigits(v) ? v : std::string{};
}

// Writes one answer of the load's questions into the file at once.  A file
// that cannot be written keeps its old value; the load goes on with the answer.
void WriteAnswer(IniFile& file, std::string_view key, const std::string& value) {
  // The save's error text is not used: the answer stays in memory for this load.
  std::string error;
  // The file is saved only when the setting was written.
  if (WriteSetting(file, kVersionSection, key, value)) SaveDatFile(file, error);
}

// False when the user declined to load a file of another firmware family.
bool CheckFirmwareVersion(Settings& s, IniFile& file, UserDialogs& dialogs) {
  // The loop ends only through a return: a valid typed version goes round to the prefix check,
  // while an empty or invalid one asks again.
  s.FirmwareVersion = ReadSetting(file, kVersionSection, "FirmwareVersion");
  const std::string prefix = s.ProgramFirmwarePrefix;
  for (;;) {
    if (!s.FirmwareVersion.empty()) {
      // A version is accepted when it begins with the program's prefix; e.g. prefix "5" accepts
      // "528".
      if (s.FirmwareVersion.starts_with(prefix)) return true;
      const std::string text = JoinLines({"This version of QVT is for use with Firmware version " + prefix + "xx",
                                          "This DAT file is for Firmware version " + QuotedValue(s.FirmwareVersion), "",
                                          "This version of the QVT is NOT consistent with the Firmware version of the DAT file",
                                          "Editing the DAT file with this version of the QVT could create errors in your data",
                                          "", "Do you wish to continue editing this DAT file?"});
      return dialogs.MsgBox(text, style::kYesNo + style::kCritical + style::kDefaultSecond, std::string(kTitleVersion)) ==
             DialogAnswer::Yes;
    }
    const std::string ask = JoinLines({"This DAT file does not have a Firmware version", "",
                                       "Would you like to enter the version manually now?"});
    // Declining to type a version gives one warning, and the load then goes on without a version.
    if (dialogs.MsgBox(ask, style::kYesNo + style::kQuestion, std::string(kTitleVersion)) != DialogAnswer::Yes) {
      dialogs.MsgBox(JoinLines({"Editing a DAT file for one version of the firmware with QVT for a different version can "
                                "create errors in your data",
                                "", "This QVT is for Firmware version: " + prefix + "xx"}),
                     style::kOk + style::kCritical, std::string(kTitleVersion));
      return true;
    }
    s.FirmwareVersion = TypedFirmwareVersion(dialogs.InputBox(
        "Enter Firmware Version for this DAT file in format mnn where m is major version and nn is minor version "
        "(e.g., 528)",
        "Enter Firmware Version"));
    // Only a valid answer is written, so the next load does not ask again.
    if (!s.FirmwareVersion.empty()) WriteAnswer(file, "FirmwareVersion", s.FirmwareVersion);
  }
}

void DetermineRtc(Settings& s, IniFile& file, UserDialogs& dialogs, MainMenuState& menu) {
  // Neither item is ticked until the answer is known.
  menu.SetRtcChecks(false, false);
  const std::string value = ReadSetting(file, kVersionSection, "HasRTC");
  // Only "0" and "1" are taken; anything else, an absent key included, is asked for and the answer
  // is written back.
  if (value == "0" || value == "1") {
    s.HasRTC = value == "1";
  } else {
    dialogs.Beep();
    s.HasRTC = dialogs.MsgBox("Is this file for a controller with an RTC installed?", style::kYesNo + style::kQuestion,
                              "RTC Installed?") == DialogAnswer::Yes;
    WriteAnswer(file, "HasRTC", s.HasRTC ? "1" : "0");
  }
  // Exactly one of the two items ends up ticked.
  menu.SetRtcChecks(s.HasRTC, !s.HasRTC);
}

}  // namespace

bool HoldsDatSections(const IniFile& file) {
  if (file.hasSection(kVersionSection)) return true;
  for (const FamilyInfo& f : families())
    if (file.hasSection(f.section)) return true;
  return false;
}

namespace {

void RefuseNonDatFile(const std::string& path, UserDialogs& dialogs) {
  dialogs.Beep();
  dialogs.MsgBox(JoinLines({"This file is not a VX863 database (.DAT) file:", "", path, "",
                            "It holds none of the sections of a DAT file.",
                            "It has not been opened, and nothing has been written into it."}),
                 style::kOk + style::kExclamation, "File Open Error");
}

}  // namespace

std::optional<IniFile> ReadDatFileToOpen(const std::string& path, UserDialogs& dialogs) {
  IniFile file(path);
  // A file counts as unreadable when it reports an error or was not loaded.
  if (!file.error().empty() || !file.loaded()) {
    // A link that is not followed, a folder, a file gone since it was
    // chosen: the reason in one box.
    const std::string why = file.error().empty() ? path + ": " + std::generic_category().message(ENOENT) : file.error();
    dialogs.Beep();
    dialogs.MsgBox(JoinLines({"This file cannot be opened:", "", path, "", why, "",
                              "It has not been opened, and nothing has been written into it."}),
                   style::kOk + style::kExclamation, "File Open Error");
    return std::nullopt;
  }
  if (HoldsDatSections(file)) return file;
  RefuseNonDatFile(path, dialogs);
  return std::nullopt;
}

void ReadDatKeys(DatReaderContext& ctx, const DatRules& rules) {
  Settings& s = ctx.settings;
  // Reused for every key, so each assign can reuse its capacity.
  std::string asRead;  // one buffer for all keys
  ForEachKey(ReadSteps(), s.HasRTC, [&](const FamilyInfo& f, int i, int j) {
    const std::string& name = DatKeyName(f, i, j);
    // Copied out of the file's view, since the rule may change the file through ctx while this key
    // is in use.
    asRead.assign(ctx.ReadView(f.section, name));
    std::string& element = s.value(f.id, i, j);
    // The model holds the value as read; a rule that repairs it changes it through key.
    element = asRead;
    DatKeyRead key{f, i, j, name, asRead, element};
    // A family without a rule keeps its value as read.
    if (const DatRule& rule = rules.For(f.id)) rule(ctx, key);
  });
}

namespace {

void OfferErrorLog(const Settings& s, UserDialogs& dialogs) {
  const std::string text = JoinLines(
      {"There were errors and/or warnings in your dat file and default values have been assigned.", "",
       "The error log is located at ", s.ErrorLogPath, "", "Do you want to view the error log now?",
       "  YES to view error log", "  NO to bypass viewing for now",
       "  (you can always view it later by clicking File|View Error Log",
       "   or by opening it with a text editor)"});
  if (dialogs.MsgBox(text, style::kYesNo + style::kExclamation, "DAT File Errors") == DialogAnswer::Yes)
    dialogs.ShowTextFile(s.ErrorLogPath, "error.log");
}

// Said once, in place of the offer to show the log.
void ReportUnwrittenLog(const Settings& s, const std::string& path, const std::string& why, UserDialogs& dialogs) {
  // The wording depends on whether anything was logged, since that list is now lost.
  const bool found = s.ErrorsFound || s.WarningsFound;
  dialogs.MsgBox(JoinLines({"The error log could not be written:", "", path.empty() ? "error.log" : path, why, "",
                            found ? "There were errors and/or warnings in your dat file and default values have been "
                                    "assigned; the error log that lists them is lost."
                                  : "There were no errors or warnings in your dat file.",
                            "The file has been loaded."}),
                 style::kOk + style::kExclamation, "Error Log Not Written");
}

// A load that fails ends in two boxes; the program goes on without the file.
void ReportLoadFailure(Settings& s, UserDialogs& dialogs, const std::string& step, const std::exception& error) {
  ShowSystemError(dialogs, error, "Declarations", "FileLoad", step, "");
  dialogs.MsgBox(JoinLines({"An error occurred while loading from dat file:", "", s.DatFile, "",
                            "THE DATA FROM THE dat FILE IS INCOMPLETE OR ERRONEOUS.  DO NOT USE IT!!!",
                            "The file has NOT been loaded.  Please check the dat file for errors, and then load it "
                            "again.",
                            "If the error continues, please notify Velkor and make sure you give them the information "
                            "above."}),
                 style::kOk + style::kCritical, kSystemErrorTitle);
}

}  // namespace

void FileLoad(Settings& s, IniFile& file, ErrorLog& log, UserDialogs& dialogs, MainMenuState& menu,
              const DatRules& rules, const LocalClock& clock) {
  // Names the phase for the failure report; it is cleared before the keys are read, so a failure
  // there reports no phase.
  std::string step;
  bool logStarted = false;
  try {
    // Every load starts from cleared settings and flags, so nothing of a previous file survives.
    ClearSettings(s);
    s.ErrorsFound = false;
    s.WarningsFound = false;

    step = "Firmware Version";
    // Each of these checks throws, to be reported by the catch below as a failure in the "Firmware
    // Version" phase.
    if (s.DatFile.empty()) throw std::runtime_error("No DAT file was named");
    if (!file.error().empty()) throw std::runtime_error(file.error());
    if (!file.loaded()) throw std::system_error(ENOENT, std::generic_category(), s.DatFile);
    // A file without DAT sections gets one box and no failure report, and nothing is written into
    // it.
    if (!HoldsDatSections(file)) {
      RefuseNonDatFile(s.DatFile, dialogs);
      return;
    }
    if (!CheckFirmwareVersion(s, file, dialogs)) return;

    step = "Open Error File";
    s.ErrorLogPath = log.path().string();
    log.writeHeader(s.DatFile, s.LoadIsDownload, clock());
    // Set only once the header is written, so the catch saves only a log that was started.
    logStarted = true;

    step = "Determine RTC";
    // Must come before the keys: ForEachKey uses HasRTC to choose the entries in use.
    DetermineRtc(s, file, dialogs, menu);
    menu.EnableRtcMenu();

    DatReaderContext ctx(s, file, dialogs, log);
    // The rules' optional hook runs once, before the first key.
    if (rules.beforeKeys) rules.beforeKeys(ctx);
    step.clear();
    ReadDatKeys(ctx, rules);

    // A log that cannot be written is no fault of the file: the load stands.
    if (std::string why; !log.save(why)) {
      s.ErrorLogPath.clear();
      ReportUnwrittenLog(s, log.path().string(), why, dialogs);
    } else if (s.ErrorsFound || s.WarningsFound) {
      OfferErrorLog(s, dialogs);
    }
    // The flags served only for this report and are cleared after it.
    s.ErrorsFound = false;
    s.WarningsFound = false;
    s.FileLoaded = true;
  } catch (const std::exception& e) {
    // What the log holds so far helps to find the fault.
    if (std::string why; logStarted && !log.save(why)) s.ErrorLogPath.clear();
    s.FileLoaded = false;
    s.ErrorsFound = false;
    s.WarningsFound = false;
    ReportLoadFailure(s, dialogs, step, e);
  }
}

void FileLoad(Settings& s, UserDialogs& dialogs, MainMenuState& menu, const DatRules& rules, const LocalClock& clock) {
  // With no DAT file named, an empty IniFile is passed; the load then throws "No DAT file was
  // named" and reports it as a failure.
  IniFile file = s.DatFile.empty() ? IniFile() : IniFile(s.DatFile);
  FileLoad(s, file, dialogs, menu, rules, clock);
}

void FileLoad(Settings& s, IniFile& file, UserDialogs& dialogs, MainMenuState& menu, const DatRules& rules,
              const LocalClock& clock) {
  // Without a folder for the program's files the file still loads; only its
  // log cannot be kept, which the load says.
  const std::string noFolder = AppPaths::WhyNoFolder();
  ErrorLog log = noFolder.empty() ? ErrorLog(AppPaths::errorLog()) : ErrorLog::Unwritable(noFolder);
  FileLoad(s, file, log, dialogs, menu, rules, clock);
}

}  // namespace qvt
