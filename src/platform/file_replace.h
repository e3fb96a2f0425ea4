// Replacing a file whole: the new contents go into a temporary file beside
// it, which is then renamed over it, so that the file on disk is always the
// old one or the new one.  The temporary file is its owner's alone until it
// is complete; only then does it take the old one's access list, extended
// attributes, mode, owner and group as far as the user may set them, or,
// where there was no file, what any new file made in that folder gets (its
// default access list, else the user's umask).  The path is followed one
// name at a time from folder to folder, so that a link swapped in while a
// save runs cannot send it elsewhere; a save that keeps what the file held
// reads it through the same walk and replaces only the very file it read,
// unchanged: the name is looked at again as the new file takes it, in the
// same step where the file system can exchange two names.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qvt {

// Which file a name held, and as it then was: its device and number, its
// size and the times of its last change of contents and of any change; or
// no file at all.  One that holds the file open keeps its number from
// passing to a new file when the name is given to another.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};  // contents
  struct timespec changed {};   // contents, mode, owner, access list or name
  std::shared_ptr<const int> held;  // a descriptor of the file, closed with the last copy
  // A digest of its contents as they were read or written, where known: a
  // rewrite that keeps the size and puts the times back changes it.
  bool digested = false;
  std::uint64_t digest = 0;

  static FileIdentity Of(const struct stat& st);

  bool sameFileAs(const FileIdentity& other) const {
    return exists == other.exists && (!exists || (device == other.device && inode == other.inode));
  }
  // The same file, and nothing about it changed since.
  bool unchangedAs(const FileIdentity& other) const;
};

// A digest of a file's contents, given bit by bit: the same contents give
// the same digest however they are cut.
class ContentDigest {
 public:
  void add(std::string_view bytes);
  std::uint64_t value() const;

 private:
  void mix(std::uint64_t word);
  std::uint64_t hash_ = 0x243f6a8885a308d3u;
  std::uint64_t word_ = 0;  // the bytes after the last whole word
  std::uint64_t length_ = 0;
};

// Where a replace stopped.
enum class ReplaceStage {
  None,        // the file was replaced (or read)
  NotRegular,  // the name leads to something else than a file (a pipe, a device, a folder)
  Path,        // the path cannot be followed (a folder missing or not searchable, a loop of links)
  ForeignLink, // another account's link that could turn the save against the user, which is not followed
  Changed,     // the name no longer holds the file that was read, as it was read
  Read,        // the file could not be read
  Temporary,   // no temporary file could be made beside the file
  Write,       // the new contents could not be written
  Rename,      // the new file could not take the old one's place
};

struct ReplaceResult {
  ReplaceStage stage = ReplaceStage::None;
  int error = 0;  // the system's error number
  // The folder the path led to, once the walk reached it (else empty).
  std::string folder;
  // A link that was not followed (ForeignLink): where it stands, whose it
  // is, and for a link on the way to a folder, the file that following it
  // would have replaced.
  std::string link;
  uid_t linkOwner = 0;
  std::string wouldReplace;
  // After a replace, the new file; after a read, the file read.
  FileIdentity file;
  // Versions of another program's that a refused save could not put back at
  // the name (a newer one stands there, or none): each is kept beside it
  // under this name, which no clean-up removes.
  std::vector<std::string> kept;

  explicit operator bool() const { return stage == ReplaceStage::None; }
  // The folder does not let this user make a file in it or replace one
  // there: the file cannot be replaced safely.
  bool folderRefused() const;
};

// How a name that is a symbolic link is replaced.  Whatever the handling,
// another account's link is followed only where it cannot turn the save
// against the user: one at the name never (only the user's own links and
// root's are), one on the way to a folder unless the save would then
// replace a file that the link's owner may not write.
enum class LinkHandling {
  // The file it leads to is replaced, as an editor saving a linked file
  // does (a link that leads nowhere yet gets the file where it leads); a
  // link to anything else than a file (a pipe, a device) is refused and
  // nothing is written there.  So is a pipe or a device at the name.
  FollowToFile,
  // The name itself gets the new file, whatever stood there (a link, a pipe):
  // for the program's own files in its own folder, which nobody else has a
  // reason to link elsewhere.
  ReplaceName,
};

// Whether the new file is on the disk before it takes the old one's place.
// A report written afresh each time (error.log) need not wait for the disk:
// Unsynced removes the old file just before the new one takes its name, so
// that a stop in between leaves no file rather than an old or a new one.
enum class Durability { Synced, Unsynced };

// Writes the pieces one after the other as the file's new contents.  With
// expected, only that file is replaced, and only as it was when it was read
// (or, when it names no file, the name must still hold none): another file
// at the name, or the file changed since, stops the save at stage Changed,
// whether that is found before anything is written or when the new file is
// about to take the name; the file at the name is then left as it is, and
// where that program acts again while the save puts its version back, the
// name ends with its newest one (result.kept names any kept beside it).
ReplaceResult ReplaceFile(const std::filesystem::path& path, std::span<const std::string> pieces,
                          LinkHandling links, Durability durability = Durability::Synced,
                          const FileIdentity* expected = nullptr);

