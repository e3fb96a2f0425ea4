// The File menu's list of the four most recent DAT files, newest first, kept
// in qvt.ini as LastVXFile(1)-LastVXFile(4).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qvt {

class RecentFiles {
 public:
  static constexpr int kMax = 4;

  // Puts a file on top: a file already listed moves up (the others keep their
  // order), a new one pushes the oldest off a full list.  Blank names are
  // ignored.  Names compare exactly.
  void Add(const std::string& path);

  const std::vector<std::string>& Entries() const { return entries_; }
  // Entry i (1 = newest); "" when the list is shorter.
  std::string Entry(int i) const;

  // Rebuilds the list from qvt.ini: LastVXFile(4) down to (1), each kept only
  // when exists() says the file is still there, so (1) ends on top.
  void Restore(const std::function<bool(const std::string&)>& exists);
  // Writes all four keys, empty ones for missing entries.  "" when all were
  // written, else why the first one failed (file and reason).
  std::string Save() const;

 private:
  std::vector<std::string> entries_;
};

}  // namespace qvt
