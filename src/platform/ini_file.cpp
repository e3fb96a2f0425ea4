// INI files as DAT files and qvt.ini use them: read once into memory through
// the walk a save takes, served from memory, changed line by line, saved by
// writing a temporary file beside the target and renaming it over the file
// that was read.
#include "platform/ini_file.h"

#include <cerrno>
#include <cstring>
#include <span>

#include "platform/file_replace.h"

namespace qvt {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A line as the reader sees it: it ends at its first NUL byte (the bytes after
// it are kept on disk but never read).
std::string_view visible(std::string_view text) { return text.substr(0, text.find('\0')); }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimBlanks(std::string_view s) {
  // The usual case, in two comparisons: neither blank (space, tab) is above
  // the space, so ends above it are no blanks.
  if (s.empty() || (s.front() > ' ' && s.back() > ' ')) return s;
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Three library scans of the text, where find_first_of would try the three
// bytes at every byte of it.
bool holdsLineBreakOrNul(std::string_view s) {
  return !s.empty() && (std::memchr(s.data(), '\r', s.size()) || std::memchr(s.data(), '\n', s.size()) ||
                        std::memchr(s.data(), '\0', s.size()));
}

enum class LineKind { Blank, Comment, Header, Entry };

// mayHoldNul: the text may hold a NUL byte (else it is all visible).
LineKind kindOf(std::string_view text, bool mayHoldNul = true) {
  const std::string_view t = trimBlanks(mayHoldNul ? visible(text) : text);
  if (t.empty()) return LineKind::Blank;
  if (t.front() == ';') return LineKind::Comment;
  if (t.front() == '[' && t.find(']') != std::string_view::npos) return LineKind::Header;
  return LineKind::Entry;
}

// A value as the reader gives it: trimmed, then one pair of matching outer
// quotes removed.
std::string_view unquoted(std::string_view v) {
  v = trimBlanks(v);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v.remove_prefix(1);
    v.remove_suffix(1);
  }
  return v;
}

}  // namespace

// A line set() writes: its key (trimmed, checked) cannot make it anything but
// an entry.
IniFile::Line IniFile::keyLine(std::string_view key, std::string_view value) {
  Line line;
  line.owned = true;
  line.at = written_.size();
  std::string& text = written_.emplace_back();
  text.reserve(key.size() + 1 + value.size());
  text.append(key).append("=").append(value);
  line.end = End::CrLf;
  line.hasValue = true;
  line.valueAt = key.size() + 1;
  line.entry = true;
  line.keyLength = key.size();
  return line;
}

IniFile::Line IniFile::ownLine(std::string text) {
  Line line;
  line.owned = true;
  line.at = written_.size();
  line.end = End::CrLf;
  const std::string& own = written_.emplace_back(std::move(text));
  if (kindOf(own) == LineKind::Entry) classify(line, own);
  return line;
}

IniFile::Line IniFile::readLine(std::size_t at, std::size_t length, End end, bool entry) const {
  Line line;
  line.at = at;
  line.length = length;
  line.end = end;
  const std::string_view text(read_.data() + at, length);
  if (entry) classify(line, text, nul_);
  return line;
}

void IniFile::classify(Line& line, std::string_view text, bool mayHoldNul) {
  line.entry = true;
  const std::string_view t = mayHoldNul ? visible(text) : text;
  const auto eq = t.find('=');
  line.hasValue = eq != std::string_view::npos;
  if (line.hasValue) line.valueAt = eq + 1;
  const std::string_view key = trimBlanks(line.hasValue ? t.substr(0, eq) : t);
  line.keyAt = static_cast<std::size_t>(key.data() - text.data());
  line.keyLength = key.size();
}

std::string_view IniFile::textOf(const Line& line) const {
  return line.owned ? std::string_view(written_[line.at]) : std::string_view(read_.data() + line.at, line.length);
}

std::string_view IniFile::endText(End end) {
  switch (end) {
    case End::None: return "";
    case End::Lf: return "\n";
    case End::Cr: return "\r";
    case End::CrLf: return "\r\n";
  }
  return "";
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  sections_.push_back(Section{});
  // Read where a save would write: a file that does not exist (nor a folder
  // on its way) reads as empty; anything else that cannot be read (a
  // folder, a pipe, a device, a link a save would not follow) is an error,
  // and is never read.
  if (path_.empty()) return;
  std::string bytes;
  const ReplaceResult read = ReadForReplace(path_, bytes);
  if (!read) {
    const bool missing = read.stage == ReplaceStage::Path && (read.error == ENOENT || read.error == ENOTDIR);
    if (missing) return;
    unread_ = true;
    failure_ = read;
    readWhy_ = ReplaceFailureText(path_, read);
    error_ = "Cannot read " + path_ + ": " + readWhy_;
    return;
  }
  file_ = read.file;
  if (!file_.exists) return;
  parse(std::move(bytes));
  loaded_ = true;
}

IniFile IniFile::FromText(std::string bytes) {
  IniFile file;
  file.parse(std::move(bytes));
  file.loaded_ = true;
  return file;
}

void IniFile::parse(std::string bytes) {
  read_ = std::move(bytes);
  written_.clear();
  const std::string_view text(read_);
  nul_ = text.find('\0') != std::string_view::npos;
  sectionIndex_.clear();
  lastSection_ = 0;
  std::size_t pos = 0;
  // A byte-order mark an editor put in front is not part of the first line;
  // it is written back as it was.
  bom_ = text.starts_with(kByteOrderMark);
  if (bom_) pos = kByteOrderMark.size();
  // The lines of each section are counted first, so that each section's
  // lines are stored once, in a vector of their number, rather than moved
  // again and again as it grows.
  std::vector<std::size_t> counts(1, 0);
  ForEachLine(text, pos, [&](std::size_t at, std::size_t length, End) {
    // A header's first character that is not a blank is "[": a line that
    // starts with anything else needs no closer look.
    const std::string_view line = text.substr(at, length);
    const bool mayBeHeader = !line.empty() && (line.front() == '[' || isBlank(line.front()));
    if (mayBeHeader && kindOf(line, nul_) == LineKind::Header)
      counts.push_back(0);
    else
      ++counts.back();
  });
  sections_.assign(1, Section{});
  sections_.reserve(counts.size());
  sections_.back().lines.reserve(counts.front());
  ForEachLine(text, pos, [&](std::size_t at, std::size_t length, End end) {
    const LineKind kind = kindOf(text.substr(at, length), nul_);
    if (kind == LineKind::Header) {
      const std::string_view t = trimBlanks(visible(text.substr(at, length)));
      Section s;
      s.name = std::string(trimBlanks(t.substr(1, t.find(']') - 1)));
      s.header = readLine(at, length, end, false);
      s.lines.reserve(counts[sections_.size()]);
      sections_.push_back(std::move(s));
      indexSection(sections_.size() - 1);
    } else {
      Section& s = sections_.back();
      s.lines.push_back(readLine(at, length, end, kind == LineKind::Entry));
      if (s.lines.back().entry) s.lastEntry = static_cast<int>(s.lines.size()) - 1;
    }
  });
}

std::size_t IniFile::NameHash::operator()(std::string_view name) const noexcept {
  std::size_t h = 14695981039346656037ull;
  for (char c : name) h = (h ^ (static_cast<unsigned char>(c) | 0x20u)) * 1099511628211ull;
  return h;
}

bool IniFile::NameEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  if (a.size() != b.size()) return false;
  // Names are mostly spelt alike: one exact comparison settles those.
  if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

const IniFile::Section* IniFile::findSection(std::string_view section) const {
  // Reads and writes mostly go to the section of the one before.
  if (lastSection_ < sections_.size() && lastSection_ > 0 && NameEqual()(sections_[lastSection_].name, section))
    return &sections_[lastSection_];
  const auto it = sectionIndex_.find(section);
  if (it == sectionIndex_.end()) return nullptr;
  lastSection_ = it->second;
  return &sections_[it->second];
}

IniFile::Section* IniFile::findSection(std::string_view section) {
  return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(section));
}

