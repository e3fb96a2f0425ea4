// The walk over the field map and the encodings of the main listing.
#include "download/listing_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#include "download/listing_file.h"
#include "download/listing_map.h"
#include "model/quoted_value.h"
#include "platform/app_paths.h"
#include "platform/regular_file.h"
#include "platform/text_lines.h"
#include "tables/cw_table.h"
#include "tables/dtmf_codes.h"
#include "tables/vocabulary.h"

namespace qvt {

std::filesystem::path MainListingPath() { return AppPaths::dataFolder() / "download.mem"; }
std::filesystem::path EramWorkPath() { return AppPaths::dataFolder() / "download.era"; }

std::string& ListingTargetElement(Settings& s, ListingTarget target, int k) {
  switch (target) {
    case ListingTarget::CWID1Length: return s.CWID1Length[k];
    case ListingTarget::CWID2Length: return s.CWID2Length[k];
    case ListingTarget::VoiceID1WordCount: return s.VoiceID1WordCount[k];
    case ListingTarget::VoiceID2WordCount: return s.VoiceID2WordCount[k];
    case ListingTarget::VoiceID3WordCount: return s.VoiceID3WordCount[k];
    case ListingTarget::None: throw std::logic_error("listing field without a target");
    default: break;
  }
  const auto id = static_cast<FamilyId>(target);
  if (familyInfo(id).shape == Shape::Grid) return s.value(id, (k - 1) / kCourtesyTones + 1, (k - 1) % kCourtesyTones + 1);
  return s.value(id, k);
}

namespace {

std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// The leading decimal number of a text (blanks skipped, an optional sign);
// 0 when there is none.
long long LeadingNumber(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  long long n = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    if (n < 1'000'000'000'000LL) n = n * 10 + (t[i] - '0');
  }
  return negative ? -n : n;
}

// A value text read strictly as a byte: a whole number 0-255, blanks around
// it allowed.
int StrictByte(std::string_view text) {
  const std::string_view t = TrimBlanks(text);
  if (t.empty()) throw std::invalid_argument("Type mismatch: a listing line holds no value");
  long n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') throw std::invalid_argument("Type mismatch: \"" + QuotedValue(text) + "\" is not a byte");
    if (n <= 255) n = n * 10 + (c - '0');
  }
  if (n > 255) throw std::overflow_error("Overflow: " + QuotedValue(t) + " is not a byte");
  return static_cast<int>(n);
}

std::string PadLeft(std::string t, std::size_t width, char c) {
  if (t.size() < width) t.insert(0, width - t.size(), c);
  return t;
}

// The lines of one value: their value texts and their bytes.
struct ValueLines {
  std::vector<std::string_view> text;
  std::vector<int> byte;
  int size() const { return static_cast<int>(text.size()); }
};

std::string_view Prefix(std::string_view line) {
  const auto comma = line.find(',');
  return comma == std::string_view::npos ? std::string_view() : line.substr(0, comma);
}

// The text before the comma plays no part in a value, and a listing may hold
// anything there.  But where it counts the lines (numbers that step by one
// from line to line, in decimal or hexadecimal, as "address,byte" listings
// have them), a line lost or doubled on the way is a step that is not one,
// and every field after it would be shifted.  Whether a listing counts its
// lines is told by the whole listing (most of its lines step by one), not by
// its first two, so that a line lost or doubled there is caught too; the
// count starts at the first numbered line's number.  A line whose text there
// is no number at all (or that has no comma) still plays no part.
class LineCounter {
 public:
  explicit LineCounter(const std::vector<std::string_view>& lines)
      : numbers_(std::min(lines.size(), static_cast<std::size_t>(kMainListingLines))) {
    const std::size_t n = numbers_.size();
    for (std::size_t k = 0; k < n; ++k) numbers_[k] = Numbers(Prefix(lines[k]));
    if (n < 2) return;
    for (std::size_t r = 0; r < kRadices; ++r) {
      std::size_t steps = 0, first = n;
      for (std::size_t k = 0; k < n; ++k) {
        const long long now = numbers_[k][r];
        if (now < 0) continue;
        if (first == n) first = k;
        if (k > 0 && numbers_[k - 1][r] >= 0 && now == numbers_[k - 1][r] + 1) ++steps;
      }
      alive_[r] = 2 * steps > n - 1;
      if (alive_[r]) start_[r] = numbers_[first][r] - static_cast<long long>(first);
    }
  }

