// Small text rules of the editor windows: the two-digit form of a macro number
// and the message templates that name a box's element and bounds.
#pragma once

#include <string>
#include <string_view>

namespace qvt {

// n in decimal with at least two digits ("07", "90").
std::string TwoDigits(int n);

// Fills a message or title template: "{n}" becomes the element's first index
// (the port, the item), "{j}" its second, "{low}" and "{high}" the bounds.
std::string FillTemplate(std::string_view text, int n, int j, long low, long high);

}  // namespace qvt
