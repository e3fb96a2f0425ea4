// DAT rules for each port's identification: voice and CW IDs, CW speed and
// tones, speech enable, and the extras a voice ID adds.
#include "model/dat_rules_shapes.h"
#include "model/validators.h"
#include "tables/cw_table.h"
#include "tables/word_lists.h"

namespace qvt::datrules {
namespace {
using F = FamilyId;

bool UpperCompact(std::string& v, Settings&, int) {
  v = CompactSpaces(Upper(v));
  return false;
}

// A CW ID keeps its case: only its blanks are tidied.
bool Compact(std::string& v, Settings&, int) {
  v = CompactSpaces(v);
  return false;
}

// The second CW tone may be switched off with 0.
int CheckCwTone2(std::string_view v) {
  return CheckIntRange(v, 200, 3500) == 0 || CheckIntRange(v, 0, 0) == 0 ? 0 : 8;
}

constexpr Area kId{"IDs: Port {i}", Wording::B, &Settings::IDSectionChanged};
constexpr Area kExtras{"IDs: Port {i}", Wording::B, &Settings::IDExtrasSectionChanged};
constexpr std::string_view kVoice = "V X EIGHT SIX THREE";
constexpr std::string_view kCw = "V X 8 6 3";

const KeyRule kRules[] = {
    // per port
    kId(F::VoiceID1,       ": Voice ID 1",   valid(CheckVoiceId),   kVoice).tidy(UpperCompact),
    kId(F::VoiceID2,       ": Voice ID 2",   valid(CheckVoiceId),   kVoice).tidy(UpperCompact),
    kId(F::VoiceID3,       ": Voice ID 3",   valid(CheckVoiceId),   kVoice).tidy(UpperCompact),
    kId(F::CWID1,          ": CW ID 1",      valid(CheckCwId),      kCw).tidy(Compact),
    kId(F::CWID2,          ": CW ID 2",      valid(CheckCwId),      kCw).tidy(Compact),
    kId(F::CWSpeed,        ": CW Speed",     range(5, 50),          "20"),
    kId(F::CWTone1,        ": CW Tone 1",    range(200, 3500),      "500"),
    kId(F::CWTone2,        ": CW Tone 2",    valid(CheckCwTone2),   "500"),
    kId(F::SpeechEnable,   ": Speech IDs",   zeroOne(),             "1"),
    kExtras(F::ID1Extras,  ": ID Extras ID1", inTable(IdExtrasIndexFromCode), "0"),
    kExtras(F::ID2Extras,  ": ID Extras ID2", inTable(IdExtrasIndexFromCode), "0"),
    kExtras(F::ID3Extras,  ": ID Extras ID3", inTable(IdExtrasIndexFromCode), "0"),
};

}  // namespace

std::span<const KeyRule> IdRules() { return kRules; }

}  // namespace qvt::datrules
