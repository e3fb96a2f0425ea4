// qvt.ini, the program's own options beside the program.  Every read goes to
// the file and every write is saved at once, one key at a time, so a command
// that fails half-way leaves its earlier keys written.
#pragma once

#include <string>
#include <string_view>

#include "platform/com_ports.h"

namespace qvt {

// As ReadSetting: "" for a missing file, section or key, an empty value and
// "Default"; trimmed.
std::string ReadOption(std::string_view section, std::string_view key);
// False when the file could not be written (the program carries on); why
// then says which file and for what reason.  A qvt.ini that could not be
// read is not replaced by a file holding this one key.
bool WriteOption(std::string_view section, std::string_view key, std::string_view value, std::string* why = nullptr);

// A run of option writes that is reported once, if at all: why the first
// write that failed did so.  Every write is still tried.
class OptionWrites {
 public:
  void write(std::string_view section, std::string_view key, std::string_view value) {
    std::string why;
    if (!WriteOption(section, key, value, &why) && failure_.empty()) failure_ = why;
  }
  // "" while every write succeeded.
  const std::string& failure() const { return failure_; }

 private:
  std::string failure_;
};

// The COM port map as section "Ports" holds it now.
ComPortMap ReadPortMap();

// The number an option text stands for: its leading number (blanks, a sign,
// digits, a decimal part, an exponent), 0 when it starts with none, rounded to
// a whole number with halves going to the even neighbour, and kept within the
// 32-bit range.  "120ms" is 120, "2.5" is 2, "" is 0.
long OptionNumber(std::string_view text);

}  // namespace qvt
