// DAT rules for the macros: the 40 long and 50 short macros with their DTMF
// codes, the port restriction of each of the 90 macros, and each port's
// receiver-active and receiver-inactive macro.
#include "model/dat_rules.h"
#include "model/dat_rules_shapes.h"
#include "model/validators.h"
#include "tables/macro_text.h"
#include "tables/port_allow.h"
#include "tables/word_lists.h"

namespace qvt {

std::string DefaultMacroCode(int macroNumber) {
  return std::string(kDefaultMacroCodePrefix) + std::to_string(macroNumber);
}

namespace datrules {
namespace {
using F = FamilyId;

constexpr int kLongMacros = 40;

std::string LongHead(int i) { return "Macros: Macro Number " + std::to_string(i); }
// Short macro i is macro number 40 + i; line 1 names both.
std::string ShortHead(int i) {
  return "Macros: Macro Number " + std::to_string(i + kLongMacros) + " (Short Macro " + std::to_string(i) + ")";
}

// The head of line 1 of macro i's entries.
using Head = std::string (*)(int i);

// A macro's functions: every code must exist, and the macro must fit in its
// function slots.  A macro refused for an unknown code counts no slots, so
// one key gives one entry at most.
void CheckMacroText(DatReaderContext& c, DatKeyRead& k, Head head, int slots, Wording unknown) {
  std::string& v = k.value;
  UpperInPlace(v);
  if (v == kNoneStored) return;
  v = FormatMacroFunctions(v);
  if (CheckMacroFunctions(v) != 0) {
    const std::string received = v;
    v = kNoneStored;
    ReportError(c, head(k.i) + ": Contains invalid macro functions -- DAT item: " + k.key, unknown, received, v);
    c.settings.MacrosSectionChanged = true;
  }
  if (CountMacroFunctions(v) > slots) {
    const std::string received = v;
    v = kNoneStored;
    ReportError(c, head(k.i) + ": Exceeds allowed number of macro functions -- DAT item: " + k.key, Wording::C,
                received, v);
    c.settings.MacrosSectionChanged = true;
  }
}

void CheckMacroCode(DatReaderContext& c, DatKeyRead& k, Head head, int macroNumber, Wording w) {
  UpperInPlace(k.value);
  if (CheckDTMFCode(k.value, 1, 8) == 0) return;
  const std::string received = k.value;
  k.value = DefaultMacroCode(macroNumber);
  ReportError(c, NotValidLine(head(k.i) + ": Code", k.key), w, received, k.value);
  c.settings.MacrosSectionChanged = true;
}

void ReadMacro(DatReaderContext& c, DatKeyRead& k) { CheckMacroText(c, k, LongHead, 15, Wording::C); }
void ReadMacroCode(DatReaderContext& c, DatKeyRead& k) { CheckMacroCode(c, k, LongHead, k.i, Wording::C); }
void ReadShortMacro(DatReaderContext& c, DatKeyRead& k) { CheckMacroText(c, k, ShortHead, 4, Wording::B); }
void ReadShortMacroCode(DatReaderContext& c, DatKeyRead& k) {
  CheckMacroCode(c, k, ShortHead, k.i + kLongMacros, Wording::B);
}

// A repaired receiver macro is marked for sending, so that a changes-only
// upload puts the controller in step with the file.
void CheckReceiverMacro(DatReaderContext& c, DatKeyRead& k, FlagId changed, std::string_view name) {
  std::string& v = k.value;
  if (v.empty()) {
    v = "90";
    c.settings.flag(changed, k.i) = true;
  }
  if (CheckIntRange(v, 1, 90) == 0) return;
  const std::string received = v;
  v = "90";
  ReportError(c, NotValidLine("Macros: Port " + std::to_string(k.i) + " " + std::string(name), k.key), Wording::B,
              received, v);
  c.settings.flag(changed, k.i) = true;
}

void ReadRcvActive(DatReaderContext& c, DatKeyRead& k) {
  CheckReceiverMacro(c, k, FlagId::RcvMacroActiveChanged, "RcvMacroActive");
}
void ReadRcvInactive(DatReaderContext& c, DatKeyRead& k) {
  CheckReceiverMacro(c, k, FlagId::RcvMacroInactiveChanged, "RcvMacroInactive");
}

int MacroPortRow(std::string_view v) { return PortAllowIndexFromCode(v, 1); }

const KeyRule kRules[] = {
    oddRule(F::Macro, ReadMacro),
    oddRule(F::MacroCode, ReadMacroCode),
    oddRule(F::ShortMacro, ReadShortMacro),
    oddRule(F::ShortMacroCode, ReadShortMacroCode),
    Area{"Macros: Port Restrictions: Port {i}", Wording::B, &Settings::MacrosSectionChanged}(
        F::PortToAllow, "", inTable(MacroPortRow), "123"),
    oddRule(F::RcvMacroActive, ReadRcvActive),
    oddRule(F::RcvMacroInactive, ReadRcvInactive),
};

}  // namespace

std::span<const KeyRule> MacroRules() { return kRules; }

}  // namespace datrules
}  // namespace qvt
