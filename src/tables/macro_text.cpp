// Working on macro texts.
#include "tables/macro_text.h"

#include "model/validators.h"
#include "tables/macro_functions.h"
#include "tables/text_rules.h"
#include "tables/word_lists.h"

namespace qvt {

std::string FormatMacroFunctions(std::string_view text) {
  const std::string_view t = TrimBlanks(text);
  const std::string upper = UpperAscii(t);
  // The placeholder tests run on the trimmed, upper-cased text, so " none " and "None Stored" both
  // become "NONE STORED".
  if (t.empty() || upper == kNoneStored || upper == "NONE") return std::string(kNoneStored);
  std::string out;
  for (std::string_view piece : SplitAtBlanks(t)) {
    // Runs of blanks give empty pieces, and dropping them collapses "001   002" to "001 002".
    if (piece.empty()) continue;
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out;
}

int CheckMacroFunctions(std::string_view text) {
  // This match is exact, so an unformatted "none" reaches the loop, finds no function and gives 8.
  if (text == kNoneStored) return 0;
  if (text.empty()) return 8;
  for (std::string_view piece : SplitAtBlanks(text))
    if (FindMacroFunction(piece) < 0) return 8;
  return 0;
}

namespace {
// The slot bands by value: above 0 and below 256 take 1, then up to 511 take 2, then up to 766
// take 3, and everything else takes 4. For example "300" takes 2.
int SlotsOf(double v) {
  if (v > 0 && v < 256) return 1;
  if (v >= 256 && v < 511) return 2;
  if (v >= 511 && v < 766) return 3;
  return 4;
}
}  // namespace

int CountMacroFunctions(std::string_view text) {
  if (text == kNoneStored || TrimBlanks(text).empty()) return 0;
  int slots = 0;
  for (std::string_view piece : SplitAtBlanks(text))
    if (const auto v = NumericValue(piece)) slots += SlotsOf(*v);
  return slots;
}

std::string BuildMacroToolTip(std::string_view text) {
  const std::string upper = UpperAscii(text);
  // These tests are case-blind but do not trim, so " NONE" goes on to the lookup.
  if (text.empty() || upper == "NONE" || upper == "NONE SELECTED") return {};
  constexpr std::string_view kJoin = " | ";
  std::string tip;
  for (std::string_view piece : SplitAtBlanks(text)) {
    if (piece.empty()) continue;
    const int row = FindMacroFunction(piece);
    // FindMacroFunction gives -1 for an unknown code, and table rows start at 1.
    if (row > 0)
      tip += MacroFunctionList()[row].text.substr(4);  // the description after "001 "
    else
      tip += "***ERROR***";
    tip += kJoin;
  }
  // This removes the separator after the last description, and an all-empty piece list leaves the
  // tip empty.
  if (!tip.empty()) tip.resize(tip.size() - kJoin.size());
  return tip;
}

void AppendFunctionCode(CaretText& box, std::string_view code) {
  const std::string_view shown = TrimBlanks(box.text);
  // The placeholder is cleared with the caret set to the start, so the code replaces it rather
  // than joining it.
  if (shown == kNoneStored || shown == "NONE") {
    box.text.clear();
    box.selStart = 0;
    box.selLength = 0;
  }
  InsertAtCaret(box, code);
}

int CheckMacroRange(std::string_view range) {
  // Both numbers must be two digits: "0190" passes, but "190" and "01 90" fail here.
  if (range.size() != 4) return 8;
  const std::string_view first = range.substr(0, 2);
  const std::string_view last = range.substr(2, 2);
  if (CheckIntRange(first, 1, 90) != 0 || CheckIntRange(last, 1, 90) != 0) return 8;
  // For example "0501" gives a first macro of 5 above a last of 1, which gives 8.
  return LeadingNumber(first) > LeadingNumber(last) ? 8 : 0;
}

}  // namespace qvt
