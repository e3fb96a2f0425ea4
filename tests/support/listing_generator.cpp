// The controller's memory layout, written out field by field.
#include "support/listing_generator.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace qvt::testing {
namespace {

// Word numbers of the words the test models speak.
const std::map<std::string, int> kWords = {
    {"ZERO", 0},       {"ONE", 1},       {"TWO", 2},        {"THREE", 3},    {"FOUR", 4},      {"FIVE", 5},
    {"SIX", 6},        {"SEVEN", 7},     {"EIGHT", 8},      {"NINE", 9},     {"TEN", 10},      {"ELEVEN", 11},
    {"TWELVE", 12},    {"THIRTEEN", 13}, {"A", 30},        {"B", 31},       {"C", 32},        {"D", 33},
    {"E", 34},
    {"K", 40},         {"M", 42},        {"N", 43},         {"R", 47},       {"S", 48},        {"T", 49},
    {"V", 51},         {"W", 52},        {"X", 53},         {"GOOD", 122},   {"HELLO", 124},   {"MORNING", 157},
    {"EVENING", 112},  {"REPEATER", 190}, {"WELCOME", 230}, {"WEATHER", 228}, {"ALERT", 59},   {"CLOCK", 88},
    {"DVR1", 236},     {"DVR19", 254},   {"SILENCE(PAUSE)", 235}};

// CW character codes (a telephone keypad for the letters).
const std::map<std::string, int> kCw = {
    {"0", 0},   {"1", 1},   {"2", 2},   {"3", 3},   {"4", 4},   {"5", 5},   {"6", 6},   {"7", 7},   {"8", 8},
    {"9", 9},   {"A", 21},  {"B", 22},  {"C", 23},  {"D", 31},  {"E", 32},  {"F", 33},  {"G", 41},  {"H", 42},
    {"I", 43},  {"J", 51},  {"K", 52},  {"L", 53},  {"M", 61},  {"N", 62},  {"O", 63},  {"P", 70},  {"Q", 71},
    {"R", 72},  {"S", 73},  {"T", 81},  {"U", 82},  {"V", 83},  {"W", 91},  {"X", 92},  {"Y", 93},  {"Z", 90},
    {"SK", 60}, {"WORD_SPACE", 11}, {"-", 10}, {"/", 12}, {"AR", 13}, {",", 14}, {"?", 20}};

// DTMF symbol -> nibble of a packed macro code.
int Nibble(char c) {
  // Maps '1'–'9' to 1–9, then '0', '*', '#', 'A', 'B', 'C' to 10–15. Any other character, 'D'
  // included, throws invalid_argument.
  if (c >= '1' && c <= '9') return c - '0';
  switch (c) {
    case '0': return 10;
    case '*': return 11;
    case '#': return 12;
    case 'A': return 13;
    case 'B': return 14;
    case 'C': return 15;
    default: throw std::invalid_argument(std::string("no nibble for ") + c);
  }
}

// Splits on whitespace. Empty or all-blank text gives an empty vector.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// std::stoi throws invalid_argument when there are no leading digits and out_of_range on overflow.
// Trailing non-digits are ignored.
int Num(const std::string& t) { return std::stoi(t); }

// Collects the listing one line per value. Every value passes through byte(), which rejects
// anything outside 0–255.
class Image {
 public:
  std::vector<int> b;

