// The controller's macro functions: every function a macro can run, by its
// three-digit code, with the description the Macros window lists.
#pragma once

#include <string_view>

#include "tables/lookup_table.h"

namespace qvt {

// 760 rows: 698 functions ("001 Port 1 Carrier & Tone Access", "001") and 62
// separator rows (one or two blanks, empty code) between groups.  Codes
// ascend; a code's row is not its code.
const LookupTable& MacroFunctionTable();
void BuildMacroFunctionTable();

// The copy that the lookups, the function list and the tooltips read.  The
// table never changes, so the copy is the table itself; the DAT reader still
// calls CopyMacroFunctionTable during every load.
const LookupTable& MacroFunctionList();
void CopyMacroFunctionTable();

// The row of a function code, compared exactly ("007", not "7" or "007 "),
// or -1.  A separator row is no function: the empty text finds nothing.
int FindMacroFunction(std::string_view code);

// Appends all 760 rows: the row text, with the code as item data (0 for a
// separator).  Never clears the list first.
void FillFunctionList(ListRows& list);

}  // namespace qvt
