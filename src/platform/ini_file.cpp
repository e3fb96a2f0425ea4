// INI files as DAT files and qvt.ini use them: read once into memory, served
// from memory, changed line by line, saved by writing a temporary file beside
// the target and renaming it over the target.
#include "platform/ini_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace qvt {

namespace fs = std::filesystem;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A line as the reader sees it: it ends at its first NUL byte (the bytes after
// it are kept on disk but never read).
std::string_view visible(std::string_view text) { return text.substr(0, text.find('\0')); }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool holdsLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

enum class LineKind { Blank, Comment, Header, Entry };

LineKind kindOf(std::string_view text) {
  const std::string_view t = trimBlanks(visible(text));
  if (t.empty()) return LineKind::Blank;
  if (t.front() == ';') return LineKind::Comment;
  if (t.front() == '[' && t.find(']') != std::string_view::npos) return LineKind::Header;
  return LineKind::Entry;
}

// The value part of a key line: trimmed, then one pair of matching outer
// quotes removed.
std::string valueOf(std::string_view text) {
  text = visible(text);
  std::string_view v = trimBlanks(text.substr(text.find('=') + 1));
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v.remove_prefix(1);
    v.remove_suffix(1);
  }
  return std::string(v);
}

std::string systemMessage(int err) { return std::strerror(err); }

}  // namespace

IniFile::Line IniFile::makeLine(std::string text, std::string end) {
  Line line{std::move(text), std::move(end), {}};
  if (kindOf(line.text) == LineKind::Entry) {
    line.entry = true;
    const std::string_view t = visible(line.text);
    const auto eq = t.find('=');
    line.hasValue = eq != std::string_view::npos;
    line.key = std::string(trimBlanks(line.hasValue ? t.substr(0, eq) : t));
  }
  return line;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  sections_.push_back(Section{});
  std::error_code ec;
  const auto status = fs::status(path_, ec);
  if (ec || !fs::exists(status)) {
    // A file that does not exist reads as empty; anything else is an error.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
      error_ = "Cannot read " + path_ + ": " + ec.message();
    return;
  }
  if (fs::is_directory(status)) {
    error_ = "Cannot read " + path_ + ": it is a folder";
    return;
  }
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    error_ = "Cannot read " + path_ + ": " + systemMessage(errno);
    return;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error_ = "Cannot read " + path_ + ": " + systemMessage(errno);
    return;
  }
  parse(bytes);
  loaded_ = true;
}

IniFile IniFile::FromText(std::string_view bytes, std::string path) {
  IniFile file;
  file.path_ = std::move(path);
  file.parse(bytes);
  file.loaded_ = true;
  return file;
}

void IniFile::parse(std::string_view bytes) {
  sections_.assign(1, Section{});
  sectionIndex_.clear();
  std::size_t pos = 0;
  // A byte-order mark an editor put in front is not part of the first line;
  // it is written back as it was.
  bom_ = std::string_view(bytes).starts_with(kByteOrderMark);
  if (bom_) pos = kByteOrderMark.size();
  // CR LF, LF and a lone CR each end a line.
  while (pos < bytes.size()) {
    std::size_t brk = pos;
    while (brk < bytes.size() && bytes[brk] != '\r' && bytes[brk] != '\n') ++brk;
    std::string text;
    std::string end;
    if (brk == bytes.size()) {
      text = bytes.substr(pos);
      pos = bytes.size();
    } else {
      text = bytes.substr(pos, brk - pos);
      const bool crlf = bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n';
      end = crlf ? "\r\n" : std::string(1, bytes[brk]);
      pos = brk + end.size();
    }
    if (kindOf(text) == LineKind::Header) {
      const std::string_view t = trimBlanks(visible(text));
      Section s;
      s.name = std::string(trimBlanks(t.substr(1, t.find(']') - 1)));
      s.header = Line{std::move(text), std::move(end), {}};
      sections_.push_back(std::move(s));
      indexSection(sections_.size() - 1);
    } else {
      Section& s = sections_.back();
      s.lines.push_back(makeLine(std::move(text), std::move(end)));
      if (s.lines.back().entry) s.lastEntry = static_cast<int>(s.lines.size()) - 1;
    }
  }
}

std::string IniFile::foldName(std::string_view name) {
  std::string folded(trimBlanks(name));
  for (char& c : folded) c = lowerAscii(c);
  return folded;
}

