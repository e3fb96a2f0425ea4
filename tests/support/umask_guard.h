// Sets the process's umask while the object lives, so that a test knows the
// mode a new file should get.
#pragma once

#include <sys/stat.h>

namespace qvt::testing {

class UmaskGuard {
 public:
  explicit UmaskGuard(mode_t mask) : saved_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(saved_); }
  UmaskGuard(const UmaskGuard&) = delete;
  UmaskGuard& operator=(const UmaskGuard&) = delete;

 private:
  mode_t saved_;
};

}  // namespace qvt::testing
