// Saving a file by writing a temporary file beside it and renaming that over
// it; the temporary files of saves that were cut short are cleared away.
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/regular_file.h"

namespace qvt {

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

// A save writes its new contents into a hidden file beside the target named
// "." + the target's name + ".<process>.<count>.<salt>.tmp".
std::string tempPrefix(const fs::path& target) { return "." + target.filename().string() + "."; }

// The process that wrote a temporary file of target's, from the file's name;
// -1 when the name is not one of target's temporary files.
long long tempOwner(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kTail = ".tmp";
  if (name.size() < prefix.size() + kTail.size() || !name.starts_with(prefix) || !name.ends_with(kTail)) return -1;
  std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - kTail.size());
  long long owner = -1;
  for (int part = 0; part < 3; ++part) {
    const bool last = part == 2;
    const auto dot = rest.find('.');
    if (last != (dot == std::string_view::npos)) return -1;
    const std::string_view digits = rest.substr(0, dot);
    if (digits.empty() || digits.size() > 9) return -1;
    long long n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    if (part == 0) owner = n;
    if (!last) rest.remove_prefix(dot + 1);
  }
  return owner;
}

// Removes the temporary files that saves of target left behind when they were
// cut short (the program killed or the machine stopped mid-save).  A file of
// a process still running may be a save in progress and stays; so do the
// files of every other target.  Failures are ignored: they cost disk space,
// never data.
void removeStaleTemps(const fs::path& target) {
  const fs::path dir = folderOf(target);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = tempPrefix(target);
  while (const dirent* e = ::readdir(d)) {
    const long long owner = tempOwner(e->d_name, prefix);
    if (owner < 0) continue;
    const bool running = owner != ::getpid() && owner > 0 && owner <= std::numeric_limits<pid_t>::max() &&
                         (::kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM);
    if (!running) (void)::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

// Creates a new, empty file beside target for the new contents; -1 on failure
// with errno set.
int createTempBeside(const fs::path& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const auto salt = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  const fs::path dir = folderOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = (dir / (tempPrefix(target) + std::to_string(::getpid()) + "." + std::to_string(counter++) + "." +
                       std::to_string((salt + static_cast<unsigned>(attempt)) % 100000) + ".tmp"))
                   .string();
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool writePieces(int fd, std::span<const std::string> pieces) {
  for (const std::string& piece : pieces)
    if (!writeAll(fd, piece)) return false;
  return true;
}

}  // namespace

bool ReplaceResult::folderRefused() const {
  const bool refused = error == EACCES || error == EPERM || error == EROFS;
  return refused && (stage == ReplaceStage::Temporary || stage == ReplaceStage::Rename);
}

void KeepAttributes(int fd, const struct stat& old) {
  mode_t mode = old.st_mode & 07777;
  // The owner first: a change of owner or group clears the set-user and
  // set-group bits, which the mode then gives back where they belong.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Another user's file: the saver owns the new one, and the group of a
    // shared file stays, so that its members (its owner among them) may
    // still write it.
    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    struct stat now {};
    const bool groupKept =
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 || (::fstat(fd, &now) == 0 && now.st_gid == old.st_gid);
    // Another group must not gain what the old file gave its own group.
    if (!groupKept) mode = (mode & ~static_cast<mode_t>(S_IRWXG)) | ((mode & S_IRWXO) << 3);
  }
  (void)::fchmod(fd, mode);
}

ReplaceResult ReplaceFile(const fs::path& path, std::span<const std::string> pieces, LinkHandling links) {
  fs::path target = path;
  struct stat old {};
  bool hadFile = false;
  if (links == LinkHandling::FollowToFile) {
    // Saving through a symbolic link replaces the file it points to, not the
    // link; what is no file is left alone.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
      const fs::path resolved = fs::weakly_canonical(target, ec);
      if (!ec) target = resolved;
    }
    if (::stat(target.c_str(), &old) == 0) {
      if (!S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) return {ReplaceStage::NotRegular, 0};
      hadFile = S_ISREG(old.st_mode);
    }
  } else {
    // Only a file of the program's own passes its mode and owner on; a link
    // or a pipe in its place is replaced without being followed or opened.
    hadFile = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  }

  removeStaleTemps(target);
  std::string tempPath;
  const int fd = createTempBeside(target, tempPath);
  if (fd < 0) return {ReplaceStage::Temporary, errno};
  if (hadFile) KeepAttributes(fd, old);

  if (!writePieces(fd, pieces) || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tempPath.c_str());
    return {ReplaceStage::Write, err};
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return {ReplaceStage::Write, err};
  }
  if (::rename(tempPath.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return {ReplaceStage::Rename, err};
  }
  // Make the rename itself durable; a failure here leaves a complete file.
  const int dirFd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    (void)::fsync(dirFd);
    ::close(dirFd);
  }
  return {};
}

std::string ReplaceFailureText(const fs::path& path, const ReplaceResult& result) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(folderOf(path), ec);
  const std::string folder = (ec ? folderOf(path) : absolute).lexically_normal().string();
  if (result.stage == ReplaceStage::NotRegular) return std::string(kNotRegularFile);
  if (result.folderRefused() && result.stage == ReplaceStage::Temporary)
    return "the folder " + folder + " may not be written, so the file cannot be replaced safely";
  if (result.folderRefused())
    return "the folder " + folder +
           " does not let this user replace the file, so the file cannot be replaced safely";
  return std::strerror(result.error);
}

}  // namespace qvt
