// Saving a file by writing a temporary file beside it and renaming that over
// it; the temporary files of saves that were cut short are cleared away.
#include "platform/file_replace.h"

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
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

// What tests put in place of another program acting at each step.
std::function<void(ReplaceStep)> gStepWatcher;
bool gWithoutExchange = false;

void Reached(ReplaceStep step) {
  if (gStepWatcher) gStepWatcher(step);
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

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

// What stands at a name in the folder: which file, its size and contents'
// time, and for a file that can be read the digest of its contents; nothing
// when the name is free.
struct Version {
  bool exists = false;
  struct stat st {};
  bool digested = false;
  std::uint64_t digest = 0;
};

Version VersionAt(int dirFd, const std::string& name) {
  Version version;
  if (::fstatat(dirFd, name.c_str(), &version.st, AT_SYMLINK_NOFOLLOW) != 0) return version;
  version.exists = true;
  if (!S_ISREG(version.st.st_mode)) return version;
  const Fd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || st.st_dev != version.st.st_dev || st.st_ino != version.st.st_ino)
    return version;
  ContentDigest digest;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return version;
    if (n == 0) break;
    digest.add(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  version.digested = true;
  version.digest = digest.value();
  return version;
}

// The same file with the same contents; the change time is not compared,
// since a rename sets it.
bool SameVersion(const Version& a, const Version& b) {
  return a.exists && b.exists && a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino &&
         a.st.st_size == b.st.st_size && SameTime(a.st.st_mtim, b.st.st_mtim) &&
         (!a.digested || !b.digested || a.digest == b.digest);
}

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

  FileIdentity identity() const { return taken ? FileIdentity::Of(old) : FileIdentity{}; }
};

constexpr int kMostLinks = 40;  // as the system's own limit

// The file of a descriptor, held open by the identity.
FileIdentity Holding(int fd, const struct stat& st) {
  FileIdentity identity = FileIdentity::Of(st);
  identity.held = std::shared_ptr<const int>(new int(fd), [](const int* held) {
    ::close(*held);
    delete held;
  });
  return identity;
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

namespace {

// The access lists are kept through the access-list library, not copied as
// the attributes that hold them.
bool HoldsAccessList(std::string_view name) {
  return name == "system.posix_acl_access" || name == "system.posix_acl_default";
}

// The names of a file's extended attributes, or none.
std::vector<std::string> AttributeNames(int fd) {
  std::vector<std::string> names;
  std::string list;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0) return names;
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return names;  // else the list grew meanwhile
    list.clear();
  }
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = std::min(list.find('\0', at), list.size());
    if (end > at) names.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

// The extended attributes of the old file that the user may set (those of
// the "user" family on any file system that keeps them, others as the system
// allows), given to the new one; one that cannot be read or set is left out.
void CopyAttributes(int from, int to) {
  for (const std::string& name : AttributeNames(from)) {
    if (HoldsAccessList(name)) continue;
    std::string value;
    for (int attempt = 0; attempt < 4; ++attempt) {
      const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
      if (got >= 0) {
        value.resize(static_cast<std::size_t>(got));
        (void)::fsetxattr(to, name.c_str(), value.data(), value.size(), 0);
        break;
      }
      if (errno != ERANGE) break;
    }
  }
}

// The permissions of an entry, less any that the mask bits (read 4, write 2,
// execute 1) do not give.
void LimitEntry(acl_entry_t entry, unsigned bits) {
  acl_permset_t perms = nullptr;
  if (::acl_get_permset(entry, &perms) != 0) return;
  if (!(bits & 4)) ::acl_delete_perm(perms, ACL_READ);
  if (!(bits & 2)) ::acl_delete_perm(perms, ACL_WRITE);
  if (!(bits & 1)) ::acl_delete_perm(perms, ACL_EXECUTE);
  (void)::acl_set_permset(entry, perms);
}

// The first entry of the list with that tag, or null.
acl_entry_t EntryTagged(acl_t acl, acl_tag_t wanted) {
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    if (::acl_get_tag_type(entry, &tag) == 0 && tag == wanted) return entry;
  }
  return nullptr;
}