  void byte(int v) {
    if (v < 0 || v > 255) throw std::out_of_range("byte " + std::to_string(v));
    b.push_back(v);
  }
  void byte(const std::string& t) { byte(Num(t)); }
  // Writes the low byte first; for example, 1500 becomes 220, 5. A value above 65535 or below 0
  // throws out_of_range, because one of its bytes falls outside 0–255.
  void two(int v) {
    byte(v % 256);
    byte(v / 256);
  }
  void two(const std::string& t) { two(Num(t)); }
  // n lines: the characters, then zeros.
  void chars(const std::string& t, int n) {
    // Text may be at most n − 1 characters, so at least one zero always follows it. For example,
    // "*7" in 4 lines becomes '*', '7', 0, 0.
    if (static_cast<int>(t.size()) > n - 1) throw std::out_of_range("text too long: " + t);
    for (char c : t) byte(static_cast<unsigned char>(c));
    for (int i = static_cast<int>(t.size()); i < n; ++i) byte(0);
  }
  void fill(int n, int v) {
    for (int i = 0; i < n; ++i) byte(v);
  }
};

// A macro's function numbers with 255 escapes, ended by 0, padded with 0.
void Functions(Image& im, const std::string& macro, int places) {
  // Each code of 255 or more gets a 255 byte for each 255 subtracted, up to three. For example,
  // 300 becomes 255, 45, and 701 becomes 255, 255, 191. A code still 255 or more after three
  // escapes throws from byte().
  int used = 0;
  if (macro != "NONE STORED") {
    for (const auto& w : Words(macro)) {
      int code = Num(w);
      int escapes = 0;
      while (code >= 255 && escapes < 3) {
        im.byte(255);
        code -= 255;
        ++used;
        ++escapes;
      }
      im.byte(code);
      ++used;
    }
  }
  // The count includes escape bytes and is checked only after they are written. A macro that fills
  // every place ends without a 0.
  if (used > places) throw std::out_of_range("macro too long: " + macro);
  im.fill(places - used, 0);
}

// A macro code's DTMF digits, two to a byte (first digit in the low
// nibble), ended by a zero byte; five lines.
void Code(Image& im, const std::string& digits) {
  // Digit pairs are packed low nibble first. For example, "12345678" becomes 33, 67, 101, 135,
  // then one 0, and "*#A0" becomes 203, 173. An odd final digit gets a 0 high nibble, and empty
  // digits give five zeros.
  std::vector<int> bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    int v = Nibble(digits[i]);
    if (i + 1 < digits.size()) v += 16 * Nibble(digits[i + 1]);
    bytes.push_back(v);
  }
  if (bytes.size() > 4) throw std::out_of_range("code too long: " + digits);
  for (int v : bytes) im.byte(v);
  im.fill(5 - static_cast<int>(bytes.size()), 0);
}

// "0" means no trip point and is written as four 255 bytes. Otherwise a leading 'A' makes the
// value negative, and the number is divided by 100. For example, "1250" gives 12.5f and "A12"
// gives −0.12f. The float's bits are written low byte first.
void SetPoint(Image& im, const std::string& trip) {
  if (trip == "0") {
    im.fill(4, 255);
    return;
  }
  const bool negative = trip[0] == 'A';
  const float v = static_cast<float>((negative ? -1 : 1) * Num(negative ? trip.substr(1) : trip) / 100.0);
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  for (int i = 0; i < 4; ++i) im.byte(static_cast<int>((bits >> (8 * i)) & 0xff));
}

// Indexed by the meter's number, 0 through 6. Each entry is written as two bytes through
// two(string).
const char* kMeterKinds[] = {"0", "224", "62", "227", "101", "150", "176"};

}  // namespace

