// DAT rules for the spoken message macros (70 with the RTC option, 40
// without).
#include "model/dat_rules_shapes.h"
#include "tables/word_lists.h"

namespace qvt::datrules {
namespace {
using F = FamilyId;

// A file saved without the RTC option holds no macros above 40: they start
// out empty rather than bad.
bool UpperCompactOrUnused(std::string& v, Settings&, int i) {
  v = CompactSpaces(Upper(v));
  if (!v.empty() || i <= 40) return false;
  v = kNoneStored;
  return true;
}

const KeyRule kRules[] = {
    Area{"Message: Number {i}", Wording::B, &Settings::MessageMacrosSectionChanged}(
        F::MessageMacro, "", valid(CheckMessageMacro), kNoneStored).tidy(UpperCompactOrUnused),
};

}  // namespace

std::span<const KeyRule> MessageMacroRules() { return kRules; }

}  // namespace qvt::datrules
