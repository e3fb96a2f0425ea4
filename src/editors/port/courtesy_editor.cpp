#include "editors/port/courtesy_editor.h"

#include "tables/choice_tables.h"
#include "tables/text_rules.h"

namespace qvt {

namespace {

// The sixteen boxes in box-number order, which is also the order in which
// the window fills them.
struct BoxDecl {
  const char* name;
  FamilyId family;
  long high;
  const char* message;
  const char* title;
};
constexpr BoxDecl kBoxes[CourtesyEditor::kBoxCount] = {
    {"Delay1Set", FamilyId::CourtesyDelay1, 10000, "Delay invalid, must be between {low} and {high}", ": Delay1"},
    {"Delay2Set", FamilyId::CourtesyDelay2, 10000, "Delay invalid, must be between {low} and {high}", ": Delay2"},
    {"Delay3Set", FamilyId::CourtesyDelay3, 10000, "Delay invalid, must be between {low} and {high}", ": Delay3"},
    {"Delay4Set", FamilyId::CourtesyDelay4, 10000, "Delay invalid, must be between {low} and {high}", ": Delay4"},
    {"Dur1Set", FamilyId::CourtesyDur1, 10000, "Duration invalid, must be between {low} and {high}", ": Dur1"},
    {"Dur2Set", FamilyId::CourtesyDur2, 10000, "Duration invalid, must be between {low} and {high}", ": Dur2"},
    {"Dur3Set", FamilyId::CourtesyDur3, 10000, "Duration invalid, must be between {low} and {high}", ": Dur3"},
    {"Dur4Set", FamilyId::CourtesyDur4, 10000, "Duration invalid, must be between {low} and {high}", ": Dur4"},
    {"Tone1Set", FamilyId::CourtesyTone1, 3500, "Tone invalid, must be between {low} and {high}", ": Tone1"},
    {"Tone2Set", FamilyId::CourtesyTone2, 3500, "Tone invalid, must be between {low} and {high}", ": Tone2"},
    {"Tone3Set", FamilyId::CourtesyTone3, 3500, "Tone invalid, must be between {low} and {high}", ": Tone3"},
    {"Tone4Set", FamilyId::CourtesyTone4, 3500, "Tone invalid, must be between {low} and {high}", ": Tone4"},
    {"Tone5Set", FamilyId::CourtesyTone5, 3500, "Tone invalid, must be between {low} and {high}", ": Tone5"},
    {"Tone6Set", FamilyId::CourtesyTone6, 3500, "Tone invalid, must be between {low} and {high}", ": Tone6"},
    {"Tone7Set", FamilyId::CourtesyTone7, 3500, "Tone invalid, must be between {low} and {high}", ": Tone7"},
    {"Tone8Set", FamilyId::CourtesyTone8, 3500, "Tone invalid, must be between {low} and {high}", ": Tone8"},
};

}  // namespace

CourtesyEditor::CourtesyEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"Courtesy Tones",
                  "This will cancel all Courtesy Tone changes made since your last Courtesy Tone 'Apply' or Courtesy "
                  "Tone 'Cancel Changes'",
                  "COURTESY TONE CANCEL CHANGES", &Settings::CourtesyEditState, &Settings::CourtesySectionChanged}) {
  // Each value raises its segment's flag for its port and tone (the model's
  // flag for the family).
  for (const BoxDecl& b : kBoxes) edits(b.family);

  // Tab p shows courtesy tone selectedTone_(p) of port p.
  CTSet = selector("CTSet", FilledRows(FillCourtesyToneCombo), [this](int p, int tone) { selectedTone_[p] = tone; }).items(kPorts);
  for (int n = 1; n <= kBoxCount; ++n) {
    const BoxDecl& b = kBoxes[n - 1];
    const FamilyId family = b.family;
    Boxes[n] = textBox(n, b.name, family)
                   .controls(kPorts, [this, family](int p) { return ElementRef{family, p, selectedTone_[p]}; })
                   .range(0, b.high, b.message, std::string("WhichPort {n}") + b.title);
  }
}

void CourtesyEditor::SSTab1_Click(int tab) {
  if (tab >= 0 && tab < kPorts) currentPort_ = tab + 1;
}

// A value of another courtesy tone is brought into view on its tab (the
// window shows the tab when it gives the box the focus).
void CourtesyEditor::reveal(const ElementRef& element) {
  if (element.i < 1 || element.i > kPorts || element.j == selectedTone_[element.i]) return;
  const auto& rows = field(CTSet).rows;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    if (rows[static_cast<std::size_t>(row)].data == element.j) click(CTSet, element.i, row);
}

bool CourtesyEditor::PreviewSegments(CourtesyToneSegments& out) {
  const int p = currentPort_;
  std::vector<std::pair<int, int>> boxes;
  for (int n = 1; n <= kBoxCount; ++n) boxes.emplace_back(Boxes[n], p);
  if (!checkBoxes(boxes)) return false;
  // The port and tone on screen may differ from before the checks (a refused
  // value elsewhere is brought into view), but then nothing is played.
  const int t = selectedTone_[p];
  auto value = [&](int box) { return LeadingNumber(working({kBoxes[box - 1].family, p, t})); };
  for (int s = 1; s <= 4; ++s) {
    CourtesySegment& seg = out[static_cast<std::size_t>(s - 1)];
    seg.pauseMs = value(kDelay1Set + s - 1);
    seg.lengthMs = value(kDur1Set + s - 1);
    seg.tone1Hz = value(kTone1Set + 2 * (s - 1));
    seg.tone2Hz = value(kTone1Set + 2 * (s - 1) + 1);
  }
  return true;
}

}  // namespace qvt
