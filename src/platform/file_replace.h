// Replacing a file whole: the new contents go into a temporary file beside
// it, which is then renamed over it, so that the file on disk is always the
// old one or the new one.  The temporary file is its owner's alone until it
// is complete; only then does it take the old one's mode, owner and group as
// far as the user may set them.  The path is followed one name at a time
// from folder to folder, so that a link swapped in while a save runs cannot
// send it elsewhere.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace qvt {

// Where a replace stopped.
enum class ReplaceStage {
  None,        // the file was replaced
  NotRegular,  // the name leads to something else than a file (a pipe, a device)
  Path,        // the path cannot be followed (a folder missing or not searchable, a loop of links)
  ForeignLink, // a link that another account may have planted, which is not followed
  Temporary,   // no temporary file could be made beside the file
  Write,       // the new contents could not be written
  Rename,      // the new file could not take the old one's place
};

struct ReplaceResult {
  ReplaceStage stage = ReplaceStage::None;
  int error = 0;  // the system's error number

  explicit operator bool() const { return stage == ReplaceStage::None; }
  // The folder does not let this user make a file in it or replace one
  // there: the file cannot be replaced safely.
  bool folderRefused() const;
};

// How a name that is a symbolic link is replaced.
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

// Writes the pieces one after the other as the file's new contents.
ReplaceResult ReplaceFile(const std::filesystem::path& path, std::span<const std::string> pieces,
                          LinkHandling links, Durability durability = Durability::Synced);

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
  FileReplacement(const std::filesystem::path& path, LinkHandling links);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Where it stopped so far: false once the temporary file could not be made
  // or written.
  const ReplaceResult& result() const { return result_; }
  bool write(std::string_view bytes);
  ReplaceResult commit(Durability durability = Durability::Synced);

 private:
  void discard();

  ReplaceResult result_;
  int dirFd_ = -1;  // the folder that holds the file
  int fd_ = -1;     // the temporary file
  std::string name_, tempName_;
  struct stat old_ {};
  bool hadFile_ = false;
};

// Why a replace failed, for a box: "not a regular file", or why the folder
// stands in the way, or the system's reason.
std::string ReplaceFailureText(const std::filesystem::path& path, const ReplaceResult& result);

// How the new file takes the old one's mode, owner and group (fd: the new
// file; old: the old file's status).  Its owner and group when the user may
// set them; else its group alone where that is allowed; and the mode, except
// that bits a new owner must not have are dropped: set-user and set-group,
// and a group's rights beyond those of everyone when the group is not kept.
void KeepAttributes(int fd, const struct stat& old);

}  // namespace qvt
