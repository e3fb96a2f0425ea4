// CW characters, CW IDs and the ID extras table.
#include "tables/cw_table.h"

#include <iterator>

#include "tables/text_rules.h"
#include "tables/word_lists.h"

namespace qvt {

namespace {

// Letters are coded by their telephone key and place on it; key 7 numbers
// P Q R S from 0, and key 9 gives Z the place 0.
constexpr TableRow kCw[] = {
    {"0", "00"}, {"1", "01"}, {"2", "02"}, {"3", "03"}, {"4", "04"},
    {"5", "05"}, {"6", "06"}, {"7", "07"}, {"8", "08"}, {"9", "09"},
    {"A", "21"}, {"B", "22"}, {"C", "23"}, {"D", "31"}, {"E", "32"},
    {"F", "33"}, {"G", "41"}, {"H", "42"}, {"I", "43"}, {"J", "51"},
    {"K", "52"}, {"L", "53"}, {"M", "61"}, {"N", "62"}, {"O", "63"},
    {"P", "70"}, {"Q", "71"}, {"R", "72"}, {"S", "73"}, {"T", "81"},
    {"U", "82"}, {"V", "83"}, {"W", "91"}, {"X", "92"}, {"Y", "93"},
    {"Z", "90"}, {"SK", "60"}, {"WORD_SPACE", "11"}, {"-", "10"}, {"/", "12"},
    {"AR", "13"}, {",", "14"}, {"?", "20"},
};
// Adding or removing a row breaks the build here, so this count and the header's count of 43 must
// change together.
static_assert(std::size(kCw) == 43);

// Row 11 has two blanks after "Time"; row 10 has one.
constexpr TableRow kIdExtras[] = {
    {"None Selected", "0"},
    {"Good M/A/E Before ID", "1"},
    {"Good M/A/E After ID", "2"},
    {"Time Before ID", "3"},
    {"Time After ID", "4"},
    {"Good M/A/E & Time Before ID", "5"},
    {"Good M/A/E & Time After ID", "6"},
    {"Good M/A/E Before & Time After ID", "7"},
    {"Time Before & Good M/A/E After ID", "8"},
    {"Time & Good M/A/E Before ID", "9"},
    {"Time  & Good M/A/E After ID", "10"},
    {"Random Rotation", "11"},
};
// Holds the row count at 12, so the codes stay "0" to "11" as the header states.
static_assert(std::size(kIdExtras) == 12);

}  // namespace

const LookupTable& CwTable() {
  // The table is built on the first call only and shared after that; row r holds kCw[r - 1], so
  // "0" is row 1 and "A" is row 11.
  static const LookupTable table = MakeTable(kCw);
  return table;
}
// Calling CwTable is enough to build the table, so the builder has nothing else to do.
void BuildCwTable() { CwTable(); }
void FillCwList(ListRows& list) { AppendTableRows(list, CwTable()); }

int CwIndexFromChar(std::string_view token) { return FindRowByNormalisedText(CwTable(), token); }

std::string CwCodeFromChar(std::string_view token) {
  const int row = CwIndexFromChar(token);
  // An unknown or blank token gives an empty code. For example "a" is normalised to "A", found at
  // row 11, and gives "21".
  return row < 0 ? std::string() : std::string(CwTable()[row].code);
}

std::string CwCharFromCode(std::string_view code) {
  std::string c = NormalisedToken(code);
  if (c.empty()) return {};
  // A one-digit code gets a leading zero to match the table: " 5" is trimmed to "5", becomes "05"
  // and gives "5". A code such as "005" stays as it is and finds nothing.
  if (c.size() == 1) c.insert(0, "0");
  // The index is built on the first call. Every CW code is distinct, so the first row found for a
  // code is its only row.
  static const RowIndex index(CwTable(), RowIndex::By::Code);
  const int row = index.find(c);
  return row < 0 ? std::string() : std::string(CwTable()[row].text);
}

int HasUnknownCwChar(std::string_view text) {
  // A text of only blanks counts as having no unknown character.
  if (TrimBlanks(text).empty()) return 0;
  for (std::string_view piece : SplitAtBlanks(text))
    if (CwIndexFromChar(piece) < 0) return 8;
  return 0;
}

int CheckCwId(std::string_view text) {
  // A text of only blanks passes the empty test and HasUnknownCwChar, so CountWords alone decides
  // it.
  if (text.empty() || HasUnknownCwChar(text) != 0 || CountWords(text) > 15) return 8;
  return 0;
}

const LookupTable& IdExtrasTable() {
  // This table is built on the first call too, and row r holds kIdExtras[r - 1].
  static const LookupTable table = MakeTable(kIdExtras);
  return table;
}
void BuildIdExtrasTable() { IdExtrasTable(); }
void FillIdExtrasCombo(ListRows& combo) { AppendTableRows(combo, IdExtrasTable()); }

int IdExtrasIndexFromCode(std::string_view code) {
  // The codes are all digits, so comparing them upper-cased changes nothing.
  return FindRowByCode(IdExtrasTable(), NormalisedToken(code));
}

}  // namespace qvt
