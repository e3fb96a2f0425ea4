// The RTC and autopatch option listings, as downloaded or as imported from
// another system through convert_Linux.  The same bytes go to both decoders,
// raw and converted.  A failed decode leaves the model exactly as it was; a
// successful one stores only values a DAT file can carry, and its model
// survives a save and load.  The converted copy holds the same text with
// every line ended by CR LF (in a text without CR LF, its lone line ends).
#include <cstdint>

#include "download/option_listing_reader.h"
#include "fuzz_support.h"

using namespace qvt;

namespace {

// A failed decode must leave the model as it was; true when it succeeded.
bool DecodesOrKeeps(const std::filesystem::path& path, bool rtc) {
  fuzz::QuietDialogs dialogs;
  NoProgress progress;
  const char* who = rtc ? "LoadRTCEram" : "LoadAPEram";
  Settings marked = fuzz::MarkedModel();
  const Settings before = marked;
  const int rc = (rtc ? LoadRTCEram : LoadAPEram)(marked, dialogs, progress, path);
  if (rc != 0 && rc != 8) fuzz::Fail(std::string(who) + " returned " + std::to_string(rc));
  if (rc == 8) {
    const std::string d = fuzz::FirstDifference(before, marked);
    if (!d.empty()) fuzz::Fail(std::string("a failed ") + who + " changed " + d);
  }
  return rc == 0;
}

// Both decoders on one listing, as a download runs them (RTC, then
// autopatch) on a clean model, which must then survive a save and load.
void Decode(const std::filesystem::path& path, bool roundTrip) {
  const bool rtc = DecodesOrKeeps(path, true);
  const bool ap = DecodesOrKeeps(path, false);
  fuzz::QuietDialogs dialogs;
  NoProgress progress;
  Settings decoded = fuzz::CleanModel();
  if (rtc && LoadRTCEram(decoded, dialogs, progress, path) != 0) fuzz::Fail("LoadRTCEram decoded once and failed once");
  if (ap && LoadAPEram(decoded, dialogs, progress, path) != 0) fuzz::Fail("LoadAPEram decoded once and failed once");
  if (fuzz::FirstDifference(decoded, fuzz::CleanModel()).empty()) return;
  fuzz::CheckValuesFitDatFile(decoded, "the option decoders");
  if (roundTrip) fuzz::CheckDatRoundTrip(decoded, "the option decoders");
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
  const auto listing = fuzz::WorkFolder() / "option.mem";
  fuzz::WriteFile(listing, data, size);
  Decode(listing, true);

  fuzz::QuietDialogs dialogs;
  std::filesystem::remove(fuzz::WorkFolder() / "option.mem.win");
  const std::string copy = convert_Linux(dialogs, listing);
  if (size == 0) {
    if (!copy.empty() || dialogs.titles.size() != 1) fuzz::Fail("an empty file was converted without its error box");
    return 0;
  }
  if (copy.empty()) fuzz::Fail("convert_Linux failed on a readable file");
  if (!dialogs.titles.empty()) fuzz::Fail("convert_Linux showed a box and succeeded");
  const std::string in(reinterpret_cast<const char*>(data), size);
  const std::string converted = fuzz::ReadFile(copy);
  if (converted != Expected(in)) fuzz::Fail("convert_Linux wrote something other than the text with CR LF line ends");
  Decode(copy, converted != in);
  return 0;
}
