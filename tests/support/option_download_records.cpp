// What the download keeps of an option listing.
#include "support/option_download_records.h"

#include "download/option_record_splitter.h"

namespace qvt::testing {

// One splitter is driven as the download drives it: each write is fed, then a pause is signalled,
// and whatever it cuts is gathered in order.
std::optional<std::vector<std::string>> DownloadedRecords(OptionListing listing, const std::vector<std::string>& lines,
                                                          const std::vector<bool>& writes) {
  OptionRecordSplitter splitter(listing);
  std::vector<std::string> records;
  // Keeps only the records the splitter marks to keep, and drops a blank line that directly
  // follows a word record, as the header describes.
  const auto take = [&](const std::vector<OptionRecordSplitter::Record>& cut) {
    for (const auto& r : cut) {
      if (!r.keep) continue;
      if (IsBlankLine(r.text) && !records.empty() && IsWordRecord(listing, records.back())) continue;
      records.push_back(r.text);
    }
  };
  std::size_t i = 0;
  while (i < lines.size()) {
    std::string write = lines[i++] + "\r\n";
    while (i < lines.size() && i < writes.size() && !writes[i]) write += lines[i++] + "\r\n";
    take(splitter.feed(write));
    take(splitter.quiet());
    // A record that is cut or unreadable, or an end seen before every line was sent, fails the
    // whole download.
    if (splitter.cut() || splitter.unreadable() || splitter.ended()) return std::nullopt;
  }
  take(splitter.feed("Complete\r\n"));
  if (!splitter.ended()) return std::nullopt;
  return records;
}

// One record a line, each closed by CR LF, with the closing mark last.
std::string DownloadedFile(const std::vector<std::string>& records) {
  std::string file;
  for (const std::string& r : records) file += r + "\r\n";
  return file + "Complete\r\n";
}

}  // namespace qvt::testing
