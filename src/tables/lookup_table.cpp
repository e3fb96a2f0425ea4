// Building, filling from and searching the lookup tables.
#include "tables/lookup_table.h"

#include <cstdio>

#include "tables/text_rules.h"

namespace qvt {

LookupTable MakeTable(std::span<const TableRow> rows) {
  LookupTable table(static_cast<int>(rows.size()));
  // Row r takes rows[r - 1], so the first literal row becomes row 1.
  for (int r = 1; r <= table.hi(); ++r) table[r] = rows[static_cast<std::size_t>(r - 1)];
  return table;
}

void AppendTableRow(ListRows& list, const TableRow& row) {
  // The item data is the code's leading number: "123" gives 123, "05" gives 5, and an empty code
  // gives 0.
  list.push_back({std::string(row.text), LeadingNumber(row.code)});
}

void AppendTableRows(ListRows& list, const LookupTable& table) {
  for (int r = 1; r <= table.hi(); ++r) AppendTableRow(list, table[r]);
}

void AppendNumbers(ListRows& list, int first, int last, int width) {
  for (int k = first; k <= last; ++k) {
    char buf[16];
    // The "*" takes the width from the arguments and pads with zeros: width 2 and k 7 give "07",
    // while width 1 adds no padding.
    std::snprintf(buf, sizeof buf, "%0*d", width, k);
    list.push_back({buf, k});
  }
}

int FindRowByCode(const LookupTable& table, std::string_view code) {
  for (int r = 1; r <= table.hi(); ++r)
    if (table[r].code == code) return r;
  return -1;
}

RowIndex::RowIndex(const LookupTable& table, By by) {
  // try_emplace keeps the first row for a repeated key, so find() agrees with a search from the
  // top. The keys are views into the table's own text.
  for (int r = 1; r <= table.hi(); ++r) rows_.try_emplace(by == By::Code ? table[r].code : table[r].text, r);
}

int RowIndex::find(std::string_view key) const {
  const auto it = rows_.find(key);
  return it == rows_.end() ? -1 : it->second;
}

int FindRowByNormalisedText(const LookupTable& table, std::string_view text) {
  const std::string wanted = NormalisedToken(text);
  // A blank token is refused before the loop, so it can never match a row with an empty text.
  if (wanted.empty()) return -1;
  for (int r = 1; r <= table.hi(); ++r)
    if (table[r].text == wanted) return r;
  return -1;
}

int FindItemByData(const ListRows& list, std::string_view value) {
  // A value with no leading number reads as 0 and so finds the first item whose data is 0.
  const int wanted = LeadingNumber(value);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].data == wanted) return static_cast<int>(i);
  return -1;
}

}  // namespace qvt
