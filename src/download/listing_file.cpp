#include "download/listing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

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

namespace {

// What stands at the name where that says more than the system's reason: a
// folder, or a file of another account that this one may not remove (in a
// folder whose sticky bit keeps what is not its own).
[[noreturn]] void WorkFileFailure(const std::filesystem::path& path, int error) {
  std::string what = "cannot make " + path.string();
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      what += " (a folder is at that name)";
    } else if (st.st_uid != ::geteuid()) {
      what += " (a file of another account, user id " + std::to_string(st.st_uid) +
              ", is at that name, and this account may not remove it)";
    }
  }
  throw std::system_error(error, std::generic_category(), what);
}

// The user's own regular file, under this name alone.
bool OwnFileAlone(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid(); }

}  // namespace

void MakeEmptyWorkFile(const std::filesystem::path& path) {
  // Left as it is when it is already so: nothing is opened.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && OwnFileAlone(st)) {
    if (st.st_size == 0) return;
    // Emptied where it stands, without following a link or waiting on a
    // pipe swapped in meanwhile.
    if (const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
      struct stat opened {};
      const bool emptied = ::fstat(fd, &opened) == 0 && OwnFileAlone(opened) && opened.st_ino == st.st_ino &&
                           opened.st_dev == st.st_dev && ::ftruncate(fd, 0) == 0;
      ::close(fd);
      if (emptied) return;
    }
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) WorkFileFailure(path, errno);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return;
    }
    // Something took the name meanwhile: remove it again.
    if (errno != EEXIST) WorkFileFailure(path, errno);
  }
  WorkFileFailure(path, EEXIST);
}

}  // namespace qvt
