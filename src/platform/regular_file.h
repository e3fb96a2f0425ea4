// Reading the files the program is given (DAT files, memory listings, WAV
// files, error.log, qvt.ini) without ever waiting on them or reading without
// end: a path is opened only when it names a regular file, or a link to one.
// A pipe, a socket or a device (a link to /dev/zero, a terminal) is refused
// with the reason "not a regular file" before anything is read from it, and
// is opened without blocking, so that a pipe without a writer cannot hold
// the program up.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace qvt {

inline constexpr std::string_view kNotRegularFile = "not a regular file";
inline constexpr std::string_view kIsFolder = "it is a folder";

// Why a path could not be opened or read.
struct FileProblem {
  int error = 0;    // the system's error number; 0 for something that is no regular file
  std::string why;  // the system's reason, "not a regular file" or "it is a folder"

  explicit operator bool() const { return !why.empty(); }
  // Nothing stands at the path (or a folder on its way is missing).
  bool missing() const;
};

// What stands in the way of opening path as a regular file, looked at
// without opening anything: nothing when a file (or a link to one) is there,
// else the system's reason (a loop of links, a folder that may not be
// searched, nothing there) or what stands there instead.
FileProblem RegularFileProblem(const std::filesystem::path& path);

// Opens path for reading when it is a regular file: the descriptor (close-on-
// exec, in blocking mode again), or -1 with problem set.  A device is never
// opened: the path is looked at first and the descriptor checked again after
// the open.
int OpenRegularFile(const std::filesystem::path& path, FileProblem& problem);

// The whole file, or its first mostBytes bytes; truncated tells whether more
// was there.  On failure empty, with problem set.
std::string ReadRegularFile(const std::filesystem::path& path, FileProblem& problem,
                            std::size_t mostBytes = std::numeric_limits<std::size_t>::max(),
                            bool* truncated = nullptr);

// Reads an open file from where it stands to its end, or its next mostBytes
// bytes (truncated tells whether more was there), appending to bytes.
// False on failure, with problem set.
bool ReadDescriptor(int fd, std::string& bytes, FileProblem& problem,
                    std::size_t mostBytes = std::numeric_limits<std::size_t>::max(), bool* truncated = nullptr);

// The same, throwing std::system_error (a system failure) or
// std::runtime_error ("not a regular file") that names the path.
std::string ReadRegularFileOrThrow(const std::filesystem::path& path);

}  // namespace qvt
