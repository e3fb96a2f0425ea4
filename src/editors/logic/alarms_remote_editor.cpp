#include "editors/logic/alarms_remote_editor.h"

#include "model/validators.h"
#include "platform/user_dialogs.h"
#include "tables/choice_tables.h"
#include "tables/field_validators.h"
#include "tables/text_rules.h"

namespace qvt {

namespace {
using F = FamilyId;

const std::string kNone = "NONE";
const std::string kNoPrefix = "No Prefix";  // shown for the prefix "0"
const std::string kYaesu = "3";             // the radio type with a Yaesu sub-type
const std::string kNonYaesu = "0";

// A memory field: an empty box means "not entered".
std::string StoreMemoryField(const std::string& text) {
  const std::string value(TrimBlanks(text));
  return value.empty() ? kNone : value;
}
std::string ShowMemoryField(const std::string& value) { return value == kNone ? std::string() : value; }

std::string MemoryHead(int memory) { return "Remote Base Memory " + std::to_string(memory) + "\r\n"; }

bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}
}  // namespace

std::string JoinFreqString(const std::string& frequency, const std::string& offset) {
  return frequency == kNone || offset == kNone ? kNone : frequency + offset;
}

AlarmsRemoteEditor::AlarmsRemoteEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"Alarms",
                  "This will cancel all Alarm/RemoteBase changes made since your last Alarm/Remote Base 'Apply' or "
                  "Alarm/Remote Base 'Cancel Changes'",
                  "ALARM/REMOTE BASE CANCEL CHANGES", &Settings::AlarmsRemoteEditState,
                  &Settings::AlarmsSectionChanged}),
      memoryCount_(familyInfo(F::FreqString).inUse(settings.HasRTC)) {
  bool Settings::*remote = &Settings::RemoteSectionChanged;
  for (F f : {F::AlarmLowMacroNum, F::AlarmHighMacroNum, F::Alarm}) edits(f);
  for (F f : {F::RadioType, F::YaesuType, F::RemoteBasePrefix}) edits(f, remote);
  // The frequency digits and the offset digit ("1" minus, "2" simplex, "3"
  // plus) are one text in the model; "NONE" is a memory not entered.
  editsInParts(F::FreqString,
               {2,
                [](const std::string& whole, int part) {
                  if (whole == kNone) return kNone;
                  if (whole.empty()) return std::string();
                  return part == kFrequencyPart ? whole.substr(0, whole.size() - 1) : whole.substr(whole.size() - 1);
                },
                [](const std::vector<std::string>& parts) { return JoinFreqString(parts.at(0), parts.at(1)); }},
               remote);
  for (F f : {F::CTCSS, F::CTCSSMode, F::RadioMode}) edits(f, remote);

  // Frame "Logic Alarm Setup": the controls show the current alarm.
  ListRows alarms;
  AppendNumbers(alarms, 1, kAlarms);
  AlarmNumSet = selector("AlarmNumSet", alarms, [this](int, int a) { currentAlarm_ = a; });
  auto alarm = [this](F family) { return [this, family](int) { return ElementRef{family, currentAlarm_, 1}; }; };
  LogicAlarmEnabled = check("LogicAlarmEnabled", F::Alarm).controls(1, alarm(F::Alarm));
  UseLowMacroSet = macroNumber("UseLowMacroSet", F::AlarmLowMacroNum).controls(1, alarm(F::AlarmLowMacroNum));
  UseHighMacroSet = macroNumber("UseHighMacroSet", F::AlarmHighMacroNum).controls(1, alarm(F::AlarmHighMacroNum));

  // Frame "Remote Base Setup".  Only a Yaesu radio has a Yaesu type; any
  // other radio switches the Yaesu type off and back to Non-Yaesu.
  RadioType = choice("RadioType", F::RadioType, FilledRows(FillRadioTypeCombo)).afterChange([this](int) {
    const bool yaesu = working({F::RadioType}) == kYaesu;
    setEnabled(YaesuType, 1, yaesu);
    if (!yaesu) click(YaesuType, 1, 0);
  });
  YaesuType = choice("YaesuType", F::YaesuType, FilledRows(FillYaesuTypeCombo));
  // 1-5 DTMF characters, upper case; the prefix "0" shows as "No Prefix",
  // which stands for "0" again; an emptied box takes the default "#6".
  RemoteBasePrefixSet =
      textBox(kRemoteBasePrefixSet, "RemoteBasePrefixSet", F::RemoteBasePrefix)
          .anyText()
          .stores([](const std::string& text) {
            const std::string value = UpperAscii(TrimBlanks(text));
            return value == UpperAscii(kNoPrefix) ? std::string("0") : value;
          })
          .shows([](const std::string& value) { return value == "0" ? kNoPrefix : value; })
          .whenEmpty("#6")
          .tidiesOnLeave([](const std::string& value) { return value; })
          .checkedBy([this](const std::string& value, const ElementRef&) { return prefixRefusal(value, true).empty() ? 0 : 8; },
                     [this](const std::string& value, const ElementRef&) { return prefixRefusal(value, false); },
                     "Remote Base Prefix");

  // Frame "Remote Base Memories": the controls show the current memory.
  ListRows memories;
  AppendNumbers(memories, 1, memoryCount_);
  OtherMemoryNum = selector("OtherMemoryNum", memories, [this](int, int m) { currentMemory_ = m; });
  auto memory = [this](F family, int part = 1) {
    return [this, family, part](int) { return ElementRef{family, currentMemory_, part}; };
  };
  // Digits, padded to six when the box is left; memories 1-10 need one.
  OtherFreqStringSet =
      textBox(kOtherFreqStringSet, "OtherFreqStringSet", F::FreqString)
          .controls(1, memory(F::FreqString, kFrequencyPart))
          .anyText()
          .stores(StoreMemoryField)
          .shows(ShowMemoryField)
          .whenEmpty(std::nullopt)
          .tidiesOnLeave([](const std::string& value) {
            return AllDigits(value) && value.size() < 6 ? std::string(6 - value.size(), '0') + value : value;
          })
          .checkedBy([](const std::string& value, const ElementRef& el) { return CheckRemoteFreq(value, el.i); },
                     [](const std::string& value, const ElementRef& el) {
                       return MemoryHead(el.i) + (value == kNone
                                                      ? "Remote Base Memory: Frequency is required for Remote Base "
                                                        "Memories 1-10"
                                                      : "Remote Base Memory: Frequency is invalid.  Must be numeric");
                     },
                     "Remote Base Frequency");
  OffsetFrame = options("OffsetFrame", F::FreqString, {{"- Minus", 1}, {"Simplex", 2}, {"+ Plus", 3}})
                    .controls(1, memory(F::FreqString, kOffsetPart));
  // A tone code 0-49, held with two digits; memories 1-10 need one.
  OtherCTCSSSet =
      textBox(kOtherCTCSSSet, "OtherCTCSSSet", F::CTCSS)
          .controls(1, memory(F::CTCSS))
          .anyText()
          .stores(StoreMemoryField)
          .shows(ShowMemoryField)
          .whenEmpty(std::nullopt)
          .tidiesOnLeave([](const std::string& value) {
            return CheckIntRange(value, 0, 49) == 0 && value.size() < 2 ? "0" + value : value;
          })
          .checkedBy([](const std::string& value, const ElementRef& el) { return CheckRemoteCTCSS(value, el.i); },
                     [](const std::string& value, const ElementRef& el) {
                       return MemoryHead(el.i) +
                              (value == kNone ? "Remote Base Memory: CTCSS is required for Remote Base Memories 1-10"
                                              : "Remote Base Memory: CTCSS code invalid, must be between numeric and "
                                                "must be valid for the radio");
                     },
                     "Remote Base CTCSS");
  PLFrame = options("PLFrame", F::CTCSSMode, {{"Off", 0}, {"Encode", 1}, {"Decode", 2}}).controls(1, memory(F::CTCSSMode));
  ModeFrame = options("ModeFrame", F::RadioMode, {{"LSB", 1}, {"USB", 2}, {"CW", 3}, {"FM", 4}, {"AM", 5}})
                  .controls(1, memory(F::RadioMode));
}

