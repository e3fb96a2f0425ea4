// Reader rules of the macros, their codes, port restrictions and receiver
// macros, and of the message macros.
#include "model/dat_rules_harness.h"

namespace qvt::testing {
namespace {
using F = FamilyId;

// Joins n copies of code with single spaces. For example, Codes(3, "001") gives "001 001 001", and
// n = 0 gives "".
std::string Codes(int n, const std::string& code) {
  std::string text;
  for (int k = 0; k < n; ++k) text += (k ? " " : "") + code;
  return text;
}

// Each case changes a few keys of an otherwise valid file and lists the elements, flags, log
// entries and boxes expected after the key walk.
TEST(DatRulesMacros, FunctionsCodesPortsAndReceiverMacros) {
  // Spacing is compacted and "none" becomes "NONE STORED". A macro holds up to 15 functions and a
  // short macro up to 4; one more is refused and logged under the macro number, where short macro
  // n is number 40 + n. A too-long macro with an unknown function is logged as invalid functions.
  // Its value is shown unquoted, while a short macro's is quoted. Refused macro codes take the
  // "2580" + number default. A repaired receiver macro raises its own Changed(i) flag rather than
  // an area flag, and "07" is kept as read.
  const RuleCase cases[] = {
      {"macro texts are normalised",
       {{"Macros", "Macro(3)", "001   116"}, {"Macros", "Macro(4)", "none"}, Missing("Macros", "Macro(6)"),
        {"Macros", "Macro(7)", Codes(15, "001")}, {"Macros", "ShortMacro(3)", Codes(4, "001")}},
       {{F::Macro, 3, "001 116"}, {F::Macro, 4, "NONE STORED"}, {F::Macro, 6, "NONE STORED"},
        {F::Macro, 7, Codes(15, "001")}, {F::ShortMacro, 3, Codes(4, "001")}},
       {},
       {}},
      {"a long macro of sixteen slots",
       {{"Macros", "Macro(2)", Codes(16, "001")}},
       {{F::Macro, 2, "NONE STORED"}},
       {"MacrosSectionChanged"},
       {{"Macros: Macro Number 2: Exceeds allowed number of macro functions -- DAT item: Macro(2)",
         "Value received is " + Codes(16, "001"), "Value has been defaulted to NONE STORED"}}},
      {"an unknown function is reported once, without apostrophes for a long macro",
       {{"Macros", "Macro(5)", Codes(20, "001") + " 255"}},
       {{F::Macro, 5, "NONE STORED"}},
       {"MacrosSectionChanged"},
       {{"Macros: Macro Number 5: Contains invalid macro functions -- DAT item: Macro(5)",
         "Value received is " + Codes(20, "001") + " 255", "Value has been defaulted to NONE STORED"}}},
      {"a short macro of five slots",
       {{"Macros", "ShortMacro(1)", Codes(5, "001")}},
       {{F::ShortMacro, 1, "NONE STORED"}},
       {"MacrosSectionChanged"},
       {{"Macros: Macro Number 41 (Short Macro 1): Exceeds allowed number of macro functions -- DAT item: "
         "ShortMacro(1)",
         "Value received is " + Codes(5, "001"), "Value has been defaulted to NONE STORED"}}},
      {"an unknown function in a short macro is quoted",
       {{"Macros", "ShortMacro(2)", "001  999"}},
       {{F::ShortMacro, 2, "NONE STORED"}},
       {"MacrosSectionChanged"},
       {{"Macros: Macro Number 42 (Short Macro 2): Contains invalid macro functions -- DAT item: ShortMacro(2)",
         "Value received is '001 999'", "Value has been defaulted to NONE STORED"}}},
      {"macro codes: upper-cased; bad ones take the default code",
       {{"Macros", "MacroCode(7)", "12ab"}, {"Macros", "MacroCode(8)", "12E"}, {"Macros", "MacroCode(9)", "123456789"},
        Missing("Macros", "ShortMacroCode(50)")},
       {{F::MacroCode, 7, "12AB"}, {F::MacroCode, 8, "25808"}, {F::MacroCode, 9, "25809"},
        {F::ShortMacroCode, 50, "258090"}},
       {"MacrosSectionChanged"},
       {{"Macros: Macro Number 8: Code not valid -- DAT item: MacroCode(8)", "Value received is 12E",
         "Value has been defaulted to 25808"},
        {"Macros: Macro Number 9: Code not valid -- DAT item: MacroCode(9)", "Value received is 123456789",
         "Value has been defaulted to 25809"},
        {"Macros: Macro Number 90 (Short Macro 50): Code not valid -- DAT item: ShortMacroCode(50)",
         "Value received is ''", "Value has been defaulted to 258090"}}},
      {"port restrictions have no None",
       {{"Macros", "PortToAllow(5)", "0"}, {"Macros", "PortToAllow(6)", "21"}, {"Macros", "PortToAllow(7)", "13"}},
       {{F::PortToAllow, 5, "123"}, {F::PortToAllow, 6, "123"}, {F::PortToAllow, 7, "13"}},
       {"MacrosSectionChanged"},
       {{"Macros: Port Restrictions: Port 5 not valid -- DAT item: PortToAllow(5)", "Value received is '0'",
         "Value has been defaulted to 123"},
        {"Macros: Port Restrictions: Port 6 not valid -- DAT item: PortToAllow(6)", "Value received is '21'",
         "Value has been defaulted to 123"}}},
      {"receiver macros are marked for sending when repaired",
       {Missing("Macros", "RcvMacroInactive(3)"), {"Macros", "RcvMacroActive(1)", "91"},
        {"Macros", "RcvMacroActive(2)", "07"}},
       {{F::RcvMacroInactive, 3, "90"}, {F::RcvMacroActive, 1, "90"}, {F::RcvMacroActive, 2, "07"}},
       {"RcvMacroInactiveChanged(3)", "RcvMacroActiveChanged(1)"},
       {{"Macros: Port 1 RcvMacroActive not valid -- DAT item: RcvMacroActive(1)", "Value received is '91'",
         "Value has been defaulted to 90"}}},
  };
  // Check builds a fresh RuleRun for each case, and SCOPED_TRACE tags any failure with the case
  // name.
  for (const auto& c : cases) Check(c);
}

// Message macros are upper-cased and compacted. Above slot 40 they depend on the RTC option.
TEST(DatRulesMessageMacros, WordsLimitsAndRtc) {
  // The nine-word text is kept and the ten-word text is refused, which sets the word limit at
  // nine.
  const std::string ten = "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN";
  const std::string nine = "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE";
  // A missing slot up to 40 is logged and defaulted. Missing slots above 40 are defaulted silently
  // but still raise the area flag. Without RTC, slots above 40 are skipped entirely:
  // MessageMacro(41) stays empty, its junk value is ignored and no flag goes up, so rtc is false
  // only in the last case.
  const RuleCase cases[] = {
      {"upper-cased and compacted",
       {{"MessageMacros", "MessageMacro(3)", "good   morning"}, {"MessageMacros", "MessageMacro(4)", "none stored"},
        {"MessageMacros", "MessageMacro(6)", nine}},
       {{F::MessageMacro, 3, "GOOD MORNING"}, {F::MessageMacro, 4, "NONE STORED"}, {F::MessageMacro, 6, nine}},
       {},
       {}},
      {"ten words, DVR20, a missing one below 41",
       {{"MessageMacros", "MessageMacro(5)", ten}, {"MessageMacros", "MessageMacro(7)", "DVR20"},
        Missing("MessageMacros", "MessageMacro(8)")},
       {{F::MessageMacro, 5, "NONE STORED"}, {F::MessageMacro, 7, "NONE STORED"}, {F::MessageMacro, 8, "NONE STORED"}},
       {"MessageMacrosSectionChanged"},
       {{"Message: Number 5 not valid -- DAT item: MessageMacro(5)", "Value received is '" + ten + "'",
         "Value has been defaulted to NONE STORED"},
        {"Message: Number 7 not valid -- DAT item: MessageMacro(7)", "Value received is 'DVR20'",
         "Value has been defaulted to NONE STORED"},
        {"Message: Number 8 not valid -- DAT item: MessageMacro(8)", "Value received is ''",
         "Value has been defaulted to NONE STORED"}}},
      {"missing macros above 40 are unused",
       {Missing("MessageMacros", "MessageMacro(41)"), Missing("MessageMacros", "MessageMacro(70)")},
       {{F::MessageMacro, 41, "NONE STORED"}, {F::MessageMacro, 70, "NONE STORED"}},
       {"MessageMacrosSectionChanged"},
       {}},
      {"without RTC macros above 40 are not read",
       {{"MessageMacros", "MessageMacro(41)", "junk"}},
       {{F::MessageMacro, 40, "NONE STORED"}, {F::MessageMacro, 41, ""}},
       {},
       {},
       {},
       false},
  };
  // Each case runs through Check in its own temp file.
  for (const auto& c : cases) Check(c);
}

}  // namespace
}  // namespace qvt::testing
