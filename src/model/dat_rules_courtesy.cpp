// DAT rules for the courtesy tones: ten tones per port, each of four segments
// with a delay, a duration and two tone frequencies.
#include "model/dat_rules_shapes.h"

namespace qvt::datrules {
namespace {
using F = FamilyId;
using enum After;

constexpr Area kTone{"Courtesy Tones: Port {i}: Courtesy Tone {t}", Wording::B, &Settings::CourtesySectionChanged};
constexpr std::string_view kQuotedZero = "Value has been defaulted to '0'";

// Read in this order for each port of each tone.
const KeyRule kRules[] = {
    kTone(F::CourtesyDelay1, ": Segment 1: Delay to This Segment", range(0, 10000), "250").then(Decimal),
    kTone(F::CourtesyDelay2, ": Segment 2: Delay to This Segment", range(0, 10000), "250").then(Decimal),
    kTone(F::CourtesyDelay3, ": Segment 3: Delay to This Segment", range(0, 10000), "250").then(Decimal),
    kTone(F::CourtesyDelay4, ": Segment 4: Delay to This Segment", range(0, 10000), "250").then(Decimal),
    kTone(F::CourtesyDur1,   ": Segment 1: Duration",              range(0, 10000), "250").then(Decimal),
    kTone(F::CourtesyDur2,   ": Segment 2: Duration",              range(0, 10000), "250").then(Decimal),
    kTone(F::CourtesyDur3,   ": Segment 3: Duration",              range(0, 10000), "250").then(Decimal),
    kTone(F::CourtesyDur4,   ": Segment 4: Duration",              range(0, 10000), "250").then(Decimal),
    kTone(F::CourtesyTone1,  ": Segment 1: Tone 1",                range(0, 3500),  "0").then(Decimal),
    kTone(F::CourtesyTone2,  ": Segment 1: Tone 2",                range(0, 3500),  "0").then(Decimal),
    kTone(F::CourtesyTone3,  ": Segment 2: Tone 1",                range(0, 3500),  "0").then(Decimal),
    kTone(F::CourtesyTone4,  ": Segment 2: Tone 2",                range(0, 3500),  "0").then(Decimal),
    kTone(F::CourtesyTone5,  ": Segment 3: Tone 1",                range(0, 3500),  "0").then(Decimal).lastLine(kQuotedZero),
    kTone(F::CourtesyTone6,  ": Segment 3: Tone 2",                range(0, 3500),  "0").then(Decimal).lastLine(kQuotedZero),
    kTone(F::CourtesyTone7,  ": Segment 4: Tone 1",                range(0, 3500),  "0").then(Decimal).lastLine(kQuotedZero),
    kTone(F::CourtesyTone8,  ": Segment 4: Tone 2",                range(0, 3500),  "0").then(Decimal).lastLine(kQuotedZero),
};

}  // namespace

// The span points into static storage, so the rule lambdas that Build() in dat_rules.cpp makes,
// which hold a reference to each row, stay valid for the whole program.
std::span<const KeyRule> CourtesyRules() { return kRules; }

}  // namespace qvt::datrules
