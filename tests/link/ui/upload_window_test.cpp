// The upload window from the main window's Upload command, against the
// simulated controller: the firmware-version questions, a complete upload
// with its reset, Interrupt, closing the window during the walk, and the
// commands held back while the walk runs.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <thread>

#include "link/serial_link.h"
#include "link/ui/main_link_fixture.h"
#include "link/ui/upload_window.h"
#include "platform/ini_file.h"
#include "shell/option_file.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using sim::Reply;

// The whole text the Update Error box must show; it is compared in full after Interrupt, not just
// by its opening.
const char* const kUpdateError =
    "An error occurred during the update.\r\n\r\nThe controller was not fully updated or was not updated at "
    "all.\r\n\r\nPlease save your file, after which you might want to try another update or you might want to "
    "download from the controller (if possible) to determine which updates were received.";

// Adds a start with a loaded file and a wait for a line that arrives with no answer. The `drive`
// callbacks set `window` when the dialog appears, and `onPump` reads it while the walk runs.
class UploadWindowTest : public MainLinkTest {
 protected:
  void StartWithFile() {
    Start();
    Open(MakeDat("site.dat", [](Settings& m) { m.HasRTC = false; }));
    // A failed ASSERT in a void helper returns only from the helper. The calling test goes on, so
    // its own checks then fail as well.
    ASSERT_TRUE(s.FileLoaded);
  }
  // Waits until the controller's last line is `line` (a command sent without
  // waiting for an answer may still be on its way).
  bool LastLineBecomes(const std::string& line) {
    // 200 polls 10 ms apart put an upper bound of about two seconds on the wait.
    for (int i = 0; i < 200; ++i) {
      const auto lines = sim.lines();
      // Only the last line counts, because the line awaited must also be the final one sent.
      if (!lines.empty() && lines.back() == line) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // Reset to nullptr once the command returns, so a later pump never reaches a dialog that has
  // closed.
  UploadWindow* window = nullptr;
};

TEST_F(UploadWindowTest, UploadIsRefusedWithoutALoadedFile) {
  Start();
  dialogs.answerOk();
  Action("tbUpload")->trigger();
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Controller Update Error");
  EXPECT_EQ(dialogs.messageBoxes()[0].text, "You do not have a DAT file open to be loaded to the controller");
  // The same style code as the Update Error box.
  EXPECT_EQ(dialogs.messageBoxes()[0].style, 48);
  EXPECT_TRUE(shown.empty());
}

TEST_F(UploadWindowTest, FirmwareVersionQuestionsStopTheUploadOnNo) {
  StartWithFile();
  const struct {
    const char* version;
    int style;
    std::string text;
  } cases[] = {
      {"", 292,
       "The Firmware version is not defined\r\nThis QVT is for Firmware version: 550xx\r\n\r\nUploading a DAT file "
       "for one version of the firmware with QVT for a different version can create errors in your data\r\n\r\nDo "
       "you wish to proceed anyway?\r\nYES to proceed\r\nNO to cancel upload"},
      {"5281", 276,
       "This version of QVT is for use with Firmware version 550xx\r\nThis DAT file is for Firmware version "
       "5281\r\n\r\nThis version of the QVT is NOT consistent with the Firmware version of the DAT file\r\nUploading "
       "the DAT file with this version of the QVT could create errors in your controller\r\n\r\nDo you wish to "
       "proceed anyway?\r\nYES to proceed\r\nNO to cancel upload"},
      // A version of a million digits from a damaged file is quoted short.
      {nullptr, 276,
       "This version of QVT is for use with Firmware version 550xx\r\nThis DAT file is for Firmware version "
       "5281111111111111111111111111111111111111\xE2\x80\xA6\r\n\r\nThis version of the QVT is NOT consistent with "
       "the Firmware version of the DAT file\r\nUploading the DAT file with this version of the QVT could create "
       "errors in your controller\r\n\r\nDo you wish to proceed anyway?\r\nYES to proceed\r\nNO to cancel upload"},
  };
  for (const auto& c : cases) {
    // A null version stands for "528" followed by a million '1' digits, which the box must quote
    // short.
    s.FirmwareVersion = c.version ? c.version : "528" + std::string(1'000'000, '1');
    // Only the first ten characters go into the trace, so a failure with the million-digit version
    // stays readable.
    SCOPED_TRACE(s.FirmwareVersion.substr(0, 10));
    // A copy taken before the No answer shows that refusing leaves the model as it was.
    const Settings before = s;
    // Each case is answered twice: No first, which must show no window, then Yes, which must open
    // it.
    dialogs.answerMsgBox(DialogAnswer::No);
    Action("mnuVX863Upload")->trigger();
    EXPECT_EQ(dialogs.messageBoxes().back().title, "VERSION DIFFERENCE");
    EXPECT_EQ(dialogs.messageBoxes().back().text, c.text);
    EXPECT_EQ(dialogs.messageBoxes().back().style, c.style);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(s.HangTime[1], before.HangTime[1]);
    EXPECT_EQ(s.DataSaved, before.DataSaved);

    dialogs.answerMsgBox(DialogAnswer::Yes);
    Action("mnuVX863Upload")->trigger();
    EXPECT_EQ(shown, std::vector<std::string>{"Update"});
    // Cleared so the next case's check sees only its own window.
    shown.clear();
  }
  // A file of the program's own firmware goes straight to the window.
  s.FirmwareVersion = "5502";
  // The box count before the trigger shows that a matching version asks nothing.
  const size_t boxes = dialogs.messageBoxes().size();
  Action("mnuVX863Upload")->trigger();
  EXPECT_EQ(shown, std::vector<std::string>{"Update"});
  EXPECT_EQ(dialogs.messageBoxes().size(), boxes);
  // A short pause lets any stray traffic arrive; showing the window alone sends nothing, not even
  // the wake-up CR.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sim.bytesReceived(), 0u);
}

TEST_F(UploadWindowTest, ACompleteUploadEndsWithItsBoxAndThenTheResetUnanswered) {
  StartWithFile();
  // A handler that writes nothing back stands for a controller that resets without answering.
  sim.onCommand("1*21999", [](sim::Session&, const std::string&) {});  // the controller resets
  std::vector<bool> during;
  bool interruptLive = false, completeLive = true;
  // Sampled once, after at least 20 lines have reached the controller, so the walk is known to be
  // under way.
  onPump = [&] {
    if (!window || !during.empty() || sim.lines().size() < 20) return;
    during = CommandsEnabled();
    interruptLive = window->Interrupt->isEnabled();
    completeLive = window->Complete->isEnabled() || window->Update->isEnabled() || window->Close->isEnabled();
  };
  size_t linesAtBox = 0;
  Clock::TimePoint boxAt;
  // At the Complete Upload box this records the line count and the time, and checks that the
  // progress display is full.
  dialogs.onMsgBox = [&](const ScriptedDialogs::Call& call) {
    if (call.title != "Complete Upload") return;
    linesAtBox = sim.lines().size();
    boxAt = clock.now();
    EXPECT_EQ(window->PercentProgress->text(), "100% Complete");
    EXPECT_EQ(window->ProgressBar1->value(), window->ProgressBar1->maximum());
  };
  drive = [&](QDialog& d) {
    window = &dynamic_cast<UploadWindow&>(d);
    EXPECT_FALSE(window->ProgressBar1->isVisible());
    EXPECT_FALSE(window->Interrupt->isEnabled());
    // Answers are taken in order: Yes to the complete-configuration question, then OK to the
    // Complete Upload box.
    dialogs.answerMsgBox(DialogAnswer::Yes).answerOk();
    window->Complete->click();
    EXPECT_FALSE(window->isVisible());
  };
  Action("mnuVX863Upload")->trigger();
  window = nullptr;

  const auto boxes = dialogs.messageBoxes();
  // Only the question and the completion box appear; no error box.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].title, "Complete Upload");
  EXPECT_EQ(boxes[1].text, "Complete Upload Is Done. The VX863 will now reset.\r\n\r\nPLEASE WAIT UNTIL THE RESET IS "
                           "COMPLETE");
  EXPECT_EQ(boxes[1].style, 64);
  // The reset is sent with no answer awaited, so it may still be on its way when the command
  // returns.
  ASSERT_TRUE(LastLineBecomes("1*21999"));
  const auto lines = sim.lines();
  // With 57 lines at the box, 59 are expected after it: "" and then "1*21999".
  EXPECT_EQ(lines.size(), linesAtBox + 2);  // the wake-up CR and the reset, both after the box
  EXPECT_EQ(lines[linesAtBox], "");
  EXPECT_LT(clock.now() - boxAt, 2s);  // no answer was waited for
  EXPECT_FALSE(SerialPortOpen(*link));

  ASSERT_FALSE(during.empty());
  // Every command is held back mid-walk, and all are enabled again afterwards; the size of
  // `during` gives the number of commands.
  EXPECT_EQ(during, std::vector<bool>(during.size(), false));
  EXPECT_TRUE(interruptLive);
  EXPECT_FALSE(completeLive);
  EXPECT_EQ(CommandsEnabled(), std::vector<bool>(during.size(), true));
}

TEST_F(UploadWindowTest, InterruptStopsTheWalkAfterTheCurrentItemAsAnUpdateError) {
  StartWithFile();
  size_t linesAtInterrupt = 0;
  onPump = [&] {
    // A nonzero `linesAtInterrupt` keeps the press to one, made once 30 lines have arrived.
    if (!window || linesAtInterrupt != 0 || sim.lines().size() < 30) return;
    linesAtInterrupt = sim.lines().size();
    window->Interrupt->click();
    EXPECT_FALSE(window->Interrupt->isEnabled());  // asked once, at the next item
  };
  drive = [&](QDialog& d) {
    window = &dynamic_cast<UploadWindow&>(d);
    // Queued in the order the boxes come: the start question, the confirmation, then the error
    // box.
    dialogs.answerMsgBox(DialogAnswer::Yes);  // Send Complete Configuration
    dialogs.answerMsgBox(DialogAnswer::Yes);  // Interrupt Update
    dialogs.answerOk();                       // Update Error
    window->Complete->click();
    EXPECT_FALSE(window->isVisible());
  };
  Action("mnuVX863Upload")->trigger();
  window = nullptr;

  const auto boxes = dialogs.messageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].title, "Interrupt Update");
  EXPECT_EQ(boxes[1].text, "Are you sure you want to interrupt the update?");
  EXPECT_EQ(boxes[2].title, "Update Error");
  EXPECT_EQ(boxes[2].text, kUpdateError);
  EXPECT_EQ(boxes[2].style, 48);
  // The pause lets the item under way finish before the lines after the press are counted.
  std::this_thread::sleep_for(100ms);
  // At most the item under way when pressed: one command, or both of a
  // general timer's (its time "*1017" and its macro "*2092", same timer).
  const auto lines = sim.lines();
  ASSERT_GE(lines.size(), linesAtInterrupt);
  const std::vector<std::string> after(lines.begin() + static_cast<std::ptrdiff_t>(linesAtInterrupt), lines.end());
  EXPECT_LE(after.size(), 2u);
  if (after.size() == 2) {
    // Both lines are ten characters or more. Index 6 is the first character after the
    // six-character prefixes "1*1017" and "1*2092", so it must match between the two.
    EXPECT_TRUE(after[0].starts_with("1*1017") && after[1].starts_with("1*2092") &&
                after[0].substr(6, 1) == after[1].substr(6, 1))
        << after[0] << " then " << after[1];
  }
  // The interrupted flag is cleared again once the walk has ended.
  EXPECT_FALSE(s.UploadInterrupted);
  EXPECT_FALSE(SerialPortOpen(*link));
  EXPECT_EQ(CommandsEnabled(), std::vector<bool>(CommandsEnabled().size(), true));
}

