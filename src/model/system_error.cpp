// The system-error box and the numbering of caught errors.
#include "model/system_error.h"

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

namespace qvt {

namespace {

// Operating system errors as the classic file error numbers.
long fileErrorNumber(const std::error_code& code) {
  if (code.category() != std::generic_category() && code.category() != std::system_category()) return kProgramError;
  switch (code.value()) {
    case ENOENT: return 53;   // File not found
    case EACCES:
    case EPERM:
    case EROFS: return 70;    // Permission denied
    case ENOTDIR: return 76;  // Path not found
    case ENOSPC: return 61;   // Disk full
    case EIO: return 57;      // Device I/O error
    default: return 75;       // Path/File access error
  }
}

}  // namespace

RuntimeError::RuntimeError(const std::exception& e) : description(e.what()) {
  if (const auto* s = dynamic_cast<const std::system_error*>(&e))
    number = fileErrorNumber(s->code());
  else if (dynamic_cast<const std::out_of_range*>(&e))
    number = 9;  // Subscript out of range
  else if (dynamic_cast<const std::overflow_error*>(&e))
    number = 6;  // Overflow
  else if (dynamic_cast<const std::bad_alloc*>(&e))
    number = 7;  // Out of memory
  else if (dynamic_cast<const std::invalid_argument*>(&e))
    number = 13;  // Type mismatch
}

RuntimeError CurrentRuntimeError() {
  try {
    throw;
  } catch (const std::exception& e) {
    return RuntimeError(e);
  } catch (...) {
    return RuntimeError("Unknown error");
  }
}

std::string SystemErrorText(const RuntimeError& error, std::string_view module, std::string_view procedure,
                            std::string_view step, std::string_view text) {
  std::string out = "Error Number = " + std::to_string(error.number) + "\r\n";
  out += "Error = " + error.description + "\r\n";
  out += "Location = ";
  out += module;
  out += ": ";
  out += procedure;
  if (!step.empty()) {
    out += ": ";
    out += step;
  }
  out += "\r\n\r\n";
  out += text;
  out += "\r\n\r\nPlease save this information for support assistance";
  return out;
}

void ShowSystemError(UserDialogs& dialogs, const RuntimeError& error, std::string_view module,
                     std::string_view procedure, std::string_view step, std::string_view text) {
  dialogs.MsgBox(SystemErrorText(error, module, procedure, step, text), style::kOk + style::kCritical,
                 kSystemErrorTitle);
}

}  // namespace qvt