  // Line k, read in order.
  void check(std::size_t k, std::string_view line) {
    bool numbered = false, counted = false;
    for (std::size_t r = 0; r < kRadices; ++r) {
      if (!alive_[r]) continue;
      const long long n = numbers_[k][r];
      if (n < 0) continue;
      numbered = true;
      alive_[r] = n == start_[r] + static_cast<long long>(k);
      counted = counted || alive_[r];
    }
    if (numbered && !counted)
      throw std::runtime_error("Bad line count: line " + std::to_string(k) + " is numbered \"" +
                               QuotedValue(Prefix(line)) + "\"; a line was lost or doubled on the way");
  }

 private:
  // Decimal, then hexadecimal.
  static constexpr std::size_t kRadices = 2;
  using Reading = std::array<long long, kRadices>;

  // The text read as a decimal and as a hexadecimal number, -1 where it is
  // not one.
  static Reading Numbers(std::string_view t) {
    t = TrimBlanks(t);
    if (t.empty() || t.size() > 15) return {-1, -1};
    long long dec = 0, hex = 0;
    for (char c : t) {
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else return {-1, -1};
      if (dec >= 0) dec = d < 10 ? dec * 10 + d : -1;
      hex = hex * 16 + d;
    }
    return {dec, hex};
  }

  std::vector<Reading> numbers_;
  std::array<bool, kRadices> alive_{};
  std::array<long long, kRadices> start_{};
};

class Cursor {
 public:
  explicit Cursor(const std::vector<std::string_view>& lines) : lines_(lines), counter_(lines) {}

  // The next n lines, each a byte unless they are only skipped.
  void take(int n, bool skip, ValueLines& out) {
    out.text.clear();
    out.byte.clear();
    for (int i = 0; i < n; ++i) {
      if (next_ >= lines_.size() || next_ >= static_cast<std::size_t>(kMainListingLines))
        throw std::runtime_error("Input past end of file: the listing ends at line " + std::to_string(next_));
      counter_.check(next_, lines_[next_]);
      std::string_view line = lines_[next_++];
      const auto comma = line.find(',');
      const std::string_view value = comma == std::string_view::npos ? line : line.substr(comma + 1);
      out.text.push_back(value);
      out.byte.push_back(skip ? 0 : StrictByte(value));
    }
  }

 private:
  const std::vector<std::string_view>& lines_;
  LineCounter counter_;
  std::size_t next_ = 0;
};

// The character a text field takes from a byte.  A DAT file keeps one value
// a line: a byte 10 or 13 fails the decode rather than reach the model.
char TextChar(int byte) {
  if (byte == '\r' || byte == '\n')
    throw std::invalid_argument("Invalid character: a text field holds the byte " + std::to_string(byte));
  return static_cast<char>(byte);
}

std::string CharField(const ValueLines& v) {
  std::string out;
  for (int i = 0; i < v.size(); ++i) {
    if (v.byte[i] == 0) break;  // byte 0 ends the field
    if (i < v.size() - 1) out += TextChar(v.byte[i]);
  }
  return out;
}

// The table lookups of one decoding, remembered by code text: a listing asks
// for the same few codes hundreds of times.
class TokenLookups {
 public:
  const std::string& cw(std::string_view code) { return find(cw_, code, CwCharFromCode); }
  const std::string& word(std::string_view code) { return find(words_, code, VocabWordFromCode); }

 private:
  using Cache = std::unordered_map<std::string, std::string>;
  static const std::string& find(Cache& cache, std::string_view code, std::string (*lookup)(std::string_view)) {
    auto it = cache.find(std::string(code));
    if (it == cache.end()) it = cache.emplace(std::string(code), lookup(code)).first;
    return it->second;
  }
  Cache cw_, words_;
};

std::string CountedTokens(const ValueLines& v, bool cw, const std::string& countText, TokenLookups& lookups) {
  std::string work;
  for (int i = 0; i < v.size(); ++i) {
    work += cw ? lookups.cw(v.text[i]) : lookups.word(v.text[i]);
    work += ' ';
  }
  long long count = LeadingNumber(countText);
  if (count > v.size()) count = v.size();
  std::string result;
  std::size_t p = 0;
  for (long long i = 0; i < count; ++i) {
    const auto blank = work.find(' ', p);
    if (blank != std::string::npos && blank > 0) {
      result.append(work, p, blank - p);
      result += ' ';
      p = blank + 1;
    }
  }
  return std::string(TrimBlanks(result));
}

