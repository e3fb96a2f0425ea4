// The RTC and autopatch option listings, as downloaded or as imported from
// another system through convert_Linux, once the file is read.  The same
// bytes go to both decoders, raw and converted.  A failed decode leaves the model exactly as it was; a
// successful one stores only values a DAT file can carry, and its model
// survives a save and load.  The converted copy differs from the text only
// in its line ends, ends with CR LF, and is its own conversion.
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

// Only line ends differ between a listing and its converted copy.
std::string WithoutLineEnds(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  const Settings raw = Decode(in, nullptr);
  // An empty file is refused before it is converted.
  if (in.empty()) return 0;
  const std::string converted = ConvertedListing(in);
  if (!converted.ends_with("\r\n")) fuzz::Fail("convert_Linux left the last line without its CR LF");
  if (WithoutLineEnds(converted) != WithoutLineEnds(in)) fuzz::Fail("convert_Linux changed more than line ends");
  if (ConvertedListing(converted) != converted) fuzz::Fail("convert_Linux changes its own copy");
  if (converted != in) Decode(converted, &raw);
  return 0;
}
