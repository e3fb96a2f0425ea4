// DTMF symbol to digit code.
#include "tables/dtmf_codes.h"

namespace qvt {

int DTMFDigitToCode(std::string_view symbol) {
  if (symbol.empty()) return -1;
  for (std::size_t i = 0; i < kDTMFSymbols.size(); ++i)
    if (kDTMFSymbols[i] == symbol) return static_cast<int>(i) + 1;
  return -1;
}

}  // namespace qvt