std::string WordMessage(const ValueLines& v, TokenLookups& lookups) {
  std::string message;
  bool stop = false;
  for (int i = 0; i < v.size(); ++i) {
    if (v.text[i] == "0") stop = true;
    if (v.text[i] == "0" || stop || i == v.size() - 1) continue;
    message += v.text[i] == "255" ? std::string("ZERO") : lookups.word(v.text[i]);
    message += ' ';
  }
  std::string out(TrimBlanks(message));
  return out.empty() ? "NONE STORED" : out;
}

std::string FunctionList(const ValueLines& v) {
  const int places = v.size();
  std::string out;
  for (int p = 0; p < places;) {
    const int first = v.byte[p];
    if (first == 0) break;
    int code = first, last = first;
    for (int added = 0; last == 255 && added < 3; ++added) {
      if (++p >= places) throw std::out_of_range("Subscript out of range: a 255 escape runs past the macro record");
      last = v.byte[p];
      code += last;
    }
    ++p;
    out += PadLeft(std::to_string(code), 3, '0') + " ";
  }
  if (out.empty()) return "NONE STORED";
  out.pop_back();
  return out;
}

std::string CodeDigits(const ValueLines& v) {
  std::string code;
  for (int i = 0; i < v.size() - 1; ++i) {
    if (v.byte[i] == 0) break;
    code += static_cast<char>(v.byte[i]);
  }
  return UnpackMacroCode(code);
}

std::string SetPoint(const ValueLines& v) {
  std::array<unsigned char, 4> b{};
  bool all255 = true;
  for (int i = 0; i < 4; ++i) {
    b[static_cast<std::size_t>(i)] = static_cast<unsigned char>(v.byte[i]);
    all255 = all255 && v.byte[i] == 255;
  }
  if (all255) return "0";
  // Single-precision product, rounded half to even, held in 32 bits: trip
  // values reach 35000, past a 16-bit integer.
  const float scaled = BytesToSingle(b) * 100.0f;
  const float rounded = std::nearbyint(scaled);
  if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f))
    throw std::overflow_error("Overflow: the set point does not fit a whole number");
  return std::to_string(static_cast<std::int32_t>(rounded));
}

// Characters up to the first byte 255 (or 0), each followed by a blank.
std::string DtmfMemory(const ValueLines& v) {
  std::string text;
  for (int i = 0; i < v.size(); ++i) {
    if (v.byte[i] == 255 || v.byte[i] == 0) break;
    text += TextChar(v.byte[i]);
    text += ' ';
  }
  std::string out(TrimBlanks(text));
  if (out.empty() || out.front() == ' ') return "NONE STORED";
  return out;
}

std::string RemotePrefix(const ValueLines& v) {
  std::string out;
  for (int i = 0; i < v.size() - 1; ++i) {
    const int b = v.byte[i];
    if (b == 252 || b == 253 || b == '0' || b == 0) continue;
    out += TextChar(b);
  }
  return out;
}

std::string FreqMemory(const ValueLines& v) {
  std::string out;
  for (int i = 0; i < v.size() - 1; ++i) {
    if (v.byte[i] == 0) break;
    if (v.byte[i] == 255) continue;
    out += TextChar(v.byte[i]);
  }
  return out.empty() ? "NONE STORED" : out;
}

std::string TwoByte(const ValueLines& v, bool no255) {
  auto part = [&](int i) { return no255 && v.byte[i] == 255 ? 0 : v.byte[i]; };
  return std::to_string(part(0) + 256 * part(1));
}

std::string MeterKind(const ValueLines& v) {
  switch (v.byte[0] + 256 * v.byte[1]) {
    case 0: return "0";
    case 224: return "1";
    case 62: return "2";
    case 227: return "3";
    case 101: return "4";
    case 150: return "5";
    case 176: return "6";
    default: return "";
  }
}

