// The program's own listing files (download.mem, the option listings,
// download.era and Import's ".win" copies) are replaced whole: a pipe at one
// of their names holds nothing up, and a link there is replaced, never
// written through to the file it leads to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "download/listing_file.h"
#include "download/listing_reader.h"
#include "download/option_download.h"
#include "download/option_listing_reader.h"
#include "download/paced_link_test.h"
#include "download/recording_progress.h"
#include "download/vx863_download.h"
#include "link/link_test_fixture.h"
#include "platform/app_paths.h"
#include "platform/scripted_dialogs.h"
#include "sim/listing_server.h"
#include "sim/option_server.h"
#include "support/child_process.h"
#include "support/listing_generator.h"
#include "support/odd_files.h"
#include "support/temp_dir.h"
#include "support/umask_guard.h"

namespace qvt {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMine = "my own file";  // what a linked file of the user's holds

struct Planted {
  const char* what;
  bool fifo;
};
constexpr Planted kPlanted[] = {{"a FIFO", true}, {"a link to a file of the user's", false}};

// The link's clock runs ahead only while the controller waits on the
// program, so the downloads' time-outs hold however late a busy machine
// runs the simulated controller.
class ListingFiles : public test::DownloadLinkTest {
 protected:
  ListingFiles() { AppPaths::setProgramFolder(dir / "prog"); }

  // Puts the pipe or the link at the name: a pipe everyone may write, and
  // (as root) both another account's.
  void Plant(const Planted& p, const fs::path& at) {
    std::error_code ec;
    fs::remove(at, ec);
    if (p.fifo) {
      ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
      ASSERT_EQ(::chmod(at.c_str(), 0666), 0);
    } else {
      testing::WriteBytes(mine, kMine);
      fs::create_symlink(mine, at);
    }
    if (::geteuid() == 0) ASSERT_EQ(::lchown(at.c_str(), 54321, 54321), 0);
  }
  // The name holds a file of the program's now, made as any new file of the
  // user's (it took neither the link's mode, which lets everyone write, nor
  // the pipe's, nor their owner), and the linked file is as it was.
  void ExpectReplaced(const Planted& p, const fs::path& at) {
    struct stat st {};
    ASSERT_EQ(::lstat(at.c_str(), &st), 0) << p.what;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << p.what;
    EXPECT_EQ(st.st_mode & 07777, 0644u) << p.what;
    EXPECT_EQ(st.st_uid, ::geteuid()) << p.what;
    if (!p.fifo) {
      EXPECT_EQ(testing::ReadBytes(mine), kMine) << p.what;
    }
  }

  // Plants it, runs the step within the watchdog's bound, and checks what
  // the name holds after.
  template <class Step>
  void PlantAndRun(const Planted& p, const fs::path& at, Step step) {
    Plant(p, at);
    {
      // The download's own traffic is its progress: only a step that stops
      // moving on the line for a whole bound hangs.
      const testing::Watchdog watchdog({at}, std::chrono::seconds(10),
                                       [this] { return sim.bytesReceived() + sim.bytesSent(); });
      step();
      EXPECT_FALSE(watchdog.fired()) << p.what;
    }
    ExpectReplaced(p, at);
  }

