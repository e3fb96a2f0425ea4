// A folder the user may not look into, even when the tests run as root: its
// mode is 0, and root's power to pass over permissions is set aside for the
// calling thread while the object lives.
#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace qvt::testing {

class UnreadableFolder {
 public:
  explicit UnreadableFolder(std::filesystem::path path) : path_(std::move(path)) {
    std::filesystem::create_directory(path_);
    ::chmod(path_.c_str(), 0);
    if (::syscall(SYS_capget, &header_, saved_) == 0) {
      __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
      reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    struct stat st {};
    works_ = ::stat((path_ / "x").c_str(), &st) != 0 && errno == EACCES;
  }
  ~UnreadableFolder() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    ::chmod(path_.c_str(), 0755);
  }
  UnreadableFolder(const UnreadableFolder&) = delete;
  UnreadableFolder& operator=(const UnreadableFolder&) = delete;

  // False where the folder could not be made unreadable (a system that grants
  // more than its permissions say).
  bool works() const { return works_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
  bool works_ = false;
};

}  // namespace qvt::testing
