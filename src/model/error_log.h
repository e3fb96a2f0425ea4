// error.log: the report of a DAT file load.  Three header lines, then one
// entry per problem the reader found and repaired, every line ended by CR LF.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

// The log of one load, gathered in memory and written to its file in one go
// when the load has read its keys.
class ErrorLog {
 public:
  // A log kept in memory only.
  ErrorLog() = default;
  // A log that save() writes to path.
  explicit ErrorLog(std::filesystem::path path) : path_(std::move(path)) {}
  // A log that has nowhere to go: save() fails with why.
  static ErrorLog Unwritable(std::string why) {
    ErrorLog log;
    log.unwritable_ = std::move(why);
    return log;
  }

  const std::filesystem::path& path() const { return path_; }
  void writeHeader(const std::string& datFile, bool isDownload, const std::tm& at);
  void write(const std::string& message, Severity severity);
  // The same for a message given in pieces (lines separated by "\r\n"
  // pieces of their own), which are written one after the other.
  void write(std::initializer_list<std::string_view> message, Severity severity);
  std::string text() const;

  // Writes the text to a new file renamed over the path, replacing any older
  // log (and a link or a pipe in its place, which is not followed).  True
  // when it was written (or the log is kept in memory only); false with the
  // reason in why.
  bool save(std::string& why) const;

 private:
  // The next n bytes of text go into the piece this gives.
  std::string& room(std::size_t n);

  std::filesystem::path path_;
  std::string unwritable_;  // why the log has nowhere to go
  // The text in pieces of a fixed size (an entry never split), so that the
  // long log of a badly damaged file grows without being copied again and
  // again into ever larger blocks.
  std::vector<std::string> pieces_;
};

}  // namespace qvt
