// Questions about what stands at a path, asked without exceptions: a path
// the system cannot look at (a loop of symbolic links, a name longer than the
// file system takes, a folder the user may not read) answers "no", and the
// open or save that follows reports why in its own words.
#pragma once

#include <filesystem>

namespace qvt {

// Something that can be opened is there: a file or a folder, or a symbolic
// link that leads to one.
bool PathExists(const std::filesystem::path& path) noexcept;

// A file (or a link that leads to one) is there.
bool FileExists(const std::filesystem::path& path) noexcept;

// The name is taken in its folder, even by a link that leads nowhere.
bool NameTaken(const std::filesystem::path& path) noexcept;

}  // namespace qvt
