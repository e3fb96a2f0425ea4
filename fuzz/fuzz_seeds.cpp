// Writes starting corpora for the fuzz targets: fuzz_seeds DIR makes
// DIR/main_listing (a full main listing, with and without the text before
// the comma), DIR/option_listings (RTC and autopatch listings with CR LF
// and with LF line ends) and DIR/option_import (inputs long enough for the
// Import target to build listings of several records from, and the inputs
// that write each file of several listings from each of them).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/settings.h"
#include "option_import_input.h"
#include "support/listing_generator.h"
#include "support/option_listing_writings.h"

using namespace qvt;

namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Join(const std::vector<std::string>& lines, const char* end) {
  std::string out;
  for (const auto& l : lines) out += l + end;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  Settings m;
  testing::FillListingModel(m);
  testing::FillOptionModel(m);
  const std::vector<int> bytes = testing::MainListingBytes(m);
  Write(dir / "main_listing" / "with_addresses", testing::MainListingText(bytes, 4058));
  std::string bare;
  for (int i = 0; i < 4058; ++i) bare += std::to_string(i < static_cast<int>(bytes.size()) ? bytes[i] : 0) + "\r\n";
  Write(dir / "main_listing" / "bare", bare);
  auto rtc = testing::RtcRecords(m);
  rtc.push_back("Complete");
  auto ap = testing::ApRecords(m);
  ap.push_back("Complete");
  Write(dir / "option_listings" / "rtc_crlf", Join(rtc, "\r\n"));
  Write(dir / "option_listings" / "rtc_lf", Join(rtc, "\n"));
  Write(dir / "option_listings" / "ap_crlf", Join(ap, "\r\n"));
  Write(dir / "option_listings" / "ap_lf", Join(ap, "\n"));
  unsigned state = 863;
  for (int seed = 0; seed < 8; ++seed) {
    std::string bytes;
    for (int i = 0; i < 512; ++i) {
      state = state * 1103515245u + 12345u;
      bytes += static_cast<char>(state >> 16);
    }
    Write(dir / "option_import" / ("random_" + std::to_string(seed)), bytes);
  }
  // Each file of several listings, as a writing of each (one cut short
  // before its last line end is written whole: the target writes none cut
  // short).
  const auto& files = testing::FilesOfSeveralListings();
  for (std::size_t f = 0; f < files.size(); ++f) {
    for (std::size_t l = 0; l < files[f].listings.size(); ++l) {
      fuzz::ImportInput in;
      in.lines = files[f].listings[l];
      testing::WritingChoices choices;
      choices.cutShort = true;
      bool found = false;
      testing::ForEachWriting(
          in.listing, in.lines,
          [&](const testing::ListingWriting& w) {
            if (found || w.text != files[f].text) return;
            in.shape = w.shape;
            found = true;
          },
          choices);
      if (!found) {
        std::fprintf(stderr, "fuzz_seeds: no writing of \"%s\"\n", files[f].name);
        return 1;
      }
      Write(dir / "option_import" / ("several_" + std::to_string(f) + "_" + std::to_string(l)),
            fuzz::EncodeImportInput(in));
    }
  }
  return 0;
}
