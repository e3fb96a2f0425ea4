/*
 * Builds the family and flag tables from families.def and flags.def, and maps each FamilyId or
 * FlagId to its member of Settings. FamilyId, FlagId, these tables and the Settings members all
 * come from the same .def files in the same order, so the index of an id is the index of its table
 * entry. value() and flag() switch on the id to reach the member, and pick() then selects the
 * element by shape. changedFlagFor() reads a family's table entry to find which flag element
 * covers a value, and ClearSettings() uses the clr column to decide what a reset empties.
 */
#include "model/settings.h"

#include <stdexcept>

namespace qvt {

namespace {
namespace at {
// Lets the at column of families.def name Same or Whole; the lambda evaluates that column with
// these names in scope, so a plain element number works too.
inline constexpr int Same = kFlagAtSame;
inline constexpr int Whole = kFlagAtWhole;
}  // namespace at

// Only a clr column spelled exactly Keep survives a reset; any other text is cleared.
constexpr bool keep(std::string_view clr) { return clr == "Keep"; }

// A nortc of 0 means "same as size": the family has as many entries in use without the RTC option
// as with it.
const std::array<FamilyInfo, kFamilyCount> kFamilies = {{
#define QVT_FAMILY(name, key, section, shape, size, nortc, flag, at_, clr)                              \
  FamilyInfo{FamilyId::name, #name, key,     section,       Shape::shape, size, (nortc) ? (nortc) : (size), \
             FlagId::flag,   [] { using namespace at; return at_; }(), keep(#clr)},
#include "model/families.def"
#undef QVT_FAMILY
}};

const std::array<FlagInfo, kFlagCount> kFlags = {{
#define QVT_FLAG(name, shape, size, clr) FlagInfo{FlagId::name, #name, Shape::shape, size, keep(#clr)},
#include "model/flags.def"
#undef QVT_FLAG
}};

// Overload resolution picks the list or grid form for Array1 and Array2 members; a scalar ignores
// both indexes.
template <class T>
T& pick(T& v, int, int) { return v; }
template <class T>
T& pick(Array1<T>& v, int i, int) { return v[i]; }
template <class T>
T& pick(Array2<T>& v, int i, int j) { return v(i, j); }

template <class T>
void reset(T& v, const T& to) { v = to; }
template <class T>
void reset(Array1<T>& v, const T& to) { v.fill(to); }
template <class T>
void reset(Array2<T>& v, const T& to) { v.fill(to); }
}  // namespace

const std::array<FamilyInfo, kFamilyCount>& families() { return kFamilies; }
const std::array<FlagInfo, kFlagCount>& flags() { return kFlags; }
// at() throws std::out_of_range for an id past the table; FlagId::None equals kFlagCount, so it
// throws here.
const FamilyInfo& familyInfo(FamilyId id) { return kFamilies.at(static_cast<std::size_t>(id)); }
const FlagInfo& flagInfo(FlagId id) { return kFlags.at(static_cast<std::size_t>(id)); }

const FamilyInfo* findFamily(std::string_view name) {
  for (const auto& f : kFamilies)
    if (f.name == name) return &f;
  return nullptr;
}

Settings::Settings() = default;

std::string& Settings::value(FamilyId id, int i, int j) {
  switch (id) {
#define QVT_FAMILY(name, key, section, shape, size, nortc, flag, at, clr) \
  case FamilyId::name:                                                    \
    return pick(name, i, j);
#include "model/families.def"
#undef QVT_FAMILY
  }
  // Reached only for a FamilyId value that names no family.
  throw std::invalid_argument("unknown settings family");
}

const std::string& Settings::value(FamilyId id, int i, int j) const {
  // Shares the switch with the non-const overload and hands the element back as const.
  return const_cast<Settings*>(this)->value(id, i, j);
}

bool& Settings::flag(FlagId id, int i, int j) {
  switch (id) {
#define QVT_FLAG(name, shape, size, clr) \
  case FlagId::name:                     \
    return pick(name, i, j);
#include "model/flags.def"
#undef QVT_FLAG
    // None names no member, so it falls through to the throw.
    case FlagId::None:
      break;
  }
  throw std::invalid_argument("no such changed flag");
}

bool Settings::flag(FlagId id, int i, int j) const { return const_cast<Settings*>(this)->flag(id, i, j); }

bool* Settings::changedFlagFor(FamilyId id, int i, int j) {
  const FamilyInfo& f = familyInfo(id);
  if (f.flag == FlagId::None) return nullptr;
  if (f.flagAt == kFlagAtWhole) return &flag(f.flag);
  if (f.flagAt == kFlagAtSame) return &flag(f.flag, i, j);
  // Any other flagAt is a fixed list element: flagAt 3 gives flag(f.flag, 3, 1), whatever i and j
  // are.
  return &flag(f.flag, f.flagAt);
}

std::array<int*, 11> Settings::editStates() {
  return {&TimersEditState,        &CourtesyEditState,  &MacrosEditState,       &AnalogEditState,
          &IDEditState,            &MessageMacrosEditState, &SchedulerEditState, &DTMFEditState,
          &AlarmsRemoteEditState,  &SpecialCodesEditState,  &PortSwitchesEditState};
}

bool Settings::anyEditPending() const {
  for (int* e : const_cast<Settings*>(this)->editStates())
    if (*e != -1) return true;
  return false;
}

void ClearSettings(Settings& s) {
  for (int* e : s.editStates()) *e = -1;

#define QVT_FAMILY(name, key, section, shape, size, nortc, flag, at, clr) \
  if (!keep(#clr)) reset(s.name, std::string{});
#include "model/families.def"
#undef QVT_FAMILY
  // The decoder texts are always emptied; they are in neither .def file.
  for (auto* a : {&s.VoiceID1WordCount, &s.VoiceID2WordCount, &s.VoiceID3WordCount, &s.CWID1Length, &s.CWID2Length})
    a->fill("");

#define QVT_FLAG(name, shape, size, clr) \
  if (!keep(#clr)) reset(s.name, false);
#include "model/flags.def"
#undef QVT_FLAG

  // Only these control values are reset; DatFile, the link settings and the rest keep their
  // values.
  s.FirmwareVersion.clear();
  s.FileLoaded = false;
  s.DataSaved = true;
  s.DTMFMuteSectionChanged = false;
  s.PortUnlockInDoubt.fill(false);
  s.LockInDoubt = s.TerminatorInDoubt = false;
}

}  // namespace qvt
