// The ways an option listing is written to a file, for the tests: one line a
// record as the download writes it, with CR LF, LF, CR or CR CR LF line ends
// (a file taken through a converter twice), or each piece the controller
// sent written with a line end after it, so that an empty line follows each
// record.
#pragma once

#include <string>
#include <vector>

namespace qvt::testing {

struct ListingLayout {
  const char* name;
  std::string lineEnd;
  bool pieces;
};
inline const ListingLayout kListingLayouts[] = {
    {"CR LF", "\r\n", false},          {"LF", "\n", false},
    {"CR", "\r", false},                {"CR CR LF", "\r\r\n", false},
    {"pieces, CR LF", "\r\n", true},   {"pieces, LF", "\n", true},
    {"pieces, CR", "\r", true},         {"pieces, CR CR LF", "\r\r\n", true}};

// The lines, written one way (the end mark left out).
inline std::string ListingBody(const std::vector<std::string>& lines, const ListingLayout& layout) {
  std::string text;
  for (const auto& l : lines) text += l + layout.lineEnd + (layout.pieces ? layout.lineEnd : "");
  return text;
}
// The same, then "Complete".
inline std::string ListingWritten(const std::vector<std::string>& lines, const ListingLayout& layout) {
  return ListingBody(lines, layout) + "Complete" + layout.lineEnd;
}

}  // namespace qvt::testing
