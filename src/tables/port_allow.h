// Port-allow codes (which radio ports a macro, the autopatch or the DTMF
// regenerate may use) and the fillers of port and macro number lists.
#pragma once

#include <string_view>

#include "tables/lookup_table.h"

namespace qvt {

// Nine rows: the seven port sets "1".."123", then "None" coded "0" (autopatch)
// and "None" coded "99" (DTMF regenerate).
const LookupTable& PortAllowTable();
void BuildPortAllowTable();

// Which rows a list offers: kind 1 rows 1-7 (macro ports), kind 2 adds row 8
// (autopatch), kind 3 adds row 9 (DTMF regenerate); other kinds act as 1.
inline constexpr int kPortAllowMacro = 1;
inline constexpr int kPortAllowPatch = 2;
inline constexpr int kPortAllowRegenerate = 3;

// The row of a code among the rows of the kind, compared exactly, or -1.
int PortAllowIndexFromCode(std::string_view code, int kind);

// Fillers append and never clear the list first.
void FillPortAllowList(ListRows& combo, int kind);
void FillPortList(ListRows& combo);         // "1".."3"
void FillMacroNumberList(ListRows& combo);  // "1".."90"

}  // namespace qvt
