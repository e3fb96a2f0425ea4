// The few shapes that almost every DAT key's check follows, so that a key's
// rule is one row of a table: tidy the text read, check it, and on failure put
// in the default, write the error.log entry and raise the flags.  Keys that
// fit no shape have a plain function in the same tables.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/dat_reader_context.h"
#include "model/settings.h"

namespace qvt::datrules {

// What a value must be to pass.
struct Check {
  enum class Kind { None, IntRange, LongRange, ZeroOne, DtmfCode, Table, Validator };
  Kind kind = Kind::None;
  long lo = 0;
  long hi = 0;
  int (*table)(std::string_view) = nullptr;      // row, or -1 when absent
  int (*validator)(std::string_view) = nullptr;  // 0 valid, 8 invalid
};
constexpr Check noCheck() { return {}; }
constexpr Check range(int lo, int hi) { return {Check::Kind::IntRange, lo, hi}; }
constexpr Check longRange(long lo, long hi) { return {Check::Kind::LongRange, lo, hi}; }
constexpr Check zeroOne() { return {Check::Kind::ZeroOne}; }
constexpr Check dtmfCode(int minLen, int maxLen) { return {Check::Kind::DtmfCode, minLen, maxLen}; }
constexpr Check inTable(int (*find)(std::string_view)) { return {Check::Kind::Table, 0, 0, find}; }
constexpr Check valid(int (*check)(std::string_view)) { return {Check::Kind::Validator, 0, 0, nullptr, check}; }

bool Passes(const Check& check, std::string_view value);

// How a value is rewritten after its check (a default included).
enum class After {
  Keep,       // as it stands
  TwoDigits,  // a number as two digits at least: "7" -> "07"
  Decimal,    // a number without leading zeros: "0250" -> "250"
};

// Tidies the value read before its check.  Returns true when the change is a
// repair that the area flag must record.  i is the key's index.
using Prep = bool (*)(std::string& value, Settings& s, int i);

// A key that fits no shape checks itself.
using OddRule = void (*)(DatReaderContext& c, DatKeyRead& k);

struct KeyRule {
  FamilyId family{};
  // Line 1 is head & label & " not valid -- DAT item: " & key, where "{i}"
  // stands for the index (the port of a courtesy key) and "{t}" for the
  // courtesy tone.  A label holding "{key}" is the whole rest of line 1.
  std::string_view head;
  std::string_view label;
  Check check;
  std::string_view def;
  Wording wording = Wording::B;
  bool Settings::*area = nullptr;
  std::string_view emptyTo;       // an empty value becomes this, silently
  Prep prep = nullptr;
  After after = After::Keep;
  std::string_view line3;         // a fixed line 3 in place of the wording's
  FlagId changed = FlagId::None;  // a changed flag the repair raises
  OddRule odd = nullptr;

  constexpr KeyRule then(After a) const { KeyRule r = *this; r.after = a; return r; }
  constexpr KeyRule whenEmpty(std::string_view v) const { KeyRule r = *this; r.emptyTo = v; return r; }
  constexpr KeyRule tidy(Prep p) const { KeyRule r = *this; r.prep = p; return r; }
  constexpr KeyRule lastLine(std::string_view l) const { KeyRule r = *this; r.line3 = l; return r; }
  constexpr KeyRule raises(FlagId f) const { KeyRule r = *this; r.changed = f; return r; }
};

// A family whose key is checked by a function of its own.
constexpr KeyRule oddRule(FamilyId f, OddRule rule) {
  KeyRule r;
  r.family = f;
  r.odd = rule;
  return r;
}

// A family stored as read.
constexpr KeyRule asRead(FamilyId f) {
  KeyRule r;
  r.family = f;
  return r;
}

// A section's rows share their head, wording and area flag.
struct Area {
  std::string_view head;
  Wording wording;
  bool Settings::*flag;
  constexpr KeyRule operator()(FamilyId f, std::string_view label, Check check, std::string_view def) const {
    KeyRule r;
    r.family = f;
    r.head = head;
    r.label = label;
    r.check = check;
    r.def = def;
    r.wording = wording;
    r.area = flag;
    return r;
  }
};

// The rows of each group of sections, in reading order (one dat_rules_*.cpp each).
std::span<const KeyRule> TimerRules();
std::span<const KeyRule> AlarmSchedulerAnalogRules();
std::span<const KeyRule> RemoteRules();
std::span<const KeyRule> IdRules();
std::span<const KeyRule> UnlockAndSpecialRules();
std::span<const KeyRule> MacroRules();
std::span<const KeyRule> MessageMacroRules();
std::span<const KeyRule> CourtesyRules();
std::span<const KeyRule> DtmfMemoryRules();
std::span<const KeyRule> PortSwitchRules();
std::span<const KeyRule> VoiceRecorderRules();

// text with "{i}" and "{t}" filled in.
std::string Expand(std::string_view text, int i, int t = 1);
// Line 1 of a row's entry for key k, made in line (its old text replaced).
const std::string& Line1(const KeyRule& r, const DatKeyRead& k, std::string& line);

// Applies a row to the key just read.
void Apply(DatReaderContext& c, const KeyRule& r, DatKeyRead& k);

// An error entry of three lines, the value as it stands in line 2; the
// caller then stores the default.
void ReportError(DatReaderContext& c, const std::string& line1, Wording w, std::string_view received,
                 std::string_view newValue);

// Text helpers shared by the rules.
std::string Upper(std::string_view text);
// The same in place, for a value the rule tidies (no copy made).
void UpperInPlace(std::string& text);
std::string WithoutBlanks(std::string_view text);
std::string PadLeft(std::string_view text, std::size_t width, char with);
std::string FormatTwoDigits(std::string_view number);
std::string FormatDecimal(std::string_view number);
bool AllDigitsText(std::string_view text);

// Preps shared by the rules of several sections.
bool ToUpper(std::string& v, Settings&, int);

}  // namespace qvt::datrules
