// A folder the user may not look into, even when the tests run as root: its
// mode is 0, and root's power to pass over permissions is set aside for the
// calling thread while the object lives.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "support/dropped_capabilities.h"

namespace qvt::testing {

class UnreadableFolder {
 public:
  explicit UnreadableFolder(std::filesystem::path path) : path_(Locked(std::move(path))) {
    struct stat st {};
    works_ = ::stat((path_ / "x").c_str(), &st) != 0 && errno == EACCES;
  }
  ~UnreadableFolder() { ::chmod(path_.c_str(), 0755); }
  UnreadableFolder(const UnreadableFolder&) = delete;
  UnreadableFolder& operator=(const UnreadableFolder&) = delete;

  // False where the folder could not be made unreadable (a system that grants
  // more than its permissions say).
  bool works() const { return works_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  static std::filesystem::path Locked(std::filesystem::path path) {
    std::filesystem::create_directory(path);
    ::chmod(path.c_str(), 0);
    return path;
  }

  std::filesystem::path path_;
  // Root's power to pass over permissions, set aside after the folder is made.
  DroppedCapabilities dropped_{CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
  bool works_ = false;
};

}  // namespace qvt::testing
