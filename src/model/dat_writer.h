// The DAT writer: saves the whole settings model into the file named by
// DatFile, in the fixed order of sections and keys, keeping every key of an
// existing file that it does not write.
#pragma once

#include <string>

#include "model/settings.h"
#include "platform/ini_file.h"
#include "platform/user_dialogs.h"

namespace qvt {

// The text the writer puts out for element (i, j) of a family: the model
// value, except that a tail message number "0" is written as "90", a
// scheduler hour "99" (every hour) as "0A", an empty message macro as "NONE
// STORED", and the new unlock, lock and terminator codes always as "".
std::string WrittenValue(const Settings& s, const FamilyInfo& f, int i = 1, int j = 1);

// Saves s into s.DatFile; the file on disk is replaced in one step.  On
// success the model takes the values that were written (tail message numbers,
// message macros, new codes; the hour "99" stays) and DataSaved becomes true.
// On failure (no file name, a file that cannot be read or written) the writer
// shows its error boxes, changes nothing in the model but DataSaved, which
// becomes false, leaves the old file as it was and returns false.  The caller
// shows the "Saving Database" window around the call if it wants one.
bool FileWrite(Settings& s, UserDialogs& dialogs);

// The same on the DAT file as read into file: every key is set in it and the
// file saved (one without a path is kept in memory).
bool FileWrite(Settings& s, IniFile& file, UserDialogs& dialogs);

// Saves a DAT file in one step, as FileWrite and the reader's write-backs do.
// A file marked read-only is never replaced: that is a failure like any other.
// A file without a path is held in memory only, and nothing is done.  False
// on failure, with the reason in error.
bool SaveDatFile(IniFile& file, std::string& error);

}  // namespace qvt
