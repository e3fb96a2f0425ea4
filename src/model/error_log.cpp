#include "model/error_log.h"

#include <algorithm>
#include <cstdio>

#include "platform/file_replace.h"

namespace qvt {

namespace {
constexpr const char* kCrLf = "\r\n";
}

std::tm LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

std::string LogTimeStamp(const std::tm& at) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d%02d", at.tm_year + 1900, at.tm_mon + 1, at.tm_mday, at.tm_hour,
                at.tm_min);
  return buf;
}

std::string LogHeaderText(const std::string& datFile, bool isDownload, const std::tm& at) {
  std::string text = "RESULTS OF dat EDIT/VALIDATION";
  text += kCrLf;
  text += isDownload ? "Download from controller into file: " : "Load of file: ";
  text += datFile + kCrLf;
  text += "Initiated at: " + LogTimeStamp(at) + kCrLf;
  return text;
}

std::string LogEntryText(const std::string& message, Severity severity) {
  std::string text = kCrLf;
  text += std::string(42, '*') + kCrLf;
  if (severity == Severity::Warning) text += std::string("WARNING ONLY") + kCrLf;
  text += message + kCrLf;
  return text;
}

std::string& ErrorLog::room(std::size_t n) {
  constexpr std::size_t kPieceSize = 32 * 1024;
  if (pieces_.empty() || pieces_.back().size() + n > pieces_.back().capacity())
    pieces_.emplace_back().reserve(std::max(n, kPieceSize));
  return pieces_.back();
}

void ErrorLog::writeHeader(const std::string& datFile, bool isDownload, const std::tm& at) {
  const std::string header = LogHeaderText(datFile, isDownload, at);
  room(header.size()).append(header);
}

void ErrorLog::write(const std::string& message, Severity severity) { write({std::string_view(message)}, severity); }

void ErrorLog::write(std::initializer_list<std::string_view> message, Severity severity) {
  // Straight into the log: a load of a damaged file writes hundreds of entries.
  constexpr std::string_view kWarning = "WARNING ONLY\r\n";
  std::size_t size = 2 + 42 + 2 + (severity == Severity::Warning ? kWarning.size() : 0) + 2;
  for (std::string_view piece : message) size += piece.size();
  std::string& text = room(size);
  text.append(kCrLf).append(42, '*').append(kCrLf);
  if (severity == Severity::Warning) text.append(kWarning);
  for (std::string_view piece : message) text.append(piece);
  text.append(kCrLf);
}

std::string ErrorLog::text() const {
  std::size_t size = 0;
  for (const std::string& piece : pieces_) size += piece.size();
  std::string all;
  all.reserve(size);
  for (const std::string& piece : pieces_) all += piece;
  return all;
}

bool ErrorLog::save(std::string& why) const {
  if (!unwritable_.empty()) {
    why = unwritable_;
    return false;
  }
  if (path_.empty()) return true;
  // Replaced, never written into: whatever stands at the name (a link to
  // another file, a pipe) is put aside, not followed or opened.  The log is
  // written afresh at every load, so a load does not wait for the disk.
  const ReplaceResult result = ReplaceFile(path_, pieces_, LinkHandling::ReplaceName, Durability::Unsynced);
  if (!result) why = ReplaceFailureText(path_, result);
  return static_cast<bool>(result);
}

}  // namespace qvt
