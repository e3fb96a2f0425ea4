// The receive loops of the RTC and autopatch downloads, as the splitter they
// feed: whatever the controller's bytes, cut into whatever pieces the port
// hands over (empty reads included), with silences where the controller
// waited, the records, and where the listing ends, are the same as for the
// same text read in one piece, and so is whether a record was cut by a
// silence inside it or a line could not be read.  A message record ends at
// a CR LF followed by a record, or at a silence: one that comes back from a
// piece alone may not end the listing, and no message holds a CR LF
// followed by a record tag; no other record holds a CR LF; a message that
// may end the listing says where, within its own text; no record starts
// with an end mark, and nothing comes after the end, the cut or the line
// that could not be read.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "download/listing_grammar.h"
#include "download/option_record_splitter.h"

using namespace qvt;

namespace {

using Records = std::vector<OptionRecordSplitter::Record>;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "option record splitter: %s\n", what);
  std::abort();
}

// What the controller sent up to one of its silences.
struct Stretch {
  std::string text;
  std::vector<std::size_t> pieces;  // the sizes the port hands it over in, used in turn
  bool silenceAfter = false;
};

// "Complete", or a tag of the listing followed by it ("RICom" is the
// autopatch's end too).
bool BeginsWithEndMark(OptionListing listing, std::string_view text) {
  if (text.starts_with("Complete")) return true;
  if (listing == OptionListing::Autopatch && text.starts_with("RICom")) return true;
  for (const auto& t : kOptionRecordTags)
    if (t.listing == listing && text.starts_with(t.tag) && text.substr(2).starts_with("Complete")) return true;
  return false;
}

void Take(Records& into, Records&& more) { into.insert(into.end(), more.begin(), more.end()); }

// What a piece hands back, between silences: a message only where a record
// followed it, so never one that may end the listing.
void TakePiece(Records& into, Records&& more) {
  for (const auto& r : more)
    if (r.beforeEndMark) Fail("a message that may end the listing ended without a silence");
  Take(into, std::move(more));
}

// CR LF and then a record tag (not a tag and the end mark).
bool HoldsLineEndAndTag(OptionListing listing, std::string_view text) {
  for (auto at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 1)) {
    const std::string_view after = text.substr(at + 2);
    for (const auto& t : kOptionRecordTags)
      if (t.listing == listing && after.starts_with(t.tag) && !after.substr(2).starts_with("Complete")) return true;
  }
  return false;
}

Records Split(OptionListing listing, const std::vector<Stretch>& stretches, bool whole, bool& ended, bool& cut,
              bool& unreadable) {
  OptionRecordSplitter splitter(listing);
  Records out;
  for (const Stretch& s : stretches) {
    if (whole || s.pieces.empty()) {
      TakePiece(out, splitter.feed(s.text));
    } else {
      std::size_t at = 0;
      for (std::size_t i = 0; at < s.text.size(); ++i) {
        const std::size_t n = s.pieces[i % s.pieces.size()];
        TakePiece(out, splitter.feed(std::string_view(s.text).substr(at, n)));
        at += n;
        if (i > 4 * s.text.size() + 8) break;  // pieces of 0 only
      }
      if (at < s.text.size()) TakePiece(out, splitter.feed(std::string_view(s.text).substr(at)));
    }
    if (s.silenceAfter) Take(out, splitter.quiet());
    if ((splitter.ended() || splitter.cut()) && splitter.waiting()) Fail("text waits after the end");
  }
  ended = splitter.ended();
  cut = splitter.cut();
  unreadable = splitter.unreadable().has_value();
  if (ended + cut + unreadable > 1) Fail("more than one of ended, cut, unreadable");
  if ((ended || cut || unreadable) && (!splitter.feed("T2011\r\n").empty() || !splitter.quiet().empty()))
    Fail("a record after the end");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const OptionListing listing = in.ConsumeBool() ? OptionListing::Rtc : OptionListing::Autopatch;
  std::vector<Stretch> stretches;
  while (in.remaining_bytes() > 0 && stretches.size() < 64) {
    Stretch s;
    s.silenceAfter = in.ConsumeBool();
    const int pieces = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < pieces; ++i) s.pieces.push_back(in.ConsumeIntegralInRange<std::size_t>(0, 24));
    s.text = in.ConsumeRandomLengthString(512);
    stretches.push_back(std::move(s));
  }
  bool endedWhole = false, endedCut = false, cutWhole = false, cutCut = false, badWhole = false, badCut = false;
  const Records whole = Split(listing, stretches, true, endedWhole, cutWhole, badWhole);
  const Records cut = Split(listing, stretches, false, endedCut, cutCut, badCut);
  if (whole != cut) Fail("the records depend on how the bytes were cut");
  if (endedWhole != endedCut) Fail("the end depends on how the bytes were cut");
  if (cutWhole != cutCut) Fail("a cut record depends on how the bytes were cut");
  if (badWhole != badCut) Fail("a line that cannot be read depends on how the bytes were cut");
  for (const auto& r : whole) {
    if (!IsWordRecord(listing, r.text) && r.text.find("\r\n") != std::string::npos)
      Fail("a record other than a message holds a CR LF");
    if (IsWordRecord(listing, r.text) && HoldsLineEndAndTag(listing, std::string_view(r.text).substr(2)))
      Fail("a message holds a CR LF and a record after it");
    if (r.beforeEndMark && (!IsWordRecord(listing, r.text) || !r.text.starts_with(*r.beforeEndMark)))
      Fail("the end of a message that may end the listing is not within it");
    if (BeginsWithEndMark(listing, r.text)) Fail("a record starts with the end mark");
    if (r.text.empty() && r.keep) Fail("an empty record is kept");
  }
  return 0;
}