// Gives the new file the old one's access list (read from the old file,
// or -1 where it could not be opened), the same entries for the same
// accounts; where that holds no more than the old file's mode, a list of the
// mode's rights alone, so that no entry the new file got from its folder's
// default list stays.  The list sets the mode's rights in the same step, so
// that nobody gains access for a moment.  Where the group could not be
// kept, the group that owns the new file gets what everyone had, not what
// the old group had.  False where the file system keeps no lists.
bool KeepAccessList(int from, int to, mode_t mode, bool groupKept) {
  acl_t acl = from >= 0 ? ::acl_get_fd(from) : nullptr;
  if (acl && ::acl_equiv_mode(acl, nullptr) == 0) {
    ::acl_free(acl);
    acl = nullptr;
  }
  if (acl && !groupKept) {
    const acl_entry_t group = EntryTagged(acl, ACL_GROUP_OBJ);
    const acl_entry_t other = EntryTagged(acl, ACL_OTHER);
    acl_permset_t otherPerms = nullptr;
    if (group && other && ::acl_get_permset(other, &otherPerms) == 0) (void)::acl_set_permset(group, otherPerms);
  }
  if (!acl) acl = ::acl_from_mode(mode & 0777);
  if (!acl) return false;
  const bool given = ::acl_set_fd(to, acl) == 0;
  ::acl_free(acl);
  return given;
}

// The default access list of the folder (an empty list where it has none),
// or null where it cannot be read.  The folder is reached through its
// descriptor where the system shows descriptors as paths (/proc); elsewhere
// through the walk's path to it, and only while that path leads to the same
// folder before and after the list is read.
acl_t FolderDefaultList(int dirFd, const std::string& folderPath) {
  char own[64];
  std::snprintf(own, sizeof own, "/proc/self/fd/%d", dirFd);
  acl_t acl = ::acl_get_file(own, ACL_TYPE_DEFAULT);
  if (acl || errno != ENOENT || folderPath.empty()) return acl;
  struct stat folder {}, before {}, after {};
  if (::fstat(dirFd, &folder) != 0 || ::stat(folderPath.c_str(), &before) != 0) return nullptr;
  if (before.st_dev != folder.st_dev || before.st_ino != folder.st_ino) return nullptr;
  acl = ::acl_get_file(folderPath.c_str(), ACL_TYPE_DEFAULT);
  if (acl && (::stat(folderPath.c_str(), &after) != 0 || after.st_dev != folder.st_dev ||
              after.st_ino != folder.st_ino)) {
    ::acl_free(acl);
    return nullptr;
  }
  return acl;
}

}  // namespace

void ContentDigest::mix(std::uint64_t word) {
  hash_ = (hash_ ^ word) * 0x9e3779b97f4a7c15u;
  hash_ ^= hash_ >> 29;
}

void ContentDigest::add(std::string_view bytes) {
  std::size_t at = 0;
  // A word begun by the bytes before, then whole words, then the rest.
  for (; at < bytes.size() && length_ % 8 != 0; ++at, ++length_) {
    word_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at])) << (8 * (length_ % 8));
    if (length_ % 8 == 7) {
      mix(word_);
      word_ = 0;
    }
  }
  for (; bytes.size() - at >= 8; at += 8, length_ += 8) {
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    mix(word);
  }
  for (; at < bytes.size(); ++at, ++length_)
    word_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at])) << (8 * (length_ % 8));
}

std::uint64_t ContentDigest::value() const {
  ContentDigest last = *this;
  last.mix(last.word_);
  last.mix(last.length_);
  return last.hash_;
}

FileIdentity FileIdentity::Of(const struct stat& st) {
  FileIdentity identity;
  identity.exists = true;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  identity.size = st.st_size;
  identity.modified = st.st_mtim;
  identity.changed = st.st_ctim;
  return identity;
}

bool FileIdentity::unchangedAs(const FileIdentity& other) const {
  if (!sameFileAs(other)) return false;
  return !exists || (size == other.size && SameTime(modified, other.modified) && SameTime(changed, other.changed));
}

ReplaceStepWatch::ReplaceStepWatch(std::function<void(ReplaceStep)> watcher, bool withoutExchange) {
  gStepWatcher = std::move(watcher);
  gWithoutExchange = withoutExchange;
}

ReplaceStepWatch::~ReplaceStepWatch() {
  gStepWatcher = nullptr;
  gWithoutExchange = false;
}

void GiveNewFileAccess(int fd, int dirFd, const std::string& folderPath) {
  // As the system makes a file in a folder with a default list: the list,
  // its owner's, owning group's (or mask's) and everyone's entries limited
  // to the mode asked for, 0666; the umask plays no part.
  if (acl_t acl = FolderDefaultList(dirFd, folderPath)) {
    bool given = false;
    if (::acl_entries(acl) > 0) {
      const acl_entry_t mask = EntryTagged(acl, ACL_MASK);
      for (const acl_entry_t entry : {EntryTagged(acl, ACL_USER_OBJ), mask ? mask : EntryTagged(acl, ACL_GROUP_OBJ),
                                      EntryTagged(acl, ACL_OTHER)})
        if (entry) LimitEntry(entry, 6);
      given = ::acl_set_fd(fd, acl) == 0;
    }
    ::acl_free(acl);
    if (given) return;
  }
  (void)::fchmod(fd, NewFileMode());
}

