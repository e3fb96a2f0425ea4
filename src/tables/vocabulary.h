// The speech vocabulary: the words the controller can speak and their
// three-digit word numbers, with the lookups between the two.
#pragma once

#include <string>
#include <string_view>

#include "tables/lookup_table.h"

namespace qvt {

// 256 rows: words "000"-"235", a blank separator row (code "-1"), then
// DVR1-DVR19 ("236"-"254").
const LookupTable& VocabularyTable();
void BuildVocabularyTable();

// Appends every row: the word, with its word number as item data (the
// separator is a blank item carrying -1).  Never clears the list first.
void FillVocabList(ListRows& list);

// Words are compared trimmed and upper-cased; the separator is never found.
int VocabIndexFromWord(std::string_view word);           // row or -1
std::string VocabCodeFromWord(std::string_view word);    // "001" or ""
// Takes word numbers with or without leading zeros ("5", "005"); "" if none.
std::string VocabWordFromCode(std::string_view code);

}  // namespace qvt