// Appends every field in a fixed order, one byte or two-byte pair per line, with the section
// comments giving line ranges. The final size check requires exactly 4058 lines. Any change to a
// field's width must keep that total, or the function throws logic_error.
std::vector<int> MainListingBytes(const Settings& m) {
  Image im;
  // 0-122
  im.chars(m.PreAccessPrefix == "0" ? "" : m.PreAccessPrefix, 4);
  im.chars(m.DTMFTestPrefix, 6);
  for (int p = 1; p <= 3; ++p) im.byte(m.GeneralTimerMacro[p]);
  im.byte(0);  // weather station, not used
  im.byte(m.SayHour);
  // Walking the pointer list writes all three ports of one array before moving on to the next
  // array. The order of the list sets the order in the listing.
  for (auto* a : {&m.HangTime, &m.IIDTime, &m.PIDTime, &m.TxEnable, &m.DTMFCovertone})
    for (int p = 1; p <= 3; ++p) im.byte((*a)[p]);
  for (int p = 1; p <= 3; ++p) im.two(m.DTMFTime[p]);
  for (int p = 1; p <= 3; ++p) im.byte(m.Kerchunk[p]);
  for (int p = 1; p <= 3; ++p) im.two(m.KerchunkTime[p]);
  im.byte(0);  // line 45, not used
  for (int p = 1; p <= 3; ++p) im.byte(m.CTCSSID[p]);
  for (int p = 1; p <= 3; ++p) im.byte(m.CTCSSCT[p]);
  im.byte(m.TimeoutLink);
  im.two(m.XmtDelay);
  for (int p = 1; p <= 3; ++p) im.byte(m.PLEncodePolarity[p]);
  im.chars(m.MacroSubset, 5);
  for (auto* a : {&m.COSClose, &m.DTMFEnable, &m.DTMFNeedPL})
    for (int p = 1; p <= 3; ++p) im.byte((*a)[p]);
  for (int p = 1; p <= 3; ++p) im.chars(m.CurrentPortUnlock[p], 9);
  for (int p = 1; p <= 3; ++p) im.byte(m.SpeechIDOverride[p]);
  for (int p = 1; p <= 3; ++p) im.two(m.CWTone1[p]);
  for (int p = 1; p <= 3; ++p) im.two(m.CWTone2[p]);
  for (int p = 1; p <= 3; ++p) im.byte(m.CWSpeed[p]);
  for (auto* a : {&m.CWID1, &m.CWID2})
    for (int p = 1; p <= 3; ++p) im.byte(static_cast<int>(Words((*a)[p]).size()));
  // 123-131
  for (auto* a : {&m.VoiceID1, &m.VoiceID2, &m.VoiceID3})
    for (int p = 1; p <= 3; ++p) im.byte(static_cast<int>(Words((*a)[p]).size()));
  for (auto* a : {&m.PLAccess, &m.MonMix}) for (int p = 1; p <= 3; ++p) im.byte((*a)[p]);
  for (int p = 1; p <= 3; ++p) im.two(m.AuxTime[p]);
  for (auto* a : {&m.InActiveTime, &m.SpeechOverride, &m.CTCSSTime, &m.FDup})
    for (int p = 1; p <= 3; ++p) im.byte((*a)[p]);
  for (int p = 1; p <= 3; ++p) im.two(m.TimeOut[p]);
  for (int p = 1; p <= 3; ++p) im.byte(m.DTMFMute[p]);
  // 165-181
  for (int a = 1; a <= 5; ++a) im.byte(m.Alarm[a]);
  for (int a = 1; a <= 5; ++a) im.byte(m.AlarmLowMacroNum[a]);
  for (int a = 1; a <= 5; ++a) im.byte(m.AlarmHighMacroNum[a]);
  im.two(m.Vref);
  // 182-261 meters
  for (int i = 1; i <= 8; ++i) im.two(kMeterKinds[Num(m.Meter[i])]);
  for (auto* a : {&m.RealLow, &m.MeterLow, &m.RealHigh, &m.MeterHigh})
    for (int i = 1; i <= 8; ++i) im.two((*a)[i]);
  // 262-323 meter alarms, receiver macros
  for (int i = 1; i <= 8; ++i) im.byte(m.MeterNum[i]);
  for (int i = 1; i <= 8; ++i) im.byte(m.MeterAlarmType[i]);
  // Each of the eight set points takes four lines, 32 in all.
  for (int i = 1; i <= 8; ++i) SetPoint(im, m.MeterSetPoint[i]);
  for (int i = 1; i <= 8; ++i) im.byte(m.MeterMacro[i]);
  for (int p = 1; p <= 3; ++p) im.byte(m.RcvMacroActive[p]);
  for (int p = 1; p <= 3; ++p) im.byte(m.RcvMacroInactive[p]);
  // 324-413 CW IDs, 15 codes each
  for (auto* a : {&m.CWID1, &m.CWID2})
    for (int p = 1; p <= 3; ++p) {
      const auto w = Words((*a)[p]);
      for (const auto& t : w) im.byte(kCw.at(t));
      // More than 15 words makes fill() write nothing. The total then comes out wrong and the
      // final size check throws.
      im.fill(15 - static_cast<int>(w.size()), 255);
    }
  // 414-611 voice IDs, 22 word numbers each
  for (auto* a : {&m.VoiceID1, &m.VoiceID2, &m.VoiceID3})
    for (int p = 1; p <= 3; ++p) {
      const auto w = Words((*a)[p]);
      for (const auto& t : w) im.byte(kWords.at(t));
      im.fill(22 - static_cast<int>(w.size()), 255);
    }
  // 612-711 scheduler: week and day as two digits; hours with "every hour" as 254
  for (int t = 1; t <= 20; ++t) im.byte(10 * Num(m.Week[t]) + Num(m.DOW[t]));
  for (int t = 1; t <= 20; ++t) im.byte(m.Hours[t] == "99" ? 254 : Num(m.Hours[t]));
  for (int t = 1; t <= 20; ++t) im.byte(m.Minutes[t]);
  for (int t = 1; t <= 20; ++t) im.byte(m.MacroToRun[t]);
  im.fill(20, 0);  // resume/suspend, not used
  // 712-1671 courtesy tones
  for (auto* a : {&m.CourtesyTone1, &m.CourtesyTone2, &m.CourtesyTone3, &m.CourtesyTone4, &m.CourtesyTone5,
                  &m.CourtesyTone6, &m.CourtesyTone7, &m.CourtesyTone8, &m.CourtesyDelay1, &m.CourtesyDelay2,
                  &m.CourtesyDelay3, &m.CourtesyDelay4, &m.CourtesyDur1, &m.CourtesyDur2, &m.CourtesyDur3,
                  &m.CourtesyDur4})
    for (int p = 1; p <= 3; ++p)
      for (int t = 1; t <= 10; ++t) im.two((*a)(p, t));
  // 1672-1685
  im.byte(m.RadioType);
  im.byte(m.YaesuType);
  im.byte(m.FanTime);
  im.chars(m.DTMFRegenPrefix, 7);
  im.byte(m.TwentyFour);
  im.byte(m.FanSelect);
  im.byte(m.DTMFDur);
  im.byte(m.DTMFDelay);
  // 1686-1905 DTMF memories 1-20, 11 characters each, ended by 255
  for (int i = 1; i <= 20; ++i) {
    int used = 0;
    if (m.DTMFMemory[i] != "NONE STORED")
      for (const auto& d : Words(m.DTMFMemory[i])) {
        im.byte(static_cast<unsigned char>(d[0]));
        ++used;
      }
    im.fill(11 - used, 255);
  }
  // 1906-2059
  for (int i = 1; i <= 64; ++i) im.byte(m.DVRSeconds[i]);
  for (int i = 1; i <= 20; ++i) im.byte(m.DVRTracks[i]);
  for (int i = 1; i <= 20; ++i) im.two(m.DVRRowsUsed[i]);
  im.byte(m.AllowTerminatorSpeech);
  for (int i = 1; i <= 10; ++i) im.byte(m.RadioMode[i]);
  for (int p = 1; p <= 3; ++p) im.two(m.InActivityMacro[p]);
  im.byte(m.EnablePatch);
  im.byte(m.PatchMute);
  for (int i = 1; i <= 3; ++i) im.two(m.GeneralTimer[i]);
  // "0" stands for no prefix, and is written as five zeros.
  im.chars(m.PreProgramPrefix == "0" ? "" : m.PreProgramPrefix, 5);
  // 2060-2459 message macros 1-40, ten word numbers (ZERO as 255), ended by 0
  for (int i = 1; i <= 40; ++i) {
    int used = 0;
    if (m.MessageMacro[i] != "NONE STORED")
      for (const auto& w : Words(m.MessageMacro[i])) {
        const int code = kWords.at(w);
        im.byte(code == 0 ? 255 : code);
        ++used;
      }
    im.fill(10 - used, 0);
  }
  // 2460-2468 ID extras, port by port
  for (int p = 1; p <= 3; ++p)
    for (auto* a : {&m.ID1Extras, &m.ID2Extras, &m.ID3Extras}) im.byte((*a)[p]);
  // 2469-3808 macros and their codes
  for (int i = 1; i <= 40; ++i) Functions(im, m.Macro[i], 16);
  for (int i = 1; i <= 40; ++i) Code(im, m.MacroCode[i]);
  for (int i = 1; i <= 50; ++i) Functions(im, m.ShortMacro[i], 5);
  for (int i = 1; i <= 50; ++i) Code(im, m.ShortMacroCode[i]);
  // 3809-3945
  for (int i = 1; i <= 90; ++i) im.byte(m.PortToAllow[i]);
  for (int p = 1; p <= 3; ++p) im.two(m.IDSpeakTime[p]);
  for (int p = 1; p <= 3; ++p) im.byte(m.SpeechEnable[p]);
  im.byte(m.MacroSubsetEnable);
  {  // remote base prefix: five characters padded with 253, a sixth unused
    // For example, "#6B" is written as '#', '6', 'B' followed by three 253s.
    const std::string& t = m.RemoteBasePrefix;
    if (t.size() > 5) throw std::out_of_range("prefix too long");
    for (char c : t) im.byte(static_cast<unsigned char>(c));
    im.fill(6 - static_cast<int>(t.size()), 253);
  }
  im.chars(m.Lock, 5);
  im.chars(m.Terminator, 2);
  im.two(m.ClockCorrection);
  im.byte(m.SayYear);
  for (auto* a : {&m.P1MessageNum, &m.P2MessageNum, &m.P3MessageNum, &m.TailMessageNum})
    for (int p = 1; p <= 3; ++p) im.byte((*a)[p]);
  for (int p = 1; p <= 3; ++p) im.two(m.AnnounceTime[p]);
  for (int p = 1; p <= 3; ++p) im.byte(m.TailCounter[p]);
  // 3946-4045 remote base memories 1-10
  for (int i = 1; i <= 10; ++i) {
    // Up to seven characters, padded with 255 to eight lines.
    const std::string& f = m.FreqString[i];
    if (f.size() > 7) throw std::out_of_range("frequency too long: " + f);
    for (char c : f) im.byte(static_cast<unsigned char>(c));
    im.fill(8 - static_cast<int>(f.size()), 255);
  }
  for (int i = 1; i <= 10; ++i) im.byte(m.CTCSS[i]);
  for (int i = 1; i <= 10; ++i) im.byte(m.CTCSSMode[i]);
  // 4046-4057
  im.byte(m.DTMFPort);
  im.byte(m.DTMFSpeech);
  im.chars(m.APPrefix, 6);
  im.byte(m.IDStartSelect);
  for (int p = 1; p <= 3; ++p) im.byte(m.TOTReset[p]);
  // Guards the field order as a whole: a field that is missing, extra or the wrong width changes
  // the count.
  if (im.b.size() != 4058) throw std::logic_error("listing has " + std::to_string(im.b.size()) + " lines");
  return im.b;
}