  const testing::UmaskGuard umask{022};
  fs::path mine = dir / "mine.txt";
};

TEST_F(ListingFiles, DownloadsReplaceWhateverStandsAtTheListingsName) {
  const fs::path memFile = AppPaths::dataFolder() / "download.mem";
  const std::vector<std::string> listing = sim::BlankListing(4096);
  Settings model;
  testing::FillOptionModel(model);
  const auto records = testing::RtcRecords(model);
  for (const Planted& p : kPlanted) {
    sim::ServeMainListing(sim, listing);
    PlantAndRun(p, memFile, [&] { EXPECT_EQ(VX863Download(*ctx, progress, memFile), 0) << p.what; });
    EXPECT_EQ(SplitListingLines(testing::ReadBytes(memFile)), listing) << p.what;

    const fs::path rtcFile = AppPaths::dataFolder() / "rtcdownload.mem";
    sim::ServeRtcListing(sim, records);
    PlantAndRun(p, rtcFile, [&] { EXPECT_EQ(RTCDownload(*ctx, progress, rtcFile), 0) << p.what; });
    EXPECT_EQ(testing::ReadBytes(rtcFile).find(records[0] + "\r\n"), 0u) << p.what;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ListingFiles, DecodingAndImportReplaceTheirWorkFiles) {
  Settings model;
  testing::FillListingModel(model);
  const fs::path listing = dir / "main.mem";
  testing::WriteBytes(listing, testing::MainListingText(testing::MainListingBytes(model)));
  const fs::path rtcListing = dir / "rtc.mem";
  testing::WriteBytes(rtcListing, "T201\nT202\n");
  const std::string converted = testing::ReadBytes(convert_Linux(dialogs, rtcListing, OptionListing::Rtc));
  ASSERT_NE(converted.find("T201\r\nT202\r\n"), std::string::npos);
  for (const Planted& p : kPlanted) {
    const fs::path era = AppPaths::dataFolder() / "download.era";
    const fs::path win = AppPaths::dataFolder() / "rtc.mem.win";
    Settings decoded;
    PlantAndRun(p, era, [&] { EXPECT_EQ(LoadEram(decoded, dialogs, progress, listing), 0) << p.what; });
    EXPECT_EQ(testing::ReadBytes(era), "") << p.what;

    PlantAndRun(p, win, [&] { EXPECT_EQ(convert_Linux(dialogs, rtcListing, OptionListing::Rtc), win.string()) << p.what; });
    EXPECT_EQ(testing::ReadBytes(win), converted) << p.what;
  }
  EXPECT_TRUE(boxes().empty());
}

// The decoder's work file is emptied where a file of the user's stands
// alone at its name (keeping its mode); whatever else stands there is
// removed, and nothing it leads to or shares its bytes with is touched.
TEST(WorkFile, IsEmptiedOrMadeAfreshWithoutTouchingAnythingElse) {
  testing::TempDir dir;
  const fs::path era = dir / "download.era", mine = dir / "mine.txt";
  auto inode = [](const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  };

  testing::WriteBytes(era, "the last decode's");
  ::chmod(era.c_str(), 0640);
  const auto before = inode(era);
  MakeEmptyWorkFile(era);
  EXPECT_EQ(testing::ReadBytes(era), "");
  EXPECT_EQ(inode(era), before) << "emptied where it stands";
  EXPECT_EQ(fs::status(era).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const struct {
    const char* what;
    std::function<void()> plant;
  } others[] = {
      {"a link to a file of the user's", [&] { fs::create_symlink(mine, era); }},
      {"a second name of a file of the user's", [&] { fs::create_hard_link(mine, era); }},
      {"a link that leads nowhere", [&] { fs::create_symlink(dir / "nowhere", era); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(era.c_str(), 0600), 0); }},
  };
  for (const auto& o : others) {
    SCOPED_TRACE(o.what);
    fs::remove(era);
    testing::WriteBytes(mine, kMine);
    o.plant();
    // A reader on the pipe, so that opening it to write would not fail.
    const int reader = fs::is_fifo(fs::symlink_status(era)) ? ::open(era.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    MakeEmptyWorkFile(era);
    if (reader >= 0) {
      char c;
      EXPECT_LE(::read(reader, &c, 1), 0) << "nothing was written into the pipe";
      ::close(reader);
    }
    EXPECT_EQ(fs::symlink_status(era).type(), fs::file_type::regular);
    EXPECT_EQ(testing::ReadBytes(era), "");
    EXPECT_EQ(testing::ReadBytes(mine), kMine);
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
  }
}

// A work file that cannot be made (a folder at its name; another account's
// file there in a sticky folder, which this account may not remove) is said
// in one box naming the file and why, and the listing read whole is decoded
// all the same: nothing of it goes into that file.
TEST(WorkFile, OneThatCannotBeMadeIsSaidAndTheListingIsStillDecoded) {
  testing::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  Settings model;
  testing::FillListingModel(model);
  const std::string text = testing::MainListingText(testing::MainListingBytes(model));
  const fs::path listing = dir / "main.mem";
  testing::WriteBytes(listing, text);
  ASSERT_EQ(::chmod(listing.c_str(), 0644), 0);
  Settings expected;
  {
    ScriptedDialogs quiet;
    ASSERT_EQ(LoadEramText(expected, quiet, text), 0);
  }
  // The decoding in the folder, as one line: its result, whether the model
  // is the listing's, and each box's title and text.
  auto decode = [&listing, &expected](const fs::path& folder) {
    AppPaths::setProgramFolder(folder);
    Settings s;
    ScriptedDialogs dialogs;
    dialogs.answerOk();
    testing::RecordingProgress progress;
    std::string said = std::to_string(LoadEram(s, dialogs, progress, listing));
    said += s.Macro == expected.Macro && s.HangTime == expected.HangTime && s.FreqString == expected.FreqString
                ? " decoded"
                : " not decoded";
    for (const auto& box : dialogs.messageBoxes()) said += "\n" + box.title + ": " + box.text;
    return said;
  };
  const std::string lost = "The listing is decoded all the same: nothing of it goes into that file.";

  const fs::path withFolder = dir / "a";
  fs::create_directories(withFolder / "download.era");
  EXPECT_EQ(decode(withFolder),
            "0 decoded\nWork File Not Made: The decoder's work file download.era could not be made:\r\n\r\ncannot make " +
                (withFolder / "download.era").string() + " (a folder is at that name): " +
                std::generic_category().message(EISDIR) + "\r\n\r\n" + lost);
  EXPECT_TRUE(fs::is_directory(withFolder / "download.era"));

  if (!testing::OtherAccount::available()) {
    std::fprintf(stderr, "not tried here, another account's file in a sticky folder: %s\n", testing::OtherAccount::kNeedsRoot);
    return;
  }
  // The folder all may write, sticky as /tmp is; the file at the name is
  // root's, and the decoding runs as another account.
  const fs::path sticky = dir / "shared";
  fs::create_directories(sticky);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  const fs::path era = sticky / "download.era";
  testing::WriteBytes(era, "root's own");
  testing::OtherAccount other([&](int out) {
    const std::string said = decode(sticky);
    return ::write(out, said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1;
  });
  ASSERT_EQ(other.finish(), 0);
  EXPECT_EQ(other.output(),
            "0 decoded\nWork File Not Made: The decoder's work file download.era could not be made:\r\n\r\ncannot make " +
                era.string() + " (a file of another account, user id 0, is at that name, and this account may not "
                "remove it): " + std::generic_category().message(EPERM) + "\r\n\r\n" + lost);
  EXPECT_EQ(testing::ReadBytes(era), "root's own");
}

}  // namespace
}  // namespace qvt
