// DAT rules for the remote base: radio type, Yaesu model, prefix and the
// memories (40 with the RTC option, 10 without).  Memories 11 and up may be
// left unused ("NONE"); the first ten must always be filled.
#include "model/dat_rules_shapes.h"
#include "model/validators.h"
#include "tables/choice_tables.h"
#include "tables/field_validators.h"

namespace qvt::datrules {
namespace {
using F = FamilyId;

constexpr std::string_view kNone = "NONE";
constexpr Area kSetup{"Logic Alarms/R Base: Remote Base Setup: ", Wording::B, &Settings::RemoteSectionChanged};

// The Yaesu model means something only for a Yaesu radio.
void ReadYaesuType(DatReaderContext& c, DatKeyRead& k) {
  std::string& v = k.value;
  if (c.settings.RadioType != "3") {
    v = "0";
    return;
  }
  if (FindYaesuTypeIndex(v) != -1) {
    v = FormatDecimal(v);
    return;
  }
  const std::string received = v;
  v = "1";
  ReportError(c, NotValidLine("Logic Alarms/R Base: Remote Base Setup: Yaesu Type", k.key), Wording::B, received, v);
  c.settings.RemoteSectionChanged = true;
}

std::string MemoryHead(int i) {
  return "Logic Alarms/R Base: Remote Base Memories: Memory Number " + std::to_string(i);
}

// An empty field of an optional memory means "not entered".
void UnusedWhenEmpty(DatReaderContext& c, DatKeyRead& k) {
  if (!k.value.empty() || k.i < 11) return;
  k.value = kNone;
  c.settings.RemoteSectionChanged = true;
}

void Repair(DatReaderContext& c, DatKeyRead& k, const std::string& head, std::string_view label,
            std::string_view def) {
  const std::string received = k.value;
  k.value = def;
  ReportError(c, NotValidLine(head + std::string(label), k.key), Wording::B, received, k.value);
  c.settings.RemoteSectionChanged = true;
}

// Frequency digits followed by one offset digit 1-3, at least seven in all.
void ReadFrequency(DatReaderContext& c, DatKeyRead& k) {
  std::string& v = k.value;
  v = Upper(WithoutBlanks(v));
  UnusedWhenEmpty(c, k);
  if (v != kNone && v.size() < 7) {
    const std::string received = v;
    v = PadLeft(v, 7, '0');
    c.LogWarning(JoinLines({MemoryHead(k.i) + ": Frequency less than required number of digits -- DAT item: " + k.key,
                            DatReaderContext::ReceivedLine(Wording::B, received), "Value has been padded to " + v}));
    c.settings.RemoteSectionChanged = true;
  }
  if (CheckRemoteFreq(v, k.i) != 0) Repair(c, k, MemoryHead(k.i), ": Frequency", "1465202");
  if (v == kNone) return;
  const std::string offset = v.substr(v.size() - 1);
  if (CheckIntRange(offset, 1, 3) == 0) return;
  c.LogError(JoinLines({NotValidLine(MemoryHead(k.i) + ": Offset", k.key),
                        DatReaderContext::ReceivedLine(Wording::B, offset), "Value has been defaulted to 2"}));
  v = v.substr(0, v.size() - 1) + "2";
  c.settings.RemoteSectionChanged = true;
}

void ReadCtcss(DatReaderContext& c, DatKeyRead& k) {
  UpperInPlace(k.value);
  UnusedWhenEmpty(c, k);
  // A one-digit tone code is held with its leading zero.
  if (k.value != kNone && k.value.size() < 2) k.value = PadLeft(k.value, 2, '0');
  if (CheckRemoteCTCSS(k.value, k.i) != 0) Repair(c, k, MemoryHead(k.i), ": CTCSS Code", "10");
}

void ReadCtcssMode(DatReaderContext& c, DatKeyRead& k) {
  UpperInPlace(k.value);
  UnusedWhenEmpty(c, k);
  if (CheckRemoteCTCSSMode(k.value, k.i) != 0) Repair(c, k, MemoryHead(k.i), ": CTCSS Off/En/Dec", "0");
}

// The last field of a memory; the whole memory is then looked at, because a
// partly entered one cannot be sent to the controller.
void ReadRadioMode(DatReaderContext& c, DatKeyRead& k) {
  UpperInPlace(k.value);
  UnusedWhenEmpty(c, k);
  auto head = [&k] { return "Logic Alarms/R Base: Memory Number " + std::to_string(k.i); };
  if (CheckRemoteRadioMode(k.value, k.i) != 0) Repair(c, k, head(), ": Mode", "4");

  const Settings& s = c.settings;
  const int i = k.i;
  const int entered = (s.FreqString[i] != kNone) + (s.CTCSS[i] != kNone) + (s.CTCSSMode[i] != kNone) +
                      (s.RadioMode[i] != kNone);
  if (entered == 0 || entered == 4) return;
  c.LogWarning(JoinLines({head(),
                          "Some of the parameters for the Remote Base Memory have been entered and some have not "
                          "been entered (value of 'NONE')",
                          "  FreqString = '" + s.FreqString[i] + "'", "  CTCSS = '" + s.CTCSS[i] + "'",
                          "  CTCSS Mode = '" + s.CTCSSMode[i] + "'", "  Radio Mode = '" + s.RadioMode[i] + "'",
                          "This Remote Base Memory will not be uploaded to the controller as is"}));
}

const KeyRule kRules[] = {
    kSetup(F::RadioType, "Radio Type", inTable(FindRadioTypeIndex), "2"),
    oddRule(F::YaesuType, ReadYaesuType),
    kSetup(F::RemoteBasePrefix, "Remote Base Prefix", dtmfCode(1, 5), "#6").tidy(ToUpper),
    // per memory
    oddRule(F::FreqString, ReadFrequency),
    oddRule(F::CTCSS, ReadCtcss),
    oddRule(F::CTCSSMode, ReadCtcssMode),
    oddRule(F::RadioMode, ReadRadioMode),
};

}  // namespace

std::span<const KeyRule> RemoteRules() { return kRules; }

}  // namespace qvt::datrules
