// Another program that replaces, rewrites or removes a file while a save of
// it runs: the save replaces only the file it read, as it was read, and
// otherwise leaves the other program's version where it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_replace.h"
#include "platform/ini_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::string kOld = "[S]\r\nK=old\r\n";
const std::string kTheirs = "[S]\r\nK=theirs, longer\r\n";
const std::string kChangedText =
    ": another program replaced, removed or made the file while it was being saved, so it was left as it is";

std::size_t FilesIn(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

// What the other program does, and the text the name then holds, if any.
struct Change {
  const char* what;
  std::function<void(const fs::path&)> make;
  std::optional<std::string> leaves;
};

void ReplaceByRename(const fs::path& file) {
  const fs::path spare = file.parent_path() / "theirs";
  WriteBytes(spare, kTheirs);
  fs::rename(spare, file);
}

void RewriteInPlace(const fs::path& file) { WriteBytes(file, kTheirs); }

// The same number of bytes, written as any editor writes them: the
// contents' time is the clock's (the file was last written a while ago).
const std::string kSameSizeNow = "[S]\r\nK=now\r\n";
void RewriteKeepingSize(const fs::path& file) {
  ASSERT_EQ(fs::file_size(file), kSameSizeNow.size());
  const int fd = ::open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, kSameSizeNow.data(), kSameSizeNow.size(), 0), static_cast<ssize_t>(kSameSizeNow.size()));
  ::close(fd);
}