bool IniFile::hasSection(std::string_view section) const { return findSection(trimBlanks(section)) != nullptr; }

void IniFile::indexSection(std::size_t at) {
  // The first of duplicate sections is the one every lookup finds.
  sectionIndex_.try_emplace(sections_[at].name, at);
}

IniFile::KeyLines& IniFile::keySlot(const Section& s, std::string_view key) const {
  const std::size_t hash = NameHash()(key);
  const std::size_t mask = s.keys.size() - 1;
  for (std::size_t h = hash & mask;; h = (h + 1) & mask) {
    KeyLines& slot = s.keys[h];
    if (slot.any < 0) {
      slot.hash = hash;  // for the key that may take it
      return slot;
    }
    if (slot.hash == hash && NameEqual()(keyOf(s.lines[static_cast<std::size_t>(slot.any)]), key)) return slot;
  }
}

void IniFile::growKeys(const Section& s) {
  std::vector<KeyLines> old = std::move(s.keys);
  s.keys.assign(2 * old.size(), KeyLines{});
  const std::size_t mask = s.keys.size() - 1;
  for (const KeyLines& key : old) {
    if (key.any < 0) continue;
    std::size_t h = key.hash & mask;
    while (s.keys[h].any >= 0) h = (h + 1) & mask;
    s.keys[h] = key;
  }
}

