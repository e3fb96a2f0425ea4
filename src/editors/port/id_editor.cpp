/*
 * Declares each port's ID settings on the shared editor machinery: five ID text boxes built by one
 * helper, three numeric CW boxes, three extras choices and a speech check box. Giving an ID box
 * the focus records its place within its kind and, through showPanel, chooses which pick list
 * shows and takes double-clicks. Once that box's value is accepted, its list stops taking
 * double-clicks. The double-click handlers turn the recorded field and the current port into a
 * target box, so they give none until some ID box has had the focus. selectFirstElement puts all
 * of this state back to rest.
 */
#include "editors/port/id_editor.h"

#include "model/validators.h"
#include "tables/cw_table.h"
#include "tables/text_rules.h"
#include "tables/vocabulary.h"
#include "tables/word_lists.h"

namespace qvt {

namespace {

// An ID text is kept upper-cased and trimmed as typed; leaving the box
// compacts its blanks.
std::string StoreIdText(const std::string& text) { return std::string(TrimBlanks(UpperAscii(TrimBlanks(text)))); }
// Display form of a stored ID: trimmed, then upper-cased.
std::string ShowIdText(const std::string& value) { return UpperAscii(TrimBlanks(value)); }
// Leaves the value unchanged; the numeric boxes use it as their tidy-on-leave step.
std::string Same(const std::string& value) { return value; }
int Words(const std::string& value) { return CountWords(value); }

}  // namespace

IdEditor::IdEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"ID Messages",
                  "This will cancel all ID changes made to all ports since your last ID 'Apply' or 'Cancel'",
                  "ID CANCEL CHANGES", &Settings::IDEditState, nullptr}) {
  using F = FamilyId;
  // The voice and CW values mark the ID area, the extras their own; speech
  // enable marks none.
  for (F f : {F::VoiceID1, F::VoiceID2, F::VoiceID3, F::CWID1, F::CWID2, F::CWSpeed, F::CWTone1, F::CWTone2})
    edits(f, &Settings::IDSectionChanged);
  // The three extras choices raise a separate section flag from the voice and CW values above.
  for (F f : {F::ID1Extras, F::ID2Extras, F::ID3Extras}) edits(f, &Settings::IDExtrasSectionChanged);
  edits(F::SpeechEnable);

  FillVocabList(vocabRows_);
  FillCwList(cwRows_);

  // fieldOfKind is the box's place within its kind, not its edit-state number. For example,
  // CWID1Set is box 4 but field 1, so currentField_ can index the two-entry CW array in
  // CwList_DblClick.
  auto idBox = [this](int box, const char* name, F family, int fieldOfKind, bool cw, const char* message,
                      const char* title) {
    return textBox(box, name, family)
        .perPort()
        .anyText()
        .stores(StoreIdText)
        .shows(ShowIdText)
        .whenEmpty(std::nullopt)  // an ID cannot be empty: refused
        .tidiesOnLeave(CompactSpaces)
        .counts(Words)
        .checkedBy([cw](const std::string& value,
                        const ElementRef&) { return cw ? CheckCwId(value) : CheckVoiceId(value); },
                   message, title)
        .onFocus([this, fieldOfKind, cw](int) {
          // The focus handler records which box of its kind is in use, then shows and enables the
          // matching list.
          currentField_ = fieldOfKind;
          showPanel(cw);
        })
        .onAccepted([this, cw](int) {
          (cw ? cwEnabled_ : vocabEnabled_) = false;
          extrasChanged();
        });
  };
  VoiceID1Set = idBox(kVoiceID1Set, "VoiceID1Set", F::VoiceID1, 1, false,
                      "Invalid Voice ID contents or contains more than 22 words", "Voice ID1 Port {n}");
  VoiceID2Set = idBox(kVoiceID2Set, "VoiceID2Set", F::VoiceID2, 2, false,
                      "Invalid Voice ID Contents or contains more than 22 words", "Voice ID2 Port {n}");
  VoiceID3Set = idBox(kVoiceID3Set, "VoiceID3Set", F::VoiceID3, 3, false,
                      "Invalid Voice ID Contents or contains more than 22 words", "Voice ID3 Port {n}");
  CWID1Set = idBox(kCWID1Set, "CWID1Set", F::CWID1, 1, true,
                   "Invalid CW ID Contents or contains more than 15 characters", "CW ID1 Port {n}");
  CWID2Set = idBox(kCWID2Set, "CWID2Set", F::CWID2, 2, true,
                   "Invalid CW ID Contents or contains more than 15 characters", "CW ID2 Port {n}");

  // Leaving a numeric box puts its trimmed value back into it.
  CWSpeedSet = textBox(kCWSpeedSet, "CWSpeedSet", F::CWSpeed)
                   .perPort()
                   .range(5, 50, "Entry must be whole number between {low} and {high}", "CW Speed Port {n}")
                   .whenEmpty("5")
                   .tidiesOnLeave(Same);
  CWTone1Set = textBox(kCWTone1Set, "CWTone1Set", F::CWTone1)
                   .perPort()
                   .range(200, 3500, "Entry must be whole number between {low} and {high}", "CW Tone 1 Port {n}")
                   .whenEmpty("200")
                   .tidiesOnLeave(Same);
  // The second tone may be off (0).
  CwTone2Set = textBox(kCwTone2Set, "CwTone2Set", F::CWTone2)
                   .perPort()
                   .checkedBy(
                       [](const std::string& value, const ElementRef&) {
                         // CheckIntRange gives 0 when the value passes. A value is accepted if it
                         // lies in 200-3500 or is exactly 0. "100" fails both checks and is
                         // refused.
                         return CheckIntRange(value, 200, 3500) == 0 || CheckIntRange(value, 0, 0) == 0 ? 0 : 8;
                       },
                       "Entry must be whole number between 200 and 3500, or 0", "CW Tone 2 Port {n}")
                   .whenEmpty("0")
                   .tidiesOnLeave(Same);

  // One list of rows is filled once and shared by all three extras choices.
  ListRows extras;
  FillIdExtrasCombo(extras);
  ID1ExtrasSet = choice("ID1ExtrasSet", F::ID1Extras, extras).perPort();
  ID2ExtrasSet = choice("ID2ExtrasSet", F::ID2Extras, extras).perPort();
  ID3ExtrasSet = choice("ID3ExtrasSet", F::ID3Extras, extras).perPort();
  SpeechEnabled = check("SpeechEnabled", F::SpeechEnable).perPort();
}

