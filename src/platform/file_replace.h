// Replacing a file whole: the new contents go into a temporary file beside
// it, which is then renamed over it, so that the file on disk is always the
// old one or the new one.  The new file keeps the old one's mode, owner and
// group as far as the user may set them.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <span>
#include <string>

namespace qvt {

// Where a replace stopped.
enum class ReplaceStage {
  None,        // the file was replaced
  NotRegular,  // the name leads to something else than a file (a pipe, a device)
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
  // does; a link to anything else than a file (a pipe, a device) is refused
  // and nothing is written there.  So is a pipe or a device at the name.
  FollowToFile,
  // The name itself gets the new file, whatever stood there (a link, a pipe):
  // for the program's own files in its own folder, which nobody else has a
  // reason to link elsewhere.
  ReplaceName,
};

// Writes the pieces one after the other as the file's new contents.
ReplaceResult ReplaceFile(const std::filesystem::path& path, std::span<const std::string> pieces,
                          LinkHandling links);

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
