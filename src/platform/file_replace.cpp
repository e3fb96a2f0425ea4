// Saving a file by writing a temporary file beside it and renaming that over
// it; the temporary files of saves that were cut short are cleared away.
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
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

// The account's entry in the password database, its texts in buffer; null
// when the system knows no such account.
const struct passwd* AccountEntry(uid_t uid, std::vector<char>& buffer, struct passwd& entry) {
  buffer.resize(16 * 1024);
  struct passwd* found = nullptr;
  while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(2 * buffer.size());
  return found;
}

bool AccountInGroup(uid_t uid, gid_t gid) {
  std::vector<char> buffer;
  struct passwd entry {};
  const struct passwd* found = AccountEntry(uid, buffer, entry);
  if (!found) return false;
  if (found->pw_gid == gid) return true;
  std::vector<gid_t> groups(64);
  for (int attempt = 0; attempt < 8; ++attempt) {
    int count = static_cast<int>(groups.size());
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0)
      return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
    groups.resize(std::max(static_cast<std::size_t>(count), 2 * groups.size()));
  }
  return false;
}

// Whether the account may write a file of that status, by its mode: the
// owner's bits for its owner, the group's for a member of its group, else
// everyone's.  An account the system does not know is in no group.
bool AccountMayWrite(uid_t uid, const struct stat& st) {
  if (uid == 0) return true;
  if (st.st_uid == uid) return (st.st_mode & S_IWUSR) != 0;
  if (AccountInGroup(uid, st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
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

// The folder a walk has reached, as the path of the folders it went
// through (links resolved), for the boxes that name it.
class Trail {
 public:
  explicit Trail(bool fromRoot) {
    if (fromRoot) return;
    std::string cwd(static_cast<std::size_t>(PATH_MAX), '\0');
    if (::getcwd(cwd.data(), cwd.size())) {
      cwd.resize(std::strlen(cwd.c_str()));
      std::deque<std::string> names;
      pushNames(names, cwd);
      parts_.assign(names.begin(), names.end());
    } else {
      base_ = ".";
    }
  }
  void toRoot() {
    base_.clear();
    parts_.clear();
  }
  void enter(const std::string& name) {
    if (name != ".." || (parts_.empty() && !base_.empty()))
      parts_.push_back(name);
    else if (!parts_.empty())
      parts_.pop_back();
  }
  std::string folder() const {
    std::string path = base_;
    for (const std::string& part : parts_) path += "/" + part;
    return path.empty() ? "/" : path;
  }
  std::string at(const std::string& name) const {
    const std::string f = folder();
    return f == "/" ? f + name : f + "/" + name;
  }

 private:
  std::string base_;  // "." when the walk starts in a folder whose path is unknown
  std::vector<std::string> parts_;
};

// Where a path leads: the folder that holds the file (a descriptor that only
// names it) and the file's name there.  The path is followed one name at a
// time, each link read from the very link that is then followed (so that a
// swap cannot send the walk elsewhere), up to the last name, which is
// followed when links says so.
struct Place {
  int dirFd = -1;
  std::string name;
  struct stat old {};
  bool taken = false;    // something stands at the name
  bool hadFile = false;  // a regular file stands there

  FileIdentity identity() const { return taken ? FileIdentity{true, old.st_dev, old.st_ino, {}} : FileIdentity{}; }
};

constexpr int kMostLinks = 40;  // as the system's own limit

// The file of a descriptor, held open by the identity.
FileIdentity Holding(int fd, const struct stat& st) {
  return {true, st.st_dev, st.st_ino, std::shared_ptr<const int>(new int(fd), [](const int* held) {
            ::close(*held);
            delete held;
          })};
}

ReplaceResult Stopped(ReplaceStage stage, int error, std::string folder) {
  ReplaceResult result;
  result.stage = stage;
  result.error = error;
  result.folder = std::move(folder);
  return result;
}

ReplaceResult locate(const fs::path& path, LinkHandling links, Place& place) {
  std::deque<std::string> names;
  pushNames(names, path.string());
  Trail trail(path.is_absolute());
  const auto stop = [&trail](ReplaceStage stage, int error) { return Stopped(stage, error, trail.folder()); };
  const auto foreignLink = [&stop](std::string link, uid_t owner, std::string wouldReplace) {
    ReplaceResult result = stop(ReplaceStage::ForeignLink, 0);
    result.link = std::move(link);
    result.linkOwner = owner;
    result.wouldReplace = std::move(wouldReplace);
    return result;
  };
  Fd dir(::open(path.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return stop(ReplaceStage::Path, errno);
  if (names.empty()) return stop(ReplaceStage::Rename, EISDIR);
  const uid_t me = ::geteuid();
  // Other accounts' links followed on the way to a folder.
  std::vector<std::pair<std::string, uid_t>> foreign;
  int followed = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    if (last && (name == "." || name == "..")) return stop(ReplaceStage::Rename, EISDIR);
    if (name == ".") continue;
    Fd at(::openat(dir.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (at.fd < 0) {
      if (last && errno == ENOENT) {
        ReplaceResult found = stop(ReplaceStage::None, 0);
        place.dirFd = dir.release();
        place.name = name;
        return found;
      }
      return stop(ReplaceStage::Path, errno);
    }
    struct stat st {};
    if (::fstat(at.fd, &st) != 0) return stop(ReplaceStage::Path, errno);
    if (S_ISLNK(st.st_mode) && (!last || links == LinkHandling::FollowToFile)) {
      if (++followed > kMostLinks) return stop(ReplaceStage::Path, ELOOP);
      if (st.st_uid != me && st.st_uid != 0) {
        // Another account's link at the name could send the save to any
        // file of the user's; one on the way to a folder is judged by the
        // file it leads to.
        if (last) return foreignLink(trail.at(name), st.st_uid, "");
        foreign.emplace_back(trail.at(name), st.st_uid);
      }
      std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
      const ssize_t n = ::readlinkat(at.fd, "", target.data(), target.size());
      if (n < 0) return stop(ReplaceStage::Path, errno);
      if (n == 0 || static_cast<std::size_t>(n) >= target.size())
        return stop(ReplaceStage::Path, n == 0 ? ENOENT : ENAMETOOLONG);
      target.resize(static_cast<std::size_t>(n));
      pushNames(names, target);
      if (target.front() == '/') {
        dir.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (dir.fd < 0) return stop(ReplaceStage::Path, errno);
        trail.toRoot();
      }
      if (names.empty()) return stop(ReplaceStage::Rename, EISDIR);  // a link to "/"
      continue;
    }
    if (last) {
      // A folder cannot be replaced by a file: said before anything is written.
      if (S_ISDIR(st.st_mode)) return stop(ReplaceStage::Rename, EISDIR);
      if (links == LinkHandling::FollowToFile && !S_ISREG(st.st_mode)) return stop(ReplaceStage::NotRegular, 0);
      // Another account's link must not lead the save to a file that its
      // owner may not write: the save would replace it for them.
      if (S_ISREG(st.st_mode)) {
        for (const auto& [link, owner] : foreign)
          if (!AccountMayWrite(owner, st)) return foreignLink(link, owner, trail.at(name));
      }
      // Only a file passes its mode and owner on; for the program's own
      // files a link or a pipe at the name is replaced without being opened.
      ReplaceResult found = stop(ReplaceStage::None, 0);
      place.taken = true;
      place.hadFile = S_ISREG(st.st_mode);
      place.old = st;
      place.dirFd = dir.release();
      place.name = name;
      return found;
    }
    if (!S_ISDIR(st.st_mode)) return stop(ReplaceStage::Path, ENOTDIR);
    dir.reset(at.release());
    trail.enter(name);
  }
  return stop(ReplaceStage::Rename, EISDIR);
}

// The mode bits the process's umask takes away, read from its status so
// that the umask itself is left alone (setting it to learn it would race
// with any other thread making a file).
mode_t CurrentUmask() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    std::string status;
    FileProblem problem;
    ReadDescriptor(fd, status, problem);
    ::close(fd);
    const std::size_t at = status.find("\nUmask:");
    if (at != std::string::npos) {
      const char* digits = status.c_str() + at + 7;
      char* end = nullptr;
      const long mask = std::strtol(digits, &end, 8);
      if (end != digits && mask >= 0 && mask <= 0777) return static_cast<mode_t>(mask);
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// A name for an account in a box.
std::string AccountName(uid_t uid) {
  std::vector<char> buffer;
  struct passwd entry {};
  const struct passwd* found = AccountEntry(uid, buffer, entry);
  if (found && found->pw_name && *found->pw_name) return std::string("user ") + found->pw_name;
  return "user id " + std::to_string(uid);
}

}  // namespace

bool ReplaceResult::folderRefused() const {
  // A file system mounted read-only is said in the system's own words.
  const bool refused = error == EACCES || error == EPERM;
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

FileReplacement::FileReplacement(const fs::path& path, LinkHandling links, const FileIdentity* expected) {
  Place place;
  result_ = locate(path, links, place);
  dirFd_ = place.dirFd;
  if (!result_) return;
  // A save that keeps what the file held replaces that file and no other.
  if (expected && !place.identity().sameFileAs(*expected)) {
    fail(ReplaceStage::Changed, 0);
    return;
  }
  name_ = place.name;
  old_ = place.old;
  hadFile_ = place.hadFile;
  const std::string prefix = tempPrefixIn(dirFd_, name_);
  removeStaleTemps(dirFd_, prefix);
  fd_ = createTempIn(dirFd_, prefix, tempName_);
  if (fd_ < 0) fail(ReplaceStage::Temporary, errno);
}

FileReplacement::~FileReplacement() {
  discard();
  if (dirFd_ >= 0) ::close(dirFd_);
}

void FileReplacement::fail(ReplaceStage stage, int error) {
  result_.stage = stage;
  result_.error = error;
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
    fail(ReplaceStage::Write, EBADF);  // already committed
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(ReplaceStage::Write, errno);
      discard();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

ReplaceResult FileReplacement::commit(Durability durability) {
  if (!result_) return result_;
  if (fd_ < 0) {
    fail(ReplaceStage::Write, EBADF);
    return result_;
  }
  // Complete: only now may the file show the old one's owner, group and
  // mode, or, where there was none (or no file, but a link or a pipe), be
  // made as any new file of the user's is.
  if (hadFile_)
    KeepAttributes(fd_, old_);
  else
    (void)::fchmod(fd_, NewFileMode());
  if (durability == Durability::Synced && ::fsync(fd_) != 0) {
    fail(ReplaceStage::Write, errno);
    discard();
    return result_;
  }
  struct stat made {};
  const bool known = ::fstat(fd_, &made) == 0;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) {
    fail(ReplaceStage::Write, errno);
    (void)::unlinkat(dirFd_, tempName_.c_str(), 0);
    return result_;
  }
  // A file renamed over another makes some file systems (ext4) write the new
  // one out first, which a load would wait for under a busy disk; what need
  // not be durable takes a free name instead.  Cut short between the two, it
  // leaves no file: only a report written afresh each time is replaced so.
  if (durability == Durability::Unsynced) (void)::unlinkat(dirFd_, name_.c_str(), 0);
  if (::renameat(dirFd_, tempName_.c_str(), dirFd_, name_.c_str()) != 0) {
    fail(ReplaceStage::Rename, errno);
    (void)::unlinkat(dirFd_, tempName_.c_str(), 0);
    return result_;
  }
  // The new file, held for a later save that must find it there; a file
  // swapped in at once is not taken for it.
  if (known) {
    result_.file = {true, made.st_dev, made.st_ino, {}};
    const int now = ::openat(dirFd_, name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (now >= 0 && ::fstat(now, &st) == 0 && st.st_dev == made.st_dev && st.st_ino == made.st_ino)
      result_.file = Holding(now, st);
    else if (now >= 0)
      ::close(now);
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
                          Durability durability, const FileIdentity* expected) {
  FileReplacement replacement(path, links, expected);
  for (const std::string& piece : pieces)
    if (!replacement.write(piece)) break;
  return replacement.commit(durability);
}

namespace {

// One walk and read of ReadForReplace; Changed when the name was swapped
// between the two.
ReplaceResult ReadOnce(const fs::path& path, std::string& bytes) {
  bytes.clear();
  Place place;
  ReplaceResult result = locate(path, LinkHandling::FollowToFile, place);
  const Fd dir(place.dirFd);
  if (!result) {
    if (result.stage == ReplaceStage::Rename && result.error == EISDIR) result.stage = ReplaceStage::NotRegular;
    return result;
  }
  if (!place.hadFile) return result;  // nothing there yet
  // The file the walk found, and no other: a name swapped since (for a
  // link, a pipe, another file) is not read.
  Fd fd(::openat(dir.fd, place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  const bool swapped = fd.fd < 0 && (errno == ELOOP || errno == ENOENT || errno == ENXIO);
  if (fd.fd < 0 && !swapped) return Stopped(ReplaceStage::Read, errno, result.folder);
  struct stat st {};
  if (swapped || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != place.old.st_dev ||
      st.st_ino != place.old.st_ino)
    return Stopped(ReplaceStage::Changed, 0, result.folder);
  FileProblem problem;
  if (!ReadDescriptor(fd.fd, bytes, problem)) {
    bytes.clear();
    return Stopped(ReplaceStage::Read, problem.error, result.folder);
  }
  // Held open, so that its number cannot pass to a file put in its place.
  result.file = Holding(fd.release(), st);
  return result;
}

}  // namespace

ReplaceResult ReadForReplace(const fs::path& path, std::string& bytes) {
  // A name swapped between the walk and the read is walked again.
  ReplaceResult result;
  for (int attempt = 0; attempt < 3; ++attempt) {
    result = ReadOnce(path, bytes);
    if (result.stage != ReplaceStage::Changed) break;
  }
  return result;
}

void ReplaceFileOrThrow(const fs::path& path, std::span<const std::string> pieces, LinkHandling links,
                        Durability durability) {
  const ReplaceResult result = ReplaceFile(path, pieces, links, durability);
  if (result) return;
  const std::string what = "cannot write " + path.string();
  const std::string why = ReplaceFailureText(path, result);
  // The system's reason is given once: a system_error adds it itself.
  if (result.error != 0 && why == std::strerror(result.error))
    throw std::system_error(result.error, std::generic_category(), what);
  if (result.error != 0) throw std::system_error(result.error, std::generic_category(), what + ": " + why);
  throw std::runtime_error(what + ": " + why);
}

std::string ReplaceFailureText(const fs::path& path, const ReplaceResult& result) {
  // The folder the walk reached, which a link may have led away from the
  // one the path names.
  std::string folder = result.folder;
  if (folder.empty()) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(folderOf(path), ec);
    folder = (ec ? folderOf(path) : absolute).lexically_normal().string();
  }
  if (result.stage == ReplaceStage::NotRegular)
    return std::string(result.error == EISDIR ? kIsFolder : kNotRegularFile);
  if (result.stage == ReplaceStage::ForeignLink) {
    const std::string owner = AccountName(result.linkOwner);
    if (result.wouldReplace.empty())
      return result.link + " is a link owned by " + owner +
             "; a link at the name of a file is followed only when it is the user's own or root's, so it was not "
             "followed";
    return result.link + " is a link owned by " + owner + ", and following it would replace " + result.wouldReplace +
           ", which " + owner + " may not write, so it was not followed";
  }
  if (result.stage == ReplaceStage::Changed)
    return "another program replaced, removed or made the file while it was being saved, so it was left as it is";
  if (result.folderRefused() && result.stage == ReplaceStage::Temporary)
    return "the folder " + folder + " may not be written, so the file cannot be replaced safely";
  if (result.folderRefused())
    return "the folder " + folder +
           " does not let this user replace the file, so the file cannot be replaced safely";
  return std::strerror(result.error);
}

mode_t NewFileMode() { return 0666 & ~CurrentUmask(); }

}  // namespace qvt
