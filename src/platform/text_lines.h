// The lines of a text in memory, as INI files and main listings are cut:
// CR LF, LF and a lone CR each end a line, and a last line without an end
// counts.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace qvt {

// How a line ends; None for a last line without an end.
enum class LineEnd : unsigned char { None, Lf, Cr, CrLf };

// Where the line starting at pos ends: its first CR or LF, or the end of the
// text.  The library finds them: these texts have thousands of short lines.
inline std::size_t LineBreakAt(std::string_view text, std::size_t pos) {
  const char* from = text.data() + pos;
  const std::size_t left = text.size() - pos;
  const void* lf = std::memchr(from, '\n', left);
  const std::size_t upTo = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : left;
  const void* cr = std::memchr(from, '\r', upTo);
  return pos + (cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : upTo);
}

// Calls visit(at, length, end) for each line of text from pos on.
template <class Visit>
void ForEachLine(std::string_view text, std::size_t pos, Visit visit) {
  while (pos < text.size()) {
    const std::size_t brk = LineBreakAt(text, pos);
    const std::size_t at = pos;
    LineEnd end = LineEnd::None;
    pos = brk;
    if (brk < text.size()) {
      const bool crlf = text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n';
      end = crlf ? LineEnd::CrLf : text[brk] == '\r' ? LineEnd::Cr : LineEnd::Lf;
      pos += crlf ? 2 : 1;
    }
    visit(at, brk - at, end);
  }
}

}  // namespace qvt
