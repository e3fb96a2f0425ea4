#include "model/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

void ErrorLog::writeHeader(const std::string& datFile, bool isDownload, const std::tm& at) {
  text_ += LogHeaderText(datFile, isDownload, at);
}

void ErrorLog::write(const std::string& message, Severity severity) { write({std::string_view(message)}, severity); }

void ErrorLog::write(std::initializer_list<std::string_view> message, Severity severity) {
  // Straight into the log: a load of a damaged file writes hundreds of entries.
  text_.append(kCrLf).append(42, '*').append(kCrLf);
  if (severity == Severity::Warning) text_.append("WARNING ONLY").append(kCrLf);
  for (std::string_view piece : message) text_.append(piece);
  text_.append(kCrLf);
}

bool ErrorLog::save(std::string& why) const {
  if (path_.empty()) return true;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  int err = 0;
  while (done < text_.size() && err == 0) {
    const ssize_t n = ::write(fd, text_.data() + done, text_.size() - done);
    if (n >= 0)
      done += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      err = errno;
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) why = std::strerror(err);
  return err == 0;
}

}  // namespace qvt