void KeepAttributes(int fd, const struct stat& old, int oldFd) {
  // The attributes first, while the new file is the user's own to change.
  if (oldFd >= 0) CopyAttributes(oldFd, fd);
  mode_t mode = old.st_mode & 07777;
  bool groupKept = true;
  // The owner first: a change of owner or group clears the set-user and
  // set-group bits, which the mode then gives back where they belong.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Another user's file: the saver owns the new one, and the group of a
    // shared file stays, so that its members (its owner among them) may
    // still write it.
    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    struct stat now {};
    groupKept =
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 || (::fstat(fd, &now) == 0 && now.st_gid == old.st_gid);
    // Another group must not gain what the old file gave its own group.
    if (!groupKept) mode = (mode & ~static_cast<mode_t>(S_IRWXG)) | ((mode & S_IRWXO) << 3);
  }
  // The list before the mode: the new file is still its owner's alone, and
  // the mode then adds only the bits a list does not hold.
  struct stat now {};
  if (KeepAccessList(oldFd, fd, mode, groupKept) && ::fstat(fd, &now) == 0)
    mode = (mode & ~static_cast<mode_t>(0777)) | (now.st_mode & 0777);
  (void)::fchmod(fd, mode);
}

FileReplacement::FileReplacement(const fs::path& path, LinkHandling links, const FileIdentity* expected) {
  Place place;
  result_ = locate(path, links, place);
  dirFd_ = place.dirFd;
  if (!result_) return;
  // A save that keeps what the file held replaces that file as it was read
  // and no other; the name is looked at again as the new file takes it.
  if (expected && !place.identity().unchangedAs(*expected)) {
    fail(ReplaceStage::Changed, 0);
    return;
  }
  if (expected) {
    checked_ = true;
    expected_ = *expected;
  }
  name_ = place.name;
  old_ = place.old;
  hadFile_ = place.hadFile;
  const std::string prefix = tempPrefixIn(dirFd_, name_);
  removeStaleTemps(dirFd_, prefix);
  fd_ = createTempIn(dirFd_, prefix, tempName_);
  if (fd_ < 0) {
    fail(ReplaceStage::Temporary, errno);
    return;
  }
  Reached(ReplaceStep::Made);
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
  digest_.add(bytes);
  return true;
}

