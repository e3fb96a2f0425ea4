// The hook between the DAT reader and the per-key rules: what a rule is given
// and the table of rules the reader applies.
//
// How a rule plugs in
// -------------------
// FileLoad walks the keys in reading order (ReadSteps() in dat_layout.h; the
// RTC option already settled).  For every key it
//   1. builds the key ("FanTime", "HangTime(2)", "P2Tone5(7)", "DTMF(4)"),
//   2. reads it with ReadSetting from the loaded DAT file and stores the text
//      in the model element at once,
//   3. calls the family's rule from the DatRules table it was given, with the
//      context and the key.
// A rule finds the text as read in key.asRead and the model element in
// key.value (holding that same text).  It converts the element as the key
// needs, checks it and, when it is bad, writes an entry (ctx.Repair for the
// common three-line form, or ctx.LogError / ctx.LogWarning with lines of its
// own), puts the default into key.value and raises the area flag (and any
// changed flag) on ctx.settings.  A family without a rule keeps the text as
// read.
//
// Keys are read strictly in order, so a rule may use what was read before it
// (PIDTime before IDSpeakTime, RadioType before YaesuType, Lock and Terminator
// before NewTerminator, the four fields of a remote base memory at RadioMode).
// Boxes go through ctx.dialogs.  Keys that are not families (CommandPrefix) are
// read with ctx.Read; a change the reader makes to the DAT file on disk at once
// goes through ctx.WriteBack / ctx.RemoveKey.  A rule that meets something it
// cannot handle throws; the reader then takes its error path.
//
// The program passes the table of the real rules to FileLoad; tests may pass
// a table of their own, and a default-made table checks nothing.  To try
// rules without a whole load, make a context over an IniFile and an open
// ErrorLog and call ReadDatKeys (dat_reader.h).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "model/error_log.h"
#include "model/settings.h"
#include "platform/ini_file.h"
#include "platform/user_dialogs.h"

namespace qvt {

// One key being read.
struct DatKeyRead {
  const FamilyInfo& family;
  int i;                // list index, or port of a courtesy key; 1 for a scalar
  int j;                // courtesy tone of a courtesy key, else 1
  const std::string& key;  // the key as built, for line 1 of an entry
  std::string_view asRead;  // what ReadSetting gave (good while the rule runs)
  std::string& value;       // the model element
};

// The wordings of lines 2 and 3 of a repaired key's entry.
enum class Wording {
  A,  // "Value received was '<value>'"  / "Defaulted to <new value>"
  B,  // "Value received is '<value>'"   / "Value has been defaulted to <new value>"
  C   // "Value received is <value>"     / "Value has been defaulted to <new value>"
};

// What joins a label to its key in line 1 of an entry.
inline constexpr std::string_view kNotValidDatItem = " not valid -- DAT item: ";
// label & " not valid -- DAT item: " & key.
std::string NotValidLine(std::string_view label, std::string_view key);
// Lines joined by CR LF.
std::string JoinLines(std::initializer_list<std::string_view> lines);

class DatReaderContext {
 public:
  DatReaderContext(Settings& settings, IniFile& file, UserDialogs& dialogs, ErrorLog& log);

  Settings& settings;
  UserDialogs& dialogs;
  // Where a rule makes line 1 of an entry: one buffer for every repair of a
  // load, which for a badly damaged file runs into the thousands.
  std::string line1;
  bool HasRtc() const { return settings.HasRTC; }

  // Reads any key of the DAT file as ReadSetting does.
  std::string Read(std::string_view section, std::string_view key) const;
  // The same as a view into the file, good until the file changes.
  std::string_view ReadView(std::string_view section, std::string_view key) const;

  // Change the DAT file on disk at once (and the copy being read).  False when
  // the file could not be written; the load goes on with the value in memory.
  bool WriteBack(std::string_view section, std::string_view key, std::string_view value);
  bool RemoveKey(std::string_view section, std::string_view key);

  // Append an entry to error.log and note that errors or warnings were found.
  void LogError(const std::string& message);
  void LogWarning(const std::string& message);

  // The common repair: an error entry of three lines (line1; line 2 with the
  // element's current text, that is the value as read after the rule's
  // conversions; line 3 with the default), the default stored, and the area
  // flag raised (areaFlag may be nullptr).
  void Repair(DatKeyRead& key, const std::string& line1, std::string_view defaultValue, Wording wording,
              bool Settings::*areaFlag);

  // The entry of a repair in the common three-line form: line1, line 2 with
  // the value received, and line 3 with the new value (or ownLine3 when given).
  void LogRepair(std::string_view line1, Wording wording, std::string_view received, std::string_view newValue,
                 std::string_view ownLine3 = {});

  // Line 2 of a repair's entry on its own, for rules that word line 3 their own way.
  static std::string ReceivedLine(Wording wording, std::string_view value);

 private:
  void Log(const std::string& message, Severity severity);
  IniFile& file_;
  ErrorLog& log_;
};

using DatRule = std::function<void(DatReaderContext&, DatKeyRead&)>;

// The rules the reader applies, one per family; an empty entry stores the
// value as read.  A default-made table is the reader without any checks.
struct DatRules {
  std::array<DatRule, kFamilyCount> rule{};
  // Runs once, after the RTC question and before the first key is read.
  std::function<void(DatReaderContext&)> beforeKeys;

  DatRules& Set(FamilyId id, DatRule r) {
    rule[static_cast<std::size_t>(id)] = std::move(r);
    return *this;
  }
  const DatRule& For(FamilyId id) const { return rule[static_cast<std::size_t>(id)]; }
};

}  // namespace qvt
