// The shape every lookup table shares: rows numbered from 1, each with a
// display text (what lists show) and a code text (what the settings hold),
// and the list rows that the fillers append for the windows to show.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/array.h"

namespace qvt {

// Table data lives in the program as string literals, so a row only refers to
// it; tables are built once and never change.
struct TableRow {
  std::string_view text;
  std::string_view code;
  bool operator==(const TableRow&) const = default;
};
using LookupTable = Array1<TableRow>;

LookupTable MakeTable(std::span<const TableRow> rows);

// One entry of a list or combo box: the text it shows and the number it keeps
// as its item data.
struct ListItem {
  std::string text;
  int data = 0;
  bool operator==(const ListItem&) const = default;
};
using ListRows = std::vector<ListItem>;

// The rows one of the list fillers gives, for a control that keeps its own.
inline ListRows FilledRows(void (*fill)(ListRows&)) {
  ListRows rows;
  fill(rows);
  return rows;
}

// Appends every row of the table in row order: the display text, with the
// leading number of the code as item data.  Never clears the list first.
void AppendTableRows(ListRows& list, const LookupTable& table);
void AppendTableRow(ListRows& list, const TableRow& row);

// Appends the numbers first..last, each with itself as item data; with width
// 2 the texts get a leading zero ("07").
void AppendNumbers(ListRows& list, int first, int last, int width = 1);

// The first row whose code equals the text exactly (case, blanks and zeros
// count), or -1.
int FindRowByCode(const LookupTable& table, std::string_view code);

// The first row whose display text equals the trimmed, upper-cased text, or
// -1; an empty or all-blank text finds nothing.
int FindRowByNormalisedText(const LookupTable& table, std::string_view text);

// The rows of a table by code or by display text, for the tables every load
// and decoding searches thousands of times: find() gives the first row whose
// code (or text) equals the key exactly, as a search from the top does, or
// -1.  The table must live as long as the index (the program's tables do).
class RowIndex {
 public:
  enum class By { Code, Text };
  RowIndex(const LookupTable& table, By by);
  int find(std::string_view key) const;

 private:
  std::unordered_map<std::string_view, int> rows_;
};

// The index (0-based, as list boxes count) of the first item whose item data
// equals the leading number of value, or -1.
int FindItemByData(const ListRows& list, std::string_view value);

}  // namespace qvt