// Why the prefix is refused, or "" when it is taken.  A prefix holding the
// present terminator is taken after a warning (the terminator may be changed
// before the upload); one holding the terminator about to be programmed never.
std::string AlarmsRemoteEditor::prefixRefusal(const std::string& prefix, bool warn) {
  if (CheckDTMFCode(prefix, 1, 5) != 0)
    return "Remote Base Setup: Remote Base Prefix is invalid.  Must be 1-5 valid DTMF characters";
  const std::string upper = UpperAscii(prefix);
  const std::string terminator = UpperAscii(model({F::Terminator}));
  if (warn && !terminator.empty() && upper.find(terminator) != std::string::npos)
    dialogs().MsgBox(
        "*** WARNING  WARNING  WARNING ***\r\nThe Remote Base Prefix string contains the character that is presently "
        "defined as your DTMF Terminator ('" +
            terminator +
            "')\r\n\r\nChange the Terminator before trying to upload the new Remote Base Prefix or else change the "
            "Remote Base Terminator\r\nFailure to do so will result in loss of your new Remote Base Prefix",
        style::kExclamation, "Remote Base Prefix");
  const std::string next = UpperAscii(model({F::NewTerminator}));
  if (!next.empty() && upper.find(next) != std::string::npos)
    return "The Remote Base Prefix string may not contain the character that is going to be uploaded to the "
           "controller as your new Terminator Digit ('" +
           next + "')";
  return {};
}

