// DAT rules for the DTMF memories (50 with the RTC option, 20 without) and
// the tone duration and pause with which the controller plays them.
#include "model/dat_rules_shapes.h"
#include "tables/dtmf_strings.h"
#include "tables/word_lists.h"

namespace qvt::datrules {
namespace {
using F = FamilyId;

// Memories above 20 exist only with the RTC option; a file saved without it
// has none, so they start out empty rather than bad.
bool NormalisedOrUnused(std::string& v, Settings&, int i) {
  bool unused = false;
  if (v.empty() && i > 20) {
    v = kNoneStored;
    unused = true;
  }
  v = NormalizeDTMFString(v);
  return unused;
}

constexpr Area kDtmf{"DTMF: ", Wording::B, &Settings::DTMFSectionChanged};
const KeyRule kRules[] = {
    kDtmf(F::DTMFMemory, "Message {i}", valid(CheckDTMFString), kNoneStored).tidy(NormalisedOrUnused),
    kDtmf(F::DTMFDur,   "DTMF Parameters: Duration", range(1, 255), "100").whenEmpty("1"),
    kDtmf(F::DTMFDelay, "DTMF Parameters: Delay",    range(1, 255), "100").whenEmpty("1"),
};

}  // namespace

std::span<const KeyRule> DtmfMemoryRules() { return kRules; }

}  // namespace qvt::datrules
