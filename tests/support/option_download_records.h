// What the download keeps of an option listing sent in given writes: the
// records its own splitter cuts, as it writes them to its file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "download/listing_grammar.h"

namespace qvt::testing {

// The listing's lines (each without its CR LF) sent in writes (a flag a
// line: a write begins there; the first line's flag is ignored), each
// write followed by a pause for its acknowledgement, then "Complete": the
// records the download keeps, less a line of blanks right after a message,
// in order.  Nothing where the download fails (a record it cannot read) or
// the listing ends before its last line.
std::optional<std::vector<std::string>> DownloadedRecords(OptionListing listing, const std::vector<std::string>& lines,
                                                          const std::vector<bool>& writes);

// The file the download writes of those records: one a line, CR LF, then
// "Complete".
std::string DownloadedFile(const std::vector<std::string>& records);

}  // namespace qvt::testing