TEST_F(UploadWindowTest, ClosingTheWindowDuringTheWalkIsAnUpdateErrorNeverDone) {
  StartWithFile();
  bool closed = false;
  onPump = [&] {
    if (!window || closed || sim.lines().size() < 30) return;
    closed = true;
    // The window is closed from inside the walk, as a user would close it mid-upload.
    window->close();
  };
  drive = [&](QDialog& d) {
    window = &dynamic_cast<UploadWindow&>(d);
    dialogs.answerMsgBox(DialogAnswer::Yes).answerOk();
    window->Complete->click();
  };
  Action("mnuVX863Upload")->trigger();
  window = nullptr;
  ASSERT_TRUE(closed);
  std::vector<std::string> titles;
  for (const auto& b : dialogs.messageBoxes()) titles.push_back(b.title);
  // Exactly two boxes appear, so neither a Complete Upload box nor a second question came.
  EXPECT_EQ(titles, (std::vector<std::string>{"Send Complete Configuration", "Update Error"}));
  std::this_thread::sleep_for(100ms);
  // The pause lets any late line arrive before the check that no reset was sent.
  for (const auto& line : sim.lines()) EXPECT_NE(line, "1*21999");  // no reset after a failed upload
}

TEST_F(UploadWindowTest, ARefusedCommandIsAnUpdateErrorAndEverythingComesBack) {
  StartWithFile();
  // Ten acknowledgements and then a refusal, so the eleventh command sent is the refused one.
  for (int i = 0; i < 10; ++i) sim.queueReply(Reply::Ack());
  sim.queueReply(Reply::Nack());
  drive = [&](QDialog& d) {
    window = &dynamic_cast<UploadWindow&>(d);
    // Yes starts the upload, the first OK closes the communications error, and the second OK
    // closes the Update Error.
    dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
    window->Complete->click();
  };
  Action("mnuVX863Upload")->trigger();
  window = nullptr;
  std::vector<std::string> titles;
  for (const auto& b : dialogs.messageBoxes()) titles.push_back(b.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Send Complete Configuration", "VX863 Communications Error",
                                              "Update Error"}));
  EXPECT_EQ(CommandsEnabled(), std::vector<bool>(CommandsEnabled().size(), true));
}