void IniFile::indexKeys(const Section& s) const {
  // Room for every line, named or not, so that the lines are walked once.
  std::size_t size = 8;
  while (size < 2 * s.lines.size()) size *= 2;
  s.keys.assign(size, KeyLines{});
  s.keyCount = 0;
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    const Line& line = s.lines[i];
    line.firstOfKey = false;
    if (line.keyLength == 0) continue;
    KeyLines& at = keySlot(s, keyOf(line));
    if (at.any < 0) {
      at.any = static_cast<int>(i);
      ++s.keyCount;
      line.firstOfKey = line.hasValue;
    }
    if (line.hasValue && at.valued < 0) at.valued = static_cast<int>(i);
  }
  s.keysIndexed = true;
}

int IniFile::findKey(const Section& s, std::string_view key, bool valueless) const {
  if (key.empty()) return -1;
  if (!s.keysIndexed) indexKeys(s);
  int found = -1;
  if (s.next < s.lines.size() && s.lines[s.next].firstOfKey && NameEqual()(keyOf(s.lines[s.next]), key)) {
    found = static_cast<int>(s.next);
  } else {
    const KeyLines& at = keySlot(s, key);
    found = valueless ? at.any : at.valued;
  }
  if (found >= 0) s.next = static_cast<std::size_t>(found) + 1;
  return found;
}

std::optional<std::string_view> IniFile::findView(std::string_view section, std::string_view key) const {
  const Section* s = findSection(trimBlanks(section));
  if (!s) return std::nullopt;
  const int i = findKey(*s, trimBlanks(key));
  if (i < 0) return std::nullopt;
  // The value as the reader gives it: the text after "=", up to a NUL byte,
  // trimmed and without one pair of outer quotes.
  const Line& line = s->lines[static_cast<std::size_t>(i)];
  std::string_view text = textOf(line);
  if (nul_) text = visible(text);
  return unquoted(text.substr(line.valueAt));
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
  const auto value = findView(section, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

bool IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
  section = trimBlanks(section);
  key = trimBlanks(key);
  // Names that would read back as something else (a comment, a header, a
  // different key) are refused like values that would break the line.  A
  // name the file already holds has no line break, NUL, "]" (a section) or
  // "=" (a key) in it: names are searched for those only where they are
  // about to be written.
  if (holdsLineBreakOrNul(value)) return false;
  if (section.empty() || key.empty() || key.front() == ';' || key.front() == '[') return false;
  auto unfit = [](std::string_view name, char mark) {
    return holdsLineBreakOrNul(name) || name.find(mark) != std::string_view::npos;
  };

  if (Section* s = findSection(section)) {
    // Another reader finds a line holding the name alone first and reads it
    // as the key without a value: the value goes in its place.
    const int i = findKey(*s, key, true);
    if (i >= 0) {
      Line& line = s->lines[static_cast<std::size_t>(i)];
      const bool hadValue = line.hasValue;
      // Rewritten, keeping the key's spelling; a line that already reads so
      // stays as it is.
      const std::string_view spelt = keyOf(line);
      const std::string_view now = textOf(line);
      if (hadValue && line.end == End::CrLf && line.keyAt == 0 && now.size() == spelt.size() + 1 + value.size() &&
          now[spelt.size()] == '=' && now.substr(spelt.size() + 1) == value)
        return true;
      std::string text;
      text.reserve(spelt.size() + 1 + value.size());
      text.append(spelt).append("=").append(value);
      // A line written before keeps its place among the written texts.
      if (line.owned) {
        written_[line.at] = std::move(text);
      } else {
        line.owned = true;
        line.at = written_.size();
        written_.push_back(std::move(text));
      }
      line.keyAt = 0;
      line.hasValue = true;
      line.valueAt = spelt.size() + 1;
      line.end = End::CrLf;
      if (!hadValue) {
        keySlot(*s, keyOf(line)).valued = i;
        line.firstOfKey = true;
      }
      return true;
    }
    if (unfit(key, '=')) return false;
    const std::size_t at = static_cast<std::size_t>(s->lastEntry + 1);
    Line& before = at == 0 ? *s->header : s->lines[at - 1];
    // A last line without a line end would swallow the new line; one that
    // ends in a lone CR gets CR LF like the lines the program writes.
    if (before.end == End::None || before.end == End::Cr) before.end = End::CrLf;
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), keyLine(key, value));
    s->lastEntry = static_cast<int>(at);
    // Only blank and comment lines follow the last entry, and none of them is
    // in the index: no indexed line moves.
    if (s->keysIndexed) {
      if (2 * (s->keyCount + 1) > s->keys.size()) growKeys(*s);
      KeyLines& slot = keySlot(*s, key);
      slot.any = slot.valued = static_cast<int>(at);
      s->lines[at].firstOfKey = true;
      ++s->keyCount;
    }
    return true;
  }

  if (unfit(section, ']') || unfit(key, '=')) return false;
  // A new section goes at the end; the file's last line gets a line end first.
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
    Line* last = !it->lines.empty() ? &it->lines.back() : (it->header ? &*it->header : nullptr);
    if (!last) continue;
    if (last->end == End::None) last->end = End::CrLf;
    break;
  }
  Section s;
  s.name = std::string(section);
  s.header = ownLine("[" + s.name + "]");
  s.lines.push_back(keyLine(key, value));
  s.lastEntry = 0;
  sections_.push_back(std::move(s));
  indexSection(sections_.size() - 1);
  return true;
}

