// A port named in qvt.ini while the program runs: the README's order (open a
// file, then start the simulator and map COM1 to it) must work without a
// restart, and a download from a wrong device says which device it tried.
#include <gtest/gtest.h>

#include "download/listing_reader.h"
#include "e2e/ui/program_fixture.h"
#include "platform/ini_file.h"
#include "sim/listing_server.h"
#include "sim/option_server.h"
#include "support/listing_generator.h"

namespace qvt::test {
namespace {

class PortMapTest : public ProgramTest {
 protected:
  PortMapTest() {
    // No [Ports] section yet: COM1 is the built-in /dev/ttyS0.
    qvt::testing::WriteBytes(AppPaths::qvtIni(), "[Main]\r\nComPort=1\r\nDTMFComPort=1\r\nWhichSend=2\r\n");
    ownDevices = true;
  }
  void OpenFile(const std::filesystem::path& path) {
    dialogs.answerOpenFile(path.string());
    Action("mnuFileOpen")->trigger();
    ASSERT_TRUE(s().FileLoaded);
  }
  void MapCom1(const std::string& device) {
    IniFile ini(AppPaths::qvtIni().string());
    ASSERT_TRUE(ini.set("Ports", "COM1", device));
    ASSERT_TRUE(ini.save());
  }
};

TEST_F(PortMapTest, APortMappedAfterAFileIsLoadedIsUsedByTheNextDownload) {
  Start();
  OpenFile(Copy("e2e_rtc.dat", "site.dat"));
  // The adapter is elsewhere: the download fails, and its box says where it
  // looked.
  MapCom1("/nonexistent/qvt-adapter");
  dialogs.answerMsgBox(DialogAnswer::Yes);  // "Confirm Download"
  dialogs.answerOk();                       // the port's box, which gives the reason
  Action("tbDownload")->trigger();
  ASSERT_FALSE(dialogs.messageBoxes().empty());
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Serial Port Error");
  EXPECT_TRUE(dialogs.messageBoxes().back().text.starts_with("COM1 (/nonexistent/qvt-adapter) could not be opened"))
      << dialogs.messageBoxes().back().text;

  // The program's port reckons with a 9600 baud line: so does this
  // controller.
  sim::Vx863Sim controller{sim::Vx863Sim::Options{}};
  OpenFile(Copy("e2e_rtc.dat", "site.dat"));
  MapCom1(controller.devicePath());
  Settings held;
  qvt::testing::FillListingModel(held);
  sim::ServeMainListing(controller,
                        SplitListingLines(qvt::testing::MainListingText(qvt::testing::MainListingBytes(held))));
  sim::ServeVersion(controller, {"550+"});
  const size_t boxesBefore = dialogs.messageBoxes().size();
  dialogs.answerMsgBox(DialogAnswer::Yes);  // "Confirm Download"
  dialogs.answerMsgBox(DialogAnswer::No);   // "Download from RTC"
  dialogs.answerMsgBox(DialogAnswer::No);   // "Download from DO1"
  dialogs.answerOk();                       // "Download from VX863": saved to ...
  Action("tbDownload")->trigger();
  std::vector<std::string> titles;
  for (size_t k = boxesBefore; k < dialogs.messageBoxes().size(); ++k) titles.push_back(dialogs.messageBoxes()[k].title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Confirm Download", "Download from RTC", "Download from DO1",
                                              "Download from VX863"}));
  ASSERT_TRUE(s().FileLoaded);
  EXPECT_EQ(std::filesystem::path(s().DatFile).filename().string().rfind("Dwnld_", 0), 0u) << s().DatFile;
  EXPECT_EQ(s().HangTime[2], held.HangTime[2]);
}

}  // namespace
}  // namespace qvt::test