// A file just opened has no changed flag (a DAT file keeps none): the
// changes-only upload says so and sends nothing, not even the wake-up CR,
// and keys nothing in DTMF mode; the window stays for a complete upload.
TEST_F(UploadWindowTest, ChangesOnlyWithNothingChangedSaysSoAndSendsNothing) {
  StartWithFile();
  // `kSimCom` covers the serial link and 0 covers DTMF; both must send nothing.
  for (const int port : {kSimCom, 0}) {
    SCOPED_TRACE(port);
    s.ComPort = port;
    bool stayed = false;
    drive = [&](QDialog& d) {
      auto& w = dynamic_cast<UploadWindow&>(d);
      dialogs.answerOk();
      w.Update->click();
      // Read before Close, while the window is still up.
      stayed = w.isVisible() && w.Complete->isEnabled();
      w.Close->click();
    };
    const size_t before = dialogs.messageBoxes().size();
    Action("mnuVX863Upload")->trigger();
    const auto boxes = dialogs.messageBoxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().title, "Selective Update");
    EXPECT_EQ(boxes.back().text,
              "Nothing has changed since the file was opened or last uploaded, so there is nothing to send.\r\n\r\n"
              "Update Changes Only sends the settings applied since then.  Send Complete Config sends every setting.");
    EXPECT_EQ(boxes.back().style, 64);
    EXPECT_TRUE(stayed);
  }
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sim.bytesReceived(), 0u);
  EXPECT_TRUE(ptt.events.empty());
  // The sound output was never opened, not only left silent.
  EXPECT_EQ(audio.opens, 0);
  EXPECT_TRUE(audio.runs.empty());
}