const IniFile::Section* IniFile::findSection(std::string_view section) const {
  const auto it = sectionIndex_.find(foldName(section));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

IniFile::Section* IniFile::findSection(std::string_view section) {
  return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(section));
}

void IniFile::indexSection(std::size_t at) {
  // The first of duplicate sections is the one every lookup finds.
  sectionIndex_.try_emplace(foldName(sections_[at].name), at);
}

int IniFile::findKey(const Section& s, std::string_view key, bool valueless) {
  const std::string folded = foldName(key);
  if (folded.empty()) return -1;
  if (!s.keysIndexed) {
    s.keys.clear();
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
      const Line& line = s.lines[i];
      if (line.key.empty()) continue;
      KeyLines& at = s.keys[foldName(line.key)];
      if (at.any < 0) at.any = static_cast<int>(i);
      if (line.hasValue && at.valued < 0) at.valued = static_cast<int>(i);
    }
    s.keysIndexed = true;
  }
  const auto it = s.keys.find(folded);
  if (it == s.keys.end()) return -1;
  return valueless ? it->second.any : it->second.valued;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
  const Section* s = findSection(section);
  if (!s) return std::nullopt;
  const int i = findKey(*s, key);
  if (i < 0) return std::nullopt;
  return valueOf(s->lines[static_cast<std::size_t>(i)].text);
}

bool IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
  section = trimBlanks(section);
  key = trimBlanks(key);
  // Names that would read back as something else (a comment, a header, a
  // different key) are refused like values that would break the line.
  if (holdsLineBreakOrNul(value) || holdsLineBreakOrNul(section) || holdsLineBreakOrNul(key)) return false;
  if (section.empty() || section.find(']') != std::string_view::npos) return false;
  if (key.empty() || key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[')
    return false;

  std::string text = std::string(key) + "=" + std::string(value);
  if (Section* s = findSection(section)) {
    // Another reader finds a line holding the name alone first and reads it
    // as the key without a value: the value goes in its place.
    const int i = findKey(*s, key, true);
    if (i >= 0) {
      Line& line = s->lines[static_cast<std::size_t>(i)];
      const bool hadValue = line.hasValue;
      line = makeLine(line.key + "=" + std::string(value), "\r\n");
      if (!hadValue) s->keysIndexed = false;
      return true;
    }
    const std::size_t at = static_cast<std::size_t>(s->lastEntry + 1);
    Line& before = at == 0 ? *s->header : s->lines[at - 1];
    // A last line without a line end would swallow the new line; one that
    // ends in a lone CR gets CR LF like the lines the program writes.
    if (before.end.empty() || before.end == "\r") before.end = "\r\n";
    // Only blank and comment lines follow the last entry, and none of them is
    // in the index: no indexed line moves.
    if (s->keysIndexed) s->keys.try_emplace(foldName(key), KeyLines{static_cast<int>(at), static_cast<int>(at)});
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), makeLine(std::move(text), "\r\n"));
    s->lastEntry = static_cast<int>(at);
    return true;
  }

  // A new section goes at the end; the file's last line gets a line end first.
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
    Line* last = !it->lines.empty() ? &it->lines.back() : (it->header ? &*it->header : nullptr);
    if (!last) continue;
    if (last->end.empty()) last->end = "\r\n";
    break;
  }
  Section s;
  s.name = std::string(section);
  s.header = Line{"[" + s.name + "]", "\r\n", {}};
  s.lines.push_back(makeLine(std::move(text), "\r\n"));
  s.lastEntry = 0;
  sections_.push_back(std::move(s));
  indexSection(sections_.size() - 1);
  return true;
}

bool IniFile::remove(std::string_view section, std::string_view key) {
  Section* s = findSection(section);
  if (!s) return false;
  const int i = findKey(*s, key);
  if (i < 0) return false;
  s->lines.erase(s->lines.begin() + i);
  s->keysIndexed = false;
  if (i < s->lastEntry) {
    --s->lastEntry;
  } else if (i == s->lastEntry) {
    do --s->lastEntry;
    while (s->lastEntry >= 0 && !s->lines[static_cast<std::size_t>(s->lastEntry)].entry);
  }
  return true;
}