std::string Decode(const ListingField& f, const ValueLines& v, Settings& s, int k, TokenLookups& lookups) {
  switch (f.encoding) {
    case ListingEncoding::ByteText:
    case ListingEncoding::IdExtra: return std::string(v.text[0]);
    case ListingEncoding::TrimmedByteText: return std::string(TrimBlanks(v.text[0]));
    case ListingEncoding::Number: return std::to_string(v.byte[0]);
    case ListingEncoding::TwoByte: return TwoByte(v, false);
    case ListingEncoding::TwoByteSignSpace: return " " + TwoByte(v, false);
    case ListingEncoding::TwoByteNo255: return TwoByte(v, true);
    case ListingEncoding::MeterKind: return MeterKind(v);
    case ListingEncoding::CharField: return CharField(v);
    case ListingEncoding::CodeDigits: return CodeDigits(v);
    case ListingEncoding::CwTokens:
    case ListingEncoding::VoiceTokens:
      return CountedTokens(v, f.encoding == ListingEncoding::CwTokens, ListingTargetElement(s, f.aux, k), lookups);
    case ListingEncoding::WordMessage: return WordMessage(v, lookups);
    case ListingEncoding::FunctionList: return FunctionList(v);
    case ListingEncoding::SetPoint: return SetPoint(v);
    case ListingEncoding::DtmfMemory: return DtmfMemory(v);
    case ListingEncoding::RemotePrefix: return RemotePrefix(v);
    case ListingEncoding::FreqMemory: return FreqMemory(v);
    case ListingEncoding::Skip: break;
  }
  return {};
}

// Applies the field's special values to the decoded value and stores it.
void Store(const ListingField& f, const ValueLines& v, std::string value, Settings& s, int k) {
  const long long number = LeadingNumber(value);
  switch (f.rule) {
    case ListingRule::Plain: break;
    case ListingRule::EmptyIsZero:
      if (value.empty()) value = "0";
      break;
    case ListingRule::SayHourSwitch:
      if (value != "0" && value != "1") value = "0";
      value = std::string(TrimBlanks(value));
      break;
    case ListingRule::Text255IsZero:
      if (v.text[0] == "255") value = "0";
      break;
    case ListingRule::Is255Empty:
      if (number == 255) value.clear();
      break;
    case ListingRule::Is255Zero:
      if (number == 255) value = "0";
      break;
    case ListingRule::ZeroIs0000:
      if (number == 0) value = "0000";
      break;
    case ListingRule::AlarmType:
      if (number == 255) value = "0";
      else if (value == "20" || value == "21" || value == "22") value = value.substr(1);
      break;
    case ListingRule::MacroAtMost90:
      if (StrictByte(value) > 90) value = "90";
      break;
    case ListingRule::DayAndWeek:
      if (value.size() == 2) {
        ListingTargetElement(s, f.aux, k) = value.substr(0, 1);
        value = value.substr(1);
      }
      break;
    case ListingRule::SchedHour:
    case ListingRule::SchedMinute:
    case ListingRule::SchedMacro:
      if (f.rule == ListingRule::SchedMacro && number < 1) value = "01";
      if (LeadingNumber(value) == 255) value.clear();
      else if (f.rule == ListingRule::SchedHour && number == 254) value = "0A";
      if (value.size() < 2) value.insert(0, "0");
      break;
  }
  if (f.encoding == ListingEncoding::IdExtra && v.byte[0] == 255) value.clear();
  ListingTargetElement(s, f.target, k) = std::move(value);
}

}  // namespace

namespace {

// The lines of a listing's text, cut as SplitListingLines cuts them, as views
// into the text.
std::vector<std::string_view> LineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(kMainListingLines + 1);
  ForEachLine(text, 0, [&](std::size_t at, std::size_t length, LineEnd) { lines.push_back(text.substr(at, length)); });
  return lines;
}

void DecodeLines(const std::vector<std::string_view>& lines, Settings& s) {
  Cursor cursor(lines);
  ValueLines v;
  TokenLookups lookups;
  for (const ListingField& f : kListingFields) {
    try {
      for (int k = 0; k < f.times; ++k) {
        cursor.take(f.lines, f.encoding == ListingEncoding::Skip, v);
        if (f.encoding == ListingEncoding::Skip) continue;
        Store(f, v, Decode(f, v, s, f.first + k, lookups), s, f.first + k);
      }
    } catch (...) {
      throw ListingDecodeError{std::string(f.label), CurrentRuntimeError()};
    }
  }
}

}  // namespace