// Writes one line per address as a four-digit uppercase hex address, a comma, the decimal value
// and CRLF. For example, address 26 holding 1 becomes "001A,1". Addresses past the bytes get 0,
// and a totalLines smaller than the byte count cuts the output short.
std::string MainListingText(const std::vector<int>& bytes, int totalLines) {
  std::string out;
  char line[32];
  for (int i = 0; i < totalLines; ++i) {
    const int v = i < static_cast<int>(bytes.size()) ? bytes[static_cast<std::size_t>(i)] : 0;
    std::snprintf(line, sizeof line, "%04X,%d\r\n", i, v);
    out += line;
  }
  return out;
}

// Gives each field MainListingBytes reads a value built from its port or index. For example,
// HangTime for port 2 is 52. Because of this, a byte written in the wrong place shows up as a
// wrong value.
void FillListingModel(Settings& m) {
  auto N = [](int n) { return std::to_string(n); };
  // Pads single digits only: 5 becomes "05", and 100 stays "100".
  auto Two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  m.PreAccessPrefix = "*7";
  m.DTMFTestPrefix = "#85A";
  for (int p = 1; p <= 3; ++p) {
    m.GeneralTimerMacro[p] = Two(60 + p);
    m.HangTime[p] = N(50 + p);
    m.IIDTime[p] = N(10 + p);
    m.PIDTime[p] = N(20 + p);
    m.TxEnable[p] = N(p % 2);
    m.DTMFCovertone[p] = N((p + 1) % 2);
    m.DTMFTime[p] = N(70 + p);
    m.Kerchunk[p] = N(p % 2);
    m.KerchunkTime[p] = N(1000 * p + 7);
    m.CTCSSID[p] = N((p + 1) % 2);
    m.CTCSSCT[p] = N(p % 2);
    m.PLEncodePolarity[p] = N((p + 1) % 2);
    m.COSClose[p] = N(p % 2);
    m.DTMFEnable[p] = N((p + 1) % 2);
    m.DTMFNeedPL[p] = N(p % 2);
    m.SpeechIDOverride[p] = N((p + 1) % 2);
    m.CWTone1[p] = N(600 + 100 * p);
    m.CWTone2[p] = p == 2 ? "0000" : N(1200 + p);  // no second tone, as the listing gives it
    m.CWSpeed[p] = N(15 + p);
    m.PLAccess[p] = N(p - 1);
    m.MonMix[p] = N(p % 2);
    m.AuxTime[p] = N(300 + p);
    m.InActiveTime[p] = N(30 + p);
    m.SpeechOverride[p] = N((p + 1) % 2);
    m.CTCSSTime[p] = N(40 + p);
    m.FDup[p] = N(p % 2);
    m.TimeOut[p] = N(180 + 60 * p);
    m.DTMFMute[p] = N((p + 1) % 2);
    m.RcvMacroActive[p] = Two(30 + p);
    m.RcvMacroInactive[p] = Two(40 + p);
    m.InActivityMacro[p] = Two(70 + p);
    m.GeneralTimer[p] = N(2000 + p);
    m.IDSpeakTime[p] = N(100 * p + 5);
    m.SpeechEnable[p] = N(p % 2);
    m.P1MessageNum[p] = Two(10 + p);
    m.P2MessageNum[p] = Two(20 + p);
    m.P3MessageNum[p] = Two(33 + p);
    m.TailMessageNum[p] = N(p);
    m.AnnounceTime[p] = N(600 + p);
    m.TailCounter[p] = N(5 + p);
    m.TOTReset[p] = N(p + 1);
    m.ID1Extras[p] = N(p);
    m.ID2Extras[p] = N(p + 4);
    m.ID3Extras[p] = N(p + 8);
  }
  m.CurrentPortUnlock[1] = "1234ABCD";
  m.CurrentPortUnlock[2] = "5678";
  m.CurrentPortUnlock[3] = "90*#";
  m.CWID1[1] = "V X 8 6 3";
  m.CWID1[2] = "D E K 1 A B C";
  m.CWID1[3] = "W 1 A W / R";
  m.CWID2[1] = "A R";
  m.CWID2[2] = "N 0 C A L L";
  m.CWID2[3] = "SK";
  m.VoiceID1[1] = "V X EIGHT SIX THREE REPEATER";
  m.VoiceID1[2] = "GOOD MORNING";
  m.VoiceID1[3] = "HELLO";
  m.VoiceID2[1] = "WELCOME";
  m.VoiceID2[2] = "ZERO ONE TWO";
  m.VoiceID2[3] = "WEATHER ALERT";
  m.VoiceID3[1] = "CLOCK";
  m.VoiceID3[2] = "DVR1";
  m.VoiceID3[3] = "A B C D E K M N R S T V W X ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT";  // 22 words
  m.SayHour = "1";
  m.TimeoutLink = "1";
  m.XmtDelay = "1500";
  m.MacroSubset = "1275";
  for (int a = 1; a <= 5; ++a) {
    m.Alarm[a] = N(a % 2);
    m.AlarmLowMacroNum[a] = Two(10 + a);
    m.AlarmHighMacroNum[a] = Two(20 + a);
  }
  m.Vref = "512";
  for (int i = 1; i <= 8; ++i) {
    m.Meter[i] = N(i % 7);
    m.RealLow[i] = N(i);
    m.MeterLow[i] = N(100 + i);
    m.RealHigh[i] = N(1000 + i);
    m.MeterHigh[i] = N(3000 + i);
    m.MeterNum[i] = N(9 - i);
    m.MeterAlarmType[i] = N(i % 3);
    m.MeterMacro[i] = Two(50 + i);
  }
  // Covers the no-trip "0", a negative value "A12", and values whose floats differ in every byte.
  const char* trips[] = {"1250", "35000", "A12", "0", "7", "12345", "999", "20000"};
  for (int i = 1; i <= 8; ++i) m.MeterSetPoint[i] = trips[i - 1];
  for (int t = 1; t <= 20; ++t) {
    m.DOW[t] = N(t % 10);
    m.Week[t] = N(1 + t % 5);
    // Hour 19 is "99", which is written as 254 for "every hour". Hour 20 is "25", which is written
    // as 25.
    m.Hours[t] = t == 20 ? "25" : t == 19 ? "99" : Two(t + 2);
    m.Minutes[t] = Two(2 * t + 1);
    m.MacroToRun[t] = Two(40 + t);
  }
  int k = 0;
  for (auto* a : {&m.CourtesyTone1, &m.CourtesyTone2, &m.CourtesyTone3, &m.CourtesyTone4, &m.CourtesyTone5,
                  &m.CourtesyTone6, &m.CourtesyTone7, &m.CourtesyTone8, &m.CourtesyDelay1, &m.CourtesyDelay2,
                  &m.CourtesyDelay3, &m.CourtesyDelay4, &m.CourtesyDur1, &m.CourtesyDur2, &m.CourtesyDur3,
                  &m.CourtesyDur4}) {
    ++k;
    for (int p = 1; p <= 3; ++p)
      for (int t = 1; t <= 10; ++t) (*a)(p, t) = N(k <= 8 ? 100 * k + 10 * t + p : 200 * (k - 8) + 10 * t + p);
  }
  m.RadioType = "3";
  m.YaesuType = "4";
  m.FanTime = "9";
  m.DTMFRegenPrefix = "29584B";
  m.TwentyFour = "1";
  m.FanSelect = "0";
  m.DTMFDur = "80";
  m.DTMFDelay = "60";
  for (int i = 1; i <= 20; ++i) m.DTMFMemory[i] = "NONE STORED";
  m.DTMFMemory[1] = "1 2 A #";
  m.DTMFMemory[2] = "5 5 5 1 2 1 2 * D 0";
  m.DTMFMemory[20] = "9";
  for (int i = 1; i <= 64; ++i) m.DVRSeconds[i] = N(i + 3);
  for (int i = 1; i <= 20; ++i) {
    m.DVRTracks[i] = N(100 + i);
    m.DVRRowsUsed[i] = N(300 * i);
  }
  m.AllowTerminatorSpeech = "1";
  for (int i = 1; i <= 10; ++i) {
    m.RadioMode[i] = N(1 + i % 5);
    // For i = 1 this gives "1465112", seven characters. Entry 10 is replaced just below.
    m.FreqString[i] = "1465" + Two(10 + i) + N(1 + i % 3);
    m.CTCSS[i] = N(10 + i);
    m.CTCSSMode[i] = N(i % 3);
  }
  m.FreqString[10] = "4462502";
  m.EnablePatch = "13";
  m.PatchMute = "1";
  m.PreProgramPrefix = "*9";
  for (int i = 1; i <= 40; ++i) m.MessageMacro[i] = "NONE STORED";
  m.MessageMacro[1] = "GOOD MORNING";
  m.MessageMacro[2] = "ZERO ONE";
  m.MessageMacro[3] = "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE";
  m.MessageMacro[40] = "GOOD EVENING";
  for (int i = 1; i <= 40; ++i) {
    m.Macro[i] = "NONE STORED";
    // For i = 1 this gives "901", which packs into two bytes followed by three zeros.
    m.MacroCode[i] = "9" + Two(i);
  }
  m.Macro[1] = "001 116";
  // Exercises the escapes: 254 stays one byte, 300 takes two, 509 takes two and 701 takes three,
  // eight places in all.
  m.Macro[2] = "254 300 509 701";
  // Fifteen codes in sixteen places, so exactly one 0 follows them.
  m.Macro[40] = "012 013 014 015 016 017 018 019 020 021 022 023 024 025 026";
  m.MacroCode[1] = "12345678";
  m.MacroCode[2] = "*#A0";
  for (int i = 1; i <= 50; ++i) {
    m.ShortMacro[i] = "NONE STORED";
    m.ShortMacroCode[i] = "8" + Two(i);
  }
  m.ShortMacro[1] = "116";
  m.ShortMacro[2] = "100 101 102 103";
  m.ShortMacro[50] = "300";
  const char* allow[] = {"1", "2", "3", "12", "13", "23", "123"};
  // n % 7 starts at "2" for n = 1 and reaches "1" at n = 7.
  for (int n = 1; n <= 90; ++n) m.PortToAllow[n] = allow[n % 7];
  m.MacroSubsetEnable = "1";
  m.RemoteBasePrefix = "#6B";
  m.Lock = "4#";
  m.Terminator = "D";
  m.ClockCorrection = "17";
  m.SayYear = "0";
  m.DTMFPort = "23";
  m.DTMFSpeech = "44";
  m.APPrefix = "9#1";
  m.IDStartSelect = "1";
}

}  // namespace qvt::testing

