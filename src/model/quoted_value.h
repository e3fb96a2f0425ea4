// A value read from a file, as a box or an error text quotes it: whole when
// it is short, else its first characters and "…", so that a damaged file
// (a version of a million digits, a listing line without end) cannot make
// a box too big to lay out or to read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvt {

// A few dozen characters: enough to recognise a value by.
inline constexpr std::size_t kMostQuoted = 40;

// The value itself when it holds at most `most` bytes; else its first
// `most` bytes, never ending inside a UTF-8 character, followed by "…".
std::string QuotedValue(std::string_view value, std::size_t most = kMostQuoted);

}  // namespace qvt
