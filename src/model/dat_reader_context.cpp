/*
 * Serves the rules that check the keys during a load. The context reads and writes the DAT file
 * and saves each change at once; it writes entries into the error log and sets the settings' error
 * and warning flags to match. Repair swaps a key's value for its default and logs a three-line
 * entry, whose wording comes from WordsOf.
 */
#include "model/dat_reader_context.h"

#include "model/dat_writer.h"

namespace qvt {

namespace {

// Reserves the total size first, so the pieces are appended without reallocation.
std::string Concat(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (std::string_view piece : pieces) out.append(piece);
  return out;
}

// The words of lines 2 and 3 of a repair's entry, by wording.
struct RepairWords {
  std::string_view received;   // line 2, before the value
  std::string_view quote;      // around the value in line 2
  std::string_view defaulted;  // line 3, before the new value
};

// Wordings A and B put quotes around the received value, while C leaves it bare; e.g. for value 7,
// A gives "Value received was '7'" and C gives "Value received is 7".
constexpr RepairWords WordsOf(Wording wording) {
  switch (wording) {
    case Wording::A: return {"Value received was ", "'", "Defaulted to "};
    case Wording::B: return {"Value received is ", "'", "Value has been defaulted to "};
    case Wording::C: return {"Value received is ", "", "Value has been defaulted to "};
  }
  return {};
}

}  // namespace

std::string NotValidLine(std::string_view label, std::string_view key) {
  return Concat({label, kNotValidDatItem, key});
}

std::string JoinLines(std::initializer_list<std::string_view> lines) {
  std::size_t size = 0;
  // Two bytes are counted per line for the CRLF, one more than needed, since the last line gets
  // none.
  for (std::string_view l : lines) size += l.size() + 2;
  std::string text;
  text.reserve(size);
  bool first = true;
  for (std::string_view l : lines) {
    if (!first) text += "\r\n";
    text += l;
    first = false;
  }
  return text;
}

DatReaderContext::DatReaderContext(Settings& s, IniFile& file, UserDialogs& d, ErrorLog& log)
    : settings(s), dialogs(d), file_(file), log_(log) {}

std::string DatReaderContext::Read(std::string_view section, std::string_view key) const {
  return ReadSetting(file_, section, key);
}

std::string_view DatReaderContext::ReadView(std::string_view section, std::string_view key) const {
  return SettingView(file_, section, key);
}

bool DatReaderContext::WriteBack(std::string_view section, std::string_view key, std::string_view value) {
  std::string error;
  // True only when the setting was written and the file saved; the save's error text is dropped.
  return WriteSetting(file_, section, key, value) && SaveDatFile(file_, error);
}

bool DatReaderContext::RemoveKey(std::string_view section, std::string_view key) {
  std::string error;
  // A key that was not there needs no save and counts as success.
  return file_.remove(section, key) ? SaveDatFile(file_, error) : true;
}

void DatReaderContext::LogError(const std::string& message) { Log(message, Severity::Error); }
void DatReaderContext::LogWarning(const std::string& message) { Log(message, Severity::Warning); }

void DatReaderContext::Log(const std::string& message, Severity severity) {
  log_.write(message, severity);
  // Any severity other than Error counts as a warning.
  if (severity == Severity::Error)
    settings.ErrorsFound = true;
  else
    settings.WarningsFound = true;
}

std::string DatReaderContext::ReceivedLine(Wording wording, std::string_view value) {
  const RepairWords words = WordsOf(wording);
  return Concat({words.received, words.quote, value, words.quote});
}

void DatReaderContext::LogRepair(std::string_view line1, Wording wording, std::string_view received,
                                 std::string_view newValue, std::string_view ownLine3) {
  constexpr std::string_view kCrLf = "\r\n";
  const RepairWords words = WordsOf(wording);
  const bool own = !ownLine3.empty();
  log_.write({line1, kCrLf, words.received, words.quote, received, words.quote, kCrLf,
              own ? ownLine3 : words.defaulted, own ? std::string_view() : newValue},
             Severity::Error);
  settings.ErrorsFound = true;
}

void DatReaderContext::Repair(DatKeyRead& key, const std::string& line1, std::string_view defaultValue, Wording wording,
                              bool Settings::*areaFlag) {
  // Moved out first, so the log entry shows the value as received while the key now holds the
  // default.
  std::string received = std::move(key.value);
  key.value = std::string(defaultValue);
  LogRepair(line1, wording, received, key.value);
  // areaFlag is optional: a null member pointer sets no area flag.
  if (areaFlag) settings.*areaFlag = true;
}

}  // namespace qvt
