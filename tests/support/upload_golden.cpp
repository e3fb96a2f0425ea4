// Reading the upload fixtures.
#include "support/upload_golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qvt::test {
namespace {

// Returns the file's lines in order without their newlines; a file that cannot be opened gives an
// empty vector, the same as an empty file.
std::vector<std::string> Lines(const std::string& name) {
  std::ifstream in(UploadDataDir() + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Builds the name the golden files use for one flag element: bare for a scalar, "Name(i)" for a
// list and "Name(i,j)" for a grid, e.g. "HangTimeChanged(2)".
std::string FlagName(const FlagInfo& f, int i, int j) {
  std::string name(f.name);
  if (f.shape == Shape::List) name += "(" + std::to_string(i) + ")";
  if (f.shape == Shape::Grid) name += "(" + std::to_string(i) + "," + std::to_string(j) + ")";
  return name;
}

// Calls fn once for each 1-based (i, j) element of the flag; j stays 1 unless the flag is a grid.
template <class Fn>
void EachFlagElement(const FlagInfo& f, Fn fn) {
  // A list of size 3 yields (1,1), (2,1), (3,1); a grid has one row per port and f.size columns.
  const int rows = f.shape == Shape::Scalar ? 1 : f.shape == Shape::List ? f.size : kPorts;
  const int cols = f.shape == Shape::Grid ? f.size : 1;
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) fn(i, j);
}

}  // namespace

// The QVT_TEST_DATA environment variable wins over the built-in folder.
std::string UploadDataDir() {
#ifdef QVT_TEST_DATA_DIR
  const char* fallback = QVT_TEST_DATA_DIR;
#else
  // The folder beside this one in the source tree.
  const std::string fallbackDir = (std::filesystem::path(__FILE__).parent_path().parent_path() / "data").string();
  // fallbackDir outlives this pointer because the returned string is built from it before the
  // function ends.
  const char* fallback = fallbackDir.c_str();
#endif
  const char* dir = std::getenv("QVT_TEST_DATA");
  return dir ? dir : fallback;
}

// Lines are applied as they are read, so a line naming an unknown family stops the load with the
// earlier lines already stored in s.
bool LoadUploadModel(Settings& s, std::string& error) {
  const auto lines = Lines("upload_model.txt");
  if (lines.empty()) {
    error = "cannot read " + UploadDataDir() + "/upload_model.txt";
    return false;
  }
  for (const std::string& line : lines) {
    // A line without '=' gets npos here, so key and value both become the whole line.
    const auto eq = line.find('=');
    std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    // Unindexed keys and missing second indices default to 1; "Family(p,t)" sets i=p and j=t, and
    // the key is cut back to the bare family name.
    int i = 1, j = 1;
    if (const auto open = key.find('('); open != std::string::npos) {
      std::istringstream idx(key.substr(open + 1));
      char comma = 0;
      idx >> i;
      if (idx >> comma && comma == ',') idx >> j;
      key.resize(open);
    }
    const FamilyInfo* f = findFamily(key);
    if (!f) {
      error = "no family " + key;
      return false;
    }
    s.value(f->id, i, j) = value;
  }
  return true;
}

// Each line is "flags<TAB>text", with "-" standing for no flags and several flags joined by '|';
// file order is kept.
std::vector<GoldenCommand> LoadSerialGolden(bool hasRtc) {
  std::vector<GoldenCommand> out;
  for (const std::string& line : Lines(hasRtc ? "upload_serial_rtc.txt" : "upload_serial_nortc.txt")) {
    const auto tab = line.find('\t');
    GoldenCommand c;
    c.text = line.substr(tab + 1);
    const std::string flags = line.substr(0, tab);
    if (flags != "-") {
      std::istringstream in(flags);
      for (std::string f; std::getline(in, f, '|');) c.flags.insert(f);
    }
    out.push_back(std::move(c));
  }
  return out;
}

// Lines are joined with no separator, so the result is one run of symbols; a missing file gives an
// empty string.
std::string LoadDtmfGolden() {
  std::string symbols;
  for (const std::string& line : Lines("upload_dtmf_nortc.txt")) symbols += line;
  return symbols;
}

// Uses the same element walk as RaisedFlags, so after this every name RaisedFlags can produce is
// present.
void RaiseAllFlags(Settings& s) {
  for (const FlagInfo& f : flags()) EachFlagElement(f, [&](int i, int j) { s.flag(f.id, i, j) = true; });
}

// Names match FlagName, so the set can be compared directly with GoldenCommand::flags.
std::set<std::string> RaisedFlags(const Settings& s) {
  std::set<std::string> raised;
  for (const FlagInfo& f : flags())
    EachFlagElement(f, [&](int i, int j) {
      if (s.flag(f.id, i, j)) raised.insert(FlagName(f, i, j));
    });
  return raised;
}

}  // namespace qvt::test