// The file as last written a minute ago.
void WrittenAWhileAgo(const fs::path& file) {
  const struct timespec times[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Writes text (of the file's size) over the file in place and sets the
// contents' time back as it was: only the change time tells, once the clock
// has moved on from the one read, and the exchange of a save sets that too.
void RewriteKeepingSizeAndTimeWith(const fs::path& file, const std::string& text) {
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  ASSERT_EQ(static_cast<off_t>(text.size()), before.st_size);
  const int fd = ::open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  struct stat now {};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    ASSERT_EQ(::futimens(fd, times), 0);
    ASSERT_EQ(::fstat(fd, &now), 0);
    if (now.st_ctim.tv_sec != before.st_ctim.tv_sec || now.st_ctim.tv_nsec != before.st_ctim.tv_nsec) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < until);
  ::close(fd);
  ASSERT_EQ(now.st_size, before.st_size);
  ASSERT_EQ(now.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  ASSERT_NE(now.st_ctim.tv_nsec + now.st_ctim.tv_sec * 1'000'000'000LL,
            before.st_ctim.tv_nsec + before.st_ctim.tv_sec * 1'000'000'000LL)
      << "the clock did not move";
}

const std::string kSameSize = "[S]\r\nK=new\r\n";
void RewriteKeepingSizeAndTime(const fs::path& file) { RewriteKeepingSizeAndTimeWith(file, kSameSize); }

const char* StepName(ReplaceStep step) {
  switch (step) {
    case ReplaceStep::Walked: return "the walk of the read";
    case ReplaceStep::Read: return "the read";
    case ReplaceStep::Made: return "before the temporary file is written";
    case ReplaceStep::Written: return "during the temporary file's sync";
    case ReplaceStep::Renaming: return "right before the rename";
    case ReplaceStep::Exchanged: return "right after the exchange";
    case ReplaceStep::Returned: return "right after an exchange back";
    case ReplaceStep::Freed: return "while the name is freed for the last time back";
  }
  return "?";
}

// Does what the other program does once, at the step given.
class OtherProgramAt {
 public:
  OtherProgramAt(ReplaceStep step, std::function<void()> act, bool withoutExchange = false)
      : watch_(
            [this, step, act = std::move(act)](ReplaceStep reached) {
              if (reached != step || acted_) return;
              acted_ = true;
              act();
            },
            withoutExchange) {}
  bool acted() const { return acted_; }

 private:
  bool acted_ = false;
  ReplaceStepWatch watch_;
};

// A file read for a save, then replaced, rewritten or removed by another
// program at each step of the save: the save is refused with the box that
// says so, the other program's version stays, and nothing of the save's is
// left.  Where the file system exchanges two names in one step the change
// is seen right up to the rename; elsewhere up to the last look at the name
// (the few calls between it and the rename remain, which the code says).
TEST(FileReplaceChange, AFileChangedAtAnyStepOfASaveIsLeftAsTheOtherProgramMadeIt) {
  const Change changes[] = {
      {"replaced by a rename", ReplaceByRename, kTheirs},
      {"rewritten in place", RewriteInPlace, kTheirs},
      {"rewritten in place, size kept", RewriteKeepingSize, kSameSizeNow},
      {"rewritten in place, size and contents' time kept", RewriteKeepingSizeAndTime, kSameSize},
      {"removed", [](const fs::path& f) { fs::remove(f); }, std::nullopt},
  };
  for (const bool withoutExchange : {false, true}) {
    for (const ReplaceStep step : {ReplaceStep::Made, ReplaceStep::Written, ReplaceStep::Renaming}) {
      if (withoutExchange && step == ReplaceStep::Renaming) continue;  // the window that remains
      for (const Change& c : changes) {
        const std::string what = std::string(c.what) + ", " + StepName(step) +
                                 (withoutExchange ? ", without an exchange" : "");
        TempDir dir;
        const fs::path file = dir / "club.dat";
        WriteBytes(file, kOld);
        WrittenAWhileAgo(file);
        IniFile f(file.string());
        ASSERT_TRUE(f.set("S", "K", "mine")) << what;
        OtherProgramAt other(step, [&] { c.make(file); }, withoutExchange);
        EXPECT_FALSE(f.save()) << what;
        EXPECT_TRUE(other.acted()) << what;
        EXPECT_EQ(f.saveFailure().stage, ReplaceStage::Changed) << what;
        EXPECT_EQ(f.error(), "Cannot save " + file.string() + kChangedText) << what;
        EXPECT_EQ(fs::exists(file), c.leaves.has_value()) << what;
        if (c.leaves) {
          EXPECT_EQ(ReadBytes(file), *c.leaves) << what;
        }
        EXPECT_EQ(FilesIn(dir.path()), c.leaves ? 1u : 0u) << what << ": something of the save's was left";
      }
    }
  }
}

// Another program's version n, each a file of its own.
std::string Theirs(int n) { return "[S]\r\nV=" + std::to_string(n) + "\r\n"; }

void PutByRename(const fs::path& file, const std::string& text) {
  const fs::path spare = file.parent_path() / "spare";
  WriteBytes(spare, text);
  fs::rename(spare, file);
}

// What another program does at the nth time a save reaches a step.
struct Act {
  ReplaceStep step;
  int nth;
  std::function<void(const fs::path&)> act;
};

// A save refused at the exchange (another program put version 1 at the
// name right before it) goes back: the other program's version returns to
// the name and the save's new file goes.  Should that program act again on
// the way back (put yet another version at the name, rewrite the one there
// in place, with its size and times kept or not, remove it, or remove the
// version the save took off the name from beside it), the name ends with
// its newest version, or none after a removal; each earlier one that could
// not go back is kept beside the name under a name the box gives, which a
// later save leaves; nothing of the save's is left anywhere.  So too where
// it puts a new version at the name before each exchange back, more times
// than the save exchanges.
TEST(FileReplaceChange, TheWayBackAfterARefusalLosesAndHidesNoVersion) {
  const auto rename = [](int n) { return [n](const fs::path& f) { PutByRename(f, Theirs(n)); }; };
  const auto rewrite = [](int n) { return [n](const fs::path& f) { WriteBytes(f, Theirs(n)); }; };
  const auto remove = [](const fs::path& f) { fs::remove(f); };
  const std::string mine = "[S]\r\nK=mine\r\n";  // what the save writes
  const std::string sameSize = "[S]\r\nV=2xxx\r\n";
  ASSERT_EQ(sameSize.size(), mine.size());
  const auto sameSizeTimesBack = [&](const fs::path& f) { RewriteKeepingSizeAndTimeWith(f, sameSize); };
  const auto removeAside = [](const fs::path& f) {
    const std::string hidden = "." + f.filename().string().substr(0, 8);
    for (const auto& e : fs::directory_iterator(f.parent_path()))
      if (e.path().filename().string().starts_with(hidden)) fs::remove(e.path());
  };
  const auto removeAsideThenRename = [&](int n) {
    return [&, n](const fs::path& f) {
      removeAside(f);
      PutByRename(f, Theirs(n));
    };
  };
  const auto newFile = [](const fs::path& f) {
    fs::remove(f);
    WriteBytes(f, Theirs(2));
  };
  constexpr ReplaceStep kBefore = ReplaceStep::Renaming, kAfter = ReplaceStep::Exchanged,
                        kBack = ReplaceStep::Returned, kFreed = ReplaceStep::Freed;
  // Version 1 before the exchange, 2 right after it, and then one more
  // right after each exchange back, up to version `last`: each came to the
  // name right before the next exchange.
  const auto beforeEachExchange = [&](int last, std::vector<Act> more) {
    std::vector<Act> acts{{kBefore, 1, rename(1)}, {kAfter, 1, rename(2)}};
    for (int n = 3; n <= last; ++n) acts.push_back({kBack, n - 2, rename(n)});
    for (Act& a : more) acts.push_back(std::move(a));
    return acts;
  };
  struct Case {
    const char* what;
    std::vector<Act> acts;
    std::optional<std::string> leaves;
    std::multiset<std::string> kept;
  } cases[] = {
      {"nothing more", {{kBefore, 1, rename(1)}}, Theirs(1), {}},
      {"a newer version renamed over the new file", {{kBefore, 1, rename(1)}, {kAfter, 1, rename(2)}}, Theirs(2),
       {Theirs(1)}},
      {"the new file rewritten in place", {{kBefore, 1, rename(1)}, {kAfter, 1, rewrite(2)}}, Theirs(2),
       {Theirs(1)}},
      {"the new file rewritten, its size and times kept", {{kBefore, 1, rename(1)}, {kAfter, 1, sameSizeTimesBack}},
       sameSize, {Theirs(1)}},
      {"the new file removed", {{kBefore, 1, rename(1)}, {kAfter, 1, remove}}, std::nullopt, {Theirs(1)}},
      {"the new file removed and a new one made", {{kBefore, 1, rename(1)}, {kAfter, 1, newFile}}, Theirs(2),
       {Theirs(1)}},
      {"the version taken off removed from beside the name", {{kBefore, 1, rename(1)}, {kAfter, 1, removeAside}},
       std::nullopt, {}},
      {"the version taken off removed from beside the name, and a newer one put at it",
       {{kBefore, 1, rename(1)}, {kAfter, 1, removeAsideThenRename(2)}}, Theirs(2), {}},
      {"a newer version renamed over the one put back", {{kBefore, 1, rename(1)}, {kBack, 1, rename(2)}}, Theirs(2),
       {}},
      {"the version put back rewritten", {{kBefore, 1, rename(1)}, {kBack, 1, rewrite(2)}}, Theirs(2), {}},
      {"the version put back removed", {{kBefore, 1, rename(1)}, {kBack, 1, remove}}, std::nullopt, {}},
      {"a third version while the second goes back",
       {{kBefore, 1, rename(1)}, {kAfter, 1, rename(2)}, {kBack, 1, rename(3)}}, Theirs(3), {Theirs(2)}},
      {"the second version rewritten as it goes back",
       {{kBefore, 1, rename(1)}, {kAfter, 1, rename(2)}, {kBack, 2, rewrite(3)}}, Theirs(3), {Theirs(1)}},
      {"the file read rewritten, then the new file", {{kBefore, 1, rewrite(1)}, {kAfter, 1, rewrite(2)}},
       Theirs(2), {Theirs(1)}},
      {"nine versions, one before each exchange", beforeEachExchange(9, {}), Theirs(9), {Theirs(8)}},
      {"ten versions, one before each exchange", beforeEachExchange(10, {}), Theirs(10), {Theirs(9)}},
      {"nine versions, and a tenth while the name is free", beforeEachExchange(9, {{kFreed, 1, rename(10)}}),
       Theirs(10), {Theirs(8), Theirs(9)}},
      {"ten versions, and an eleventh while the name is free", beforeEachExchange(10, {{kFreed, 1, rename(11)}}),
       Theirs(11), {Theirs(9), Theirs(10)}},
      {"nine versions, and the name removed after the last exchange", beforeEachExchange(9, {{kBack, 8, remove}}),
       std::nullopt, {Theirs(9)}},
  };
  // A name as long as the file system takes keeps its versions too, under
  // names cut to fit.
  for (const std::string& name : {std::string("club.dat"), std::string(251, 'c') + ".dat"})
  for (const Case& c : cases) {
    SCOPED_TRACE(name.size());
    TempDir dir;
    const fs::path file = dir / name;
    WriteBytes(file, kOld);
    IniFile f(file.string());
    ASSERT_TRUE(f.set("S", "K", "mine")) << c.what;
    std::map<ReplaceStep, int> reached;
    std::size_t acted = 0;
    {
      const ReplaceStepWatch watch([&](ReplaceStep step) {
        const int nth = ++reached[step];
        for (const Act& a : c.acts)
          if (a.step == step && a.nth == nth) {
            a.act(file);
            ++acted;
          }
      });
      EXPECT_FALSE(f.save()) << c.what;
    }
    EXPECT_EQ(acted, c.acts.size()) << c.what;
    EXPECT_EQ(f.saveFailure().stage, ReplaceStage::Changed) << c.what;
    EXPECT_EQ(fs::exists(file), c.leaves.has_value()) << c.what;
    if (c.leaves) {
      EXPECT_EQ(ReadBytes(file), *c.leaves) << c.what;
    }
    const std::vector<std::string>& named = f.saveFailure().kept;
    std::multiset<std::string> kept;
    std::string box = "Cannot save " + file.string() + kChangedText;
    for (std::size_t i = 0; i < named.size(); ++i) {
      box += (i ? ", " : named.size() == 1 ? ", and that program's earlier version is kept as "
                                           : ", and that program's earlier versions are kept as ") +
             named[i];
      EXPECT_EQ(fs::path(named[i]).parent_path(), dir.path()) << c.what;
      EXPECT_FALSE(fs::path(named[i]).filename().string().starts_with(".")) << c.what << ": kept hidden";
      EXPECT_TRUE(fs::path(named[i]).filename().string().starts_with(name.substr(0, 4))) << c.what;
      kept.insert(ReadBytes(named[i]));
    }
    EXPECT_EQ(f.error(), box) << c.what;
    EXPECT_EQ(kept, c.kept) << c.what;
    EXPECT_EQ(FilesIn(dir.path()), named.size() + (c.leaves ? 1 : 0)) << c.what << ": something else was left";
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(ReadBytes(e.path()).find("mine"), std::string::npos) << c.what << ": " << e.path();
    // A later save cleans up after saves cut short, and leaves what was kept.
    IniFile later(file.string());
    ASSERT_TRUE(later.set("S", "L", "later"));
    EXPECT_TRUE(later.save()) << c.what << ": " << later.error();
    for (const std::string& k : named) EXPECT_TRUE(fs::exists(k)) << c.what << ": " << k;
  }
}

// The file a save left, rewritten by another program with as many bytes and
// its times put back, at any step of the next save of it: that save sees it
// (by its contents, where nothing else tells), and is refused.
TEST(FileReplaceChange, ASecondSaveSeesARewriteThatKeepsTheSizeAndTheTimes) {
  const std::string theirs = "[S]\r\nK=9\r\n";
  for (const ReplaceStep step : {ReplaceStep::Made, ReplaceStep::Written, ReplaceStep::Renaming}) {
    SCOPED_TRACE(StepName(step));
    TempDir dir;
    const fs::path file = dir / "club.dat";
    WriteBytes(file, kOld);
    IniFile f(file.string());
    ASSERT_TRUE(f.set("S", "K", "1"));
    ASSERT_TRUE(f.save()) << f.error();
    ASSERT_EQ(ReadBytes(file).size(), theirs.size());
    ASSERT_TRUE(f.set("S", "K", "2"));
    OtherProgramAt other(step, [&] { RewriteKeepingSizeAndTimeWith(file, theirs); });
    EXPECT_FALSE(f.save());
    EXPECT_TRUE(other.acted());
    EXPECT_EQ(f.saveFailure().stage, ReplaceStage::Changed);
    EXPECT_EQ(ReadBytes(file), theirs);
    EXPECT_EQ(FilesIn(dir.path()), 1u);
  }
}

// Where there was no file, a file another program makes at the name at any
// step stays, and the save is refused.
TEST(FileReplaceChange, AFileMadeWhereThereWasNoneIsLeftAsItIs) {
  for (const bool withoutExchange : {false, true}) {
    for (const ReplaceStep step : {ReplaceStep::Made, ReplaceStep::Written, ReplaceStep::Renaming}) {
      if (withoutExchange && step == ReplaceStep::Renaming) continue;
      const std::string what = std::string(StepName(step)) + (withoutExchange ? ", without an exchange" : "");
      TempDir dir;
      const fs::path file = dir / "new.dat";
      IniFile f(file.string());
      ASSERT_TRUE(f.set("S", "K", "mine"));
      OtherProgramAt other(step, [&] { ReplaceByRename(file); }, withoutExchange);
      EXPECT_FALSE(f.save()) << what;
      EXPECT_EQ(f.saveFailure().stage, ReplaceStage::Changed) << what;
      EXPECT_EQ(ReadBytes(file), kTheirs) << what;
      EXPECT_EQ(FilesIn(dir.path()), 1u) << what;
    }
  }
}

// Unchanged, the file is saved, and saved again: the file a save leaves is
// the one the next save expects, as the rename or exchange left it.
TEST(FileReplaceChange, AnUnchangedFileIsSavedAgainAndAgain) {
  for (const bool withoutExchange : {false, true}) {
    const ReplaceStepWatch watch([](ReplaceStep) {}, withoutExchange);
    TempDir dir;
    for (const char* name : {"old.dat", "new.dat"}) {
      const fs::path file = dir / name;
      if (std::string(name) == "old.dat") WriteBytes(file, kOld);
      IniFile f(file.string());
      for (const char* value : {"1", "2", "3"}) {
        ASSERT_TRUE(f.set("S", "K", value));
        EXPECT_TRUE(f.save()) << name << " " << value << (withoutExchange ? " without an exchange" : "") << ": "
                              << f.error();
      }
      EXPECT_EQ(ReadBytes(file), "[S]\r\nK=3\r\n") << name;
    }
    EXPECT_EQ(FilesIn(dir.path()), 2u);
  }
}

// Another program saves a new version every few milliseconds, each put in
// place by exchanging it with what was at the name, so that it knows which
// of its own versions it replaced itself; the user saves again and again,
// each save read afresh.  Every version of theirs is either replaced by
// their own next one, read by a save that then replaced it, still at the
// name, or kept beside it: none is overwritten unread, and no save finds
// the name missing or a file half-written.
TEST(FileReplaceChange, SavesRacedAgainstAnotherProgramsLoseNoneOfItsVersions) {
  TempDir dir;
  const fs::path file = dir / "club.dat";
  const fs::path log = dir / "their.log";
  const fs::path stop = dir / "stop";
  const auto version = [](long n) { return "[S]\r\nV=" + std::to_string(n) + "\r\n"; };
  WriteBytes(file, version(0));
  testing::ChildProcess other([&](int) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const fs::path spare = dir / "spare";
    for (long n = 1; !fs::exists(stop); ++n) {
      WriteBytes(spare, version(n));
      if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) != 0) return 2;
      // What it took the place of: one of its own versions, or a save's.
      const std::string was = ReadBytes(spare);
      std::string line = "+" + std::to_string(n) + "\n";
      if (was.find("Mine=") == std::string::npos) line += "own " + was.substr(was.find("V=") + 2);
      if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 3;
      fs::remove(spare);
      ::usleep(3000);
    }
    return 0;
  });
  std::set<std::string> savedFrom;  // the versions that saves read and then replaced
  int saved = 0, refused = 0;
  for (int save = 0; save < 300; ++save) {
    IniFile f(file.string());
    const std::string read = f.find("S", "V").value_or("");
    ASSERT_FALSE(read.empty()) << "save " << save << " found no whole file: " << f.error();
    ASSERT_TRUE(f.set("S", "Mine", std::to_string(save)));
    if (f.save()) {
      savedFrom.insert(read);
      ++saved;
    } else if (f.saveFailure().stage == ReplaceStage::Changed) {
      ++refused;
    } else {
      ADD_FAILURE() << "save " << save << ": " << f.error();
    }
  }
  WriteBytes(stop, "");
  ASSERT_EQ(other.finish(), 0) << "the other program stopped before the saves ended";

  std::set<std::string> placed, replacedByThem;
  std::istringstream lines(ReadBytes(log));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("+")) placed.insert(line.substr(1));
    if (line.starts_with("own ")) replacedByThem.insert(line.substr(4, line.find('\r') - 4));
  }
  std::set<std::string> present;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    IniFile f(e.path().string());
    if (!f.find("S", "Mine")) present.insert(f.find("S", "V").value_or(""));
  }
  std::string lost;
  for (const std::string& n : placed)
    if (!replacedByThem.contains(n) && !savedFrom.contains(n) && !present.contains(n)) lost += " " + n;
  EXPECT_EQ(lost, "") << "versions of theirs overwritten unread, of " << placed.size() << "; " << saved
                      << " saves made, " << refused << " refused";
  std::printf("%zu versions of theirs, %d saves made, %d refused\n", placed.size(), saved, refused);
}

