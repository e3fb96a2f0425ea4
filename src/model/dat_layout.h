// Where each settings value lives in a DAT file: the key a family element is
// written under, and the two walks over the families, one in the order the
// writer puts keys into a file and one in the order the reader checks them.
// Both walks are short tables of steps that name families of families.def;
// the keys themselves come from the family table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/settings.h"

namespace qvt {

// The [Version] section, held by control values rather than by families.
inline constexpr std::string_view kVersionSection = "Version";

// The DAT key of element (i, j) of a family: "FanTime", "HangTime(2)", and for
// a courtesy grid (port i, tone j) "P2Tone5(7)".
std::string DatKey(const FamilyInfo& f, int i = 1, int j = 1);
// The same for an element in the family's range, made once for all.
const std::string& DatKeyName(const FamilyInfo& f, int i = 1, int j = 1);

// How a step walks its families.
enum class Walk {
  EachFamily,   // every element of the first family, then of the next
  IndexByIndex  // index 1 of every family, then index 2, ... (for a courtesy
                // grid: tone 1 for ports 1-3, then tone 2, ...); the
                // families of such a step share their index range
};

struct FamilyStep {
  Walk walk;
  std::vector<FamilyId> families;
};

// The families from first to last inclusive, in families.def order.
std::vector<FamilyId> FamiliesFromTo(FamilyId first, FamilyId last);

// The writer's order (after [Version]); a new file gets its sections and keys
// in this order.
const std::vector<FamilyStep>& WriteSteps();
// The reader's order.  It differs from the writer's: the announce timer comes
// before the tail message keys, the unlock codes before the DTMF regenerate
// keys, the receiver macros before the message macros, and the voice recorder
// tables come last.
const std::vector<FamilyStep>& ReadSteps();

// Calls visit(family, i, j) for every key of the steps in order; only the
// entries in use for the RTC option are visited.
void ForEachKey(const std::vector<FamilyStep>& steps, bool hasRtc,
                const std::function<void(const FamilyInfo&, int i, int j)>& visit);

}  // namespace qvt
