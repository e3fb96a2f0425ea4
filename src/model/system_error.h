// The system-error box: how the program reports a failure it did not expect
// (a caught exception) with enough detail for support to find where it
// happened.
//
// The error number and description that the box shows come from the caught
// error: pass the exception (or, inside catch (...), CurrentRuntimeError()).
// Numbers follow the classic run-time error numbers where one fits (9 for an
// index out of range, 53 for a missing file, ...), else kProgramError.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/user_dialogs.h"

namespace qvt {

inline constexpr long kProgramError = 1000;  // an error with no number of its own

struct RuntimeError {
  long number = kProgramError;
  std::string description;

  RuntimeError(long number, std::string description) : number(number), description(std::move(description)) {}
  RuntimeError(const std::exception& e);  // NOLINT: implicit on purpose
  RuntimeError(std::string description) : description(std::move(description)) {}  // NOLINT
  RuntimeError(const char* description) : description(description) {}              // NOLINT
};

// The error being handled; call it only inside a catch block.
RuntimeError CurrentRuntimeError();

inline constexpr const char* kSystemErrorTitle = "***** QVT SYSTEM ERROR *****";

// The box text, lines separated by CR LF:
//   Error Number = <number>
//   Error = <description>
//   Location = <module>: <procedure>[: <step>]   (": step" only when step is not "")
//   (empty line)
//   <text>
//   (empty line)
//   Please save this information for support assistance
std::string SystemErrorText(const RuntimeError& error, std::string_view module, std::string_view procedure,
                            std::string_view step, std::string_view text);

// Shows that text in an OK box with the critical icon (style 16) under
// kSystemErrorTitle.  The caller goes on with its own clean-up.
void ShowSystemError(UserDialogs& dialogs, const RuntimeError& error, std::string_view module,
                     std::string_view procedure, std::string_view step, std::string_view text);

}  // namespace qvt
