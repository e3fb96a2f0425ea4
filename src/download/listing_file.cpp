#include "download/listing_file.h"

namespace qvt {

ListingFile::ListingFile(const std::filesystem::path& path) : path_(path), file_(path, LinkHandling::ReplaceName) {
  if (!file_.result()) fail(file_.result());
}

ListingFile::~ListingFile() {
  if (!closed_) (void)file_.commit();
}

void ListingFile::writeLine(std::string_view line) {
  std::string text;
  text.reserve(line.size() + 2);
  text.append(line).append("\r\n");
  if (!file_.write(text)) fail(file_.result());
}

void ListingFile::close() {
  if (closed_) return;
  closed_ = true;
  if (const ReplaceResult result = file_.commit(); !result) fail(result);
}

void ListingFile::fail(const ReplaceResult& result) const {
  throw ListingFileFailure{ReplaceFailureText(path_, result)};
}

}  // namespace qvt
