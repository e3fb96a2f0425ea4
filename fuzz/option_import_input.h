// The Import fuzz target's input: which listing, its lines, and how they
// are written, in a form that fuzz_seeds can write a chosen file in too.
//
// Byte 0: bit 0 the autopatch listing (else RTC); bits 1-2 the line end (CR
// LF, LF, CR, CR CR LF); bit 3 pieces (else one line a line); bits 4-6 the
// end mark's place (none, its own line, a piece of its own, in the last
// piece, glued to the last record; taken modulo 5); bit 7 the tagged end
// mark.  Byte 1: bit 0 no empty line after the last piece.  (A file cut
// short before its last line end is no writing: the input cannot ask for
// one, and a seed of one is written whole.)
// Then each line: a byte of flags (bit 0: a new piece begins at this line;
// bits 1-7: the line's first seven CR LF, where it is a message, written as
// the line end), a byte of length, and that many bytes (fewer where the
// input ends).
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "download/listing_grammar.h"
#include "support/option_listing_writings.h"

namespace qvt::fuzz {

struct ImportInput {
  OptionListing listing = OptionListing::Rtc;
  std::vector<std::string> lines;
  testing::WritingShape shape;  // its `converted` set by ConvertedCrLfs
  std::vector<std::uint8_t> lineFlags;
};

inline constexpr const char* kImportLineEnds[] = {"\r\n", "\n", "\r", "\r\r\n"};
inline constexpr testing::EndMarkPlace kImportMarks[] = {
    testing::EndMarkPlace::None, testing::EndMarkPlace::OwnLine, testing::EndMarkPlace::OwnPiece,
    testing::EndMarkPlace::InLastPiece, testing::EndMarkPlace::Glued};

// The CR LFs of a message line, at most seven, as the writer counts them.
inline std::size_t MessageCrLfs(OptionListing listing, const std::string& line) {
  if (!IsWordRecord(listing, line)) return 0;
  std::size_t n = 0;
  for (std::size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at + 2)) ++n;
  return n;
}

inline ImportInput DecodeImportInput(const std::uint8_t* data, std::size_t size) {
  ImportInput in;
  if (size < 2) return in;
  in.listing = data[0] & 1 ? OptionListing::Autopatch : OptionListing::Rtc;
  in.shape.lineEnd = kImportLineEnds[(data[0] >> 1) & 3];
  const bool pieces = data[0] & 8;
  in.shape.mark = kImportMarks[((data[0] >> 4) & 7) % 5];
  in.shape.taggedMark = data[0] & 0x80;
  in.shape.emptyLineAfterLastPiece = !(data[1] & 1);
  for (std::size_t at = 2; at + 1 < size;) {
    in.lineFlags.push_back(data[at]);
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    in.lines.emplace_back(reinterpret_cast<const char*>(data + at + 2), length);
    at += 2 + length;
  }
  if (pieces)
    for (const std::uint8_t f : in.lineFlags) in.shape.newPiece.push_back(f & 1);
  return in;
}

// The conversion flags of the lines, once the target has made them lines
// of the listing: each message's first seven CR LF from its byte of flags.
inline std::vector<bool> ConvertedCrLfs(OptionListing listing, const std::vector<std::string>& lines,
                                        const std::vector<std::uint8_t>& flags) {
  std::vector<bool> converted;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t n = MessageCrLfs(listing, lines[i]);
    for (std::size_t k = 0; k < n; ++k) converted.push_back(k < 7 && i < flags.size() && ((flags[i] >> (k + 1)) & 1));
  }
  return converted;
}

// The input that writes these lines in this shape (lines of at most 255
// bytes).
inline std::string EncodeImportInput(const ImportInput& in) {
  std::string out;
  std::size_t mark = 0;
  while (kImportMarks[mark] != in.shape.mark) ++mark;
  std::size_t end = 0;
  while (in.shape.lineEnd != kImportLineEnds[end]) ++end;
  out += static_cast<char>((in.listing == OptionListing::Autopatch ? 1 : 0) | (end << 1) |
                           (in.shape.pieces() ? 8 : 0) | (mark << 4) | (in.shape.taggedMark ? 0x80 : 0));
  out += static_cast<char>(in.shape.emptyLineAfterLastPiece ? 0 : 1);
  std::size_t crLf = 0;
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    unsigned flags = in.shape.pieces() && in.shape.newPiece[i] ? 1 : 0;
    const std::size_t n = MessageCrLfs(in.listing, in.lines[i]);
    for (std::size_t k = 0; k < n; ++k, ++crLf)
      if (k < 7 && crLf < in.shape.converted.size() && in.shape.converted[crLf]) flags |= 1u << (k + 1);
    out += static_cast<char>(flags);
    out += static_cast<char>(in.lines[i].size());
    out += in.lines[i];
  }
  return out;
}

}  // namespace qvt::fuzz
