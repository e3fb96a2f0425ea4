// Reads and writes INI files the way DAT files and qvt.ini need: a private-
// profile reader and a writer that changes only the keys it is told to.
// The whole file is loaded once, through the same walk of its path that a
// save takes; reads are served from memory; save() writes a temporary file
// beside the target and renames it over the target, so the file on disk is
// always the old one or the new one, and only when the name still holds the
// file that was read: what a save keeps of a file comes from that file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_replace.h"
#include "platform/text_lines.h"

namespace qvt {

class IniFile {
 public:
  IniFile() = default;
  // Loads the file at path; a missing file gives an empty IniFile bound to
  // that path (loaded() false, error() empty).  An unreadable file sets
  // error(), and so does a path that is no regular file, which is not read,
  // or one that leads through a link that a save would not follow.
  explicit IniFile(std::string path);
  // An IniFile made from bytes already in memory, as if read from a file,
  // with no file to save to (see SaveDatFile).
  static IniFile FromText(std::string bytes);

  const std::string& path() const { return path_; }
  bool loaded() const { return loaded_; }
  const std::string& error() const { return error_; }

  // The value of key in section: names match without regard to ASCII case,
  // blanks around names and "=" are ignored, the value is trimmed and one pair
  // of matching outer quotes (' or ") is removed; the first of duplicate keys
  // or sections wins.  CR LF, LF and a lone CR all end lines, a line ends at
  // its first NUL byte, and a UTF-8 byte-order mark at the start of the file
  // is skipped (and written back by save()).  std::nullopt when the section or
  // key is missing.
  std::optional<std::string> find(std::string_view section, std::string_view key) const;
  // The same as a view into the file's text, good until the next change.
  std::optional<std::string_view> findView(std::string_view section, std::string_view key) const;

  // True when the file has a section of that name.
  bool hasSection(std::string_view section) const;

  // Sets key in section: an existing key is rewritten in place, keeping its
  // spelling; so is a line holding the key's name alone (no "="), which other
  // readers of these files take for the key, when it comes first; a new key
  // goes after the last entry of its section; a new section goes at the end.
  // Refuses (returns false, changes nothing) a value holding CR, LF or NUL.
  bool set(std::string_view section, std::string_view key, std::string_view value);
  // Deletes the key (the first of duplicates); true when there was one.
  bool remove(std::string_view section, std::string_view key);

  // Writes the file.  Lines that set() wrote end in CR LF; every other line
  // keeps its bytes and its own line end.  False on failure, with error()
  // set; the old file is then left as it was.  A name that leads to
  // something else than a file (a pipe, a device) gets nothing written, and
  // so does a file that could not be read, or a name that no longer holds
  // the file that was read (nor, for a file that was missing, nothing).
  bool save();
  // Where the last save() stopped, or the read when it failed.
  const ReplaceResult& saveFailure() const { return failure_; }
  // Why a save of a file whose read failed is refused: "Cannot write" and
  // the reason where the path itself stands in the way (a pipe, a folder, a
  // link that is not followed), else "Cannot read" and the reason.  Empty
  // when the read succeeded (or found no file).
  std::string saveRefusal() const;

  // The file's text as save() would write it.
  std::string text() const;

