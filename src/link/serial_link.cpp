// OpenSerialPort, SendStr, CheckInput and the serial port's life.
#include "link/serial_link.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "link/link_boxes.h"
#include "link/link_waits.h"

namespace qvt {
namespace {

using Steady = std::chrono::steady_clock;

// The controller's reset command: it resets at once and answers nothing.
constexpr const char* kResetCommand = "1*21999";
constexpr const char* kNackMessage = "QVT receive a NACK from the VX863 after sending it a command string";
constexpr const char* kTimeoutMessage =
    "QVT did not receive a valid response from the VX863 after sending it a command string";
constexpr const char* kOutOfStepMessage =
    "QVT received more answers from the VX863 than it sent command strings: the answers are out of step with the "
    "commands, and it cannot tell which command each answer belongs to";

// How long the line must stay quiet before the controller is believed to owe
// nothing more: far longer than it takes to answer, or to repeat an answer.
constexpr std::chrono::milliseconds kQuietLine{250};
// A command with more than this still to leave the port lets the windows have
// their turn meanwhile: no event pump takes that long, so the moment it has
// left is still seen, and with it which answers came before.
constexpr std::chrono::milliseconds kDrainPumpMargin{100};
// How long the controller is given to answer, and a write to leave the port.
constexpr std::chrono::seconds kAnswerTimeOut{9};

// A write that should have left the port by now and has not (a stalled
// adapter, or a driver that keeps reporting queued bytes).
bool Stalled(Steady::time_point start, std::chrono::nanoseconds expected) {
  return Steady::now() - start > expected + kDrainPumpMargin;
}

SerialPort* OpenPort(LinkContext& ctx) {
  return ctx.serial && ctx.serial->isOpen() ? ctx.serial.get() : nullptr;
}

std::string Location(const std::string& procedure, const std::string& step) {
  return "Declarations: " + procedure + (step.empty() ? "" : ": " + step);
}

// The line has gone (a write or read failed): the port is closed so that
// nothing waits on it any longer, and the user is told.
void LineLost(LinkContext& ctx, SerialPort& port, const std::string& sent, const std::string& lastResponse,
              const std::string& procedure, const std::string& step) {
  port.close();
  ShowCommunicationsError(ctx, LostLineMessage(ctx), sent, lastResponse, Location(procedure, step));
}

std::string WithoutCr(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return std::string(text);
}

// What the answers heard so far say about the commands.
struct Verdict {
  enum Kind { None, Taken, Refused, OutOfStep } kind = None;
  // Commands that had left the port when the refusal came.
  std::size_t leftAtRefusal = 0;
  // Answers heard after the refusal (or the answer too many): what the
  // controller still owed for later commands.
  std::size_t after = 0;
  bool failed() const { return kind == Refused || kind == OutOfStep; }
};

bool RealCommandAmong(const SerialTally& t, std::size_t n) {
  for (std::size_t k = 0; k < n && k < t.commands.size(); ++k)
    if (!t.commands[k].empty()) return true;
  return false;
}

// Counts the answers in what arrived while `left` commands had left the port.
// awaiting: the last command's wait, whose first answer is taken as its own.
void Judge(SerialTally& t, std::string_view got, std::size_t left, bool awaiting, Verdict& v) {
  std::string answers;
  t.scanner.scan(got, answers);
  for (char a : answers) {
    ++t.answers;
    if (!RealCommandAmong(t, left)) ++t.wakeAnswers;
    if (a == '-' && v.kind != Verdict::Refused) {
      // Only a wake-up CR has left: the answer is the CR's, not a refusal.
      if (!RealCommandAmong(t, left)) continue;
      v.kind = Verdict::Refused;
      v.leftAtRefusal = left;
      v.after = 0;
    } else if (v.failed()) {
      ++v.after;
    } else if (t.answers > left) {
      v.kind = Verdict::OutOfStep;
      v.after = 0;
    } else if (awaiting && v.kind == Verdict::None) {
      v.kind = Verdict::Taken;
    }
  }
}

std::size_t RealCommands(const SerialTally& t) {
  return static_cast<std::size_t>(std::count_if(t.commands.begin(), t.commands.end(),
                                                [](const std::string& c) { return !c.empty(); }));
}

// Commands (not wake-up CRs) the controller has not answered yet: every
// answer but the wake-ups' own answers one of them.
std::size_t AnswersOwed(const SerialTally& t) {
  const std::size_t answered = t.answers - std::min(t.answers, t.wakeAnswers);
  const std::size_t real = RealCommands(t);
  return real > answered ? real - answered : 0;
}

// Listens until everything written has left the port and the line has been
// quiet for a while, counting the answers that still come; while a command
// is still owed its answer, until the answer time-out.  Bounded by that
// time-out, with the windows kept alive.  False when the port fails.
bool HearOut(LinkContext& ctx, Verdict& v, std::string& lastResponse) {
  SerialTally& t = ctx.tally;
  const auto giveUp = ctx.clock.now() + kAnswerTimeOut;
  auto lastHeard = Steady::now();
  for (;;) {
    SerialPort* port = OpenPort(ctx);
    if (!port) return false;
    std::string got;
    if (!port->read(got)) return false;
    const bool sent = port->untilSent() <= std::chrono::nanoseconds::zero();
    if (sent) t.left = t.commands.size();
    if (!got.empty()) {
      lastHeard = Steady::now();
      lastResponse += got;
      Judge(t, got, t.left, false, v);
    }
    const bool owed = !v.failed() && AnswersOwed(t) > 0;
    if (sent && !owed && Steady::now() - lastHeard >= kQuietLine) return true;
    if (ctx.clock.now() >= giveUp) return true;
    ctx.PumpEvents();
    if ((port = OpenPort(ctx)) != nullptr) port->waitForData(kPumpInterval);
  }
}

// A refusal, or an answer too many: the controller is heard out, and the box
// names the command the count back points at (noted as tally.refused for a
// refusal).
void ReportFailure(LinkContext& ctx, Verdict v, std::string lastResponse, const std::string& procedure) {
  SerialTally& t = ctx.tally;
  HearOut(ctx, v, lastResponse);
  // Every later command answered once: the refused one is that many before
  // the last; a repeated answer makes the count reach further back, never
  // less far.  The box names that command.
  const std::size_t total = t.commands.size();
  std::size_t counted = total > v.after ? total - v.after : 1;
  // A "-" answers a command that had left the port when it came.
  if (v.kind == Verdict::Refused) counted = std::min(counted, std::max<std::size_t>(v.leftAtRefusal, 1));
  // Commands a hear-out found answered in step took no part in it: answers
  // after the refusal are then spares, not answers to later commands.
  if (v.kind == Verdict::Refused && t.settled < total) counted = std::max(counted, t.settled + 1);
  while (counted < total && t.commands[counted - 1].empty()) ++counted;  // no wake-up CR is refused
  // The last command that had left when the "-" came: had the answers after
  // it been spares, it was the refused one.
  std::size_t seen = std::min(v.leftAtRefusal, total);
  while (seen > counted && t.commands[seen - 1].empty()) --seen;
  if (v.kind == Verdict::Refused) {
    t.refused = counted;
    t.refusedSeen = std::max(seen, counted);
  }
  const std::string named = counted <= total ? t.commands[counted - 1] : std::string();
  if (v.kind == Verdict::Refused && seen > counted) {
    // Either reading fits the answers: the box names every command that
    // may have been the refused one, and tells the user so.
    std::vector<std::string> inDoubt, notes;
    for (std::size_t k = counted; k <= seen; ++k) {
      if (t.commands[k - 1].empty()) continue;
      inDoubt.push_back(t.commands[k - 1]);
      if (const auto note = t.doubtNotes.find(k); note != t.doubtNotes.end()) notes.push_back(note->second);
    }
    ShowRefusalInDoubt(ctx, inDoubt, notes, lastResponse, Location(procedure, "Check for NACK"));
  } else if (v.kind == Verdict::Refused) {
    ShowCommunicationsError(ctx, kNackMessage, named, lastResponse, Location(procedure, "Check for NACK"));
  } else {
    ShowCommunicationsError(ctx, kOutOfStepMessage, total == 0 ? std::string() : t.commands.back(), lastResponse,
                            Location(procedure, "Count answers"));
  }
  ctx.settings.CommError = true;
}

enum class Drained { Sent, Failed, TimedOut, Lost };

// Right after a write: reads until the command has left the port.  What
// arrives meanwhile answers earlier commands; what arrives in the read that
// finds the port empty is kept for the command's own wait.  No event pump runs
// unless much is still to leave (or the port has stalled), so that a slow one
// cannot hide the moment the command left.
Drained DrainUntilSent(LinkContext& ctx, Verdict& v, std::string& heard) {
  SerialTally& t = ctx.tally;
  const std::size_t before = t.left;
  const auto start = Steady::now();
  SerialPort* port = OpenPort(ctx);
  if (!port) return Drained::Lost;
  const auto expected = port->untilSent();
  int periods = 0;
  SecondTimer timer(ctx.clock, ctx.settings.SerialTimerTicks);
  ctx.settings.SerialTimerTicks = 0;
  timer.enable();
  for (;;) {
    if (!(port = OpenPort(ctx))) return Drained::Lost;
    std::string got;
    if (!port->read(got)) return Drained::Lost;
    const auto left = port->untilSent();
    if (left <= std::chrono::nanoseconds::zero()) {
      t.left = t.commands.size();
      t.fresh += got;
      return Drained::Sent;
    }
    if (!got.empty()) {
      heard += got;
      Judge(t, got, before, false, v);
      if (v.failed()) return Drained::Failed;
    }
    timer.poll();
    if (ctx.settings.SerialTimerTicks > 2) {
      ++periods;
      ctx.settings.SerialTimerTicks = 0;
    }
    if (periods > 2) return Drained::TimedOut;
    if (Stalled(start, expected) || left > kDrainPumpMargin) {
      ctx.PumpEvents();
      if (!(port = OpenPort(ctx))) return Drained::Lost;
    }
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(std::min<std::chrono::nanoseconds>(left, kPumpInterval));
    port->waitForData(wait);
  }
}

// How a command written takes part in the count of answers.
enum class Counting {
  Answered,     // the controller answers it (the wake-up CR, "", perhaps)
  Unanswered,   // the controller never answers it: not counted
  AlwaysWrite,  // unanswered, and written even when a refusal is waiting
};

// Writes one command (or the wake-up CR, command "") and sees it leave the
// port, judging every answer that comes before it.  False, with CommError set
// and the box shown, when the line failed or the controller refused; what had
// arrived before is judged first, and a refusal there stops the command
// unwritten unless it is Counting::AlwaysWrite.
// wakeUpRefused: set, with no box, when the port would not take the wake-up
// CR or it never left (a stalled adapter), which the caller reports as a port
// that cannot be used.
bool WriteCommand(LinkContext& ctx, std::string_view text, const std::string& procedure,
                  Counting counting = Counting::Answered, bool* wakeUpRefused = nullptr) {
  Settings& s = ctx.settings;
  SerialTally& t = ctx.tally;
  SerialPort* port = OpenPort(ctx);
  const std::string name = text == "\r" ? std::string() : WithoutCr(text);
  Verdict v;
  // What came in since the last look answers commands already sent.
  std::string stale = std::exchange(t.fresh, {});
  if (!port->read(stale)) {
    LineLost(ctx, *port, name, stale, procedure, "");
    s.CommError = true;
    return false;
  }
  const bool writeFirst = counting == Counting::AlwaysWrite;
  if (!writeFirst) {
    Judge(t, stale, t.left, false, v);
    if (v.failed()) {
      ReportFailure(ctx, v, stale, procedure);
      return false;
    }
  }
  if (!port->write(text)) {
    if (wakeUpRefused) {
      *wakeUpRefused = true;
      return false;
    }
    LineLost(ctx, *port, name, "", procedure, "");
    s.CommError = true;
    return false;
  }
  // A command that gets no answer is not counted: what arrives after it
  // answers the commands before.
  if (counting == Counting::Answered) t.commands.push_back(name);
  std::string heard;
  if (writeFirst) {
    Judge(t, stale, t.left, false, v);
    if (v.failed()) {
      ReportFailure(ctx, v, stale, procedure);
      return false;
    }
  }
  switch (DrainUntilSent(ctx, v, heard)) {
    case Drained::Sent:
      return true;
    case Drained::Failed:
      ReportFailure(ctx, v, heard, procedure);
      return false;
    case Drained::TimedOut:
      if (wakeUpRefused) {
        *wakeUpRefused = true;
        return false;
      }
      ShowCommunicationsError(ctx, kTimeoutMessage, name, heard, Location(procedure, "Wait until sent"));
      s.CommError = true;
      return false;
    case Drained::Lost:
      if ((port = OpenPort(ctx)) != nullptr) LineLost(ctx, *port, name, heard, procedure, "");
      s.CommError = true;
      return false;
  }
  return false;
}

// SendStr and SendUnanswered: the wait comes after the command has left the
// port, so that it cannot hide which answers came before.
void Send(LinkContext& ctx, std::string_view text, Counting counting) {
  if (ctx.refuseSecondOperation()) return;
  Settings& s = ctx.settings;
  SerialTally& t = ctx.tally;
  t.sendFailed = true;
  if (!OpenPort(ctx)) {
    s.CommError = true;
  } else if (WriteCommand(ctx, text, "SendStr", counting)) {
    t.sendFailed = false;
  }
  Wait(ctx, s.SerialDelay);
}

}  // namespace

void OpenSerialPort(LinkContext& ctx) {
  Settings& s = ctx.settings;
  if (ctx.refuseSecondOperation()) {
    // The caller reads this flag to decide whether to go on.
    s.PortOpenFailed = true;
    return;
  }
  if (!OpenPort(ctx) && s.ComPort != 0) {
    if (!ctx.serial) ctx.serial = ctx.makePort();
    const std::string device = ctx.ports().device(s.ComPort);
    if (device.empty()) {
      ShowSerialPortOpenError(ctx, PortError{0, "", "there is no serial device for this port number"});
      s.PortOpenFailed = true;
      return;
    }
    if (!ctx.serial->open(device)) {
      ShowSerialPortOpenError(ctx, ctx.serial->error());
      s.PortOpenFailed = true;
      return;
    }
    // A new operation: what the controller said before is not an answer.
    ctx.tally = {};
    ctx.serial->discardInput();
  }
  if (SerialPort* port = OpenPort(ctx)) {
    ctx.tally.refused = ctx.tally.refusedSeen = 0;
    bool wakeUpRefused = false;
    if (!WriteCommand(ctx, "\r", "OpenSerialPort", Counting::Answered, &wakeUpRefused)) {
      if (wakeUpRefused) {
        // A port that cannot take the wake-up, or does not send it, is no
        // use.
        PortError error = port->error();
        if (error.reason.empty())
          error.reason = "what is written to it does not leave it (the adapter has stalled)";
        port->close();
        ShowSerialPortOpenError(ctx, error);
      }
      // Otherwise the line failed or the controller refused an earlier
      // command of this operation, and the box has said so.  Whatever
      // failed, the port is closed, so that the next operation opens and
      // wakes it afresh instead of finding a dead port "open".
      CloseSerialPort(ctx);
      s.PortOpenFailed = true;
      return;
    }
  }
  Wait(ctx, s.SerialDelay);
  s.PortOpenFailed = false;
}

void SendStr(LinkContext& ctx, std::string_view text) { Send(ctx, text, Counting::Answered); }

void SendUnanswered(LinkContext& ctx, std::string_view text, bool evenAfterARefusal) {
  Send(ctx, text, evenAfterARefusal ? Counting::AlwaysWrite : Counting::Unanswered);
}

void CheckInput(LinkContext& ctx, const std::string& sent) {
  if (ctx.refuseSecondOperation()) return;
  Settings& s = ctx.settings;
  SerialTally& t = ctx.tally;
  if (sent == kResetCommand) {
    s.CommError = false;
    return;
  }
  if (t.sendFailed) {
    // The command did not go out whole: SendStr has said why, or the port is
    // closed.
    s.CommError = true;
    return;
  }
  if (!t.commands.empty()) t.commands.back() = sent;
  std::string step = "Begin";
  s.SerialTimerTicks = 0;
  int errorCounter = 0;
  SecondTimer timer(ctx.clock, s.SerialTimerTicks);
  timer.enable();
  s.CommError = false;

  std::string lastResponse;
  Verdict v;
  for (;;) {
    step = "Get InputBuffer";
    SerialPort* port = OpenPort(ctx);
    if (!port) {
      s.CommError = true;
      break;
    }
    lastResponse = std::exchange(t.fresh, {});
    if (!port->read(lastResponse)) {
      if ((port = OpenPort(ctx)) != nullptr) LineLost(ctx, *port, sent, lastResponse, "CheckInput", step);
      s.CommError = true;
      break;
    }
    step = "Check for ACK";
    Judge(t, lastResponse, t.left, true, v);
    if (v.failed()) {
      ReportFailure(ctx, v, lastResponse, "CheckInput");
      break;
    }
    if (v.kind == Verdict::Taken) {
      s.CommError = false;
      break;
    }
    step = "Check UpdateCheckTimer";
    timer.poll();
    if (s.SerialTimerTicks > 2) {
      ++errorCounter;
      s.SerialTimerTicks = 0;
    }
    step = "Check ErrorCounter";
    if (errorCounter > 2) {
      ShowCommunicationsError(ctx, kTimeoutMessage, sent, lastResponse, Location("CheckInput", step));
      s.CommError = true;
      break;
    }
    ctx.PumpEvents();
    step = "End of loop";
    port = OpenPort(ctx);  // an event handler may have closed it
    if (port) port->waitForData(kPumpInterval);
  }
  timer.disable();
}

bool FinishSerialCommands(LinkContext& ctx) {
  if (ctx.refuseSecondOperation()) return false;
  if (!OpenPort(ctx)) return true;
  SerialTally& t = ctx.tally;
  // A resetting controller answers nothing, and what it says while it starts
  // again answers no command.
  if (!t.commands.empty() && t.commands.back() == kResetCommand) return true;
  Verdict v;
  std::string lastResponse = std::exchange(t.fresh, {});
  Judge(t, lastResponse, t.left, false, v);
  if (!v.failed()) HearOut(ctx, v, lastResponse);
  if (v.failed()) {
    ReportFailure(ctx, v, lastResponse, "CheckInput");
    return false;
  }
  if (const std::size_t owed = AnswersOwed(t); owed > 0) {
    // A command the controller never answered (one sent without a wait of
    // its own): silence is no answer.  The box names the first unanswered
    // one.
    std::size_t unanswered = RealCommands(t) - owed + 1;
    std::string named;
    for (const std::string& c : t.commands) {
      if (c.empty()) continue;
      named = c;
      if (--unanswered == 0) break;
    }
    ShowCommunicationsError(ctx, kTimeoutMessage, named, lastResponse, Location("CheckInput", "Check ErrorCounter"));
    ctx.settings.CommError = true;
    return false;
  }
  t.settled = t.commands.size();
  return true;
}

void CloseSerialPort(LinkContext& ctx) {
  if (ctx.serial) ctx.serial->close();
}

bool SerialPortOpen(const LinkContext& ctx) { return ctx.serial && ctx.serial->isOpen(); }

bool SerialWrite(LinkContext& ctx, std::string_view text) {
  SerialPort* port = OpenPort(ctx);
  return port && port->write(text);
}

bool SerialRead(LinkContext& ctx, std::string& out) {
  SerialPort* port = OpenPort(ctx);
  return port && port->read(out);
}

bool WaitForSerialData(LinkContext& ctx, std::chrono::milliseconds timeout) {
  SerialPort* port = OpenPort(ctx);
  return port && port->waitForData(timeout);
}

std::chrono::nanoseconds SerialUntilSent(LinkContext& ctx) {
  SerialPort* port = OpenPort(ctx);
  return port ? port->untilSent() : std::chrono::nanoseconds::zero();
}

RequestSent DiscardUntilSent(LinkContext& ctx, std::string& fresh) {
  const auto start = Steady::now();
  const auto giveUp = ctx.clock.now() + kAnswerTimeOut;
  SerialPort* port = OpenPort(ctx);
  if (!port) return RequestSent::LineFailed;
  const auto expected = port->untilSent();
  for (;;) {
    if (!(port = OpenPort(ctx))) return RequestSent::LineFailed;
    // Read first, then ask: bytes read while something was still to leave
    // arrived before the controller could have had all of it.
    std::string got;
    if (!port->read(got)) return RequestSent::LineFailed;
    const auto left = port->untilSent();
    if (left <= std::chrono::nanoseconds::zero()) {
      fresh += got;
      // The windows get their turn once per request, however fast the
      // answer: what arrives meanwhile waits in the port.
      ctx.PumpEvents();
      return OpenPort(ctx) ? RequestSent::Sent : RequestSent::LineFailed;
    }
    if (ctx.clock.now() >= giveUp) return RequestSent::Stalled;
    // The event pump runs only while a pump interval is left, so that the
    // last read before the port empties comes right before it does; a port
    // that has stalled lets the windows have their turn, and Cancel with it.
    if (left > kPumpInterval || Stalled(start, expected)) {
      ctx.PumpEvents();
      if (ctx.settings.DownloadCancel) return RequestSent::Canceled;
      if (!(port = OpenPort(ctx))) return RequestSent::LineFailed;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min<std::chrono::nanoseconds>(left, kPumpInterval));
    port->waitForData(wait);
  }
}

RequestSent SendRequest(LinkContext& ctx, std::string_view request, std::string& fresh) {
  SerialPort* port = OpenPort(ctx);
  if (!port) return RequestSent::LineFailed;
  port->discardInput();
  if (!port->write(request)) return RequestSent::LineFailed;
  return DiscardUntilSent(ctx, fresh);
}

void DropStaleTraffic(LinkContext& ctx) {
  if (SerialPort* port = OpenPort(ctx)) {
    port->discardOutput();
    port->discardInput();
  }
}

}  // namespace qvt