void FileReplacement::giveAccess() {
  if (!hadFile_) {
    GiveNewFileAccess(fd_, dirFd_, result_.folder);
    return;
  }
  // The old file, opened for reading its access list and attributes: the
  // one the walk found, not another that stands at the name by now.
  const Fd opened(::openat(dirFd_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  const bool same =
      opened.fd >= 0 && ::fstat(opened.fd, &st) == 0 && st.st_dev == old_.st_dev && st.st_ino == old_.st_ino;
  KeepAttributes(fd_, old_, same ? opened.fd : -1);
}

bool FileReplacement::takeExpectedName(const struct stat& made) {
  const auto giveUp = [this](ReplaceStage stage, int error) {
    fail(stage, error);
    (void)::unlinkat(dirFd_, tempName_.c_str(), 0);
    return false;
  };
  // The last look at the name before it is taken.
  struct stat now {};
  FileIdentity found;
  if (::fstatat(dirFd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0)
    found = FileIdentity::Of(now);
  else if (errno != ENOENT)
    return giveUp(ReplaceStage::Rename, errno);
  if (!found.unchangedAs(expected_)) return giveUp(ReplaceStage::Changed, 0);
  Reached(ReplaceStep::Renaming);
  const auto unsupported = [](int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; };
  if (!expected_.exists) {
    // Where there was no file, the name is taken only while it is free.
    if (!gWithoutExchange && ::renameat2(dirFd_, tempName_.c_str(), dirFd_, name_.c_str(), RENAME_NOREPLACE) == 0)
      return true;
    if (!gWithoutExchange && !unsupported(errno))
      return giveUp(errno == EEXIST ? ReplaceStage::Changed : ReplaceStage::Rename, errno == EEXIST ? 0 : errno);
  } else if (!gWithoutExchange &&
             ::renameat2(dirFd_, tempName_.c_str(), dirFd_, name_.c_str(), RENAME_EXCHANGE) == 0) {
    Reached(ReplaceStep::Exchanged);
    // The two names swapped in one step: the name holds the new file, and
    // the temporary name what stood at the name, which must be the file
    // read, with the contents read.  The exchange itself set its change
    // time, but its number, size, contents' time and contents stand.
    const Version moved = VersionAt(dirFd_, tempName_);
    const bool same = moved.exists && moved.st.st_dev == expected_.device && moved.st.st_ino == expected_.inode &&
                      moved.st.st_size == expected_.size && SameTime(moved.st.st_mtim, expected_.modified) &&
                      (!expected_.digested || (moved.digested && moved.digest == expected_.digest));
    if (same) {
      (void)::unlinkat(dirFd_, tempName_.c_str(), 0);
      return true;
    }
    goBack(made);
    fail(ReplaceStage::Changed, 0);
    return false;
  } else if (!gWithoutExchange && !unsupported(errno)) {
    return giveUp(errno == ENOENT ? ReplaceStage::Changed : ReplaceStage::Rename, errno == ENOENT ? 0 : errno);
  }
  // A file system that cannot exchange names (or keep one from being taken)
  // in one step: the look above is the last, and a file another program puts
  // at the name, or changes, in the few calls between it and the rename is
  // replaced all the same.
  if (::renameat(dirFd_, tempName_.c_str(), dirFd_, name_.c_str()) != 0) return giveUp(ReplaceStage::Rename, errno);
  return true;
}

void FileReplacement::goBack(const struct stat& made) {
  // What the save last put at the name, as it put it there: first its own
  // new file, with the contents it wrote.
  Version placed;
  placed.exists = true;
  placed.st = made;
  placed.digested = true;
  placed.digest = digest_.value();
  bool mine = true;
  // Each round that does not end it follows another change by another
  // program; a few are enough for any that is not in a loop of its own.
  for (int round = 0; round < 8; ++round) {
    const Version held = VersionAt(dirFd_, tempName_);
    if (!held.exists) {
      // What came off the name was taken away from beside it: only the new
      // file must still come off the name, and a version of the other
      // program's found there instead goes back (kept beside it where the
      // name is taken again meanwhile).
      if (!mine || ::renameat2(dirFd_, name_.c_str(), dirFd_, tempName_.c_str(), RENAME_NOREPLACE) != 0) return;
      if (SameVersion(VersionAt(dirFd_, tempName_), placed))
        (void)::unlinkat(dirFd_, tempName_.c_str(), 0);
      else if (::renameat2(dirFd_, tempName_.c_str(), dirFd_, name_.c_str(), RENAME_NOREPLACE) != 0)
        keepAside();
      return;
    }
    if (::renameat2(dirFd_, tempName_.c_str(), dirFd_, name_.c_str(), RENAME_EXCHANGE) != 0) {
      // The name was removed meanwhile: what came off it stays beside it.
      keepAside();
      return;
    }
    Reached(ReplaceStep::Returned);
    const Version came = VersionAt(dirFd_, tempName_);
    if (!came.exists) return;
    if (SameVersion(came, placed)) {
      // The name holds what the save took off it; what the save had put
      // there came back as it was put: the new file goes, and an older
      // version of the other program's is kept.
      if (mine)
        (void)::unlinkat(dirFd_, tempName_.c_str(), 0);
      else
        keepAside();
      return;
    }
    // Another program put a newer version at the name, or changed the one
    // there: that one goes back to the name in turn, and the one just put
    // there comes off it.
    placed = held;
    mine = false;
  }
  // The last round.  The name holds what the save last put there, or by now
  // a newer version of the other program's, and a newer one than the first
  // stands beside it.  Another exchange could take yet another new version
  // off the name: this time what stands there is kept aside, under the name
  // the box gives, and a version goes back to the name only while it is
  // free, so that nothing the other program puts there meanwhile comes off
  // it.
  const std::string freed = keepAside(name_);
  if (freed.empty()) {
    // The name was removed meanwhile: what came off it stays beside it.
    keepAside();
    return;
  }
  Reached(ReplaceStep::Freed);
  if (SameVersion(VersionAt(dirFd_, freed), placed)) {
    // What the save put there, older than the version beside the name, which
    // takes the name (unless yet another stands there by now) and stays kept.
    if (::renameat2(dirFd_, tempName_.c_str(), dirFd_, name_.c_str(), RENAME_NOREPLACE) != 0) keepAside();
    return;
  }
  // A newer version stood at the name: it goes back, and the one beside the
  // name is kept; should yet another stand there by now, both are kept.
  if (::renameat2(dirFd_, freed.c_str(), dirFd_, name_.c_str(), RENAME_NOREPLACE) == 0) result_.kept.pop_back();
  keepAside();
}

std::string FileReplacement::keepAside() { return keepAside(tempName_); }

std::string FileReplacement::keepAside(const std::string& from) {
  // "club.dat" is kept as "club.kept-1.dat", or the first such name free.
  const std::size_t dot = name_.rfind('.');
  const bool extension = dot != std::string::npos && dot > 0;
  const std::string stem = extension ? name_.substr(0, dot) : name_;
  const std::string ext = extension ? name_.substr(dot) : std::string();
  long most = ::fpathconf(dirFd_, _PC_NAME_MAX);
  if (most <= 0 || most > NAME_MAX) most = NAME_MAX;
  for (int n = 1; n < 1000; ++n) {
    const std::string tag = ".kept-" + std::to_string(n);
    const std::size_t room = static_cast<std::size_t>(most) > tag.size() + ext.size()
                                 ? static_cast<std::size_t>(most) - tag.size() - ext.size()
                                 : 0;
    const std::string kept = stem.substr(0, room) + tag + ext;
    if (::renameat2(dirFd_, from.c_str(), dirFd_, kept.c_str(), RENAME_NOREPLACE) == 0) {
      result_.kept.push_back(result_.folder == "/" ? "/" + kept : result_.folder + "/" + kept);
      return kept;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

ReplaceResult FileReplacement::commit(Durability durability) {
  if (!result_) return result_;
  if (fd_ < 0) {
    fail(ReplaceStage::Write, EBADF);
    return result_;
  }
  // Complete: only now may the file show the old one's access list,
  // attributes, owner, group and mode, or, where there was none (or no file,
  // but a link or a pipe), be made as any new file of the user's is.
  giveAccess();
  Reached(ReplaceStep::Written);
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
  if (checked_) {
    if (!takeExpectedName(made)) return result_;
  } else {
    // A file renamed over another makes some file systems (ext4) write the
    // new one out first, which a load would wait for under a busy disk; what
    // need not be durable takes a free name instead.  Cut short between the
    // two, it leaves no file: only a report written afresh each time is
    // replaced so.
    if (durability == Durability::Unsynced) (void)::unlinkat(dirFd_, name_.c_str(), 0);
    if (::renameat(dirFd_, tempName_.c_str(), dirFd_, name_.c_str()) != 0) {
      fail(ReplaceStage::Rename, errno);
      (void)::unlinkat(dirFd_, tempName_.c_str(), 0);
      return result_;
    }
  }
  // The new file, held for a later save that must find it there as it is
  // now; a file swapped in at once is not taken for it.
  if (known) {
    result_.file = FileIdentity::Of(made);
    result_.file.digested = true;
    result_.file.digest = digest_.value();
    const int now = ::openat(dirFd_, name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (now >= 0 && ::fstat(now, &st) == 0 && st.st_dev == made.st_dev && st.st_ino == made.st_ino) {
      result_.file = Holding(now, st);
      result_.file.digested = true;
      result_.file.digest = digest_.value();
    } else if (now >= 0) {
      ::close(now);
    }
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
  Reached(ReplaceStep::Walked);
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
  Reached(ReplaceStep::Read);
  // Bytes read while another program wrote the file are not the file as
  // any save will find it.
  struct stat after {};
  if (::fstat(fd.fd, &after) != 0 || !FileIdentity::Of(after).unchangedAs(FileIdentity::Of(st))) {
    bytes.clear();
    return Stopped(ReplaceStage::Changed, 0, result.folder);
  }
  // Held open, so that its number cannot pass to a file put in its place.
  result.file = Holding(fd.release(), st);
  result.file.digested = true;
  ContentDigest digest;
  digest.add(bytes);
  result.file.digest = digest.value();
  return result;
}

}  // namespace

ReplaceResult ReadForReplace(const fs::path& path, std::string& bytes) {
  // A name swapped between the walk and the read is walked again, and a
  // file changed while it was read is read again.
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
  if (result.stage == ReplaceStage::Changed) {
    std::string text =
        "another program replaced, removed or made the file while it was being saved, so it was left as it is";
    if (result.kept.empty()) return text;
    text += result.kept.size() == 1 ? ", and that program's earlier version is kept as "
                                    : ", and that program's earlier versions are kept as ";
    for (std::size_t i = 0; i < result.kept.size(); ++i) text += (i ? ", " : "") + result.kept[i];
    return text;
  }
  if (result.folderRefused() && result.stage == ReplaceStage::Temporary)
    return "the folder " + folder + " may not be written, so the file cannot be replaced safely";
  if (result.folderRefused())
    return "the folder " + folder +
           " does not let this user replace the file, so the file cannot be replaced safely";
  return std::strerror(result.error);
}

mode_t NewFileMode() { return 0666 & ~CurrentUmask(); }

}  // namespace qvt
