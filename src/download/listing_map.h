// The shape of the main memory listing's field map (listing_fields.def): the
// encodings a field's lines can have, the special values a field applies,
// and the places a value can go.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/settings.h"

namespace qvt {

// How the lines of one value are read.
enum class ListingEncoding {
  Skip,              // read and dropped
  ByteText,          // the value text as it stands
  TrimmedByteText,   // the value text without leading and trailing blanks
  Number,            // the byte as decimal text
  TwoByte,           // low byte + 256 x high byte, decimal text
  TwoByteSignSpace,  // the same with a blank in front (" 1000")
  TwoByteNo255,      // the same, each byte 255 counting as 0
  MeterKind,         // two-byte meter kind code turned into a meter type
  CharField,         // characters up to byte 0; the last line never adds one
  CodeDigits,        // four packed code bytes (fifth unused) as DTMF digits
  CwTokens,          // CW characters, cut to the count of the aux target
  VoiceTokens,       // vocabulary words, cut to the count of the aux target
  WordMessage,       // ten word numbers of a message macro
  FunctionList,      // macro function numbers with 255 escapes
  SetPoint,          // four bytes of a single-precision number, x 100
  DtmfMemory,        // DTMF characters up to byte 255, blank separated
  RemotePrefix,      // remote base prefix characters (252, 253, "0" add nothing)
  FreqMemory,        // remote base frequency characters (255 adds nothing)
  IdExtra,           // the byte's text unless it is 255
};

// What a field does with the value its encoding gave.
enum class ListingRule {
  Plain,
  EmptyIsZero,    // "" -> "0"
  SayHourSwitch,  // anything but "0" and "1" -> "0", then trimmed
  Text255IsZero,  // the value text "255" -> "0"
  Is255Empty,     // number 255 -> ""
  Is255Zero,      // number 255 -> "0"
  ZeroIs0000,     // number 0 -> "0000"
  AlarmType,      // 255 -> "0"; "20", "21", "22" -> their last digit
  MacroAtMost90,  // a number above 90 -> "90"
  DayAndWeek,     // two characters: the second is the day, the first the week
  SchedHour,      // 255 -> "0", 254 -> "0A", one character gets a "0" in front
  SchedMinute,    // 255 -> "0", one character gets a "0" in front
  SchedMacro,     // below 1 -> "01", 255 -> "0", one character gets a "0" in front
};

// Every settings family, then the decoder's own counts, then None.
enum class ListingTarget {
#define QVT_FAMILY(name, ...) name,
#include "model/families.def"
#undef QVT_FAMILY
  CWID1Length,
  CWID2Length,
  VoiceID1WordCount,
  VoiceID2WordCount,
  VoiceID3WordCount,
  None
};

struct ListingField {
  std::string_view label;
  ListingEncoding encoding;
  int lines;  // lines per value
  int times;  // values
  ListingTarget target;
  int first;  // element of the first value
  ListingRule rule;
  ListingTarget aux;

  constexpr int totalLines() const { return lines * times; }
};

inline constexpr ListingField kListingFields[] = {
#define QVT_LISTING_FIELD(label, enc, lines, times, target, first, rule, aux)                           \
  {label, ListingEncoding::enc, lines, times, ListingTarget::target, first, ListingRule::rule, \
   ListingTarget::aux},
#include "download/listing_fields.def"
#undef QVT_LISTING_FIELD
};

// Lines 0 to 4057: the part of the controller's memory image the reader uses.
inline constexpr int kMainListingLines = 4058;

constexpr int ListingLinesDeclared() {
  int n = 0;
  for (const auto& f : kListingFields) n += f.totalLines();
  return n;
}
static_assert(ListingLinesDeclared() == kMainListingLines, "the field map must cover lines 0-4057 exactly");

// Element k (1-based) of a target: list element k, or for a courtesy grid
// port (k - 1) / 10 + 1, tone (k - 1) % 10 + 1.
std::string& ListingTargetElement(Settings& s, ListingTarget target, int k);

}  // namespace qvt
