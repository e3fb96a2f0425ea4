// Saving a file by writing a temporary file beside it and renaming that over
// it; the temporary files of saves that were cut short are cleared away.
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/regular_file.h"

namespace qvt {

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

// A save writes its new contents into a hidden file beside the target named
// "." + the target's name + ".<process>.<count>.<salt>.tmp", the name cut
// short where that would not fit.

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

// Removes the temporary files that saves of the name left behind in the
// folder when they were cut short (the program killed or the machine stopped
// mid-save).  A file of a process still running may be a save in progress and
// stays; so do the files of every other name.  Failures are ignored: they
// cost disk space, never data.
void removeStaleTemps(int dirFd, const std::string& prefix) {
  const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return;
  }
  while (const dirent* e = ::readdir(d)) {
    const long long owner = tempOwner(e->d_name, prefix);
    if (owner < 0) continue;
    const bool running = owner != ::getpid() && owner > 0 && owner <= std::numeric_limits<pid_t>::max() &&
                         (::kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM);
    if (!running) (void)::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

// The temporary name adds at most this much to the prefix: ".<process>.<count>.<salt>.tmp".
constexpr std::size_t kTempTail = 1 + 9 + 1 + 9 + 1 + 5 + 4;

// The prefix of name's temporary files, cut where the whole name would not
// fit in the folder (a name of 250 bytes can be saved all the same).
std::string tempPrefixIn(int dirFd, const std::string& name) {
  long most = ::fpathconf(dirFd, _PC_NAME_MAX);
  if (most <= 0 || most > NAME_MAX) most = NAME_MAX;
  const std::size_t whole = static_cast<std::size_t>(most);
  const std::size_t room = whole > kTempTail + 2 ? whole - kTempTail - 2 : 0;
  return "." + name.substr(0, room) + ".";
}

// Creates a new, empty file in the folder for the new contents, readable and
// writable by its owner alone; -1 on failure with errno set.
int createTempIn(int dirFd, const std::string& prefix, std::string& tempName) {
  static std::atomic<unsigned> counter{0};
  const auto salt = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = prefix + std::to_string(::getpid()) + "." + std::to_string(counter++ % 1000000000u) + "." +
               std::to_string((salt + static_cast<unsigned>(attempt)) % 100000) + ".tmp";
    const int fd = ::openat(dirFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int fd) : fd(fd) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int release() { return std::exchange(fd, -1); }
  void reset(int other) {
    if (fd >= 0) ::close(fd);
    fd = other;
  }
};

// A link in a folder that another account may write is followed only when
// it is the user's, root's or the folder's owner's: anyone else may have put
// it there to have the save write one of the user's files.  A folder that
// only the user (or root) may write holds no link of anyone else's making.
bool linkTrusted(int dirFd, const struct stat& link) {
  struct stat folder {};
  if (::fstat(dirFd, &folder) != 0) return false;
  const uid_t me = ::geteuid();
  const bool othersMayWrite =
      (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (folder.st_uid != me && folder.st_uid != 0);
  return !othersMayWrite || link.st_uid == me || link.st_uid == 0 || link.st_uid == folder.st_uid;
}

// The names of a path, in order; a full path starts with "/".
void pushNames(std::deque<std::string>& names, const std::string& path) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) found.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  names.insert(names.begin(), found.begin(), found.end());
}

// Where a path leads: the folder that holds the file (a descriptor that only
// names it) and the file's name there.  The path is followed one name at a
// time, each link read from the very link that is then followed (so that a
// swap cannot send the walk elsewhere), up to the last name, which is
// followed when links says so.
struct Place {
  int dirFd = -1;
  std::string name;
  struct stat old {};
  bool hadFile = false;
};

constexpr int kMostLinks = 40;  // as the system's own limit

ReplaceResult locate(const fs::path& path, LinkHandling links, Place& place) {
  std::deque<std::string> names;
  pushNames(names, path.string());
  Fd dir(::open(path.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return {ReplaceStage::Path, errno};
  if (names.empty()) return {ReplaceStage::Rename, EISDIR};
  int followed = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    if (last && (name == "." || name == "..")) return {ReplaceStage::Rename, EISDIR};
    if (name == ".") continue;
    Fd at(::openat(dir.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (at.fd < 0) {
      if (last && errno == ENOENT) {
        place.dirFd = dir.release();
        place.name = name;
        return {};
      }
      return {ReplaceStage::Path, errno};
    }
    struct stat st {};
    if (::fstat(at.fd, &st) != 0) return {ReplaceStage::Path, errno};
    if (S_ISLNK(st.st_mode) && (!last || links == LinkHandling::FollowToFile)) {
      if (++followed > kMostLinks) return {ReplaceStage::Path, ELOOP};
      if (!linkTrusted(dir.fd, st)) return {ReplaceStage::ForeignLink, 0};
      std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
      const ssize_t n = ::readlinkat(at.fd, "", target.data(), target.size());
      if (n < 0) return {ReplaceStage::Path, errno};
      if (n == 0 || static_cast<std::size_t>(n) >= target.size()) return {ReplaceStage::Path, n == 0 ? ENOENT : ENAMETOOLONG};
      target.resize(static_cast<std::size_t>(n));
      pushNames(names, target);
      if (target.front() == '/') {
        dir.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (dir.fd < 0) return {ReplaceStage::Path, errno};
      }
      if (names.empty()) return {ReplaceStage::Rename, EISDIR};  // a link to "/"
      continue;
    }
    if (last) {
      // A folder cannot be replaced by a file: said before anything is written.
      if (S_ISDIR(st.st_mode)) return {ReplaceStage::Rename, EISDIR};
      if (links == LinkHandling::FollowToFile && !S_ISREG(st.st_mode)) return {ReplaceStage::NotRegular, 0};
      // Only a file passes its mode and owner on; for the program's own
      // files a link or a pipe at the name is replaced without being opened.
      place.hadFile = S_ISREG(st.st_mode);
      place.old = st;
      place.dirFd = dir.release();
      place.name = name;
      return {};
    }
    if (!S_ISDIR(st.st_mode)) return {ReplaceStage::Path, ENOTDIR};
    dir.reset(at.release());
  }
  return {ReplaceStage::Rename, EISDIR};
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

FileReplacement::FileReplacement(const fs::path& path, LinkHandling links) {
  Place place;
  result_ = locate(path, links, place);
  dirFd_ = place.dirFd;
  if (!result_) return;
  name_ = place.name;
  old_ = place.old;
  hadFile_ = place.hadFile;
  const std::string prefix = tempPrefixIn(dirFd_, name_);
  removeStaleTemps(dirFd_, prefix);
  fd_ = createTempIn(dirFd_, prefix, tempName_);
  if (fd_ < 0) result_ = {ReplaceStage::Temporary, errno};
}

FileReplacement::~FileReplacement() {
  discard();
  if (dirFd_ >= 0) ::close(dirFd_);
}

void FileReplacement::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  (void)::unlinkat(dirFd_, tempName_.c_str(), 0);
}

bool FileReplacement::write(std::string_view bytes) {
  if (!result_) return false;
  if (fd_ < 0) {
    result_ = {ReplaceStage::Write, EBADF};  // already committed
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      result_ = {ReplaceStage::Write, errno};
      discard();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

ReplaceResult FileReplacement::commit(Durability durability) {
  if (!result_) return result_;
  if (fd_ < 0) return result_ = {ReplaceStage::Write, EBADF};
  // Complete: only now may the file show the old one's owner, group and mode.
  if (hadFile_) KeepAttributes(fd_, old_);
  if (durability == Durability::Synced && ::fsync(fd_) != 0) {
    result_ = {ReplaceStage::Write, errno};
    discard();
    return result_;
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) {
    result_ = {ReplaceStage::Write, errno};
    (void)::unlinkat(dirFd_, tempName_.c_str(), 0);
    return result_;
  }
  // A file renamed over another makes some file systems (ext4) write the new
  // one out first, which a load would wait for under a busy disk; what need
  // not be durable takes a free name instead.  Cut short between the two, it
  // leaves no file: only a report written afresh each time is replaced so.
  if (durability == Durability::Unsynced) (void)::unlinkat(dirFd_, name_.c_str(), 0);
  if (::renameat(dirFd_, tempName_.c_str(), dirFd_, name_.c_str()) != 0) {
    result_ = {ReplaceStage::Rename, errno};
    (void)::unlinkat(dirFd_, tempName_.c_str(), 0);
    return result_;
  }
  if (durability == Durability::Synced) {
    // Make the rename itself durable; a failure here leaves a complete file.
    const int folder = ::openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      (void)::fsync(folder);
      ::close(folder);
    }
  }
  return result_;
}

ReplaceResult ReplaceFile(const fs::path& path, std::span<const std::string> pieces, LinkHandling links,
                          Durability durability) {
  FileReplacement replacement(path, links);
  for (const std::string& piece : pieces)
    if (!replacement.write(piece)) break;
  return replacement.commit(durability);
}

void ReplaceFileOrThrow(const fs::path& path, std::span<const std::string> pieces, LinkHandling links,
                        Durability durability) {
  const ReplaceResult result = ReplaceFile(path, pieces, links, durability);
  if (result) return;
  const std::string what = "cannot write " + path.string() + ": " + ReplaceFailureText(path, result);
  if (result.error != 0) throw std::system_error(result.error, std::generic_category(), what);
  throw std::runtime_error(what);
}

std::string ReplaceFailureText(const fs::path& path, const ReplaceResult& result) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(folderOf(path), ec);
  const std::string folder = (ec ? folderOf(path) : absolute).lexically_normal().string();
  if (result.stage == ReplaceStage::NotRegular) return std::string(kNotRegularFile);
  if (result.stage == ReplaceStage::ForeignLink)
    return "the name is a link that another user may have made, in a folder others may write, so it is not "
           "followed and nothing is written";
  if (result.folderRefused() && result.stage == ReplaceStage::Temporary)
    return "the folder " + folder + " may not be written, so the file cannot be replaced safely";
  if (result.folderRefused())
    return "the folder " + folder +
           " does not let this user replace the file, so the file cannot be replaced safely";
  return std::strerror(result.error);
}

}  // namespace qvt
