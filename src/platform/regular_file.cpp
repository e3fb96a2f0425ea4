/*
 * Reads a file only when both its path and the descriptor opened from it are regular files.
 * RegularFileProblem looks at the path with stat. OpenRegularFile checks the path, opens it
 * without blocking, checks the descriptor again with fstat, then turns blocking back on.
 * ReadDescriptor appends bytes up to a limit. ReadRegularFile joins these and closes the
 * descriptor, and ReadRegularFileOrThrow turns a FileProblem into an exception. A FileProblem with
 * an empty reason means no problem.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace qvt {

namespace {

// The strerror text makes why non-empty, so the problem tests true even when the text is short.
FileProblem SystemProblem(int err) { return {err, std::strerror(err)}; }

// An error of 0 marks a wrong kind of file rather than a system failure; ReadRegularFileOrThrow
// relies on this.
FileProblem KindProblem(mode_t mode) { return {0, std::string(S_ISDIR(mode) ? kIsFolder : kNotRegularFile)}; }

}  // namespace

// ENOTDIR covers a path where something that is not a folder stands in place of one.
bool FileProblem::missing() const { return error == ENOENT || error == ENOTDIR; }

FileProblem RegularFileProblem(const std::filesystem::path& path) {
  struct stat st {};
  // stat follows links, so a link to a regular file passes and a dangling link gives ENOENT.
  if (::stat(path.c_str(), &st) != 0) return SystemProblem(errno);
  if (!S_ISREG(st.st_mode)) return KindProblem(st.st_mode);
  return {};
}

int OpenRegularFile(const std::filesystem::path& path, FileProblem& problem) {
  // Looked at before the open: opening a device can already do something
  // (a serial port raises its lines).
  problem = RegularFileProblem(path);
  if (problem) return -1;
  struct stat st {};
  // The path may have been replaced since: the open does not wait on a pipe
  // and takes no terminal, and what was opened is checked again.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = SystemProblem(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    problem = SystemProblem(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    problem = KindProblem(st.st_mode);
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // If F_GETFL fails, the descriptor is returned still non-blocking.
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool ReadDescriptor(int fd, std::string& bytes, FileProblem& problem, std::size_t mostBytes, bool* truncated) {
  if (truncated) *truncated = false;
  struct stat st {};
  // The reservation is capped at mostBytes; a size of 0, as some special files report, reserves
  // nothing.
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    bytes.reserve(bytes.size() + std::min(static_cast<std::size_t>(st.st_size), mostBytes));
  std::size_t got = 0;
  char buffer[64 * 1024];
  for (;;) {
    // One byte past the limit tells whether the file holds more.
    const std::size_t room = mostBytes - std::min(got, mostBytes);
    // Example: with mostBytes 10 and nothing read yet, room is 10 and want is 11, so one extra
    // byte can show that more is there.
    const std::size_t want = room < sizeof buffer ? room + 1 : sizeof buffer;
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = SystemProblem(errno);
      return false;
    }
    if (n == 0) break;
    const std::size_t now = static_cast<std::size_t>(n);
    // This can only happen when want was room + 1, so the byte past the limit is dropped and the
    // file is marked truncated.
    if (now > room) {
      bytes.append(buffer, room);
      if (truncated) *truncated = true;
      break;
    }
    bytes.append(buffer, now);
    got += now;
  }
  return true;
}

std::string ReadRegularFile(const std::filesystem::path& path, FileProblem& problem, std::size_t mostBytes,
                            bool* truncated) {
  if (truncated) *truncated = false;
  const int fd = OpenRegularFile(path, problem);
  if (fd < 0) return {};
  std::string bytes;
  const bool read = ReadDescriptor(fd, bytes, problem, mostBytes, truncated);
  ::close(fd);
  // Bytes read before a failure are thrown away.
  if (!read) return {};
  return bytes;
}

std::string ReadRegularFileOrThrow(const std::filesystem::path& path) {
  FileProblem problem;
  std::string bytes = ReadRegularFile(path, problem);
  if (!problem) return bytes;
  // A non-zero error is a system failure; 0 means the path named a folder or some other
  // non-regular file.
  if (problem.error != 0)
    throw std::system_error(problem.error, std::generic_category(), "cannot open " + path.string());
  throw std::runtime_error("cannot open " + path.string() + ": " + problem.why);
}

}  // namespace qvt
