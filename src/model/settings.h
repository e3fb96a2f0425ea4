// The settings model: the program's one copy of every controller setting (all
// held as text), their changed flags, the editors' area flags and edit states,
// and the control values that tie the windows, the DAT file and the link
// together.  One Settings object lives for the whole run; tests make fresh ones.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/array.h"

namespace qvt {

enum class Shape { Scalar, List, Grid };

// Courtesy arrays are (port 1-3, courtesy tone 1-10).
inline constexpr int kPorts = 3;
inline constexpr int kCourtesyTones = 10;

enum class FamilyId {
#define QVT_FAMILY(name, key, section, shape, size, nortc, flag, at, clr) name,
#include "model/families.def"
#undef QVT_FAMILY
};
inline constexpr int kFamilyCount = 0
#define QVT_FAMILY(...) +1
#include "model/families.def"
#undef QVT_FAMILY
    ;

enum class FlagId {
#define QVT_FLAG(name, shape, size, clr) name,
#include "model/flags.def"
#undef QVT_FLAG
  None
};
inline constexpr int kFlagCount = static_cast<int>(FlagId::None);

namespace detail {
template <Shape S, class T>
struct Store;
template <class T>
struct Store<Shape::Scalar, T> {
  using type = T;
  static type make(int) { return T{}; }
};
template <class T>
struct Store<Shape::List, T> {
  using type = Array1<T>;
  static type make(int size) { return type(size); }
};
template <class T>
struct Store<Shape::Grid, T> {
  using type = Array2<T>;
  static type make(int tones) { return type(kPorts, tones); }
};
}  // namespace detail

// Which flag element covers a value: the value's own index, the one scalar
// flag, or a fixed element.
inline constexpr int kFlagAtSame = 0;
inline constexpr int kFlagAtWhole = -1;

struct FamilyInfo {
  FamilyId id;
  std::string_view name;     // the model member
  std::string_view key;      // the DAT key family
  std::string_view section;  // the DAT section
  Shape shape;
  int size;            // list length, or courtesy tones for a grid
  int sizeWithoutRtc;  // entries in use without the RTC option
  FlagId flag;         // FlagId::None when the value has no changed flag
  int flagAt;          // kFlagAtSame, kFlagAtWhole or a fixed element
  bool keepOnClear;

  // Entries in use: the RTC option decides for remote memories, message
  // macros and DTMF memories.
  int inUse(bool hasRtc) const { return hasRtc ? size : sizeWithoutRtc; }
};

struct FlagInfo {
  FlagId id;
  std::string_view name;
  Shape shape;
  int size;
  bool keepOnClear;
};

const std::array<FamilyInfo, kFamilyCount>& families();
const std::array<FlagInfo, kFlagCount>& flags();
const FamilyInfo& familyInfo(FamilyId id);
const FlagInfo& flagInfo(FlagId id);
// Looks a family up by its model name; nullptr when there is none.
const FamilyInfo* findFamily(std::string_view name);

struct Settings {
  Settings();

  // ---- Settings families (see families.def) ----
#define QVT_FAMILY(name, key, section, shape, size, nortc, flag, at, clr) \
  detail::Store<Shape::shape, std::string>::type name = detail::Store<Shape::shape, std::string>::make(size);
#include "model/families.def"
#undef QVT_FAMILY

  // ---- Changed flags (see flags.def) ----
#define QVT_FLAG(name, shape, size, clr) \
  detail::Store<Shape::shape, bool>::type name = detail::Store<Shape::shape, bool>::make(size);
#include "model/flags.def"
#undef QVT_FLAG

  // Decoder texts per port, taken from a memory listing; never in a DAT file.
  Array1<std::string> VoiceID1WordCount{kPorts}, VoiceID2WordCount{kPorts}, VoiceID3WordCount{kPorts};
  Array1<std::string> CWID1Length{kPorts}, CWID2Length{kPorts};

  // Codes that an upload over the cable may or may not have changed (the
  // controller's answers could not tell whether it took the command): the
  // controller holds either the current code or the new one.  Not kept in a
  // DAT file; a reset of the model clears them.
  Array1<bool> PortUnlockInDoubt{kPorts};
  bool LockInDoubt = false;
  bool TerminatorInDoubt = false;

  // ---- Area flags: something in the editor's area changed ----
  bool TimersSectionChanged = false;
  bool MacrosSectionChanged = false;
  bool IDSectionChanged = false;
  bool IDExtrasSectionChanged = false;
  bool MessageMacrosSectionChanged = false;
  bool AnalogSectionChanged = false;
  bool AlarmsSectionChanged = false;
  bool CourtesySectionChanged = false;
  bool SchedulerSectionChanged = false;
  bool RemoteSectionChanged = false;
  bool AutopatchSectionChanged = false;
  bool DTMFSectionChanged = false;
  bool MacroSubsetSectionChanged = false;
  bool DTMFMuteSectionChanged = false;
  bool PortSwitchesSectionChanged = false;
  bool PortToAllowSectionChanged = false;

  // ---- Edit states: -1 nothing unapplied, 0 a click control, n text box n ----
  int TimersEditState = -1;
  int CourtesyEditState = -1;
  int MacrosEditState = -1;
  int AnalogEditState = -1;
  int IDEditState = -1;
  int MessageMacrosEditState = -1;
  int SchedulerEditState = -1;
  int DTMFEditState = -1;
  int AlarmsRemoteEditState = -1;
  int SpecialCodesEditState = -1;
  int PortSwitchesEditState = -1;

  // ---- Control values ----
  std::string DatFile;
  bool DataSaved = true;
  bool FileLoaded = false;
  bool LoadIsDownload = false;
  std::string ErrorLogPath;
  bool ErrorsFound = false;
  bool WarningsFound = false;
  bool LockEqualsTerminator = false;
  bool HasRTC = false;
  std::string FirmwareVersion;
  std::string QVTVersion;
  std::string ProgramFirmwarePrefix;
  bool CommError = false;
  bool UploadInterrupted = false;
  bool DownloadCancel = false;
  bool PortOpenFailed = false;
  std::string LastCommand;
  int SerialTimerTicks = 0;
  int SerialTimer2Ticks = 0;
  int ComPort = 0;
  int DTMFComPort = 1;
  int WhichSend = 0;
  long DTMFInterdigitDelay = 0;
  long TxDelay = 0;
  long SerialDelay = 0;

  // ---- Generic access, for code that walks families.def ----
  // Element (i) of a list, (port i, tone j) of a grid; a scalar ignores both.
  std::string& value(FamilyId id, int i = 1, int j = 1);
  const std::string& value(FamilyId id, int i = 1, int j = 1) const;
  bool& flag(FlagId id, int i = 1, int j = 1);
  bool flag(FlagId id, int i = 1, int j = 1) const;
  // The changed flag that covers element (i, j) of a family, or nullptr.
  bool* changedFlagFor(FamilyId id, int i = 1, int j = 1);

  // The eleven edit states, for code that checks them all.
  std::array<int*, 11> editStates();
  bool anyEditPending() const;
};

// Resets the model: every setting emptied and every changed flag cleared,
// except the values and flags the reset keeps (see families.def, flags.def);
// edit states to -1; FirmwareVersion "", FileLoaded false, DataSaved true;
// DTMFMuteSectionChanged and the codes in doubt cleared; every other control
// value untouched.
void ClearSettings(Settings& s);

}  // namespace qvt
