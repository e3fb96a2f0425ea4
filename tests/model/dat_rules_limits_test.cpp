// Every number range and code length the reader checks, at its edges: the
// lowest and highest values are kept as read, one below and one above are
// not.  The bounds are written here from the description of the DAT file's
// keys, not taken from the rule tables, so a bound moved by one in the rules
// is caught.
#include <gtest/gtest.h>

#include "model/dat_rules_harness.h"

namespace qvt::testing {
namespace {

struct Limit {
  std::string section;
  std::string key;
  FamilyId family;
  int i;
  int j;
  std::string below, low, high, above;  // the four values tried
  std::size_t boxesWhenRefused = 0;     // the unlock codes say why in a box
  std::vector<Put> also = {};           // other keys the check depends on
};

std::string Dec(long n) { return std::to_string(n); }
std::string TwoDig(long n) { return n >= 0 && n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// A number range lo..hi held as decimal digits (or with two digits at least).
Limit Range(std::string section, std::string key, FamilyId f, int i, long lo, long hi, bool twoDigits = false) {
  auto text = [&](long n) { return twoDigits ? TwoDig(n) : Dec(n); };
  return {std::move(section), std::move(key), f, i, 1, text(lo - 1), text(lo), text(hi), text(hi + 1)};
}
Limit Grid(std::string key, FamilyId f, int port, int tone, long lo, long hi) {
  Limit l = Range("Courtesy", std::move(key), f, port, lo, hi);
  l.j = tone;
  return l;
}
// A DTMF code of lo..hi symbols.
Limit Code(std::string section, std::string key, FamilyId f, int i, std::size_t lo, std::size_t hi,
           std::size_t boxes = 0) {
  return {std::move(section), std::move(key), f,  i, 1, std::string(lo - 1, '1'), std::string(lo, '1'),
          std::string(hi, '1'), std::string(hi + 1, '1'), boxes};
}

using F = FamilyId;

const std::vector<Limit>& Limits() {
  static const std::vector<Limit> limits = [] {
    std::vector<Limit> l = {
        // Timer and port-timing keys.
        Range("Timers", "HangTime(1)", F::HangTime, 1, 0, 255),
        Range("Timers", "TimeOut(2)", F::TimeOut, 2, 0, 32767),
        Range("Timers", "TOTReset(3)", F::TOTReset, 3, 0, 4),
        Range("Timers", "IIDTime(1)", F::IIDTime, 1, 0, 255),
        Range("Timers", "PIDTime(2)", F::PIDTime, 2, 0, 255),
        Range("Timers", "InActiveTime(3)", F::InActiveTime, 3, 0, 255),
        Range("Timers", "InActivityMacro(1)", F::InActivityMacro, 1, 1, 90, true),
        Range("Timers", "DTMFTime(2)", F::DTMFTime, 2, 0, 99),
        Range("Timers", "CTCSSTime(3)", F::CTCSSTime, 3, 0, 255),
        Range("Timers", "KerchunkTime(1)", F::KerchunkTime, 1, 0, 32000),
        Range("Timers", "AnnounceTime(2)", F::AnnounceTime, 2, 0, 3600),
        Range("PortSwitches", "TailCounter(3)", F::TailCounter, 3, 0, 254),
        Range("PortSwitches", "P1MessageNum(1)", F::P1MessageNum, 1, 1, 90, true),
        Range("PortSwitches", "P2MessageNum(2)", F::P2MessageNum, 2, 1, 90, true),
        Range("PortSwitches", "P3MessageNum(3)", F::P3MessageNum, 3, 1, 90, true),
        Range("Timers", "AuxTime(2)", F::AuxTime, 2, 0, 32767),
        Range("Alarms", "GeneralTimer(3)", F::GeneralTimer, 3, 0, 32767),
        Range("Alarms", "GeneralTimerMacro(1)", F::GeneralTimerMacro, 1, 1, 90, true),
        Range("Timers", "FanTime", F::FanTime, 1, 0, 255),
        Range("Timers", "XmtDelay", F::XmtDelay, 1, 0, 32767),
        // Alarm, scheduler and analog keys.
        Range("Alarms", "AlarmLowMacroNum(1)", F::AlarmLowMacroNum, 1, 1, 90, true),
        Range("Alarms", "AlarmHighMacroNum(5)", F::AlarmHighMacroNum, 5, 1, 90, true),
        Range("Scheduler", "Minutes(1)", F::Minutes, 1, 0, 59, true),
        Range("Scheduler", "MacroToRun(20)", F::MacroToRun, 20, 1, 90, true),
        Range("Scheduler", "ClockCorrection", F::ClockCorrection, 1, 0, 59),
        Range("Analog", "RealLow(1)", F::RealLow, 1, 0, 32767),
        Range("Analog", "MeterLow(2)", F::MeterLow, 2, 0, 32767),
        Range("Analog", "RealHigh(7)", F::RealHigh, 7, 0, 32767),
        Range("Analog", "MeterHigh(8)", F::MeterHigh, 8, 0, 32767),
        Range("Analog", "Vref", F::Vref, 1, 0, 520),
        Range("Analog", "MeterNum(3)", F::MeterNum, 3, 1, 8),
        Range("Analog", "MeterMacro(4)", F::MeterMacro, 4, 1, 90, true),
        {"Analog", "MeterSetPoint(5)", F::MeterSetPoint, 5, 1, "A35001", "A35000", "35000", "35001"},
        // Identification keys.
        Range("ID", "CWSpeed(1)", F::CWSpeed, 1, 5, 50),
        Range("ID", "CWTone1(2)", F::CWTone1, 2, 200, 3500),
        Range("ID", "CWTone2(3)", F::CWTone2, 3, 200, 3500),
        {"ID", "CWTone2(2)", F::CWTone2, 2, 1, "-1", "0", "0", "1"},
        // Unlock and special-code keys.
        Code("Unlock", "CurrentPortUnlock(1)", F::CurrentPortUnlock, 1, 1, 8, 1),
        Code("Unlock", "Lock", F::Lock, 1, 1, 4, 1),
        Code("Unlock", "Terminator", F::Terminator, 1, 1, 1, 1),
        Code("Unlock", "DTMFRegenPrefix", F::DTMFRegenPrefix, 1, 1, 6),
        Range("Unlock", "DTMFSpeech", F::DTMFSpeech, 1, 0, 90, true),
        Code("Autopatch", "APPrefix", F::APPrefix, 1, 1, 8),
        Code("Autopatch", "AnswerCode", F::AnswerCode, 1, 1, 15),
        Range("Autopatch", "RingNumber", F::RingNumber, 1, 1, 8),
        Range("Autopatch", "APTimeOut", F::APTimeOut, 1, 1, 32767),
        Code("PadTest", "DTMFTestPrefix", F::DTMFTestPrefix, 1, 1, 5),
        Code("PreAccess", "PreAccessPrefix", F::PreAccessPrefix, 1, 1, 3),
        Code("PreProgram", "PreProgramPrefix", F::PreProgramPrefix, 1, 1, 4),
        Range("DTMFMuteDigitSelect", "DTMFMuteDigitSelect", F::DTMFMuteDigitSelect, 1, 1, 2),
        Code("Remote", "RemoteBasePrefix", F::RemoteBasePrefix, 1, 1, 5),
        // Remote base memory fields (memories 1-10 must be filled).
        Range("Remote", "CTCSS(1)", F::CTCSS, 1, 0, 49, true),
        Range("Remote", "CTCSSMode(2)", F::CTCSSMode, 2, 0, 2),
        Range("Remote", "RadioMode(3)", F::RadioMode, 3, 1, 5),
        // The frequency's last digit is the offset, 1-3.
        {"Remote", "FreqString(4)", F::FreqString, 4, 1, "1465200", "1465201", "1465203", "1465204"},
        // The macro subset: first and last macro, 1-90 each, two digits each.
        {"MacroSubset", "MacroSubset", F::MacroSubset, 1, 1, "0090", "0190", "9090", "9091"},
        // Macro keys.
        Code("Macros", "MacroCode(1)", F::MacroCode, 1, 1, 8),
        Code("Macros", "ShortMacroCode(50)", F::ShortMacroCode, 50, 1, 8),
        Range("Macros", "RcvMacroActive(1)", F::RcvMacroActive, 1, 1, 90),
        Range("Macros", "RcvMacroInactive(3)", F::RcvMacroInactive, 3, 1, 90),
        // DTMF memory keys.
        Range("DTMF", "DTMFDur", F::DTMFDur, 1, 1, 255),
        Range("DTMF", "DTMFDelay", F::DTMFDelay, 1, 1, 255),
        // Autodial numbers and toll entries: an empty one is a free slot.
        {"Autopatch", "AutoDial(5)", F::AutoDial, 5, 1, "1 2", "1", std::string(32, '1'), std::string(33, '1')},
        {"Autopatch", "TollRestrict(6)", F::TollRestrict, 6, 1, "1-2", "#", std::string(32, '9'),
         std::string(33, '9')},
        // Voice recorder tables: bytes, the rows used two bytes.
        Range("DVR", "DVRSeconds(1)", F::DVRSeconds, 1, 0, 255),
        Range("DVR", "DVRTracks(20)", F::DVRTracks, 20, 0, 255),
        Range("DVR", "DVRRowsUsed(7)", F::DVRRowsUsed, 7, 0, 65535),
    };
    // The pending ID speech time is bounded by 15300 alone while its port's
    // pending ID timer is 0.
    Limit speech = Range("Timers", "IDSpeakTime(1)", F::IDSpeakTime, 1, 0, 15300);
    speech.also = {{"Timers", "PIDTime(1)", "0"}};
    l.push_back(speech);
    // Every courtesy family, on one port and tone each.
    const std::pair<const char*, F> delays[] = {{"Delay1", F::CourtesyDelay1}, {"Delay2", F::CourtesyDelay2},
                                                {"Delay3", F::CourtesyDelay3}, {"Delay4", F::CourtesyDelay4},
                                                {"Dur1", F::CourtesyDur1},     {"Dur2", F::CourtesyDur2},
                                                {"Dur3", F::CourtesyDur3},     {"Dur4", F::CourtesyDur4}};
    const std::pair<const char*, F> tones[] = {{"Tone1", F::CourtesyTone1}, {"Tone2", F::CourtesyTone2},
                                               {"Tone3", F::CourtesyTone3}, {"Tone4", F::CourtesyTone4},
                                               {"Tone5", F::CourtesyTone5}, {"Tone6", F::CourtesyTone6},
                                               {"Tone7", F::CourtesyTone7}, {"Tone8", F::CourtesyTone8}};
    int n = 0;
    for (const auto& [name, f] : delays) {
      const int port = n % 3 + 1, tone = n % 10 + 1;
      l.push_back(Grid("P" + Dec(port) + name + "(" + Dec(tone) + ")", f, port, tone, 0, 10000));
      ++n;
    }
    for (const auto& [name, f] : tones) {
      const int port = n % 3 + 1, tone = n % 10 + 1;
      l.push_back(Grid("P" + Dec(port) + name + "(" + Dec(tone) + ")", f, port, tone, 0, 3500));
      ++n;
    }
    return l;
  }();
  return limits;
}

bool EntryNames(const std::vector<Entry>& entries, const std::string& key) {
  for (const Entry& e : entries)
    for (const std::string& line : e)
      if (line.ends_with("DAT item: " + key)) return true;
  return false;
}

TEST(DatRuleLimits, EveryRangeAndCodeLengthHoldsAtItsEdges) {
  for (const Limit& l : Limits()) {
    for (const std::string* value : {&l.low, &l.high}) {
      std::vector<Put> file = l.also;
      file.push_back({l.section, l.key, *value});
      RuleRun run(file, true);
      EXPECT_EQ(run.settings.value(l.family, l.i, l.j), *value) << l.key << " = '" << *value << "' is in range";
      EXPECT_FALSE(EntryNames(run.entries, l.key)) << l.key << " = '" << *value << "'";
    }
    for (const std::string* value : {&l.below, &l.above}) {
      std::vector<Put> file = l.also;
      file.push_back({l.section, l.key, *value});
      RuleRun run(file, true, l.boxesWhenRefused);
      EXPECT_NE(run.settings.value(l.family, l.i, l.j), *value) << l.key << " = '" << *value << "' is out of range";
      EXPECT_EQ(run.dialogs.messageBoxes().size(), l.boxesWhenRefused) << l.key << " = '" << *value << "'";
    }
  }
}

}  // namespace
}  // namespace qvt::testing
