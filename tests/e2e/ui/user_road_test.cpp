// The user's road through the whole program against the simulated
// controller: open a full RTC file, change one value in each editor window
// and apply it, save, exit, start again and reopen the file from the recent
// files, upload the changes and then everything, over serial and as DTMF.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "e2e/ui/program_fixture.h"
#include "support/test_dialogs.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

// error.log of a load that repaired nothing: its three header lines only.
int LogEntries() {
  const std::string log = qvt::testing::ReadBytes(AppPaths::errorLog());
  int entries = 0;
  for (size_t at = log.find("******************************************"); at != std::string::npos;
       at = log.find("******************************************", at + 1))
    ++entries;
  return entries;
}

class UserRoadTest : public ProgramTest {};

TEST_F(UserRoadTest, TheFullRtcFileOpensWithoutARepair) {
  const auto path = Copy("e2e_rtc.dat", "site.dat");
  Start();
  dialogs.answerOpenFile(path.string());
  Action("mnuFileOpen")->trigger();
  ASSERT_TRUE(s().FileLoaded);
  EXPECT_TRUE(s().HasRTC);
  EXPECT_EQ(LogEntries(), 0) << qvt::testing::ReadBytes(AppPaths::errorLog());
  EXPECT_TRUE(dialogs.messageBoxes().empty());
}

}  // namespace
}  // namespace qvt::test
