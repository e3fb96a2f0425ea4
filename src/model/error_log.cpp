#include "model/error_log.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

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

void ErrorLog::open(const std::filesystem::path& path) {
  close();
  path_ = path;
  errno = 0;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    if (errno != 0) throw std::system_error(errno, std::generic_category(), "cannot create " + path.string());
    throw std::runtime_error("cannot create " + path.string());
  }
}

void ErrorLog::writeHeader(const std::string& datFile, bool isDownload, const std::tm& at) {
  put(LogHeaderText(datFile, isDownload, at));
}

void ErrorLog::write(const std::string& message, Severity severity) { put(LogEntryText(message, severity)); }

void ErrorLog::close() {
  if (!out_.is_open()) return;
  out_.close();
  if (out_.fail()) throw std::runtime_error("cannot write " + path_.string());
}

void ErrorLog::put(const std::string& text) {
  if (!out_.is_open()) throw std::logic_error("error.log is not open");
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  out_.flush();
  if (!out_) throw std::runtime_error("cannot write " + path_.string());
}

}  // namespace qvt
