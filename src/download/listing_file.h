// A listing file being received (download.mem, rtcdownload.mem,
// apdownload.mem): written line by line into a new file that takes the old
// one's place when the exchange ends, so that a pipe at the name cannot hold
// the download up and a link there is replaced, never written through.  What
// arrived before a failure stays on disk all the same.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_replace.h"

namespace qvt {

// Why the listing could not be written, in the system's words.
struct ListingFileFailure {
  std::string reason;
};

class ListingFile {
 public:
  // Throws ListingFileFailure when no new file can be made.
  explicit ListingFile(const std::filesystem::path& path);
  // Puts what arrived in the file's place, errors ignored.
  ~ListingFile();
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;

  // The line and CR LF; throws ListingFileFailure.
  void writeLine(std::string_view line);
  // Puts the file in place; throws ListingFileFailure.
  void close();

 private:
  [[noreturn]] void fail(const ReplaceResult& result) const;

  std::filesystem::path path_;
  FileReplacement file_;
  bool closed_ = false;
};

// The decoder's work file (download.era), empty after each decode: a file of
// the user's that stands alone at the name is left as it is when it is
// empty (nothing is opened), else emptied where it stands (it keeps its
// mode); anything else there (a pipe, a link, a file with another name too
// or of another account) is removed, never opened through or waited on, and
// a new empty file made in its place (0666 less the umask).  One look at the
// name in the usual case, so that decoding costs little beside reading the
// listing.  Throws std::system_error naming the path.
void MakeEmptyWorkFile(const std::filesystem::path& path);

}  // namespace qvt
