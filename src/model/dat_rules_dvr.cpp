// DAT rules for the voice recorder tables: numbers taken from the controller's
// memory that no window edits and a complete upload sends back.  Each is a
// byte there (the rows used two bytes), so a value is a decimal number of
// that size, sent without leading zeros; a missing one is 0.
#include "model/dat_rules_shapes.h"

namespace qvt::datrules {
namespace {
using F = FamilyId;

// No window edits them: a repair raises no area flag.
constexpr Area kDvr{"DVR: ", Wording::B, nullptr};
const KeyRule kRules[] = {
    kDvr(F::DVRSeconds,  "Seconds {i}",   range(0, 255),       "0").whenEmpty("0").then(After::Decimal),
    kDvr(F::DVRTracks,   "Tracks {i}",    range(0, 255),       "0").whenEmpty("0").then(After::Decimal),
    kDvr(F::DVRRowsUsed, "Rows Used {i}", longRange(0, 65535), "0").whenEmpty("0").then(After::Decimal),
};

}  // namespace

std::span<const KeyRule> VoiceRecorderRules() { return kRules; }

}  // namespace qvt::datrules
