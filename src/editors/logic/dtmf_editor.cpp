#include "editors/logic/dtmf_editor.h"

#include "platform/user_dialogs.h"
#include "tables/dtmf_codes.h"
#include "tables/dtmf_strings.h"
#include "tables/text_rules.h"

namespace qvt {

namespace {

constexpr const char* kNoneStored = "NONE STORED";

std::string UpperTrimmed(const std::string& text) { return UpperAscii(TrimBlanks(text)); }

const std::string kInvalidMemory =
    "Invalid DTMF String or DTMF String contains more characters than " + std::to_string(kMaxDTMFMemoryDigits);

std::string TerminatorWarning(const std::string& terminator) {
  return "*** WARNING  WARNING  WARNING ***\r\nThe DTMF string contains the character that is presently defined as "
         "your DTMF Terminator ('" +
         terminator +
         "')\r\n\r\nChange the Terminator before trying to upload the new DTMF strings or else change the DTMF "
         "strings";
}

std::string NewTerminatorRefusal(const std::string& terminator) {
  return "The DTMF string contains the character that is waiting to be programmed as your new DTMF Terminator ('" +
         terminator + "')\r\n\r\nChange the DTMF string, or else the new Terminator before you upload";
}

}  // namespace

DTMFEditor::DTMFEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"DTMF", "This will cancel all DTMF changes made since your last DTMF 'Apply' or DTMF 'Cancel Changes'",
                  "DTMF CANCEL CHANGES", &Settings::DTMFEditState, &Settings::DTMFSectionChanged}),
      memoryCount_(familyInfo(FamilyId::DTMFMemory).inUse(settings.HasRTC)) {
  edits(FamilyId::DTMFMemory);
  edits(FamilyId::DTMFDur);
  edits(FamilyId::DTMFDelay);

  // A memory: upper case; when left, empty becomes "NONE STORED" and any
  // other text one symbol per blank-separated piece.  Entering an empty
  // memory empties the box to type into.
  DTMFSet = textBox(kDTMFSet, "DTMFSet", FamilyId::DTMFMemory)
                .itemsInUse()
                .anyText()
                .stores(UpperTrimmed)
                .placeholder(kNoneStored)
                .tidiesOnLeave([](const std::string& value) { return NormalizeDTMFString(value); })
                .counts([](const std::string& value) { return CountDTMFDigits(value); })
                .checkedBy(
                    [this](const std::string& value, const ElementRef&) {
                      if (value == kNoneStored) return 0;
                      if (CheckDTMFString(value) != 0) {
                        refusal_ = kInvalidMemory;
                        return 8;
                      }
                      return checkTerminators(value);
                    },
                    [this](const std::string&, const ElementRef&) { return refusal_; }, "DTMF Memory {n}")
                .onFocus([this](int i) { currentMemory_ = i; });

  // Duration and pause: an empty box becomes "1"; leaving shows the value
  // as stored (trimmed).
  const auto timing = [this](int box, const char* name, FamilyId family, const char* what) {
    return textBox(box, name, family)
        .whenEmpty("1")
        .tidiesOnLeave([](const std::string& value) { return value; })
        .range(1, 255,
               std::string("DTMF Paramaters: ") + what + " is invalid.  Must be integer number between {low} and {high}",
               std::string("DTMF Paramters: ") + what);
  };
  DTMFDurSet = timing(kDTMFDurSet, "DTMFDurSet", FamilyId::DTMFDur, "Duration");
  DTMFDelaySet = timing(kDTMFDelaySet, "DTMFDelaySet", FamilyId::DTMFDelay, "Delay");
}

const ListRows& DTMFEditor::DigitRows() {
  static const ListRows rows = [] {
    ListRows r;
    FillDTMFDigitList(r);
    return r;
  }();
  return rows;
}

// A memory holding the terminator digit ends its command early when
// uploaded: it is accepted with a warning (the terminator may be changed
// first).  One holding the terminator waiting to be programmed is refused.
int DTMFEditor::checkTerminators(const std::string& memory) {
  const std::string terminator = UpperAscii(TrimBlanks(settings().Terminator));
  if (!terminator.empty() && memory.find(terminator) != std::string::npos)
    dialogs().MsgBox(TerminatorWarning(terminator), style::kExclamation, "DTMF Strings");
  const std::string newTerminator = UpperAscii(TrimBlanks(settings().NewTerminator));
  if (!newTerminator.empty() && memory.find(newTerminator) != std::string::npos) {
    refusal_ = NewTerminatorRefusal(newTerminator);
    return 8;
  }
  return 0;
}

}  // namespace qvt
