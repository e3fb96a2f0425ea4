// The port-allow table and the port and macro number fillers.
#include "tables/port_allow.h"

#include <iterator>

namespace qvt {

namespace {

// Both "None" rows share one text and differ only in their codes.
constexpr TableRow kPortAllow[] = {
    {"Port 1", "1"},       {"Port 2", "2"},       {"Port 3", "3"},
    {"Ports 1 & 2", "12"}, {"Ports 1 & 3", "13"}, {"Ports 2 & 3", "23"},
    {"All Ports", "123"},  {"None", "0"},         {"None", "99"},
};
static_assert(std::size(kPortAllow) == 9);

// Rows 1 to 7 are offered to every kind.
constexpr int kCommonRows = 7;
constexpr int kPatchNoneRow = 8;
constexpr int kRegenerateNoneRow = 9;

// The extra "None" row a kind offers, or 0.
int NoneRowOf(int kind) {
  if (kind == kPortAllowPatch) return kPatchNoneRow;
  if (kind == kPortAllowRegenerate) return kRegenerateNoneRow;
  // Kind 1 and any unknown kind get no extra row.
  return 0;
}

}  // namespace

const LookupTable& PortAllowTable() {
  static const LookupTable table = MakeTable(kPortAllow);
  return table;
}
void BuildPortAllowTable() { PortAllowTable(); }

int PortAllowIndexFromCode(std::string_view code, int kind) {
  const LookupTable& table = PortAllowTable();
  // The common rows are searched first, so "0" gives -1 for kind 1, row 8 for kind 2 and -1 for
  // kind 3.
  for (int r = 1; r <= kCommonRows; ++r)
    if (table[r].code == code) return r;
  const int none = NoneRowOf(kind);
  if (none != 0 && table[none].code == code) return none;
  return -1;
}

void FillPortAllowList(ListRows& combo, int kind) {
  const LookupTable& table = PortAllowTable();
  for (int r = 1; r <= kCommonRows; ++r) AppendTableRow(combo, table[r]);
  // The extra row comes last, giving 8 items for kind 2 or 3 and 7 for the others.
  if (const int none = NoneRowOf(kind); none != 0) AppendTableRow(combo, table[none]);
}

// These use width 1, so there are no leading zeros: "1" to "3", and "1" to "90" in the next
// filler.
void FillPortList(ListRows& combo) { AppendNumbers(combo, 1, 3); }
void FillMacroNumberList(ListRows& combo) { AppendNumbers(combo, 1, 90); }

}  // namespace qvt
