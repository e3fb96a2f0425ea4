// DAT rules for each port's switches and the two switches for all ports.
#include "model/dat_rules_shapes.h"
#include "tables/choice_tables.h"

namespace qvt::datrules {
namespace {
using F = FamilyId;

// Older files may hold 208 here; it is read as on.
bool RawOn(std::string& v, Settings&, int) {
  // Only the exact text "208" becomes "1". Returning true makes Apply raise
  // PortSwitchesSectionChanged, even though "1" then passes zeroOne.
  if (v != "208") return false;
  v = "1";
  return true;
}

constexpr Area kPort{"Port Switches: Port {i}", Wording::B, &Settings::PortSwitchesSectionChanged};
constexpr Area kAll{"Port Switches: ", Wording::B, &Settings::PortSwitchesSectionChanged};

// DisableTimeout is stored as read, with no check and no flag. For RxEnable and COSClose, an empty
// value silently takes the default rather than being logged as a repair.
const KeyRule kRules[] = {
    // per port
    kPort(F::TxEnable,         ": Transmitter Enable",                       zeroOne(), "1"),
    kPort(F::RxEnable,         ": Receiver Enable",                          zeroOne(), "1").whenEmpty("1"),
    kPort(F::FDup,             ": Repeater Mode",                            zeroOne(), "1"),
    asRead(F::DisableTimeout),
    kPort(F::SpeechOverride,   ": Timer Encode Control: ON During ID/Speech", zeroOne(), "1").tidy(RawOn),
    kPort(F::SpeechIDOverride, ": Timer Encode Control: ON During ID/Speech", zeroOne(), "1"),
    kPort(F::PLAccess,         ": Access Mode",                              inTable(AccessModeIndexFromCode), "1"),
    kPort(F::DTMFEnable,       ": DTMF Enable",                              zeroOne(), "1"),
    kPort(F::DTMFNeedPL,       ": DTMF Require Tone",                        zeroOne(), "1"),
    kPort(F::DTMFMute,         ": DTMF Mute",                                zeroOne(), "1"),
    kPort(F::DTMFCovertone,    ": DTMF Covertone",                           zeroOne(), "1"),
    kPort(F::MonMix,           ": Monitor Mix",                              zeroOne(), "1"),
    kPort(F::Kerchunk,         ": Kerchunk Filter",                          zeroOne(), "1"),
    kPort(F::CTCSSID,          ": Tone Encode Control: ON During ID/Speech", zeroOne(), "0"),
    kPort(F::CTCSSCT,          ": Tone Encode Control: Timer Starts After",  zeroOne(), "1"),
    kAll(F::PLEncodePolarity,  "Tone Encode Polarity: Port {i}",             zeroOne(), "0"),
    kAll(F::COSClose,          "DTMF Evaluate On Closure: Port {i}",         zeroOne(), "0").whenEmpty("0"),
    // all ports
    kAll(F::AllowTerminatorSpeech, "Allow Speech w/ Terminator", zeroOne(), "0"),
    kAll(F::IDStartSelect,         "ID Start Select",            zeroOne(), "0"),
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const KeyRule> PortSwitchRules() { return kRules; }

}  // namespace qvt::datrules