bool IniFile::remove(std::string_view section, std::string_view key) {
  Section* s = findSection(trimBlanks(section));
  if (!s) return false;
  const int i = findKey(*s, trimBlanks(key));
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
  std::size_t size = bom_ ? kByteOrderMark.size() : 0;
  for (const auto& s : sections_) {
    if (s.header) size += textOf(*s.header).size() + 2;
    for (const auto& line : s.lines) size += textOf(line).size() + 2;
  }
  std::string out;
  out.reserve(size);
  if (bom_) out += kByteOrderMark;
  for (const auto& s : sections_) {
    if (s.header) out.append(textOf(*s.header)).append(endText(s.header->end));
    for (const auto& line : s.lines) out.append(textOf(line)).append(endText(line.end));
  }
  return out;
}

std::string IniFile::saveRefusal() const {
  if (!unread_) return {};
  const bool atPath = failure_.stage != ReplaceStage::Read;
  return (atPath ? "Cannot write " : "Cannot read ") + path_ + ": " + readWhy_;
}

bool IniFile::save() {
  if (path_.empty()) {
    error_ = "Cannot save: the file has no name";
    failure_ = {};
    return false;
  }
  // Its keys would be lost: a file that could not be read is not replaced.
  if (unread_) {
    error_ = saveRefusal();
    return false;
  }
  const std::string bytes = text();
  failure_ = ReplaceFile(path_, std::span<const std::string>(&bytes, 1), LinkHandling::FollowToFile,
                         Durability::Synced, &file_);
  if (!failure_) {
    error_ = "Cannot save " + path_ + ": " + ReplaceFailureText(path_, failure_);
    return false;
  }
  file_ = failure_.file;
  error_.clear();
  loaded_ = true;
  return true;
}

namespace {

// ReadSetting's rules applied to a value as find() gives it.
std::string_view SettingText(std::string_view value) {
  if (value == "Default") return {};
  const auto first = value.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = value.find_last_not_of(' ');
  return value.substr(first, last - first + 1);
}

}  // namespace

std::string_view SettingView(const IniFile& file, std::string_view section, std::string_view key) {
  return SettingText(file.findView(section, key).value_or(std::string_view()));
}

std::string ReadSetting(const IniFile& file, std::string_view section, std::string_view key) {
  return std::string(SettingView(file, section, key));
}

namespace {

// True when the reader gives value back as it stands (it has no blanks or
// quotes around it that the reader would take away).
bool ReadsBackAsItStands(std::string_view value) { return unquoted(value).size() == value.size(); }

}  // namespace

std::string SettingAsWritten(std::string_view value) {
  if (value == "Default") return "\" Default\"";
  if (ReadsBackAsItStands(value)) return std::string(value);
  return "\"" + std::string(value) + "\"";
}

bool WriteSetting(IniFile& file, std::string_view section, std::string_view key, std::string_view value) {
  if (value != "Default" && ReadsBackAsItStands(value)) return file.set(section, key, value);
  return file.set(section, key, SettingAsWritten(value));
}

}  // namespace qvt
