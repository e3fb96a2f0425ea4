// error.log: the report of a DAT file load.  Three header lines, then one
// entry per problem the reader found and repaired, every line ended by CR LF.
#pragma once

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace qvt {

// An entry is an error, or a warning that says "WARNING ONLY".
enum class Severity { Warning = 0, Error = 1 };

// The local time of a load; tests fix it.
using LocalClock = std::function<std::tm()>;
std::tm LocalNow();

// "yyyymmdd hhnn".
std::string LogTimeStamp(const std::tm& at);

// The three header lines; a download names the file it was saved into.
std::string LogHeaderText(const std::string& datFile, bool isDownload, const std::tm& at);

// One entry: an empty line, 42 asterisks, "WARNING ONLY" for a warning, then
// the message (lines separated by CR LF).
std::string LogEntryText(const std::string& message, Severity severity);

// The open log of one load.  Every write failure throws std::runtime_error,
// so a log that cannot be written stops the load instead of passing silently.
class ErrorLog {
 public:
  // Creates or empties the file.
  void open(const std::filesystem::path& path);
  void writeHeader(const std::string& datFile, bool isDownload, const std::tm& at);
  void write(const std::string& message, Severity severity);
  void close();
  bool isOpen() const { return out_.is_open(); }

 private:
  void put(const std::string& text);
  std::filesystem::path path_;
  std::ofstream out_;
};

}  // namespace qvt