// The read a save keeps keys from: a name swapped between the walk and the
// read is walked again and the file now there read; a file rewritten while
// it is read is read again; one that changes at every read is refused, after
// a few tries, rather than read without end.
TEST(FileReplaceChange, TheReadForASaveReadsTheFileAsItStands) {
  struct Case {
    const char* what;
    ReplaceStep step;
    void (*act)(const fs::path&);
  } cases[] = {
      {"the name swapped between the walk and the read", ReplaceStep::Walked, ReplaceByRename},
      {"the file rewritten while it is read", ReplaceStep::Read, RewriteInPlace},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir / "club.dat";
    WriteBytes(file, kOld);
    std::string bytes;
    ReplaceResult read;
    {
      OtherProgramAt other(c.step, [&] { c.act(file); });
      read = ReadForReplace(file, bytes);
      EXPECT_TRUE(other.acted()) << c.what;
    }
    ASSERT_TRUE(read) << c.what << ": " << ReplaceFailureText(file, read);
    EXPECT_EQ(bytes, kTheirs) << c.what;
    // What was read is what the save then replaces.
    const std::string mine[] = {"mine"};
    EXPECT_TRUE(ReplaceFile(file, mine, LinkHandling::FollowToFile, Durability::Synced, &read.file)) << c.what;
    EXPECT_EQ(ReadBytes(file), "mine") << c.what;
  }

  TempDir dir;
  const fs::path file = dir / "club.dat";
  WriteBytes(file, kOld);
  int reads = 0;
  const ReplaceStepWatch always([&](ReplaceStep step) {
    if (step != ReplaceStep::Read) return;
    ++reads;
    WriteBytes(file, kOld + std::string(static_cast<std::size_t>(reads), ';'));
  });
  std::string bytes;
  const ReplaceResult read = ReadForReplace(file, bytes);
  EXPECT_EQ(read.stage, ReplaceStage::Changed);
  EXPECT_EQ(bytes, "");
  EXPECT_GT(reads, 1);
  EXPECT_LT(reads, 10);
}

}  // namespace
}  // namespace qvt
