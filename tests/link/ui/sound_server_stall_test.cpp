// A real sound server (PulseAudio with a null output, the test's own) that
// stops answering (SIGSTOP) at the open or while tones play, under the Test
// Pad keyed and not and under a DTMF upload: the operation ends with one box
// that says the sound output is not answering, within the stall bound as the
// time that really passed tells; the windows stay alive meanwhile (a timer
// of the main thread keeps firing, Escape takes its turn); nothing is shown
// or counted as sent that the server did not play (its output recorded and
// decoded); the transmitter is unkeyed; and once the server answers again
// (SIGCONT) the next operation works.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <fstream>
#include <thread>

#include "link/link_context.h"
#include "link/ui/dtmf_keypad_window.h"
#include "link/upload_engine.h"
#include "link/upload_form.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/ui/qt_audio_out.h"
#include "support/fake_link_devices.h"
#include "support/multimon.h"
#include "support/scoped_env.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"
#include "support/upload_golden.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// The link gives up on a sound output that does not answer after 3 s; a
// busy machine may add to that, but not as much again.
constexpr auto kBound = 3s;
constexpr auto kSlack = 3s;
// The longest the main thread may go without running its timers.
constexpr auto kLongestSilence = 1s;
// A server stopped for this long is resumed whatever the program does (a
// program frozen until then fails the test instead of hanging it).
constexpr auto kResumeAfter = 9s;

double Seconds(Steady::duration d) { return std::chrono::duration<double>(d).count(); }

// True when every symbol of `shown` was played, in order.
bool PlayedInOrder(const std::string& shown, const std::string& played) {
  size_t at = 0;
  for (char c : shown) {
    at = played.find(c, at);
    if (at == std::string::npos) return false;
    ++at;
  }
  return true;
}

// One server for the whole test program: Qt's sound output keeps talking to
// the first server it reached, so every test here shares it (each leaves it
// running), in a temporary folder of its own that goes with the program.
SoundServer& SharedServer() {
  struct Shared {
    qvt::testing::TempDir dir;
    SoundServer server{dir.path()};
  };
  static Shared shared;
  // A program that ends by std::quick_exit (a sound thread still stuck at
  // its end) takes the server and its folder along all the same.
  static const bool ended = [] {
    return std::at_quick_exit([] {
      shared.server.end();
      std::error_code ec;
      std::filesystem::remove_all(shared.dir.path(), ec);
    }) == 0;
  }();
  (void)ended;
  return shared.server;
}

class SoundServerStallTest : public ::testing::Test {
 protected:
  SoundServerStallTest() : tmp_("TMPDIR", dir.path().string()) {
    devices[0] = (dir / "ptt").string();  // the fake line keys nothing real
    link = std::make_unique<LinkContext>(s, dialogs, nullptr, ptt, *audio, clock, [this] { Pump(); },
                                         ComPortMap(devices));
    s.ComPort = 0;
    s.DTMFComPort = 1;
    s.WhichSend = 2;
    s.DTMFInterdigitDelay = 80;
    s.TxDelay = 100;
    dialogs.onMsgBox = [this](const ScriptedDialogs::Call& box) {
      boxTimes.push_back(Steady::now());
      keyedAtBox.push_back(ptt.keyed());
      (void)box;
    };
    QObject::connect(&alive, &QTimer::timeout, [this] { ticks.push_back(Steady::now()); });
    alive.start(20);
  }
  ~SoundServerStallTest() override {
    alive.stop();
    watchdogEnd = true;
    if (watchdog.joinable()) watchdog.join();
    server.resume();
    if (server.recording()) server.stopRecording();
    link.reset();
    audio.reset();
  }

  void SetUp() override {
    if (!server.running()) GTEST_SKIP() << "no sound server could be started here: " << server.why();
    ASSERT_TRUE(server.startRecording()) << "parec (scripts/setup.sh installs it) could not be started";
    // Resumes the server should the program not come back by itself.
    watchdog = std::thread([this] {
      while (!watchdogEnd) {
        const auto at = stoppedAt.load();
        if (at != Steady::time_point{} && Steady::now() - at > kResumeAfter) {
          server.resume();
          stoppedAt = Steady::time_point{};
        }
        std::this_thread::sleep_for(10ms);
      }
    });
  }