TEST_F(UploadWindowTest, CloseKeepsTheWindowsPlaceUnlessAPortFailedToOpen) {
  StartWithFile();
  const std::string ini = (dir / "qvt.ini").string();
  // With a port failure recorded, closing the window writes no place to qvt.ini.
  s.PortOpenFailed = true;
  drive = [&](QDialog& d) { dynamic_cast<UploadWindow&>(d).Close->click(); };
  Action("mnuVX863Upload")->trigger();
  EXPECT_FALSE(IniFile(ini).find("Update", "Window Width").has_value());

  s.PortOpenFailed = false;
  drive = [&](QDialog& d) {
    d.resize(520, 260);
    dynamic_cast<UploadWindow&>(d).Close->click();
    EXPECT_FALSE(d.isVisible());
  };
  Action("mnuVX863Upload")->trigger();
  // 520 pixels times 15 gives 7800, the factor the placement test below also writes with.
  EXPECT_EQ(IniFile(ini).find("Update", "Window Width"), std::optional<std::string>("7800"));
  // The next showing opens at that size.
  drive = [&](QDialog& d) { EXPECT_EQ(d.width(), 520); };
  Action("mnuVX863Upload")->trigger();
  EXPECT_EQ(shown.size(), 3u);
}

// The tool windows whose place is kept open wholly on the screen, whatever
// place a larger screen left in qvt.ini.
TEST_F(UploadWindowTest, ToolWindowsPlacedForALargerScreenOpenWhollyOnThisOne) {
  StartWithFile();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* section;
    const char* command;
  } windows[] = {{"Update", "mnuVX863Upload"}, {"Manualsend", "MnuManualData"}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.section);
    // 1.5 times the screen's size, times 15 in the stored units, so the kept size cannot fit on
    // this screen unless it is shrunk.
    for (const auto& [key, value] : {std::pair{"Window Left", 2385}, {"Window Top", 690},
                                     {"Window Width", screen.width() * 3 / 2 * 15},
                                     {"Window Height", screen.height() * 3 / 2 * 15}})
      ASSERT_TRUE(WriteOption(w.section, key, std::to_string(value)));
    QRect seen;
    drive = [&](QDialog& d) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
      (void)QTest::qWaitFor([&] { return screen.contains(d.frameGeometry()); }, 5000);
      seen = d.frameGeometry();
    };
    Action(w.command)->trigger();
    ASSERT_EQ(shown.size(), 1u);
    shown.clear();
    EXPECT_TRUE(screen.contains(seen)) << seen.x() << "," << seen.y() << " " << seen.width() << "x" << seen.height();
  }
}

}  // namespace
}  // namespace qvt::test