std::string IniFile::text() const {
  std::string out = bom_ ? std::string(kByteOrderMark) : std::string();
  for (const auto& s : sections_) {
    if (s.header) out += s.header->text + s.header->end;
    for (const auto& line : s.lines) out += line.text + line.end;
  }
  return out;
}

namespace {

fs::path folderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

// A save writes its new contents into a hidden file beside the target named
// "." + the target's name + ".<process>.<count>.<salt>.tmp".
std::string tempPrefix(const fs::path& target) { return "." + target.filename().string() + "."; }

// The process that wrote a temporary file of target's, from the file's name;
// -1 when the name is not one of target's temporary files.
long long tempOwner(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kTail = ".tmp";
  if (name.size() < prefix.size() + kTail.size() || !name.starts_with(prefix) || !name.ends_with(kTail)) return -1;
  std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - kTail.size());
  long long owner = -1;
  for (int part = 0; part < 3; ++part) {
    const bool last = part == 2;
    const auto dot = rest.find('.');
    if (last != (dot == std::string_view::npos)) return -1;
    const std::string_view digits = rest.substr(0, dot);
    if (digits.empty() || digits.size() > 9) return -1;
    long long n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    if (part == 0) owner = n;
    if (!last) rest.remove_prefix(dot + 1);
  }
  return owner;
}

// Removes the temporary files that saves of target left behind when they were
// cut short (the program killed or the machine stopped mid-save).  A file of
// a process still running may be a save in progress and stays; so do the
// files of every other target.  Failures are ignored: they cost disk space,
// never data.
void removeStaleTemps(const fs::path& target) {
  const fs::path dir = folderOf(target);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = tempPrefix(target);
  while (const dirent* e = ::readdir(d)) {
    const long long owner = tempOwner(e->d_name, prefix);
    if (owner < 0) continue;
    const bool running = owner != ::getpid() && owner > 0 && owner <= std::numeric_limits<pid_t>::max() &&
                         (::kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM);
    if (!running) (void)::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

// Creates a new, empty file beside target for the new contents; -1 on failure
// with errno set.
int createTempBeside(const fs::path& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const auto salt = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  const fs::path dir = folderOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = (dir / (tempPrefix(target) + std::to_string(::getpid()) + "." + std::to_string(counter++) + "." +
                       std::to_string((salt + static_cast<unsigned>(attempt)) % 100000) + ".tmp"))
                   .string();
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool IniFile::save() {
  if (path_.empty()) {
    error_ = "Cannot save: the file has no name";
    return false;
  }
  // Saving through a symbolic link replaces the file it points to, not the link.
  fs::path target = path_;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }

  auto fail = [this](int err) {
    error_ = "Cannot save " + path_ + ": " + systemMessage(err);
    return false;
  };

  removeStaleTemps(target);
  std::string tempPath;
  const int fd = createTempBeside(target, tempPath);
  if (fd < 0) return fail(errno);

  // The new file keeps the old one's permissions and owner.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    (void)::fchmod(fd, old.st_mode & 07777);
    (void)!::fchown(fd, old.st_uid, old.st_gid);
  }

  const std::string bytes = text();
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tempPath.c_str());
    return fail(err);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return fail(err);
  }
  if (::rename(tempPath.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return fail(err);
  }
  // Make the rename itself durable; a failure here leaves a complete file.
  const fs::path dir = folderOf(target);
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    (void)::fsync(dirFd);
    ::close(dirFd);
  }
  error_.clear();
  loaded_ = true;
  return true;
}

namespace {

// ReadSetting's rules applied to a value as find() gives it.
std::string SettingText(std::string value) {
  if (value == "Default") return {};
  const auto first = value.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = value.find_last_not_of(' ');
  return value.substr(first, last - first + 1);
}

}  // namespace

std::string ReadSetting(const IniFile& file, std::string_view section, std::string_view key) {
  return SettingText(file.find(section, key).value_or(std::string()));
}

std::string SettingAsWritten(std::string_view value) {
  if (value == "Default") return "\" Default\"";
  std::string asItStands(value);
  if (valueOf("=" + asItStands) == value) return asItStands;
  return "\"" + asItStands + "\"";
}

bool WriteSetting(IniFile& file, std::string_view section, std::string_view key, std::string_view value) {
  return file.set(section, key, SettingAsWritten(value));
}

}  // namespace qvt