  void Pump() {
    QApplication::processEvents();
    if (onPump) onPump();
  }

  void Stop() {
    boxesAtStop = boxTimes.size();
    stopTime = Steady::now();
    server.stop();
    stoppedAt = stopTime;
  }
  void Resume() {
    stoppedAt = Steady::time_point{};
    server.resume();
    resumeTime = Steady::now();
  }
  // Lets the main thread run for a while (timers, queued presses).
  static void RunFor(Steady::duration d) {
    const auto end = Steady::now() + d;
    while (Steady::now() < end) {
      QApplication::processEvents();
      std::this_thread::sleep_for(5ms);
    }
  }

  // The sound box of the stop: one, saying the output is not answering,
  // within the bound of the stop, the transmitter unkeyed by then; and the
  // main thread's timer kept firing from the stop to the box.
  void ExpectOneNotAnsweringBox(const std::string& otherBoxTitle = {}) {
    const auto boxes = dialogs.messageBoxes();
    ASSERT_GT(boxes.size(), boxesAtStop) << "no box after the sound server stopped";
    EXPECT_EQ(boxes[boxesAtStop].title, "Sound Output Error");
    EXPECT_NE(boxes[boxesAtStop].text.find("not answering"), std::string::npos) << boxes[boxesAtStop].text;
    EXPECT_EQ(boxes.size(), boxesAtStop + (otherBoxTitle.empty() ? 1 : 2));
    if (!otherBoxTitle.empty() && boxes.size() > boxesAtStop + 1) {
      EXPECT_EQ(boxes[boxesAtStop + 1].title, otherBoxTitle);
    }
    const auto boxAt = boxTimes[boxesAtStop];
    EXPECT_LT(boxAt - stopTime, kBound + kSlack) << "the box came " << Seconds(boxAt - stopTime) << " s after the stop";
    EXPECT_TRUE(server.stopped()) << "the box came only once the server was resumed";
    EXPECT_FALSE(keyedAtBox[boxesAtStop]) << "the transmitter was still keyed when the box came";
    // The main thread answered throughout.
    Steady::time_point last = stopTime;
    Steady::duration longest{};
    for (const auto t : ticks) {
      if (t < stopTime) continue;
      if (t > boxAt) break;
      longest = std::max(longest, t - last);
      last = t;
    }
    longest = std::max(longest, boxAt - last);
    EXPECT_LT(longest, kLongestSilence) << "the windows did not answer for " << Seconds(longest) << " s";
  }

  // What the server played since the recording began, decoded.
  std::string Played() {
    const auto heard = server.stopRecording();
    if (const char* keep = std::getenv("QVT_KEEP_RECORDING")) {
      std::ofstream(keep, std::ios::binary).write(reinterpret_cast<const char*>(heard.data()), heard.size() * 2);
    }
    const auto decoded = MultimonDtmf(heard, 8000);
    EXPECT_TRUE(decoded) << "multimon-ng (installed by scripts/setup.sh) could not be run";
    return decoded.value_or("");
  }

  SoundServer& server = SharedServer();  // before TMPDIR points into this test's folder
  qvt::testing::TempDir dir;
  qvt::testing::ScopedEnv tmp_;
  Settings s;
  qvt::testing::TestDialogs dialogs;
  SystemClock clock;
  FakePttLine ptt{clock};
  std::unique_ptr<QtAudioOut> audio = std::make_unique<QtAudioOut>();
  std::array<std::string, kComPorts> devices;
  std::unique_ptr<LinkContext> link;
  std::function<void()> onPump;

  QTimer alive;
  std::vector<Steady::time_point> ticks;
  std::vector<Steady::time_point> boxTimes;
  std::vector<bool> keyedAtBox;
  size_t boxesAtStop = 0;
  Steady::time_point stopTime, resumeTime;
  std::atomic<Steady::time_point> stoppedAt{};
  std::atomic<bool> watchdogEnd{false};
  std::thread watchdog;
};

