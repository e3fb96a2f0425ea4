// The upload window's rules: the progress of a complete upload against the
// simulated controller, and the boxes that end each kind of upload.
#include "link/upload_form.h"

#include <gtest/gtest.h>

#include <thread>

#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "link/upload_table.h"
#include "model/dat_fixture.h"
#include "support/temp_dir.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using sim::Reply;

// Each test starts from valid settings with no RTC and a site.dat of its own in a temporary
// directory, and records a (bar value, percent text) pair on every form change so the whole run of
// progress can be checked after the click returns.
class UploadFormTest : public LinkTest {
 protected:
  UploadFormTest() {
    qvt::testing::FillValid(s);
    // With no RTC the walk has UploadStepTotal(false) steps, the count the first test checks
    // against the bar's maximum.
    s.HasRTC = false;
    s.DatFile = (dir / "site.dat").string();
    qvt::testing::WriteBytes(s.DatFile, "[Unlock]\r\nTerminator=D\r\n");
    // Snapshots taken while the bar is reset or hidden hold 0, so the tests can tell them apart
    // from real steps, which start at 1.
    form.onChange = [this] { shown.emplace_back(form.barValue(), form.percentText()); };
  }
  qvt::testing::TempDir dir;
  UploadForm form{*ctx};
  std::vector<std::pair<int, std::string>> shown;
};

TEST_F(UploadFormTest, TheBarAndThePercentageReachTheirEndWithTheWalksLastStep) {
  // The controller resets instead of answering its reset command.
  sim.onCommand("1*21999", [](sim::Session&, const std::string&) {});
  // Yes confirms the upload and Ok dismisses the box that ends it, which makes two boxes in all.
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk();
  EXPECT_TRUE(form.Complete_Click());
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].title, "Complete Upload");

  const int total = UploadStepTotal(false);
  EXPECT_EQ(form.barMax(), total);
  EXPECT_EQ(form.barValue(), 0);  // put back, and hidden, after the box
  EXPECT_FALSE(form.progressVisible());
  std::vector<std::pair<int, std::string>> steps;
  // Dropping the zero snapshots leaves exactly one entry per step of the walk.
  for (const auto& [value, text] : shown)
    if (value > 0) steps.emplace_back(value, text);
  ASSERT_EQ(static_cast<int>(steps.size()), total);
  for (int k = 0; k < total; ++k) {
    // The bar moves one step at a time: with 50 steps, the entries read 1, 2, and so on up to 50.
    ASSERT_EQ(steps[static_cast<size_t>(k)].first, k + 1);
    // Only the last step may read 100%, so the rounding must never reach it early.
    if (k + 1 < total) {
      ASSERT_NE(steps[static_cast<size_t>(k)].second, "100% Complete") << "step " << k + 1;
    }
  }
  EXPECT_EQ(steps[static_cast<size_t>(total - 2)].second, "99% Complete");
  EXPECT_EQ(steps.back().second, "100% Complete");
  // Sent without waiting for an answer, so it may still be on its way.
  for (int i = 0; i < 200 && sim.lines().back() != "1*21999"; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(sim.lines().back(), "1*21999");
}

TEST_F(UploadFormTest, NoToTheCompleteQuestionSendsNothing) {
  // On No, Click still returns true, yet no byte reaches the controller.
  dialogs.answerMsgBox(DialogAnswer::No);
  EXPECT_TRUE(form.Complete_Click());
  EXPECT_EQ(boxes()[0].title, "Send Complete Configuration");
  EXPECT_EQ(boxes()[0].text, "Are you sure you want to update your complete configuration? It could take some time");
  EXPECT_EQ(boxes()[0].style, 36);
  // The pause lets any stray bytes arrive before the count is checked.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sim.bytesReceived(), 0u);
}

TEST_F(UploadFormTest, AChangesOnlyUploadShowsNoProgressAndEndsWithItsOwnBox) {
  // One changed hang time gives the selective update something to send.
  s.HangTimeChanged[2] = true;
  dialogs.answerOk();
  EXPECT_TRUE(form.Update_Click());
  EXPECT_FALSE(form.progressVisible());
  // Every snapshot holds 0, so the bar never moved.
  for (const auto& [value, text] : shown) EXPECT_EQ(value, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Selective Update");
  EXPECT_EQ(boxes()[0].text, "Update Complete");
  EXPECT_EQ(boxes()[0].style, 64);
  // Sending a change clears its flag.
  EXPECT_FALSE(s.HangTimeChanged[2]);
}

TEST_F(UploadFormTest, AControllerLineThatGoesAwayDuringTheWalkIsAnUpdateErrorNeverDone) {
  // A controller of its own, on COM4, that the test can unplug mid-walk.
  auto gone = std::make_unique<sim::Vx863Sim>(sim::Vx863Sim::Options::FastLine());
  std::array<std::string, kComPorts> devices;
  // Index 3 is the device for COM4, the port the settings pick below.
  devices[3] = gone->devicePath();
  LinkContext link(s, dialogs, PosixSerialPort::factory(gone->byteTime()), ptt, audio, clock,
                   [&] {
                     clock.advance(50ms);
                     if (gone && gone->lines().size() > 40) gone.reset();
                   },
                   ComPortMap(devices));
  s.ComPort = 4;
  UploadForm upload(link);
  dialogs.answerMsgBox(DialogAnswer::Yes);
  // Every box except the opening question gets an Ok queued, however many errors appear.
  dialogs.onMsgBox = [&](const ScriptedDialogs::Call& call) {
    if (call.title != "Send Complete Configuration") dialogs.answerOk();
  };
  EXPECT_TRUE(upload.Complete_Click());
  // The controller was destroyed, so the walk got past 40 lines before it failed.
  EXPECT_EQ(gone, nullptr);
  const auto shown = boxes();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.back().title, "Update Error");
  for (const auto& b : shown) EXPECT_NE(b.title, "Complete Upload");
  // After the error the port is left closed.
  EXPECT_FALSE(SerialPortOpen(link));
}

}  // namespace
}  // namespace qvt::test