// Reads the file that ReplaceFile(path, ..., FollowToFile) would replace,
// for a save that keeps what it holds: the path is followed by the same
// walk and the same rules for links, and nothing that is no regular file is
// opened.  result.file tells which file was read, and as it was, to be
// handed to the save as expected; a name that holds nothing reads as empty,
// with result.file naming no file.  A name swapped between the walk and the
// read, or a file changed while it is read, is walked and read again.
ReplaceResult ReadForReplace(const std::filesystem::path& path, std::string& bytes);

// The same, throwing std::system_error (a system failure) or
// std::runtime_error (what is no failure of the system's) that names the path
// and gives ReplaceFailureText's reason.
void ReplaceFileOrThrow(const std::filesystem::path& path, std::span<const std::string> pieces, LinkHandling links,
                        Durability durability = Durability::Synced);

// A replace whose contents come bit by bit (a listing as it is received):
// the temporary file is made at once, written as the bits come, and put in
// the file's place by commit().  One that is never committed is removed.
class FileReplacement {
 public:
  FileReplacement(const std::filesystem::path& path, LinkHandling links, const FileIdentity* expected = nullptr);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Where it stopped so far: false once the temporary file could not be made
  // or written.
  const ReplaceResult& result() const { return result_; }
  bool write(std::string_view bytes);
  ReplaceResult commit(Durability durability = Durability::Synced);

 private:
  // Stops at stage, keeping where the walk led.
  void fail(ReplaceStage stage, int error);
  void discard();
  // Gives the complete temporary file what the old file had (its access
  // list, extended attributes, owner, group and mode), or what a new file
  // made in the folder gets.
  void giveAccess();
  // Puts the temporary file at the name when the name still holds the
  // expected file unchanged; false (stage Changed or Rename) otherwise, with
  // the temporary file removed and the name as it was.
  bool takeExpectedName(const struct stat& made);
  // After an exchange that took another version off the name: puts it back,
  // and the new file aside and away, unless another program has meanwhile
  // put a newer version at the name, which then stays there.
  void goBack(const struct stat& made);
  // Keeps what stands at the temporary name (or at from) beside the name,
  // under a name of its own that the result gives; returns that name in the
  // folder ("" when nothing was kept).
  std::string keepAside();
  std::string keepAside(const std::string& from);

  ContentDigest digest_;  // of the bytes written so far

  ReplaceResult result_;
  int dirFd_ = -1;  // the folder that holds the file
  int fd_ = -1;     // the temporary file
  std::string name_, tempName_;
  struct stat old_ {};
  bool hadFile_ = false;
  bool checked_ = false;  // the name must still hold expected_ when the new file takes it
  FileIdentity expected_;
};

// The moments of a save and of the read before it at which another program
// may act; tests stand in for it there.
enum class ReplaceStep {
  Walked,     // a read found the file at the end of its walk, and has not opened it yet
  Read,       // a read has read the file to its end, and not yet looked whether it changed meanwhile
  Made,       // the temporary file is made, and nothing written to it yet
  Written,    // the temporary file is complete, and not yet on the disk
  Renaming,   // the name was found to hold the expected file, right before the new file takes it
  Exchanged,  // the new file took the name by an exchange, and what stood there is not yet looked at
  Returned,   // on the way back after a refusal, an exchange put a version back at the name, and what came off it is not yet looked at
  Freed,      // on the way back, when the exchanges have run out: what stood at the name was kept aside, and nothing is put back at it yet
};

// For tests: what is called at each step, and whether saves act as on a file
// system that cannot exchange two names in one step.  Until the returned
// object goes; not for use while another thread saves.
class ReplaceStepWatch {
 public:
  explicit ReplaceStepWatch(std::function<void(ReplaceStep)> watcher, bool withoutExchange = false);
  ~ReplaceStepWatch();
  ReplaceStepWatch(const ReplaceStepWatch&) = delete;
  ReplaceStepWatch& operator=(const ReplaceStepWatch&) = delete;
};

// Why a replace failed, for a box: "not a regular file", which link was not
// followed and why, or why the folder it names stands in the way, or the
// system's reason.
std::string ReplaceFailureText(const std::filesystem::path& path, const ReplaceResult& result);

// The mode a new file gets: 0666 less the umask.
mode_t NewFileMode();

// How the new file takes the old one's mode, owner and group (fd: the new
// file; old: the old file's status; oldFd: the old file open for reading,
// or -1).  Its extended attributes as far as the user may set them; its
// owner and group when the user may set them, else its group alone where
// that is allowed; the mode, except that bits a new owner must not have are
// dropped: set-user and set-group, and a group's rights beyond those of
// everyone when the group is not kept; and last its access list, the same
// entries for the same accounts, the owning group's entry as above.
void KeepAttributes(int fd, const struct stat& old, int oldFd = -1);

// How a new file takes what a file made in its folder (dirFd) with mode 0666
// would get: the folder's default access list, else 0666 less the umask.
// folderPath, the folder's path, is looked at only where /proc is missing.
void GiveNewFileAccess(int fd, int dirFd, const std::string& folderPath = {});

}  // namespace qvt