// The Test Pad, 16 symbols typed 100 ms apart.
class TestPadStallTest : public SoundServerStallTest {
 protected:
  // Makes the presses 100 ms apart, each by a timer of its own on the main
  // thread: as the window system hands over what the user does while the
  // pad is busy.
  void Press(DtmfKeypadWindow& w, const std::vector<std::function<void()>>& presses) {
    size_t made = 0;
    QObject timers;
    for (size_t i = 0; i < presses.size(); ++i) {
      QTimer::singleShot(static_cast<int>(100 * (i + 1)), &timers, [&, i] {
        ++made;
        if (w.isVisible()) presses[i]();
      });
    }
    const auto deadline = Steady::now() + 30s;
    while (made < presses.size() && Steady::now() < deadline) RunFor(20ms);
    RunFor(100ms);
  }
  static std::vector<std::function<void()>> Keys(DtmfKeypadWindow& w, const std::string& symbols) {
    std::vector<std::function<void()>> out;
    for (char c : symbols) out.push_back([&w, c] { QTest::keyClicks(&w, QString(QChar::fromLatin1(c))); });
    return out;
  }
  void Type(DtmfKeypadWindow& w, const std::string& symbols) { Press(w, Keys(w, symbols)); }
  // Waits until the pad shows text or the time is up.
  static bool WaitForText(DtmfKeypadWindow& w, const QString& text, Steady::duration within) {
    const auto deadline = Steady::now() + within;
    while (w.txtNum->text() != text && Steady::now() < deadline) RunFor(10ms);
    return w.txtNum->text() == text;
  }
};

TEST_F(TestPadStallTest, NotKeyedStoppedBetweenSymbolsEndsInOneBoxAndEscapeTakesItsTurn) {
  auto pad = std::make_unique<DtmfKeypadWindow>(*link);
  pad->show();
  QObject::connect(pad->txtNum, &QLineEdit::textChanged, [&](const QString& t) {
    if (t == QStringLiteral("123")) Stop();  // the fourth symbol's open finds the server stopped
  });
  // Escape a second into the stop: the pad closes once the symbols before
  // it are done with.
  bool escaped = false;
  onPump = [&] {
    if (server.stopped() && Steady::now() - stopTime > 1s && pad->isVisible() && !escaped) {
      escaped = true;
      QTest::keyClick(pad.get(), Qt::Key_Escape);
    }
  };
  dialogs.answerOk();
  Type(*pad, "123A456B789C*0#D");
  const auto deadline = Steady::now() + 15s;
  while (pad->isVisible() && Steady::now() < deadline) RunFor(10ms);
  onPump = nullptr;
  const bool closedWhileStopped = server.stopped() && !pad->isVisible();
  const std::string shown = pad->txtNum->text().toStdString();
  ExpectOneNotAnsweringBox();
  EXPECT_TRUE(escaped);
  EXPECT_TRUE(closedWhileStopped) << "Escape was not done in its turn while the server was stopped";
  EXPECT_EQ(shown, "123");
  EXPECT_FALSE(ptt.keyed());

  // Once the server answers again, the next pad plays and shows.
  Resume();
  auto next = std::make_unique<DtmfKeypadWindow>(*link);
  next->show();
  Type(*next, "9");
  EXPECT_TRUE(WaitForText(*next, "9", 5s)) << next->txtNum->text().toStdString();
  next->reject();
  EXPECT_EQ(dialogs.messageBoxes().size(), boxesAtStop + 1);
  const std::string played = Played();
  EXPECT_TRUE(PlayedInOrder(shown + "9", played)) << "shown " << shown << "9, played " << played;
}

