// The option listings and the version as the controller sends them.
#include "sim/option_server.h"

#include <algorithm>
#include <memory>

namespace qvt::sim {
namespace {

// What the controller sends before it waits for the program's
// acknowledgement: one or more records (with the text around them, or the
// last with the end mark), in one or more writes that follow each other
// without waiting, each after its pause; then it waits for one
// acknowledgement (none when it never waits).
struct Write {
  std::string text;
  std::chrono::milliseconds pauseBefore{0};
  bool inside = false;  // the pause is one of OptionScript::pauseInside
};
struct Turn {
  std::vector<Write> writes;
  int acks = 1;
  int records = 0;
  int lastRecord = -1;  // the number of the last record it holds
};

// Each turn's last record, counted from 0.
void NumberRecords(std::vector<Turn>& turns) {
  int n = -1;
  for (Turn& t : turns) t.lastRecord = n += t.records;
}

// The next of a list used in turn ("" or 1 when it is empty).
template <class T>
T InTurn(const std::vector<T>& list, std::size_t& at, T none) {
  return list.empty() ? none : list[at++ % list.size()];
}

std::vector<Turn> Turns(const std::vector<std::string>& records, const std::string& endMark,
                        const OptionScript& script) {
  using P = OptionScript::Pieces;
  std::vector<Turn> out;
  const std::size_t n = records.size();
  const int silent = script.silentFrom;
  const bool endWithLast = script.pieces == P::LastWithEnd || script.pieces == P::NoWait;
  std::size_t afterAt = 0, beforeAt = 0, groupAt = 0;
  for (std::size_t i = 0; i < n;) {
    if (silent >= 0 && static_cast<int>(i) >= silent) {
      NumberRecords(out);
      return out;
    }
    std::size_t take = 1;
    if (script.pieces == P::JoinPairs) take = 2;
    if (script.pieces == P::Groups) take = static_cast<std::size_t>(std::max(1, InTurn(script.groups, groupAt, 1)));
    if (script.pieces == P::NoWait) take = n;
    take = std::min(take, n - i);
    if (silent >= 0) take = std::min(take, static_cast<std::size_t>(silent) - i);
    Turn turn;
    turn.acks = script.pieces == P::NoWait ? 0 : 1;
    turn.records = static_cast<int>(take);
    std::string text = InTurn(script.before, beforeAt, std::string());
    std::size_t pauseAt = 0;
    std::chrono::milliseconds pause{0};
    for (std::size_t k = 0; k < take; ++k) {
      const std::size_t r = i + k;
      if (const auto p = script.pauseInside.find(static_cast<int>(r)); p != script.pauseInside.end() && !pauseAt) {
        pauseAt = text.size() + records[r].size() / 2;
        pause = p->second;
      }
      const bool endsWrite = k + 1 == take;
      const bool bare = endsWrite && script.withoutCrLfEvery > 0 &&
                        (r + 1) % static_cast<std::size_t>(script.withoutCrLfEvery) == 0;
      if (script.glueEndMark && r + 1 == n) text += records[r] + endMark;
      else if (bare) text += records[r];
      else text += records[r] + "\r\n" + InTurn(script.after, afterAt, std::string());
    }
    if (endWithLast && i + take == n && !script.glueEndMark) text += endMark;
    if (pauseAt > 0) {
      turn.writes = {{text.substr(0, pauseAt)}, {text.substr(pauseAt), pause, true}};
    } else if (script.pieces == P::SplitRecords) {
      turn.writes = {{text.substr(0, text.size() / 2)}, {text.substr(text.size() / 2)}};
    } else {
      turn.writes = {{text}};
    }
    out.push_back(std::move(turn));
    i += take;
  }
  if (silent >= 0 && static_cast<int>(n) >= silent) return out;
  NumberRecords(out);
  const bool endSent = n > 0 && (script.glueEndMark || endWithLast);
  if (!endSent) out.push_back({{{endMark}}, script.pieces == P::NoWait ? 0 : 1});
  return out;
}

void Serve(Vx863Sim& sim, const std::string& request, std::vector<std::string> records, const std::string& endMark,
           const OptionScript& script) {
  auto turns = std::make_shared<const std::vector<Turn>>(
      Turns(records, script.endMark.empty() ? endMark : script.endMark, script));
  auto refusalsLeft = std::make_shared<int>(script.refusals + (script.timeoutReply ? 1 : 0));
  auto refuseAfter = std::make_shared<int>(script.refuseAfter);
  const bool silent = script.silentFrom == 0;
  for (const char* ack : {"r", "o", "OK"}) sim.onCommand(ack, [](Session&, const std::string&) {});
  sim.onCommand(request, [turns, refusalsLeft, refuseAfter, script, silent](Session& session, const std::string&) {
    if (silent) return;
    if (*refusalsLeft > 0) {
      const bool timeout = script.timeoutReply && *refusalsLeft == script.refusals + 1;
      --*refusalsLeft;
      session.send(timeout ? "Timeout\r\n" : "-\r\n");
      return;  // the program acknowledges and asks again
    }
    for (const Turn& turn : *turns) {
      for (const Write& w : turn.writes) {
        if (w.pauseBefore > std::chrono::milliseconds::zero()) {
          if (w.inside && script.pauseUntilAnswered) session.pauseUntilLine(w.pauseBefore, script.ackTimeout);
          else session.pause(w.pauseBefore);
        }
        session.send(w.text, script.bytesPerWrite);
      }
      for (int a = 0; a < turn.acks; ++a)
        if (!session.readLine(script.ackTimeout)) return;
      if (*refuseAfter >= 0 && turn.lastRecord >= *refuseAfter) {
        *refuseAfter = -1;
        session.send(script.refuseWithTimeout ? "Timeout\r\n" : "-\r\n");
        return;  // the program acknowledges and asks again
      }
    }
  });
}

}  // namespace

void IgnoreLockSequence(Vx863Sim& sim, const std::string& lockAndTerminator) {
  sim.onCommand(lockAndTerminator, [](Session&, const std::string&) {});
}

void ServeRtcListing(Vx863Sim& sim, std::vector<std::string> records, OptionScript script) {
  Serve(sim, "1SendRTCEram", std::move(records), "Complete\r\n", script);
}

void ServeApListing(Vx863Sim& sim, std::vector<std::string> records, OptionScript script) {
  Serve(sim, "1SendAPEram", std::move(records), "RIComplete\r\n", script);
}

void ServeVersion(Vx863Sim& sim, std::vector<std::string> pieces, std::chrono::milliseconds pause) {
  sim.onCommand("OK", [](Session&, const std::string&) {});
  sim.onCommand("1GetVersion", [pieces, pause](Session& session, const std::string&) {
    session.send(Reply::Split(pieces, pause));
  });
}

}  // namespace qvt::sim