std::vector<std::string> SplitListingLines(std::string_view text) {
  const std::vector<std::string_view> views = LineViews(text);
  return std::vector<std::string>(views.begin(), views.end());
}

std::vector<std::string> ReadListingLines(const std::filesystem::path& path) {
  return SplitListingLines(ReadRegularFileOrThrow(path));
}

void DecodeMainListing(const std::vector<std::string>& lines, Settings& s) {
  DecodeLines(std::vector<std::string_view>(lines.begin(), lines.end()), s);
}

int LoadEramText(Settings& s, UserDialogs& dialogs, std::string_view listing) {
  try {
    Settings decoded = s;
    DecodeLines(LineViews(listing), decoded);
    s = std::move(decoded);
    return 0;
  } catch (const ListingDecodeError& e) {
    ShowSystemError(dialogs, e.error, "LoadEram", "LoadEram", e.step, "Error in decoding download file");
  } catch (...) {
    ShowSystemError(dialogs, CurrentRuntimeError(), "LoadEram", "LoadEram", "", "Error in decoding download file");
  }
  return 8;
}

namespace {

// The decoding's work file, made empty whatever stands at the name (a pipe,
// a link), which is neither followed nor waited on.  Nothing is written to
// it, so one that cannot be made is said in a box and the listing is
// decoded all the same.
void MakeWorkFile(UserDialogs& dialogs) {
  try {
    MakeEmptyWorkFile(EramWorkPath());
  } catch (const std::exception& e) {
    dialogs.MsgBox("The decoder's work file download.era could not be made:\r\n\r\n" + std::string(e.what()) +
                       "\r\n\r\nThe listing is decoded all the same: nothing of it goes into that file.",
                   style::kExclamation, "Work File Not Made");
  }
}

}  // namespace

int LoadEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path,
             const std::function<void()>& pumpEvents) {
  int result = 8;
  std::string step = "Setup";
  try {
    progress.ShowFace("Decoding ERAM", ProgressFace::DecodeController, 0);
    if (pumpEvents) pumpEvents();
    step = "Open File";
    const std::string text = ReadRegularFileOrThrow(path);
    MakeWorkFile(dialogs);
    result = LoadEramText(s, dialogs, text);
  } catch (...) {
    ShowSystemError(dialogs, CurrentRuntimeError(), "LoadEram", "LoadEram", step, "Error in decoding download file");
  }
  try {
    progress.Hide();
  } catch (...) {
  }
  return result;
}

// ---- Byte decoders ----

std::string UnpackMacroCode(std::string_view codeText) {
  std::string digits;
  for (std::size_t place = 0; place < 4; ++place) {
    const int b = place < codeText.size() ? static_cast<unsigned char>(codeText[place]) : 0;
    digits += DTMFCodeToDigit(std::to_string(b & 15));
    digits += DTMFCodeToDigit(std::to_string((b & 240) / 16));
  }
  return digits;
}

std::string ByteToBits(unsigned char value) {
  std::string bits(8, '0');
  for (int i = 0; i < 8; ++i)
    if (value & (0x80 >> i)) bits[static_cast<std::size_t>(i)] = '1';
  return bits;
}

float BitsToExponent(std::string_view bits) {
  int e = 0;
  for (std::size_t i = 0; i < 8 && i < bits.size(); ++i) e = e * 2 + (bits[i] == '1');
  if (e == 255) throw std::overflow_error("Overflow: the exponent field is all ones");
  return std::ldexp(1.0f, e - 127);
}

float BitsToMantissa(std::string_view exponentBits, std::string_view fractionBits) {
  float m = 0.0f;
  for (std::size_t i = 0; i < 23 && i < fractionBits.size(); ++i)
    if (fractionBits[i] == '1') m += std::ldexp(1.0f, -static_cast<int>(i + 1));
  if (exponentBits != "00000000") m += 1.0f;
  return m;
}

float BytesToSingle(const std::array<unsigned char, 4>& bytes) {
  const std::string bits = ByteToBits(bytes[3]) + ByteToBits(bytes[2]) + ByteToBits(bytes[1]) + ByteToBits(bytes[0]);
  const std::string_view all(bits);
  const float e = BitsToExponent(all.substr(1, 8));
  const float m = BitsToMantissa(all.substr(1, 8), all.substr(9, 23));
  const float n = e * m;
  return bits[0] == '1' ? -n : n;
}

}  // namespace qvt