void AlarmsRemoteEditor::AlarmNumSet_Click(int alarm) {
  if (alarm >= 1 && alarm <= kAlarms) click(AlarmNumSet, 1, alarm - 1);
}

void AlarmsRemoteEditor::OtherMemoryNum_Click(int memory) {
  if (memory >= 1 && memory <= memoryCount_) click(OtherMemoryNum, 1, memory - 1);
}

void AlarmsRemoteEditor::reveal(const ElementRef& element) {
  if (element.family == F::FreqString || element.family == F::CTCSS) OtherMemoryNum_Click(element.i);
}

// A field is not entered when it is "NONE" (or empty, as in a model no file
// has filled).
std::vector<int> AlarmsRemoteEditor::halfFilledMemories() const {
  std::vector<int> out;
  for (int i = 1; i <= memoryCount_; ++i) {
    int none = 0;
    for (const ElementRef& el : {ElementRef{F::FreqString, i, kFrequencyPart}, ElementRef{F::FreqString, i, kOffsetPart},
                                 ElementRef{F::CTCSS, i, 1}, ElementRef{F::CTCSSMode, i, 1}, ElementRef{F::RadioMode, i, 1}})
      none += working(el) == kNone || working(el).empty() ? 1 : 0;
    if (none > 0 && none < 5) out.push_back(i);
  }
  return out;
}

// Before Apply copies: a Yaesu radio needs its Yaesu type (refused), and a
// memory with some fields entered and some not is reported (Apply goes on;
// such a memory is not uploaded).
bool AlarmsRemoteEditor::beforeCopy() {
  awaitingOffset_.clear();
  if (working({F::RadioType}) == kYaesu && working({F::YaesuType}) == kNonYaesu) {
    dialogs().MsgBox("Yaesu Type required with Radio Type: Yaesu", style::kExclamation, "Yaesu Type");
    focusOn(RadioType);
    return false;
  }
  const std::vector<int> half = halfFilledMemories();
  if (half.empty()) return true;
  const int m = half.back();
  auto field = [&](const char* label, const ElementRef& el) { return std::string(label) + working(el) + "'"; };
  std::string list;
  std::string waiting;
  for (int i : half) {
    list += (list.empty() ? "" : ", ") + std::to_string(i);
    const std::string& frequency = working({F::FreqString, i, kFrequencyPart});
    if (frequency != kNone && !frequency.empty() && working({F::FreqString, i, kOffsetPart}) == kNone) {
      awaitingOffset_.emplace_back(i, frequency);
      waiting += "\r\n\r\nRemote Base Memory " + std::to_string(i) + ": the frequency " + frequency +
                 " needs an offset (Minus, Simplex or Plus) and was NOT applied.  It stays in the box until you "
                 "choose an offset or change it.";
    }
  }
  dialogs().MsgBox(
      "WARNING\r\n\r\nData for Remote Base Memories is inconsistent.  Some of the parameters for a memory have been "
      "entered and some have not been entered (value of 'NONE').\r\nFor example: \r\nRemote Base Memory = " +
          std::to_string(m) + "\r\n" + field("  Freq = '", {F::FreqString, m, kFrequencyPart}) + "\r\n" +
          field("  Offset = '", {F::FreqString, m, kOffsetPart}) + "\r\n" + field("  CTCSS = '", {F::CTCSS, m, 1}) +
          "\r\n" + field("  CTCSS Mode = '", {F::CTCSSMode, m, 1}) + "\r\n" +
          field("  Radio Mode = '", {F::RadioMode, m, 1}) +
          "\r\n\r\nData for the following Remote Base Memories is inconsistent and data for these individual memories "
          "will not be uploaded to the controller:\r\n" +
          list + waiting,
      style::kExclamation, "Remote Base Error");
  return true;
}

// A frequency typed without an offset is not in the model (which holds the
// two as one text): it stays in the working copy, red, as an edit still to
// be applied.
void AlarmsRemoteEditor::afterApplied() {
  if (awaitingOffset_.empty()) return;
  for (const auto& [memory, frequency] : awaitingOffset_) workingRef({F::FreqString, memory, kFrequencyPart}) = frequency;
  awaitingOffset_.clear();
  switchElement([] {});
  setEditState(0);
}

}  // namespace qvt
