// A simulated VX863 on a pseudo-terminal pair.  The program (or a test)
// opens devicePath() as its serial port; the simulator reads what arrives,
// logs each CR-ended line and answers it: "+" by default, or what a script
// says ("-", silence, a reply split over several writes, a leading CR LF...).
// Commands that start a longer exchange (the memory downloads) get a handler
// that talks to the program through a Session.
//
// Between the two ends lies a simulated line.  What the program sends
// crosses it one byte per byte time, behind whatever it sent before, also
// while the simulator is sending: a line is answered only once its CR has
// arrived.  What the simulator sends crosses it a byte at a time too when
// sending is paced; otherwise each write arrives at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qvt::sim {

// One 10-bit character (start, 8 data, stop) at 9600 baud.
inline constexpr std::chrono::nanoseconds kByteTime{1'041'667};
// A line a thousand times faster, for tests that exchange many commands.
inline constexpr std::chrono::nanoseconds kFastByteTime{1'042};

// An answer to one line: the pieces are written one after another, with
// `pause` between them (so they arrive in separate reads).  No pieces is
// silence.
struct Reply {
  std::vector<std::string> pieces;
  std::chrono::milliseconds pause{0};
  // Each pause lasts until another line from the program has come in too
  // (5 s at most): a piece after it comes in that line's wait for an answer,
  // however slowly the program runs.
  bool untilLine = false;

  static Reply Ack() { return {{"+"}, {}}; }
  static Reply Nack() { return {{"-"}, {}}; }
  static Reply Silence() { return {}; }
  static Reply Text(std::string text) { return {{std::move(text)}, {}}; }
  static Reply Split(std::vector<std::string> pieces, std::chrono::milliseconds pause) {
    return {std::move(pieces), pause};
  }
  static Reply SplitAcrossLines(std::vector<std::string> pieces, std::chrono::milliseconds pause) {
    return {std::move(pieces), pause, true};
  }
};

class Vx863Sim;

// The simulator's side of an exchange, for command handlers (which run on
// the simulator's thread).
class Session {
 public:
  // Writes text to the program (paced when sending is paced), at most
  // bytesPerWrite bytes a write when that is not 0: each write goes out once
  // its bytes have crossed the line.
  void send(std::string_view text, std::size_t bytesPerWrite = 0);
  void send(const Reply& reply);
  // Lets time pass, taking in what the program sends meanwhile.
  void pause(std::chrono::nanoseconds d);
  // Lets at least `least` pass, and then more until a line from the program
  // has come in meanwhile (left for readLine), `most` in all: a pause that
  // lasts until the program has acted on it, however slowly it is scheduled.
  void pauseUntilLine(std::chrono::nanoseconds least, std::chrono::nanoseconds most);
  // The next CR-ended line from the program (logged like any other line);
  // nothing when none completes within the time.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);

 private:
  friend class Vx863Sim;
  explicit Session(Vx863Sim& sim) : sim_(sim) {}
  Vx863Sim& sim_;
};

class Vx863Sim {
 public:
  struct Options {
    // The time one byte takes on the line.  A program that reckons with a
    // 9600 baud line (the program's ports do) needs a simulator whose line
    // is at least that slow, or answers come sooner than it can believe.
    std::chrono::nanoseconds byteTime = kByteTime;
    bool paceSending = false;       // what the simulator sends crosses the line byte by byte
    bool answerEmptyLines = false;  // a lone CR (the wake-up) gets no answer

    // 9600 baud both ways, as a real line.
    static Options Paced9600() { return {kByteTime, true, false}; }
    // A fast line whose replies arrive in the pieces they are written in.
    static Options FastLine() { return {kFastByteTime, false, false}; }
  };
  using Handler = std::function<void(Session&, const std::string& line)>;

  Vx863Sim();
  explicit Vx863Sim(Options options);
  ~Vx863Sim();
  Vx863Sim(const Vx863Sim&) = delete;
  Vx863Sim& operator=(const Vx863Sim&) = delete;

  // False, with error() set, when no pseudo-terminal could be made.
  bool ok() const { return master_ >= 0; }
  const std::string& error() const { return error_; }
  // The device the program opens as its serial port.
  const std::string& devicePath() const { return slavePath_; }
  std::chrono::nanoseconds byteTime() const { return options_.byteTime; }
  // How long until everything the program has sent so far has crossed the
  // line: what is still queued on the program's side of it.
  std::chrono::nanoseconds backlog() const;

  // The answer to lines the script does not cover.
  void setDefaultReply(Reply reply);
  // Answers for the next lines, in order (one per non-empty line).
  void queueReply(Reply reply);
  // A handler for lines equal to `line`; it runs instead of a reply.
  void onCommand(std::string line, Handler handler);

  // Every line received so far, without its CR.
  std::vector<std::string> lines() const;
  // Waits until at least count lines have been received.
  bool waitForLines(std::size_t count, std::chrono::milliseconds timeout) const;
  void clearLog();
  // Called on the simulator's thread for each line received (the program
  // prints them).
  void setLineObserver(std::function<void(const std::string&)> observer);

  std::size_t bytesReceived() const { return bytesIn_; }
  // Every byte received so far, in order, line ends and bytes outside any
  // line (single-character commands) included.
  std::string received() const;
  // Waits until at least count bytes have been received.
  bool waitForBytes(std::size_t count, std::chrono::milliseconds timeout) const;
  std::size_t bytesSent() const { return bytesOut_; }
  // The simulator waits for the program with nothing to do: no line of the
  // program's is waiting to be answered and nothing is being sent.  (Bytes
  // the program has written that the simulator has not yet taken in are not
  // counted here: compare bytesReceived().)
  bool listening() const { return listening_; }

 private:
  friend class Session;
  void run();
  // Reads what the program wrote into pending_, stamping each byte with the
  // time it has crossed the line; false when stopping.
  bool pump(std::chrono::nanoseconds timeout);
  // Waits until t, taking in what arrives meanwhile.
  void waitUntil(std::chrono::steady_clock::time_point t);
  std::optional<std::string> takeLine();
  void write(std::string_view text, std::size_t bytesPerWrite = 0);
  void answer(const std::string& line);

  Options options_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the pty lives while the program closes and reopens it
  int wakeRead_ = -1, wakeWrite_ = -1;
  std::string slavePath_;
  std::string error_;

  // Simulator thread only.
  std::string pending_;
  std::deque<std::chrono::steady_clock::time_point> arrivals_;
  std::chrono::steady_clock::time_point nextSend_{};

  mutable std::mutex mutex_;
  mutable std::condition_variable lineAdded_;
  std::vector<std::string> log_;
  std::string received_;
  std::deque<Reply> script_;
  Reply defaultReply_ = Reply::Ack();
  std::map<std::string, Handler> handlers_;
  std::function<void(const std::string&)> observer_;

  std::atomic<bool> stop_{false};
  std::atomic<bool> listening_{false};
  std::atomic<std::size_t> bytesIn_{0}, bytesOut_{0};
  // When the last byte taken in has crossed the line (nanoseconds of the
  // steady clock).
  std::atomic<std::chrono::steady_clock::rep> lastArrival_{0};
  std::thread thread_;
};

// A fixed name for the simulator's device, for a qvt.ini that names it:
// makes `link` a symbolic link to `target`.  Only a symbolic link already
// there (left by an earlier run) is replaced; any other file is left alone
// and the call fails with error set.
bool MakeDeviceLink(const std::string& link, const std::string& target, std::string& error);
// Removes `link` if it is still the symbolic link to `target`.
void RemoveDeviceLink(const std::string& link, const std::string& target);

}  // namespace qvt::sim
