// The recent-file list.
#include "shell/recent_files.h"

#include <algorithm>

#include "shell/option_file.h"

namespace qvt {

namespace {
// Slot 1 holds the newest file, for example "LastVXFile(1)".
std::string KeyOf(int i) { return "LastVXFile(" + std::to_string(i) + ")"; }

bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }
}  // namespace

void RecentFiles::Add(const std::string& path) {
  if (Blank(path)) return;
  const auto found = std::find(entries_.begin(), entries_.end(), path);
  if (found != entries_.end()) {
    // rotate brings the found entry to the front and moves those before it down one: adding c to
    // [a,b,c] gives [c,a,b].
    std::rotate(entries_.begin(), found, found + 1);
    return;
  }
  entries_.insert(entries_.begin(), path);
  // Only one entry was inserted, so at most the oldest one is dropped.
  if (entries_.size() > static_cast<std::size_t>(kMax)) entries_.resize(kMax);
}

std::string RecentFiles::Entry(int i) const {
  return i >= 1 && i <= static_cast<int>(entries_.size()) ? entries_[static_cast<std::size_t>(i - 1)] : "";
}

void RecentFiles::Restore(const std::function<bool(const std::string&)>& exists) {
  entries_.clear();
  // The keys are added oldest first and each Add puts its file on top, so (1) ends first. A name
  // repeated in the file is moved up, not listed twice.
  for (int i = kMax; i >= 1; --i) {
    const std::string path = ReadOption("Main", KeyOf(i));
    if (!path.empty() && exists(path)) Add(path);
  }
}

std::string RecentFiles::Save() const {
  OptionWrites writes;
  // Entry gives "" past the end of the list, so slots that are no longer used are cleared.
  for (int i = 1; i <= kMax; ++i) writes.write("Main", KeyOf(i), Entry(i));
  return writes.failure();
}

}  // namespace qvt
