// The value checks shared by the DAT reader and the editor windows, and the
// file name cut from a path for the main window's caption.  The checks return
// 0 for a valid value and 8 for an invalid one; they never change the value
// and never say anything to the user: the caller decides that.
#pragma once

#include <string>
#include <string_view>

namespace qvt {

// 0 when value is one or more digits "0"-"9" only (no blank, sign, point or
// exponent; leading zeros allowed) and lo <= its number <= hi.  Any length
// of digits is handled: a number too big for any bound is simply invalid.
int CheckIntRange(std::string_view value, int lo, int hi);
int CheckLongRange(std::string_view value, long lo, long hi);

// 0 when value is exactly "0" or exactly "1".
int CheckZeroOne(std::string_view value);

// 0 when value is not empty, minLen <= its length <= maxLen, and every
// character is one of the sixteen DTMF symbols (upper-case letters only).
int CheckDTMFCode(std::string_view value, int minLen, int maxLen);

// An autodial number or a toll-restriction entry as the controller's
// commands carry it: empty (a free slot) or 1 to kLongestDialNumber DTMF
// symbols.  A blank, a dash or any other character would reach the
// controller over the serial line as it stands, inside the command.
inline constexpr int kLongestDialNumber = 32;
int CheckDialNumber(std::string_view value);

// The last piece of path after its last "/" (the whole path when it has none,
// "" when it ends in "/").  "\" is an ordinary file name character here.
std::string GetFileNameFromPath(std::string_view path);

}  // namespace qvt
