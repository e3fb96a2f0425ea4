// DAT rules for the port timers with the tail-message keys read beside them,
// the tail message macros, the aux audio and general timers and the fan,
// transmit-delay and time-out-link keys.
#include "model/dat_rules_shapes.h"
#include "tables/choice_tables.h"
#include "tables/field_validators.h"

namespace qvt::datrules {
namespace {
using F = FamilyId;
using enum After;

// The speech timer may not outlast the pending ID timer, which has just been
// read (and repaired if need be) for the same port, so the default follows it.
void ReadIdSpeakTime(DatReaderContext& c, DatKeyRead& k) {
  const std::string& pid = c.settings.PIDTime[k.i];
  if (CheckIDSpeakTimer(k.value, pid) == 0) return;
  const std::string received = k.value;
  k.value = std::to_string(std::stol(FormatDecimal(pid)) * 60);
  c.LogError(JoinLines({NotValidLine("Timers: Port " + std::to_string(k.i) + ": Pending ID Speech Timer", k.key),
                        DatReaderContext::ReceivedLine(Wording::A, received),
                        "Defaulted to value of Pending ID Timer (in SECONDS) = " + k.value}));
  c.settings.TimersSectionChanged = true;
}

constexpr Area kPortTimer{"Timers: Port {i}", Wording::A, &Settings::TimersSectionChanged};
constexpr Area kPortTail{"Port Switches: Port {i}", Wording::B, &Settings::PortSwitchesSectionChanged};
constexpr Area kSlot{"Port Switches: ", Wording::B, &Settings::PortSwitchesSectionChanged};
constexpr Area kPublic{"Timers: public: ", Wording::A, &Settings::TimersSectionChanged};

const KeyRule kRules[] = {
    // per port
    kPortTimer(F::HangTime,        ": Hang Timer",             range(0, 255),   "50"),
    kPortTimer(F::TimeOut,         ": Timeout Timer",          range(0, 32767), "180"),
    kPortTimer(F::TOTReset,        ": TOT Reset Point",        range(0, 4),     "0"),
    kPortTimer(F::IIDTime,         ": Initial ID Timer",       range(0, 255),   "10"),
    kPortTimer(F::PIDTime,         ": Pending ID Timer",       range(0, 255),   "10"),
    kPortTimer(F::InActiveTime,    ": Inactivity Timer",       range(0, 255),   "20"),
    kPortTimer(F::InActivityMacro, ": Inactivity Timer Macro", range(1, 90),    "90").then(TwoDigits),
    kPortTimer(F::DTMFTime,        ": DTMF Mute Timer",        range(0, 99),    "7"),
    kPortTimer(F::CTCSSTime,       ": Encode Timer",           range(0, 255),   "50"),
    kPortTimer(F::KerchunkTime,    ": Kerchunk Timer",         range(0, 32000), "1000"),
    oddRule(F::IDSpeakTime, ReadIdSpeakTime),
    kPortTimer(F::AnnounceTime,    ": TailMessage Timer",      range(0, 3600),  "0"),
    kPortTail(F::TailMessageNum,   ": Tail Message: Msg Nbr",  inTable(FindTailMessageIndex), "0"),
    kPortTail(F::TailCounter,      ": Tail Message: Tail Counter:", range(0, 254), "0"),
    // per tail message slot, ports 1-3
    kSlot(F::P1MessageNum, "Port 1: Tail Message: Msg Nbr: {i}: Macro To Use", range(1, 90), "90").then(TwoDigits),
    kSlot(F::P2MessageNum, "Port 2: Tail Message: Msg Nbr: {i}: Macro To Use", range(1, 90), "90").then(TwoDigits),
    kSlot(F::P3MessageNum, "Port 3: Tail Message: Msg Nbr: {i}: Macro To Use", range(1, 90), "90").then(TwoDigits),
    // per timer
    kPublic(F::AuxTime, "Aux Audio Timers {i}", range(0, 32767), "50").then(Decimal).lastLine("Defaulted to '50"),
    kPublic(F::GeneralTimer,      "General Timers: Timer {i}",        range(0, 32767), "0"),
    kPublic(F::GeneralTimerMacro, "General Timers {i}: Macro To Use", range(1, 90),    "90").then(TwoDigits),
    // single keys
    kPublic(F::FanTime,     "Fan",                                           range(0, 255),   "1"),
    kPublic(F::FanSelect,   "Fan: All Xmt Activity",                         zeroOne(),       "0"),
    kPublic(F::XmtDelay,    "Speech/CW Delay Before Transmit",               range(0, 32767), "1000"),
    kPublic(F::TimeoutLink, "Timeout Timer Control: Enable Linking Control", zeroOne(),       "0"),
};

}  // namespace

std::span<const KeyRule> TimerRules() { return kRules; }

}  // namespace qvt::datrules
