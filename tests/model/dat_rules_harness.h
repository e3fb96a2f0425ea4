// Runs the reader's key rules over a DAT file made for one test: a fully valid
// file with a few keys changed or removed, read as FileLoad reads it once the
// RTC option is settled.  Gives back the model, the error.log entries, the
// boxes shown and the flags raised, and checks one table row of expectations.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/dat_fixture.h"
#include "model/dat_layout.h"
#include "model/dat_reader.h"
#include "model/dat_rules.h"
#include "model/error_log.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt::testing {

// One key of the test file: a value, or std::nullopt to leave the key out.
struct Put {
  std::string section;
  std::string key;
  std::optional<std::string> value;
};
inline Put Missing(std::string section, std::string key) { return {std::move(section), std::move(key), std::nullopt}; }

// One model element after the load.
struct Holds {
  FamilyId family;
  int i = 1;
  int j = 1;
  std::string value;
  Holds(FamilyId f, std::string v) : family(f), value(std::move(v)) {}
  Holds(FamilyId f, int i_, std::string v) : family(f), i(i_), value(std::move(v)) {}
  Holds(FamilyId f, int i_, int j_, std::string v) : family(f), i(i_), j(j_), value(std::move(v)) {}
};

// An error.log entry as its lines; a warning starts with "WARNING ONLY".
using Entry = std::vector<std::string>;

struct RuleCase {
  std::string name;
  std::vector<Put> file;
  std::vector<Holds> model;
  std::set<std::string> raised;       // area flags, "Changed(i)" flags, LockEqualsTerminator
  std::vector<Entry> log;
  std::vector<std::string> boxes = {};  // titles of the boxes shown, in order
  bool rtc = true;
};

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    const auto end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return lines;
    at = end + 2;
  }
}

// The entries of an error.log text, header left out.
inline std::vector<Entry> LogEntries(const std::string& log) {
  const std::string mark = "\r\n" + std::string(42, '*') + "\r\n";
  std::vector<Entry> out;
  auto at = log.find(mark);
  while (at != std::string::npos) {
    const auto start = at + mark.size();
    const auto next = log.find(mark, start);
    std::string body = log.substr(start, next == std::string::npos ? std::string::npos : next - start);
    if (body.size() >= 2 && body.ends_with("\r\n")) body.resize(body.size() - 2);
    out.push_back(SplitLines(body));
    at = next;
  }
  return out;
}

// Every area flag, changed flag element and LockEqualsTerminator that is up.
inline std::set<std::string> RaisedFlags(const Settings& s) {
  std::set<std::string> up;
  const std::pair<const char*, bool Settings::*> areas[] = {
      {"TimersSectionChanged", &Settings::TimersSectionChanged},
      {"MacrosSectionChanged", &Settings::MacrosSectionChanged},
      {"IDSectionChanged", &Settings::IDSectionChanged},
      {"IDExtrasSectionChanged", &Settings::IDExtrasSectionChanged},
      {"MessageMacrosSectionChanged", &Settings::MessageMacrosSectionChanged},
      {"AnalogSectionChanged", &Settings::AnalogSectionChanged},
      {"AlarmsSectionChanged", &Settings::AlarmsSectionChanged},
      {"CourtesySectionChanged", &Settings::CourtesySectionChanged},
      {"SchedulerSectionChanged", &Settings::SchedulerSectionChanged},
      {"RemoteSectionChanged", &Settings::RemoteSectionChanged},
      {"AutopatchSectionChanged", &Settings::AutopatchSectionChanged},
      {"DTMFSectionChanged", &Settings::DTMFSectionChanged},
      {"MacroSubsetSectionChanged", &Settings::MacroSubsetSectionChanged},
      {"DTMFMuteSectionChanged", &Settings::DTMFMuteSectionChanged},
      {"PortSwitchesSectionChanged", &Settings::PortSwitchesSectionChanged},
      {"PortToAllowSectionChanged", &Settings::PortToAllowSectionChanged},
  };
  for (const auto& [name, member] : areas)
    if (s.*member) up.insert(name);
  for (const auto& g : flags()) {
    const int rows = g.shape == Shape::Grid ? kPorts : (g.shape == Shape::List ? g.size : 1);
    const int cols = g.shape == Shape::Grid ? g.size : 1;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j) {
        if (!s.flag(g.id, i, j)) continue;
        std::string name(g.name);
        if (g.shape == Shape::List) name += "(" + std::to_string(i) + ")";
        if (g.shape == Shape::Grid) name += "(" + std::to_string(i) + "," + std::to_string(j) + ")";
        up.insert(name);
      }
  }
  if (s.LockEqualsTerminator) up.insert("LockEqualsTerminator");
  return up;
}

// The text of a fully valid DAT file (with or without the RTC option), as
// every key reads back unchanged.
inline IniFile ValidDatFile(bool rtc) {
  Settings s;
  FillValid(s);
  s.HasRTC = rtc;
  IniFile file;
  WriteSetting(file, kVersionSection, "FirmwareVersion", s.FirmwareVersion);
  WriteSetting(file, kVersionSection, "HasRTC", rtc ? "1" : "0");
  ForEachKey(WriteSteps(), rtc, [&](const FamilyInfo& f, int i, int j) {
    WriteSetting(file, f.section, DatKey(f, i, j), s.value(f.id, i, j));
  });
  return file;
}

// The reader's key walk over one test file.
class RuleRun {
 public:
  RuleRun(const std::vector<Put>& puts, bool rtc, std::size_t boxes = 0) {
    IniFile text = ValidDatFile(rtc);
    for (const Put& p : puts) {
      if (p.value)
        WriteSetting(text, p.section, p.key, *p.value);
      else
        text.remove(p.section, p.key);
    }
    datPath = dir / "test.dat";
    WriteBytes(datPath, text.text());
    for (std::size_t n = 0; n < boxes; ++n) dialogs.answerOk();

    IniFile file(datPath.string());
    settings.HasRTC = rtc;
    ErrorLog log;
    DatReaderContext ctx(settings, file, dialogs, log);
    ReadDatKeys(ctx, KeyRules());
    entries = LogEntries(log.text());
  }

  std::vector<std::string> boxTitles() const {
    std::vector<std::string> titles;
    for (const auto& b : dialogs.messageBoxes()) titles.push_back(b.title);
    return titles;
  }

  TempDir dir;
  std::filesystem::path datPath;
  TestDialogs dialogs;
  Settings settings;
  std::vector<Entry> entries;
};

inline void Check(const RuleCase& c) {
  SCOPED_TRACE(c.name);
  RuleRun run(c.file, c.rtc, c.boxes.size());
  for (const Holds& h : c.model)
    EXPECT_EQ(run.settings.value(h.family, h.i, h.j), h.value)
        << DatKey(familyInfo(h.family), h.i, h.j);
  EXPECT_EQ(RaisedFlags(run.settings), c.raised);
  EXPECT_EQ(run.entries, c.log);
  EXPECT_EQ(run.boxTitles(), c.boxes);
}

}  // namespace qvt::testing
