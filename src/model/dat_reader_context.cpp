#include "model/dat_reader_context.h"

#include "model/dat_writer.h"

namespace qvt {

namespace {

std::string Concat(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string out;
  out.reserve(a.size() + b.size() + c.size());
  return out.append(a).append(b).append(c);
}

}  // namespace

std::string NotValidLine(std::string_view label, std::string_view key) {
  return Concat(label, " not valid -- DAT item: ", key);
}

std::string JoinLines(std::initializer_list<std::string_view> lines) {
  std::size_t size = 0;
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
  return WriteSetting(file_, section, key, value) && SaveDatFile(file_, error);
}

bool DatReaderContext::RemoveKey(std::string_view section, std::string_view key) {
  std::string error;
  return file_.remove(section, key) ? SaveDatFile(file_, error) : true;
}

void DatReaderContext::LogError(const std::string& message) { Log(message, Severity::Error); }
void DatReaderContext::LogWarning(const std::string& message) { Log(message, Severity::Warning); }

void DatReaderContext::Log(const std::string& message, Severity severity) {
  log_.write(message, severity);
  if (severity == Severity::Error)
    settings.ErrorsFound = true;
  else
    settings.WarningsFound = true;
}

std::string DatReaderContext::ReceivedLine(Wording wording, std::string_view value) {
  switch (wording) {
    case Wording::A: return Concat("Value received was '", value, "'");
    case Wording::B: return Concat("Value received is '", value, "'");
    case Wording::C: return Concat("Value received is ", value);
  }
  return {};
}

std::string DatReaderContext::DefaultedLine(Wording wording, std::string_view newValue) {
  return Concat(wording == Wording::A ? "Defaulted to " : "Value has been defaulted to ", newValue);
}

void DatReaderContext::LogRepair(std::string_view line1, Wording wording, std::string_view received,
                                 std::string_view newValue, std::string_view ownLine3) {
  constexpr std::string_view kCrLf = "\r\n";
  const bool a = wording == Wording::A;
  const std::string_view quote = wording == Wording::C ? "" : "'";
  const std::string_view defaulted = ownLine3.empty() ? (a ? "Defaulted to " : "Value has been defaulted to ") : ownLine3;
  log_.write({line1, kCrLf, a ? "Value received was " : "Value received is ", quote, received, quote, kCrLf, defaulted,
              ownLine3.empty() ? newValue : std::string_view()},
             Severity::Error);
  settings.ErrorsFound = true;
}

void DatReaderContext::Repair(DatKeyRead& key, const std::string& line1, std::string_view defaultValue, Wording wording,
                              bool Settings::*areaFlag) {
  std::string received = std::move(key.value);
  key.value = std::string(defaultValue);
  LogRepair(line1, wording, received, key.value);
  if (areaFlag) settings.*areaFlag = true;
}

}  // namespace qvt
