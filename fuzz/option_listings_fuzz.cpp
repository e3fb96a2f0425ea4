// The RTC and autopatch option listings, as downloaded or as imported from
// another system through convert_Linux, once the file is read.  The same
// bytes go to both decoders, raw and converted.  A failed decode leaves the model exactly as it was; a
// successful one stores only values a DAT file can carry, and its model
// survives a save and load.  The converted copy holds the same text with
// every line ended by CR LF (in a text without CR LF, its lone line ends).
#include <cstdint>
#include <string_view>

#include "download/option_listing_reader.h"
#include "fuzz_support.h"

using namespace qvt;

namespace {

// A failed decode must leave the model as it was; true when it succeeded.
bool DecodesOrKeeps(std::string_view listing, bool rtc) {
  fuzz::QuietDialogs dialogs;
  const char* who = rtc ? "LoadRTCEram" : "LoadAPEram";
  // The marked model is made again only after a decode that succeeded.
  static Settings marked = fuzz::MarkedModel();
  const int rc = (rtc ? LoadRTCEramText : LoadAPEramText)(marked, dialogs, listing);
  if (rc != 0 && rc != 8) fuzz::Fail(std::string(who) + " returned " + std::to_string(rc));
  if (rc == 8) {
    const std::string d = fuzz::FirstDifference(fuzz::MarkedModel(), marked);
    if (!d.empty()) fuzz::Fail(std::string("a failed ") + who + " changed " + d);
  } else {
    marked = fuzz::MarkedModel();
  }
  return rc == 0;
}

// Both decoders on one listing, as a download runs them (RTC, then
// autopatch) on a clean model, which must then survive a save and load
// (unless it is the model checked already).  Gives the decoded model.
Settings Decode(std::string_view listing, const Settings* checked) {
  const bool rtc = DecodesOrKeeps(listing, true);
  const bool ap = DecodesOrKeeps(listing, false);
  fuzz::QuietDialogs dialogs;
  Settings decoded = fuzz::CleanModel();
  if (rtc && LoadRTCEramText(decoded, dialogs, listing) != 0) fuzz::Fail("LoadRTCEram decoded once and failed once");
  if (ap && LoadAPEramText(decoded, dialogs, listing) != 0) fuzz::Fail("LoadAPEram decoded once and failed once");
  if (fuzz::FirstDifference(decoded, fuzz::CleanModel()).empty()) return decoded;
  fuzz::CheckValuesFitDatFile(decoded, "the option decoders");
  if (!checked || !fuzz::FirstDifference(decoded, *checked).empty())
    fuzz::CheckDatRoundTrip(decoded, "the option decoders");
  return decoded;
}

// What convert_Linux must write: a text with CR LF line ends as it is; in
// one without any, every lone LF or CR as CR LF; a last line without its
// line end ended too.
std::string Expected(const std::string& in) {
  if (in.find("\r\n") != std::string::npos) return in.ends_with("\r\n") ? in : in + "\r\n";
  std::string out;
  for (char c : in) {
    if (c == '\r' || c == '\n')
      out += "\r\n";
    else
      out += c;
  }
  if (!in.empty() && in.back() != '\r' && in.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  const Settings raw = Decode(in, nullptr);
  // An empty file is refused before it is converted.
  if (in.empty()) return 0;
  const std::string converted = ConvertedListing(in);
  if (converted != Expected(in)) fuzz::Fail("convert_Linux wrote something other than the text with CR LF line ends");
  if (converted != in) Decode(converted, &raw);
  return 0;
}