 private:
  // How a line ends: "\r\n", "\n", "\r", or nothing for a last line without one.
  using End = LineEnd;
  // One line of the file, kept byte for byte with its own line end.  Its text
  // stands in the text as read until the program writes the line.  A line
  // holds no text of its own, so that the lines of a large file are moved
  // and copied as plain bytes.
  struct Line {
    std::size_t at = 0, length = 0;  // where the text stands as read
    bool owned = false;              // else the text is written_[at]
    End end = End::None;
    bool hasValue = false;  // the line holds "="; find() reads only such lines
    std::size_t valueAt = 0;  // where its value starts, after the "="
    bool entry = false;     // neither blank, comment nor header
    // The first line of its key, holding a value: the line every lookup of
    // the key finds (kept while the section's keys are indexed).
    mutable bool firstOfKey = false;
    // The trimmed key name as spelt in the line: the text before "=", or a
    // name alone on its line; empty when the line is no entry.
    std::size_t keyAt = 0, keyLength = 0;
  };
  // Where a key stands in its section: its first line of either form, and
  // its first line with a value (-1 when none); and the hash of its name,
  // which spares most name comparisons and lets the index grow without
  // reading a name again.
  struct KeyLines {
    int any = -1;
    int valued = -1;
    std::size_t hash = 0;
  };
  // Names compared as lookups compare them (ASCII case ignored), so that a
  // name is looked up as it stands, without a folded copy.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept;
  };
  struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };
  // A section: its header line and the lines up to the next header.  The
  // lines before the first header form a nameless section no lookup reaches.
  struct Section {
    std::optional<Line> header;
    std::string name;  // trimmed name between the brackets
    std::vector<Line> lines;
    int lastEntry = -1;  // the line a new key goes after (-1: right after the header)
    // The keys of the lines, hashed without regard to ASCII case (open
    // addressing; a slot with any < 0 is free), built when first needed.
    mutable std::vector<KeyLines> keys;
    mutable std::size_t keyCount = 0;
    mutable bool keysIndexed = false;
    // The line after the one found last: keys are mostly looked up in the
    // order the file holds them, and that line is tried before the index.
    mutable std::size_t next = 0;
  };

  void parse(std::string bytes);
  // The lookups take names already trimmed.
  Section* findSection(std::string_view section);
  const Section* findSection(std::string_view section) const;
  // The line of key in s: its first line with a value, or with valueless
  // also a name-only line before that; -1 when there is none.
  int findKey(const Section& s, std::string_view key, bool valueless = false) const;
  void indexKeys(const Section& s) const;
  // The slot of key in s's index: its own, or the free one it would take.
  KeyLines& keySlot(const Section& s, std::string_view key) const;
  // Doubles the size of s's index, each key moved by its hash.
  static void growKeys(const Section& s);
  std::string_view textOf(const Line& line) const;
  std::string_view keyOf(const Line& line) const { return {textOf(line).data() + line.keyAt, line.keyLength}; }
  // A line of the text as read, from at to at + length; entry: the line is
  // neither blank, comment nor header.
  Line readLine(std::size_t at, std::size_t length, End end, bool entry) const;
  // A line the program writes.
  Line ownLine(std::string text);
  Line keyLine(std::string_view key, std::string_view value);
  // Marks an entry line as one and finds its key.
  static void classify(Line& line, std::string_view text, bool mayHoldNul = true);
  static std::string_view endText(End end);
  void indexSection(std::size_t at);

  std::string path_;
  bool loaded_ = false;
  std::string error_;
  ReplaceResult failure_;
  // The read failed, and failure_ says where; its reason alone.
  bool unread_ = false;
  std::string readWhy_;
  // The file that was read (or saved last), which a save replaces.
  FileIdentity file_;
  std::string read_;  // the file's bytes as read
  std::vector<std::string> written_;  // the texts of the lines the program wrote
  std::vector<Section> sections_;
  // Section name -> its first section.
  std::unordered_map<std::string, std::size_t, NameHash, NameEqual> sectionIndex_;
  mutable std::size_t lastSection_ = 0;  // the section found last, looked at first
  bool bom_ = false;  // the file began with a UTF-8 byte-order mark
  // The text as read holds a NUL byte: only then is a line looked at for
  // where it ends for the reader.  The program never writes one.
  bool nul_ = false;
};

// The program's shared accessors: a missing file, section or key, an empty
// value and the value "Default" (exactly) all read as "".
std::string ReadSetting(const IniFile& file, std::string_view section, std::string_view key);
// The same as a view into the file's text, good until the next change.
std::string_view SettingView(const IniFile& file, std::string_view section, std::string_view key);
// Sets the value in memory so that IniFile::find gives it back exactly, and
// ReadSetting as its own rules leave it (trimmed); the caller saves the file.
// False when the value cannot be stored (CR, LF or NUL in it).
bool WriteSetting(IniFile& file, std::string_view section, std::string_view key, std::string_view value);
// The text WriteSetting puts after "=" for value: the value as it stands when
// the reader gives it back unchanged, else the whole value inside the quotes
// the reader strips.  "Default" alone, which the reader turns into "", is
// written with a blank inside the quotes so that it reads back as itself.
std::string SettingAsWritten(std::string_view value);

}  // namespace qvt
