// The DAT reader's rules for every key from the timers to the port switches:
// what each key must hold, how its text is tidied, which default replaces a
// bad value, the error.log entry that reports it, the boxes a bad unlock,
// lock or terminator code shows, and the flags each repair raises.  FileLoad
// applies them key by key in its reading order.
#pragma once

#include <string>
#include <string_view>

#include "model/dat_reader_context.h"

namespace qvt {

// The rules of every family; the table the program passes to FileLoad.
const DatRules& KeyRules();

// The default code of macro number m (1-90): a fixed DTMF prefix followed by
// m without leading zeros.  Shared with the Macros window.
inline constexpr std::string_view kDefaultMacroCodePrefix = "2580";
std::string DefaultMacroCode(int macroNumber);

}  // namespace qvt
