// A model whose macros are as a freshly loaded file without any: every long
// and short macro "NONE STORED" under its default code, every port allowed.
#pragma once

#include "model/dat_rules.h"
#include "model/settings.h"

namespace qvt::testing {

inline void EmptyMacros(Settings& s) {
  for (int i = 1; i <= 40; ++i) {
    s.Macro[i] = "NONE STORED";
    s.MacroCode[i] = DefaultMacroCode(i);
  }
  for (int j = 1; j <= 50; ++j) {
    s.ShortMacro[j] = "NONE STORED";
    s.ShortMacroCode[j] = DefaultMacroCode(40 + j);
  }
  for (int n = 1; n <= 90; ++n) s.PortToAllow[n] = "123";
}

}  // namespace qvt::testing
