// Sets aside some of root's powers for the calling thread while the object
// lives, so that tests running as root meet the permission checks an
// ordinary user meets (a folder it may not write, a file it does not own).
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace qvt::testing {

class DroppedCapabilities {
 public:
  explicit DroppedCapabilities(std::initializer_list<int> capabilities) {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (int cap : capabilities) reduced[cap / 32].effective &= ~(1u << (cap % 32));
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~DroppedCapabilities() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  DroppedCapabilities(const DroppedCapabilities&) = delete;
  DroppedCapabilities& operator=(const DroppedCapabilities&) = delete;

  // Running as root, with the powers set aside.
  bool asRootWithout() const { return dropped_ && ::geteuid() == 0; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

}  // namespace qvt::testing
