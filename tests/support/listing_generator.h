// Main memory listings for the tests and benchmarks, made from a settings
// model the way the controller lays its memory out: one byte per line,
// "address,value", lines 0-4057 (then zeros up to the controller's 4096
// lines).  Written from the listing's field tables on its own, sharing
// nothing with the program's reader, so that a field the reader takes from
// the wrong lines fails the tests.
#pragma once

#include <string>
#include <vector>

#include "model/settings.h"

namespace qvt::testing {

// The image bytes of lines 0-4057 for model m (values in the form a DAT load
// gives them).
std::vector<int> MainListingBytes(const Settings& m);
// The listing text, CR LF lines; total lines (at least 4058) with zeros after
// line 4057.
std::string MainListingText(const std::vector<int>& bytes, int totalLines = 4096);

// A model whose every value the listing carries, valid for a DAT load, with
// each field differing from the fields beside it.  Values the listing does
// not carry are left alone.
void FillListingModel(Settings& m);

}  // namespace qvt::testing

namespace qvt::testing {

// The RTC option's records for remote base memories 11-40, message macros
// 41-70 and DTMF memories 21-50 of m; the autopatch records for its autodial
// numbers, toll restrictions, answer code and ring count.
std::vector<std::string> RtcRecords(const Settings& m);
std::vector<std::string> ApRecords(const Settings& m);
// Fills those values (every entry in use), each differing from the next.
void FillOptionModel(Settings& m);

}  // namespace qvt::testing
