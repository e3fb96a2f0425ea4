#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "model/dat_reader.h"
#include "model/dat_rules.h"
#include "model/dat_writer.h"
#include "support/listing_generator.h"
#include "tables/text_rules.h"
#include "tables/word_lists.h"

namespace qvt::fuzz {

void Fail(const std::string& what) {
  std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", what.c_str());
  std::abort();
}

namespace {

template <class Visit>
void ForEachValue(const Settings& s, Visit visit) {
  for (const FamilyInfo& f : families()) {
    const int rows = f.shape == Shape::Grid ? kPorts : f.shape == Shape::List ? f.size : 1;
    const int cols = f.shape == Shape::Grid ? f.size : 1;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j) visit(f, i, j, s.value(f.id, i, j));
  }
}

std::string Where(const FamilyInfo& f, int i, int j) {
  return std::string(f.name) + "(" + std::to_string(i) + "," + std::to_string(j) + ")";
}

std::string Shown(const std::string& v) {
  std::string out = "\"";
  for (unsigned char c : v) {
    if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 12;
  t.tm_hour = 9;
  return t;
}

// m saved as a new DAT file and loaded back, all in memory; whether the load
// reported repairs.
Settings SaveAndLoad(Settings& m, bool& reported, const char* who) {
  m.FirmwareVersion = "550";
  m.HasRTC = true;
  m.DatFile = "fuzz.dat";
  QuietDialogs dialogs;
  IniFile file;
  if (!FileWrite(m, file, dialogs)) Fail(std::string(who) + ": the DAT writer refused the decoded model");
  Settings loaded;
  loaded.ProgramFirmwarePrefix = "550";
  loaded.DatFile = m.DatFile;
  IniFile saved = IniFile::FromText(file.text());
  ErrorLog log;
  NoMainMenu menu;
  FileLoad(loaded, saved, log, dialogs, menu, KeyRules(), FixedTime);
  if (!loaded.FileLoaded) Fail(std::string(who) + ": the saved model did not load back");
  reported = false;
  for (const std::string& title : dialogs.titles) {
    // The log's offer, the boxes about a lock, unlock or terminator code
    // replaced by the factory one, and the one about a lock equal to the
    // terminator, are how a load reports what it found.
    if (title == "DAT File Errors" || title.rfind("INVALID ", 0) == 0 || title == "Error!")
      reported = true;
    else
      Fail(std::string(who) + ": the save and load showed the box \"" + title + "\"");
  }
  return loaded;
}

}  // namespace

const Settings& CleanModel() {
  static const Settings clean = [] {
    Settings m;
    testing::FillListingModel(m);
    testing::FillOptionModel(m);
    bool reported = false;
    return SaveAndLoad(m, reported, "the clean model");
  }();
  return clean;
}

const Settings& MarkedModel() {
  static const Settings marked = [] {
    Settings s;
    ForEachValue(s, [&](const FamilyInfo& f, int i, int j, const std::string&) {
      s.value(f.id, i, j) = "m" + std::to_string(static_cast<int>(f.id)) + "." + std::to_string(i) + "." +
                            std::to_string(j);
    });
    return s;
  }();
  return marked;
}

std::string FirstDifference(const Settings& a, const Settings& b) {
  std::string found;
  ForEachValue(a, [&](const FamilyInfo& f, int i, int j, const std::string& v) {
    if (found.empty() && v != b.value(f.id, i, j))
      found = Where(f, i, j) + ": " + Shown(v) + " against " + Shown(b.value(f.id, i, j));
  });
  return found;
}

void CheckValuesFitDatFile(const Settings& s, const char* who) {
  ForEachValue(s, [&](const FamilyInfo& f, int i, int j, const std::string& v) {
    if (v.find_first_of(std::string("\0\r\n", 3)) != std::string::npos)
      Fail(std::string(who) + " stored " + Shown(v) + " in " + Where(f, i, j));
  });
}

namespace {

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// A value as a load tidies it without a report: blanks around it go and
// runs of blanks close up (IDs, message macros), letters are upper-cased
// (voice texts, codes, autodial numbers), and a number gets or loses its
// leading zeros and blanks (" 6" and "06" are both 6).
std::string Tidied(std::string_view value) {
  std::string t = CompactSpaces(UpperAscii(value));
  if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos) {
    t.erase(0, std::min(t.find_first_not_of('0'), t.size() - 1));
  }
  return t;
}

// What a load does to a value without reporting it: the tidying above, a
// negative trip value's "-" becomes its "A", a scheduler hour "0A" (every
// hour) is held as "99", an empty value takes the key's default ("NONE",
// "NONE STORED", a ring count of 2), and the blanks of a DTMF memory and of a
// remote base frequency are tidied or dropped.
bool SameAfterLoad(const FamilyInfo& f, const std::string& saved, const std::string& loaded) {
  if (Tidied(saved) == Tidied(loaded)) return true;
  if (Trimmed(saved).empty()) return true;  // an empty value reads as a missing key: the default
  if (f.id == FamilyId::DTMFMemory || f.id == FamilyId::FreqString) {
    auto digits = [](std::string t) {
      std::erase(t, ' ');
      return UpperAscii(t);
    };
    if (digits(saved) == digits(loaded)) return true;
  }
  if (!saved.empty() && saved[0] == '-' && !loaded.empty() && loaded[0] == 'A' &&
      Trimmed(saved.substr(1)) == Trimmed(loaded.substr(1)))
    return true;
  return f.id == FamilyId::Hours && saved == "0A" && loaded == "99";
}

}  // namespace

void CheckDatRoundTrip(const Settings& decoded, const char* who) {
  Settings written = decoded;
  bool reported = false;
  Settings loaded = SaveAndLoad(written, reported, who);
  if (!reported) {
    ForEachValue(written, [&](const FamilyInfo& f, int i, int j, const std::string& v) {
      if (!SameAfterLoad(f, v, loaded.value(f.id, i, j)))
        Fail(std::string(who) + ": a load that reported nothing changed " + Where(f, i, j) + ": " + Shown(v) +
             " against " + Shown(loaded.value(f.id, i, j)));
    });
  }
  Settings again = loaded;
  bool reportedAgain = false;  // warnings about kept values stay
  const Settings second = SaveAndLoad(again, reportedAgain, who);
  const std::string d = FirstDifference(again, second);
  if (!d.empty()) Fail(std::string(who) + ": a second save and load changed " + d);
}

}  // namespace qvt::fuzz