// Setting currentField_ to 0 makes both double-click handlers return none until an ID box gets the
// focus.
void IdEditor::selectFirstElement() {
  currentPort_ = 1;
  currentField_ = 0;
  // At rest the vocabulary shows, off.
  cwPanel_ = false;
  vocabEnabled_ = false;
  cwEnabled_ = false;
  extrasChanged();
}

// Exactly one list is enabled: the one of the kind shown.
void IdEditor::showPanel(bool cw) {
  cwPanel_ = cw;
  vocabEnabled_ = !cw;
  cwEnabled_ = cw;
  extrasChanged();
}

// A tab index outside 0 to kPorts-1 is ignored and leaves the current port as it was.
void IdEditor::SSTab1_Click(int tab) {
  if (tab >= 0 && tab < kPorts) currentPort_ = tab + 1;
}

std::optional<IdEditor::Target> IdEditor::VocabList_DblClick(const ListItem& entry) const {
  // A negative data value marks a row that inserts nothing, such as the blank separator row.
  if (!vocabEnabled_ || entry.data < 0) return std::nullopt;
  const int boxes[] = {VoiceID1Set, VoiceID2Set, VoiceID3Set};
  // This range check guards the array index. Field 0, before any focus, gives none.
  if (currentField_ < 1 || currentField_ > 3) return std::nullopt;
  // For example, with currentField_ 2 on port 3 the target is {VoiceID2Set, 3}.
  return Target{boxes[currentField_ - 1], currentPort_};
}

std::optional<IdEditor::Target> IdEditor::CwList_DblClick(const ListItem& entry) const {
  if (!cwEnabled_ || entry.data < 0) return std::nullopt;
  const int boxes[] = {CWID1Set, CWID2Set};
  // Only CW fields 1 and 2 exist, so any other value gives none rather than reading past the
  // array.
  if (currentField_ < 1 || currentField_ > 2) return std::nullopt;
  return Target{boxes[currentField_ - 1], currentPort_};
}

}  // namespace qvt
