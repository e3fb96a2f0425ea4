/*
 * Builds the DAT key names and the two walks over the families. The step tables of WriteSteps and
 * ReadSteps are static locals: each is built from the Each and ByIndex helpers and checked by
 * Checked on its first call, so a malformed table throws std::logic_error then. ForEachKey expands
 * each step into visit(family, i, j) calls, taking element counts from IndexCount and
 * PortsPerIndex. DatKeyName serves the strings of DatKey from a table filled once for every
 * family, so loads and saves do not rebuild them.
 */
#include "model/dat_layout.h"

#include <stdexcept>

namespace qvt {

namespace {

using F = FamilyId;

// Concatenates family lists in the order given; the reader uses it for a step whose families are
// named piece by piece rather than as one families.def range.
std::vector<FamilyId> Join(std::initializer_list<std::vector<FamilyId>> parts) {
  std::vector<FamilyId> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<FamilyId> One(FamilyId f) { return {f}; }

// Each builds steps that finish one family before starting the next; ByIndex builds steps that
// interleave their families index by index.
FamilyStep Each(FamilyId first, FamilyId last) { return {Walk::EachFamily, FamiliesFromTo(first, last)}; }
FamilyStep Each(FamilyId f) { return {Walk::EachFamily, {f}}; }
FamilyStep ByIndex(FamilyId first, FamilyId last) { return {Walk::IndexByIndex, FamiliesFromTo(first, last)}; }
FamilyStep ByIndex(std::vector<FamilyId> families) { return {Walk::IndexByIndex, std::move(families)}; }

// Elements of a family in use: (rows, columns) in the order the walk visits.
int IndexCount(const FamilyInfo& f, bool hasRtc) {
  // A list counts only its entries in use, so the RTC option can shorten it; a grid counts its
  // tones, and its ports are counted separately by PortsPerIndex.
  switch (f.shape) {
    case Shape::Scalar: return 1;
    case Shape::List: return f.inUse(hasRtc);
    case Shape::Grid: return f.size;  // courtesy tones per port
  }
  return 1;
}

// Ports per index: a courtesy tone has one key per port.
int PortsPerIndex(const FamilyInfo& f) { return f.shape == Shape::Grid ? kPorts : 1; }

// Key (index n, port) of a family as model indexes (i, j).
void Visit(const FamilyInfo& f, int n, int port, const std::function<void(const FamilyInfo&, int, int)>& visit) {
  // A grid's model indexes are (port, tone), so the walk's n becomes j; e.g. for a family with key
  // "Tone5", n 7 and port 2 give visit(f, 2, 7), whose key DatKey makes "P2Tone5(7)".
  if (f.shape == Shape::Grid)
    visit(f, port, n);
  else
    visit(f, n, 1);
}

// An IndexByIndex step takes its count and ports from its first family, so every family in it must
// match that family's shape, size and sizeWithoutRtc; otherwise the later families would be walked
// over the wrong range.
void CheckStep(const FamilyStep& step) {
  if (step.families.empty()) throw std::logic_error("empty DAT step");
  if (step.walk != Walk::IndexByIndex) return;
  const FamilyInfo& first = familyInfo(step.families.front());
  for (FamilyId id : step.families) {
    const FamilyInfo& f = familyInfo(id);
    if (f.shape != first.shape || f.size != first.size || f.sizeWithoutRtc != first.sizeWithoutRtc)
      throw std::logic_error("DAT step walks families of different ranges together: " + std::string(f.name));
  }
}

// Runs while a static table is built, so a bad table fails on the first call of WriteSteps or
// ReadSteps.
std::vector<FamilyStep> Checked(std::vector<FamilyStep> steps) {
  for (const auto& s : steps) CheckStep(s);
  return steps;
}

}  // namespace

const std::string& DatKeyName(const FamilyInfo& f, int i, int j) {
  // Every load and save names every key: the names are made once.
  static const std::vector<std::vector<std::string>> names = [] {
    std::vector<std::vector<std::string>> all;
    for (const FamilyInfo& family : families()) {
      std::vector<std::string>& keys = all.emplace_back();
      // Rows and columns follow DatKey's indexes: for a grid, rows are ports and columns are
      // tones; a list gets one row per element of its full size, whatever the RTC option.
      const int rows = family.shape == Shape::Grid ? kPorts : (family.shape == Shape::List ? family.size : 1);
      const int cols = family.shape == Shape::Grid ? family.size : 1;
      for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) keys.push_back(DatKey(family, r, c));
    }
    return all;
  }();
  // The table is looked up by f.id's number, taken as the family's position in families(); at()
  // throws for a number past the end.
  const std::vector<std::string>& keys = names.at(static_cast<std::size_t>(f.id));
  const int cols = f.shape == Shape::Grid ? f.size : 1;
  // Row-major position: for a grid of 8 tones, port 2 tone 5 is (2-1)*8+(5-1) = 12; an index
  // outside the family's range throws std::out_of_range from at().
  return keys.at(static_cast<std::size_t>((i - 1) * cols + (j - 1)));
}

std::string DatKey(const FamilyInfo& f, int i, int j) {
  switch (f.shape) {
    case Shape::Scalar:
      return std::string(f.key);
    case Shape::List:
      return std::string(f.key) + "(" + std::to_string(i) + ")";
    case Shape::Grid:
      return "P" + std::to_string(i) + std::string(f.key) + "(" + std::to_string(j) + ")";
  }
  // Reached only for a shape value that none of the cases names.
  return std::string(f.key);
}

std::vector<FamilyId> FamiliesFromTo(FamilyId first, FamilyId last) {
  // Relies on the FamilyId values running consecutively in families.def order; a reversed range
  // throws instead of giving an empty list.
  if (static_cast<int>(first) > static_cast<int>(last)) throw std::logic_error("family range out of order");
  std::vector<FamilyId> out;
  for (int k = static_cast<int>(first); k <= static_cast<int>(last); ++k) out.push_back(static_cast<FamilyId>(k));
  return out;
}

// families.def lists the families in the writer's order, so the writer's steps
// only say where a loop over an index takes several families together.
const std::vector<FamilyStep>& WriteSteps() {
  // Built and checked on the first call, then shared by every later save.
  static const std::vector<FamilyStep> steps = Checked({
      ByIndex(F::HangTime, F::TailCounter),                // per port
      ByIndex(F::P1MessageNum, F::P3MessageNum),           // per tail message slot
      Each(F::AuxTime),
      ByIndex(F::GeneralTimer, F::GeneralTimerMacro),      // per timer
      Each(F::FanTime, F::TimeoutLink),
      ByIndex(F::AlarmLowMacroNum, F::Alarm),              // per logic alarm
      ByIndex(F::DOW, F::MacroToRun),                      // per set point
      Each(F::TwentyFour, F::ClockCorrection),
      ByIndex(F::Meter, F::MeterHigh),                     // per meter
      Each(F::Vref),
      ByIndex(F::MeterAlarmType, F::MeterMacro),           // per meter alarm
      Each(F::RadioType, F::RemoteBasePrefix),
      ByIndex(F::FreqString, F::RadioMode),                // per remote base memory
      ByIndex(F::VoiceID1, F::ID3Extras),                  // per port
      Each(F::DTMFRegenPrefix, F::DTMFMuteDigitSelect),    // regenerate, autopatch, prefixes, subset
      ByIndex(F::Macro, F::MacroCode),                     // per long macro
      ByIndex(F::ShortMacro, F::ShortMacroCode),           // per short macro
      Each(F::PortToAllow, F::MessageMacro),
      ByIndex(F::RcvMacroActive, F::RcvMacroInactive),     // per port
      ByIndex(F::CourtesyDelay1, F::CourtesyTone8),        // per courtesy tone, per port
      Each(F::DTMFMemory, F::DTMFDelay),
      ByIndex(F::TxEnable, F::COSClose),                   // per port
      Each(F::AllowTerminatorSpeech, F::DVRRowsUsed),
      ByIndex(F::CurrentPortUnlock, F::NewPortUnlock),     // per port
      Each(F::Lock, F::NewTerminator),
  });
  return steps;
}

const std::vector<FamilyStep>& ReadSteps() {
  static const std::vector<FamilyStep> steps = Checked({
      ByIndex(Join({FamiliesFromTo(F::HangTime, F::IDSpeakTime), One(F::AnnounceTime), One(F::TailMessageNum),
                    One(F::TailCounter)})),
      ByIndex(F::P1MessageNum, F::P3MessageNum),
      Each(F::AuxTime),
      ByIndex(F::GeneralTimer, F::GeneralTimerMacro),
      Each(F::FanTime, F::TimeoutLink),
      ByIndex(F::AlarmLowMacroNum, F::Alarm),
      ByIndex(F::DOW, F::MacroToRun),
      Each(F::TwentyFour, F::ClockCorrection),
      ByIndex(F::Meter, F::MeterHigh),
      Each(F::Vref),
      ByIndex(F::MeterAlarmType, F::MeterMacro),
      Each(F::RadioType, F::RemoteBasePrefix),
      ByIndex(F::FreqString, F::RadioMode),
      ByIndex(F::VoiceID1, F::ID3Extras),
      ByIndex(F::CurrentPortUnlock, F::NewPortUnlock),
      Each(F::Lock, F::NewTerminator),
      Each(F::DTMFRegenPrefix, F::DTMFMuteDigitSelect),
      ByIndex(F::Macro, F::MacroCode),
      ByIndex(F::ShortMacro, F::ShortMacroCode),
      Each(F::PortToAllow),
      ByIndex(F::RcvMacroActive, F::RcvMacroInactive),
      Each(F::MessageMacro),
      ByIndex(F::CourtesyDelay1, F::CourtesyTone8),
      Each(F::DTMFMemory, F::DTMFDelay),
      ByIndex(F::TxEnable, F::COSClose),
      Each(F::AllowTerminatorSpeech, F::IDStartSelect),
      Each(F::DVRSeconds, F::DVRRowsUsed),
  });
  return steps;
}

// EachFamily gives A(1), A(2), B(1), B(2); IndexByIndex gives A(1), B(1), A(2), B(2), with the
// family loop innermost, inside the port loop.
void ForEachKey(const std::vector<FamilyStep>& steps, bool hasRtc,
                const std::function<void(const FamilyInfo&, int, int)>& visit) {
  for (const auto& step : steps) {
    if (step.walk == Walk::EachFamily) {
      for (FamilyId id : step.families) {
        const FamilyInfo& f = familyInfo(id);
        for (int n = 1, count = IndexCount(f, hasRtc), ports = PortsPerIndex(f); n <= count; ++n)
          for (int port = 1; port <= ports; ++port) Visit(f, n, port, visit);
      }
    } else {
      const FamilyInfo& first = familyInfo(step.families.front());
      // Count and ports come from the first family alone; CheckStep has made sure every family in
      // the step shares them.
      for (int n = 1, count = IndexCount(first, hasRtc), ports = PortsPerIndex(first); n <= count; ++n)
        for (int port = 1; port <= ports; ++port)
          for (FamilyId id : step.families) Visit(familyInfo(id), n, port, visit);
    }
  }
}

}  // namespace qvt
