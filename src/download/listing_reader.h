// LoadEram: decodes the controller's main memory listing (one image byte per
// line, "text,value") into the settings model by walking the field map of
// listing_fields.def, and the byte decoders it uses.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "download/download_progress.h"
#include "model/settings.h"
#include "model/system_error.h"
#include "platform/user_dialogs.h"

namespace qvt {

// Decodes the listing at path into s.  0: every field was read and stored.
// 8: the decoding failed; the system-error box named the field's step label
// and s is exactly as it was (the fields are decoded into a copy that
// replaces the model only when the whole listing has been read).  Where the
// text before the lines' commas counts the lines (most lines' numbers step by
// one, decimal or hexadecimal), a line whose number breaks the count (a line
// lost or doubled, the first two lines included) fails the decoding at its
// field; other text there plays no part.  The progress window shows "Decoding ERAM"
// meanwhile; pumpEvents runs once after it is shown.  The work file
// download.era is made (empty) in the program's folder; one that cannot be
// made is said in a box (which file, and why) and the listing is decoded
// all the same.
int LoadEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path,
             const std::function<void()>& pumpEvents = {});

// The decoding of LoadEram on a listing's text already in memory: 0, or 8
// after the system-error box with s exactly as it was.  No progress window,
// no work file.
int LoadEramText(Settings& s, UserDialogs& dialogs, std::string_view listing);

// The lines of a listing file: split at CR LF, LF or a lone CR; a last line
// without its end counts.
std::vector<std::string> ReadListingLines(const std::filesystem::path& path);
std::vector<std::string> SplitListingLines(std::string_view text);

// Why a listing did not decode.
struct ListingDecodeError {
  std::string step;  // the step label of the field being read
  RuntimeError error;
};

// Decodes lines 0-4057 into s, field after field, without staging: on
// failure it throws ListingDecodeError and s holds the fields stored before.
void DecodeMainListing(const std::vector<std::string>& lines, Settings& s);

// ---- Byte decoders ----
// The DTMF digits packed in a macro code text: per character the low nibble,
// then the high nibble; nibble 0 gives nothing.
std::string UnpackMacroCode(std::string_view codeText);
// Eight characters "0"/"1", most significant bit first.
std::string ByteToBits(unsigned char value);
// The power of two an 8-bit exponent field stands for (2^(E - 127)); a field
// of all ones throws std::overflow_error.
float BitsToExponent(std::string_view bits);
// The significand of a 23-bit fraction field, 1 + fraction unless the
// exponent bits are all zero.
float BitsToMantissa(std::string_view exponentBits, std::string_view fractionBits);
// The single-precision number in four image bytes, bytes[0] read first (the
// low byte).
float BytesToSingle(const std::array<unsigned char, 4>& bytes);

// The main listing's file in the program's folder, and the decoder's work file.
std::filesystem::path MainListingPath();  // download.mem
std::filesystem::path EramWorkPath();     // download.era

}  // namespace qvt