namespace qvt::testing {

// Builds three groups of 30 records. T1 uses remote memories 11–40, each needing a 7-character
// frequency and a 2-character tone. T2 uses message macros 41–70, with each word's number as one
// character; ZERO stays 0 here, and an unknown word makes at() throw. T3 uses DTMF memories 21–50,
// with the words joined and two 0xFF bytes appended.
std::vector<std::string> RtcRecords(const Settings& m) {
  std::vector<std::string> out;
  auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  for (int n = 1; n <= 30; ++n) {
    const int i = n + 10;
    if (m.FreqString[i].size() != 7 || m.CTCSS[i].size() != 2) throw std::out_of_range("remote memory form");
    out.push_back("T1" + two(n) + m.FreqString[i] + m.CTCSS[i] + m.CTCSSMode[i] + m.RadioMode[i]);
  }
  for (int n = 1; n <= 30; ++n) {
    std::string r = "T2" + two(n);
    for (const auto& w : Words(m.MessageMacro[n + 40])) r += static_cast<char>(kWords.at(w));
    out.push_back(r);
  }
  for (int n = 1; n <= 30; ++n) {
    std::string r = "T3" + two(n);
    for (const auto& d : Words(m.DTMFMemory[n + 20])) r += d;
    out.push_back(r + "\xff\xff");
  }
  return out;
}

// Writes the numbers as three digits; for example, n = 7 gives "RA007". The result is 200
// auto-dial records, then 100 toll-restrict records, then answer code and ring number, 302 in all.
std::vector<std::string> ApRecords(const Settings& m) {
  std::vector<std::string> out;
  auto three = [](int n) {
    std::string t = std::to_string(n);
    return std::string(3 - t.size(), '0') + t;
  };
  for (int n = 1; n <= 200; ++n) out.push_back("RA" + three(n) + m.AutoDial[n]);
  for (int n = 1; n <= 100; ++n) out.push_back("RT" + three(n) + m.TollRestrict[n]);
  out.push_back("RS" + m.AnswerCode);
  out.push_back("RR" + m.RingNumber);
  return out;
}

// Fills the entries RtcRecords and ApRecords read beyond those FillListingModel sets: remote
// memories 11–40, messages 41–70 and DTMF memories 21–50. For example, n = 1 gives frequency
// "1466012" and tone "11", which pass RtcRecords' length checks.
void FillOptionModel(Settings& m) {
  auto N = [](int n) { return std::to_string(n); };
  auto Two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  const char* words[] = {"GOOD MORNING", "HELLO", "WEATHER ALERT", "WELCOME", "CLOCK", "GOOD EVENING"};
  const char* digits[] = {"1 2 3", "4 5 6 7", "8 9 0", "* # A B", "C D", "5 5 5 1 2 1 2 9 9 9"};
  for (int n = 1; n <= 30; ++n) {
    m.FreqString[n + 10] = "1466" + Two(n) + N(1 + n % 3);
    m.CTCSS[n + 10] = Two(10 + n);
    m.CTCSSMode[n + 10] = N(n % 3);
    m.RadioMode[n + 10] = N(1 + n % 5);
    m.MessageMacro[n + 40] = words[n % 6];
    m.DTMFMemory[n + 20] = digits[n % 6];
  }
  // For example, n = 1 gives "5551001".
  for (int n = 1; n <= 200; ++n) m.AutoDial[n] = "555" + std::to_string(1000 + n);
  for (int n = 1; n <= 100; ++n) m.TollRestrict[n] = "1" + std::to_string(900 + n);
  m.AnswerCode = "6297";
  m.RingNumber = "3";
}

}  // namespace qvt::testing
