// The DAT reader: fills the settings model from the file named by DatFile,
// asks the firmware-version and RTC questions, checks every key through the
// rules it is given (dat_reader_context.h), reports repairs in error.log and
// offers to show it.
#pragma once

#include <optional>
#include <string>

#include "model/dat_reader_context.h"
#include "model/error_log.h"
#include "model/settings.h"
#include "platform/user_dialogs.h"

namespace qvt {

// The main window's RTC menu, which a load sets.
class MainMenuState {
 public:
  virtual ~MainMenuState() = default;
  // Ticks of the menu items "Yes" and "No" under the RTC menu.
  virtual void SetRtcChecks(bool yes, bool no) = 0;
  // Enables the RTC menu itself.
  virtual void EnableRtcMenu() = 0;
};

// For callers without a menu (tests, tools).
class NoMainMenu : public MainMenuState {
 public:
  void SetRtcChecks(bool, bool) override {}
  void EnableRtcMenu() override {}
};

// True when the file has at least one section of a DAT file.  A file without
// any (another program's file, a binary file) is not loaded and is never
// written into.
bool HoldsDatSections(const IniFile& file);
// Reads path for File > Open: the DAT file read, to be loaded as it is; or,
// for a file that cannot be read (a link that a save would not follow, a
// folder, a file gone) or that holds no DAT section, nothing, after one box
// that gives the reason.  Nothing else is changed either way, so that a
// refused file leaves the one on screen as it was.
std::optional<IniFile> ReadDatFileToOpen(const std::string& path, UserDialogs& dialogs);

// Reads every key in reading order through the rules (the walk FileLoad
// makes once the RTC option is settled); for tests of the rules.
void ReadDatKeys(DatReaderContext& ctx, const DatRules& rules);

// Loads the DAT file held in file (as read from s.DatFile) into s.  On return
// s.FileLoaded tells whether the load ran to its end; it stays false when the
// user declined a firmware mismatch or the load failed (the failure was then
// reported in boxes and the program goes on).  The answers to the firmware
// and RTC questions, and the reader's own changes, go into file and are saved
// at once (a file without a path keeps them in memory).  The report goes into
// log, which is written out once the keys are read; a log that cannot be
// written is said once and the load stands.
void FileLoad(Settings& s, IniFile& file, ErrorLog& log, UserDialogs& dialogs, MainMenuState& menu,
              const DatRules& rules, const LocalClock& clock = LocalNow);

// Reads s.DatFile from disk and loads it, with the log written to the
// program's error.log.
void FileLoad(Settings& s, UserDialogs& dialogs, MainMenuState& menu, const DatRules& rules,
              const LocalClock& clock = LocalNow);
// Loads file, already read from s.DatFile, with the log written to the
// program's error.log (or said to be lost where the program has no folder).
void FileLoad(Settings& s, IniFile& file, UserDialogs& dialogs, MainMenuState& menu, const DatRules& rules,
              const LocalClock& clock = LocalNow);

}  // namespace qvt
