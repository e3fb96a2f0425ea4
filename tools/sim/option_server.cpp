// The option listings and the version as the controller sends them.
#include "sim/option_server.h"

#include <memory>

namespace qvt::sim {
namespace {

// What the controller sends before it waits for the program's
// acknowledgements: a record (or two, or the last with the end mark), in one
// or more writes that follow each other without waiting for them, each after
// its pause; then it waits for an acknowledgement of each record.
struct Write {
  std::string text;
  std::chrono::milliseconds pauseBefore{0};
  bool inside = false;  // the pause is one of OptionScript::pauseInside
};
struct Turn {
  std::vector<Write> writes;
  int acks = 1;
  int lastRecord = -1;  // the number of the last record it holds
};

bool IsMessage(const std::string& record) { return record.rfind("T2", 0) == 0; }

// Each turn's last record, counted from 0.
void NumberRecords(std::vector<Turn>& turns) {
  int n = -1;
  for (Turn& t : turns) t.lastRecord = n += t.acks;
}

std::vector<Turn> Turns(const std::vector<std::string>& records, const std::string& endMark,
                        const OptionScript& script) {
  std::vector<Turn> out;
  const std::size_t n = records.size();
  const int silent = script.silentFrom;
  for (std::size_t i = 0; i < n; ++i) {
    if (silent >= 0 && static_cast<int>(i) >= silent) {
      NumberRecords(out);
      return out;
    }
    const bool bare = script.withoutCrLfEvery > 0 && (i + 1) % static_cast<std::size_t>(script.withoutCrLfEvery) == 0;
    const bool glued = script.glueEndMark && i + 1 == n;
    const std::string r = glued ? records[i] + endMark : records[i] + "\r\n";
    const std::string whole = glued ? r : bare ? records[i] : r;
    if (const auto pause = script.pauseInside.find(static_cast<int>(i)); pause != script.pauseInside.end()) {
      const std::size_t half = records[i].size() / 2;
      out.push_back({{{whole.substr(0, half)}, {whole.substr(half), pause->second, true}}});
      continue;
    }
    switch (script.pieces) {
      case OptionScript::Pieces::RecordPerWrite: out.push_back({{{whole}}}); break;
      case OptionScript::Pieces::SplitRecords:
        out.push_back({{{whole.substr(0, whole.size() / 2)}, {whole.substr(whole.size() / 2)}}});
        break;
      case OptionScript::Pieces::JoinPairs:
        if (i + 1 < n && !IsMessage(records[i]) && !(script.glueEndMark && i + 2 == n)) {
          out.push_back({{{r + records[i + 1] + (bare ? "" : "\r\n")}}, 2});
          ++i;
        } else {
          out.push_back({{{whole}}});
        }
        break;
      case OptionScript::Pieces::LastWithEnd: out.push_back({{{i + 1 == n && !glued ? r + endMark : whole}}}); break;
    }
  }
  if (silent >= 0 && static_cast<int>(n) >= silent) return out;
  NumberRecords(out);
  const bool endSent = n > 0 && (script.glueEndMark || script.pieces == OptionScript::Pieces::LastWithEnd);
  if (!endSent) out.push_back({{{endMark}}});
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
      if (turn.lastRecord >= 0 && turn.lastRecord == *refuseAfter) {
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
