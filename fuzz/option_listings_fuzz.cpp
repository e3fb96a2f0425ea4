// The RTC and autopatch option listings, as downloaded or as imported from
// another system through convert_Linux, once the file is read.  The same
// bytes go to both decoders, raw and as Import's CR LF copy.  A failed decode
// leaves the model exactly as it was; a successful one stores only values a
// DAT file can carry, and its model survives a save and load.  The copy reads
// back to the lines it was made from, and decodes to the raw text's model.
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
  const int rc = (rtc ? LoadRTCEramText : LoadAPEramText)(marked, dialogs, listing, who);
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

// Import's copy of a listing read as `kind`: its lines, each ended by CR LF,
// and the end mark when it had one.
std::string CrLfCopy(const OptionListingReading& reading) {
  std::string out;
  for (const std::string& line : reading.lines) out += line + "\r\n";
  if (reading.ended) out += std::string(kEndMark) + "\r\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  Decode(in, nullptr);
  for (const OptionListing kind : {OptionListing::Rtc, OptionListing::Autopatch}) {
    const OptionListingReading reading = ReadOptionListing(kind, in);
    if (reading.refusal != OptionListingReading::Refusal::None) continue;
    const std::string copy = CrLfCopy(reading);
    const OptionListingReading again = ReadOptionListing(kind, copy);
    if (again.refusal != OptionListingReading::Refusal::None) fuzz::Fail("Import's CR LF copy is refused");
    if (again.lines != reading.lines || again.ended != reading.ended)
      fuzz::Fail("Import's CR LF copy reads to other lines");
    // The copy decodes as the text it was made from.
    fuzz::QuietDialogs dialogs;
    Settings fromText = fuzz::CleanModel(), fromCopy = fuzz::CleanModel();
    const auto decode = kind == OptionListing::Rtc ? LoadRTCEramText : LoadAPEramText;
    const int rcText = decode(fromText, dialogs, in, "the listing");
    const int rcCopy = decode(fromCopy, dialogs, copy, "the listing");
    if (rcText != rcCopy) fuzz::Fail("Import's CR LF copy decodes with another result");
    const std::string d = fuzz::FirstDifference(fromText, fromCopy);
    if (!d.empty()) fuzz::Fail("Import's CR LF copy decodes to another model: " + d);
  }
  return 0;
}
