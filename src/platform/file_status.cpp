/*
 * Answers what stands at a path without throwing; each call passes an error_code, so a failing
 * lookup answers false.
 */
#include "platform/file_status.h"

#include <system_error>

namespace qvt {

namespace fs = std::filesystem;

bool PathExists(const fs::path& path) noexcept {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool FileExists(const fs::path& path) noexcept {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool NameTaken(const fs::path& path) noexcept {
  std::error_code ec;
  // symlink_status looks at a final link itself, not its target, so a dangling link still counts
  // as taken.
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace qvt
