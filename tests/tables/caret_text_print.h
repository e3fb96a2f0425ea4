// Shows a CaretText readably in test failures.
#pragma once

#include <ostream>

#include "tables/caret_text.h"

namespace qvt {
inline void PrintTo(const CaretText& box, std::ostream* os) {
  *os << "\"" << box.text << "\" caret " << box.selStart << " selected " << box.selLength;
}
}  // namespace qvt