TEST_F(TestPadStallTest, KeyedStoppedAtTheOpenEndsInOneBoxUnkeyed) {
  auto pad = std::make_unique<DtmfKeypadWindow>(*link);
  pad->show();
  dialogs.answerOk();
  Stop();
  // The stream opens as the transmitter is keyed; the symbols typed while
  // the open waits are not played.
  auto presses = Keys(*pad, "123A");
  presses.insert(presses.begin(), [&] { QTest::mouseClick(pad->TxSet, Qt::LeftButton); });
  Press(*pad, presses);
  RunFor(500ms);
  ExpectOneNotAnsweringBox();
  EXPECT_EQ(pad->txtNum->text().toStdString(), "");
  EXPECT_FALSE(ptt.keyed());
  EXPECT_FALSE(pad->core().keyed());

  Resume();
  QTest::mouseClick(pad->TxSet, Qt::LeftButton);
  EXPECT_TRUE(ptt.keyed());
  Type(*pad, "9");
  EXPECT_TRUE(WaitForText(*pad, "9", 5s)) << pad->txtNum->text().toStdString();
  QTest::mouseClick(pad->RxSet, Qt::LeftButton);
  EXPECT_FALSE(ptt.keyed());
  pad->reject();
  EXPECT_EQ(dialogs.messageBoxes().size(), boxesAtStop + 1);
  const std::string played = Played();
  EXPECT_TRUE(PlayedInOrder("9", played)) << played;
}

TEST_F(TestPadStallTest, KeyedStoppedWhilePlayingEndsInOneBoxUnkeyedAndShowsOnlyWhatWasPlayed) {
  auto pad = std::make_unique<DtmfKeypadWindow>(*link);
  pad->show();
  QObject::connect(pad->txtNum, &QLineEdit::textChanged, [&](const QString& t) {
    if (t == QStringLiteral("123")) Stop();  // the fourth symbol is queued and playing
  });
  dialogs.answerOk();
  QTest::mouseClick(pad->TxSet, Qt::LeftButton);
  ASSERT_TRUE(ptt.keyed());
  Type(*pad, "123A456B789C*0#D");
  RunFor(500ms);
  const std::string shown = pad->txtNum->text().toStdString();
  ExpectOneNotAnsweringBox();
  EXPECT_TRUE(shown.starts_with("123")) << shown;
  EXPECT_FALSE(ptt.keyed());

  Resume();
  QTest::mouseClick(pad->RxSet, Qt::LeftButton);
  QTest::mouseClick(pad->TxSet, Qt::LeftButton);
  EXPECT_TRUE(ptt.keyed());
  Type(*pad, "9");
  EXPECT_TRUE(WaitForText(*pad, QString::fromStdString(shown + "9"), 5s)) << pad->txtNum->text().toStdString();
  QTest::mouseClick(pad->RxSet, Qt::LeftButton);
  pad->reject();
  EXPECT_EQ(dialogs.messageBoxes().size(), boxesAtStop + 1);
  const std::string played = Played();
  EXPECT_TRUE(PlayedInOrder(shown + "9", played)) << "shown " << shown << "9, played " << played;
}

// A changes-only DTMF upload of port 1's hang and time-out timers:
// "123D*1000101D*1001104D#D#D".
class UploadStallTest : public SoundServerStallTest {
 protected:
  void Raise() {
    std::string error;
    ClearSettings(s);
    ASSERT_TRUE(LoadUploadModel(s, error)) << error;
    s.ComPort = 0;
    s.DTMFComPort = 1;
    s.WhichSend = 2;
    s.DTMFInterdigitDelay = 60;
    s.TxDelay = 100;
    s.DatFile = (dir / "settings.dat").string();
    s.HangTimeChanged[1] = s.TimeOutChanged[1] = true;
  }
  static constexpr const char* kHangTime = "123D*1000101D";
  static constexpr const char* kTimeOut = "*1001104D";
};

