#include "model/dat_reader_context.h"

#include "model/dat_writer.h"

namespace qvt {

std::string NotValidLine(std::string_view label, std::string_view key) {
  std::string line(label);
  line += " not valid -- DAT item: ";
  line += key;
  return line;
}

std::string JoinLines(std::initializer_list<std::string_view> lines) {
  std::string text;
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
    case Wording::A: return "Value received was '" + std::string(value) + "'";
    case Wording::B: return "Value received is '" + std::string(value) + "'";
    case Wording::C: return "Value received is " + std::string(value);
  }
  return {};
}

std::string DatReaderContext::DefaultedLine(Wording wording, std::string_view newValue) {
  return (wording == Wording::A ? "Defaulted to " : "Value has been defaulted to ") + std::string(newValue);
}

void DatReaderContext::Repair(DatKeyRead& key, const std::string& line1, std::string_view defaultValue, Wording wording,
                              bool Settings::*areaFlag) {
  const std::string received = ReceivedLine(wording, key.value);
  key.value = std::string(defaultValue);
  LogError(JoinLines({line1, received, DefaultedLine(wording, key.value)}));
  if (areaFlag) settings.*areaFlag = true;
}

}  // namespace qvt