TEST_F(UploadStallTest, StoppedAtTheStartOrInTheMiddleEndsInOneBoxAndCountsOnlyWhatWasPlayed) {
  for (const bool middle : {false, true}) {
    SCOPED_TRACE(middle ? "stopped in the middle" : "stopped at the start");
    Raise();
    UploadForm form(*link);
    dialogs.answerOk().answerOk();  // the sound box, "Update Error"
    bool stopped = false;
    if (middle) {
      // Two seconds into the tones: about the time-out's command.
      const auto start = Steady::now();
      onPump = [&] {
        if (!stopped && Steady::now() - start > 2s) {
          stopped = true;
          Stop();
        }
      };
    } else {
      Stop();
    }
    EXPECT_TRUE(form.Update_Click());
    onPump = nullptr;
    ExpectOneNotAnsweringBox("Update Error");
    EXPECT_FALSE(ptt.keyed());
    Resume();
    const std::string played = Played();
    // A setting counts as sent only once its command was played.
    if (!s.HangTimeChanged[1]) {
      EXPECT_NE(played.find(kHangTime), std::string::npos) << played;
    }
    if (!s.TimeOutChanged[1]) {
      EXPECT_NE(played.find(std::string(kHangTime) + kTimeOut), std::string::npos) << played;
    }
    if (!middle) {
      EXPECT_TRUE(s.HangTimeChanged[1]);
    }
    EXPECT_TRUE(s.TimeOutChanged[1]) << "stopped before the time-out's command ended: " << played;

    // The server answers again: the next upload sends what is left.
    ASSERT_TRUE(server.startRecording());
    const size_t before = dialogs.messageBoxes().size();
    dialogs.answerOk();
    EXPECT_TRUE(form.Update_Click());
    ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
    EXPECT_EQ(dialogs.messageBoxes().back().title, "Selective Update");
    EXPECT_FALSE(s.HangTimeChanged[1]);
    EXPECT_FALSE(s.TimeOutChanged[1]);
    const std::string again = Played();
    EXPECT_NE(again.find(kTimeOut), std::string::npos) << again;
    ASSERT_TRUE(server.startRecording());
  }
}


// The program ends promptly while the server is stopped: a sound thread
// given up on, and another with a stream open, hold up neither the sound
// output's end nor the program's.  The program is this test program again,
// run as a child on the shared server.
TEST(SoundServerExitTest, TheProgramEndsPromptlyWhileTheServerIsStopped) {
  SoundServer& server = SharedServer();
  if (!server.running()) GTEST_SKIP() << "no sound server could be started here: " << server.why();
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  std::string self(4096, '\0');
  self.resize(static_cast<size_t>(std::max<ssize_t>(0, ::readlink("/proc/self/exe", self.data(), self.size()))));
  std::vector<std::string> args = {self, "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=SoundServerExitTest.DISABLED_ChildEndsWhileTheServerIsStopped"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  ASSERT_GT(child, 0);
  // The child says "ready" once a tone played; then the server stops.
  std::string said;
  char c;
  while (said.find("ready\n") == std::string::npos && ::read(fromChild[0], &c, 1) == 1) said += c;
  ASSERT_NE(said.find("ready\n"), std::string::npos) << said;
  server.stop();
  const auto stopped = Steady::now();
  ASSERT_EQ(::write(toChild[1], "go\n", 3), 3);
  int status = 0;
  bool ended = false;
  while (Steady::now() - stopped < kBound + kSlack + kSlack) {
    if (::waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  const auto took = Steady::now() - stopped;
  server.resume();
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  while (::read(fromChild[0], &c, 1) == 1) said += c;
  ::close(toChild[1]);
  ::close(fromChild[0]);
  ASSERT_TRUE(ended) << "the program had not ended " << Seconds(took) << " s after the server stopped:\n" << said;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  EXPECT_LT(took, kBound + kSlack) << Seconds(took) << " s";
}

TEST(SoundServerExitTest, DISABLED_ChildEndsWhileTheServerIsStopped) {
  QtAudioOut given_up, playing;
  const auto answered = [](QtAudioOut& out, Steady::duration within) {
    const auto by = Steady::now() + within;
    while (out.opening() && Steady::now() < by) std::this_thread::sleep_for(5ms);
    return !out.opening();
  };
  ASSERT_TRUE(playing.open(AudioFormat{8000, 2}));
  ASSERT_TRUE(answered(playing, 5s));
  ASSERT_TRUE(playing.isOpen()) << playing.error();
  const std::vector<std::int16_t> tone(2 * 8000, 1000);  // a second, still playing at the end
  ASSERT_TRUE(playing.write(tone));
  std::cout << "ready" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  // The server has stopped: an open goes unanswered and is given up on.
  ASSERT_TRUE(given_up.open(AudioFormat{8000, 2}));
  EXPECT_FALSE(answered(given_up, 500ms));
  given_up.close();
  EXPECT_TRUE(given_up.error().find("not answering") != std::string::npos) << given_up.error();
}

}  // namespace
}  // namespace qvt::test
