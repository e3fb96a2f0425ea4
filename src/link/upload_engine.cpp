// The upload walk over the command table.
#include "link/upload_engine.h"

#include <optional>
#include <string>
#include <vector>

#include "link/audio_stream.h"
#include "link/dtmf_link.h"
#include "link/dtmf_senders.h"
#include "link/link_waits.h"
#include "link/serial_link.h"
#include "link/upload_table.h"
#include "model/system_error.h"
#include "platform/ini_file.h"
#include "platform/user_dialogs.h"
#include "tables/text_rules.h"

namespace qvt {
namespace {

// What a code row programs, as its boxes name it.
std::string CodeName(std::string_view rowId, int port) {
  if (rowId == "Q.1") return "port " + std::to_string(port) + "'s unlock code";
  return rowId == "Q.2" ? "lock code" : "terminator";
}

// A changed flag of the row's item is raised.
bool FlagRaised(Settings& s, const UploadRow& row, const UploadIndex& ix) {
  for (const FlagRef& f : row.flags) {
    if (const bool* flag = FlagAt(s, f, ix); flag && *flag) return true;
  }
  return false;
}

class Walk {
 public:
  Walk(LinkContext& ctx, bool complete, UploadControl* control)
      : ctx_(ctx), s_(ctx.settings), complete_(complete), dtmf_(ctx.settings.ComPort == 0), control_(control) {}

  bool open() {
    s_.PortOpenFailed = false;
    s_.CommError = false;
    if (dtmf_ && AnyCodeInDoubt(s_)) {
      // The controller may not take what is played under a code it may not
      // hold; nothing goes on the air.
      ctx_.dialogs.MsgBox(
          "Nothing was sent: a DTMF upload unlocks the VX863 and ends every command with its codes, and the "
          "controller may hold either of two codes, so it might not take the upload.\r\n\r\n" +
              CodesInDoubtText(s_) +
              "\r\n\r\nIf you know which code the controller holds, record it: Special Codes --> Change Unlock, "
              "Lock, Terminator Codes, type it as the New code, then Record changes already made.",
          style::kExclamation, "Codes In Doubt");
      return false;
    }
    if (dtmf_) {
      KeyTransmitter(ctx_, true);
      if (!s_.PortOpenFailed) LinkPause(ctx_, s_.TxDelay);
    } else if (!SerialPortOpen(ctx_)) {
      OpenSerialPort(ctx_);
    }
    ctx_.tally.refused = ctx_.tally.refusedSeen = 0;
    opened_ = !s_.PortOpenFailed;
    return opened_;
  }

  // True when the walk reached its end (and, over serial, every answer the
  // controller gave was counted and none was a refusal).
  bool run() {
    for (const UploadGroup& g : UploadGroups()) {
      if (!runGroup(g)) return false;
    }
    closeBlock();
    if (!dtmf_) {
      heardOut_ = true;
      if (!FinishSerialCommands(ctx_)) {
        // Every command was answered "+" but the answers were out of step
        // or one was a late refusal: which command failed, none can tell.
        stopAt_ = 0;
        return false;
      }
    }
    reachedEnd_ = true;
    return true;
  }

  void close() {
    if (dtmf_) {
      if (ctx_.transmitting) {
        lockDtmf();
        KeyTransmitter(ctx_, false);
      }
      blockOpen_ = false;
      noteLocked();
      // What was heard to its end counts; the rest keeps its flags.
      settleHeard();
      if (!pending_.empty()) {
        stopAt_ = std::min(stopAt_, pending_.front().item);
        pending_.clear();
        if (reachedEnd_) result_ = false;
      } else if (reachedEnd_ && unlocked_) {
        // Every item was heard, but no lock sequence after them: the
        // controller may still be unlocked.
        result_ = false;
        if (control_) control_->lockNotHeard = true;
      }
    } else {
      // A walk stopped early (an interrupt) still hears what the controller
      // said to the commands already sent: a late refusal counts.
      if (!heardOut_ && !s_.CommError && !s_.PortOpenFailed) FinishSerialCommands(ctx_);
      if (s_.CommError) keepDoubtful();
      CloseSerialPort(ctx_);
    }
    // A complete upload that did not get to its end leaves the controller
    // partly programmed: whatever it did not confirm is raised, so that the
    // next changes-only upload sends it.
    if (complete_ && opened_ && !succeeded()) raiseFrom(stopAt_);
    s_.CommError = false;
    s_.UploadInterrupted = false;
  }

  // False when the walk reached its end but not all of it was heard (or its
  // closing lock sequence was not).
  bool succeeded() const { return reachedEnd_ && result_; }

 private:
  bool runGroup(const UploadGroup& g) {
    const bool rtc = s_.HasRTC;
    for (int pass = 1; pass <= g.passes(rtc); ++pass) {
      const UploadIndex ix = PassIndex(g, pass);
      for (const UploadRow& row : g.rows) {
        if (!runRow(g, row, ix)) return false;
      }
      const bool portDone = g.loop == GroupLoop::Ports || (g.loop == GroupLoop::PortTones && ix.t == kCourtesyTones);
      if ((g.lock == LockAt::EachPort && portDone) || g.lock == LockAt::EachItem) closeBlock();
    }
    if (g.lock == LockAt::Group) closeBlock();
    return true;
  }

  bool runRow(const UploadGroup& g, const UploadRow& row, UploadIndex ix) {
    const int n = row.items(s_.HasRTC);
    bool wasDue = false;
    const long first = item_ + 1;
    for (int k = 1; k <= n; ++k) {
      MoveToItem(row, k, ix);
      ++item_;
      stopAt_ = item_;
      const Outcome o = runItem(g, row, ix);
      if (o == Outcome::Stop) return false;
      if (o != Outcome::NotDue) wasDue = true;
      settleHeard();
      // An interrupted walk counts its current item as sent.
      stopAt_ = item_ + 1;
      if (!afterItem()) return false;
      if (!row.stepPerRange) step();
    }
    if (row.stepPerRange) step();
    // One flag for the whole range: cleared once the range is done (its
    // empty items have nothing to send).
    if (row.clear == ClearFlag::AfterLoop && wasDue) taken(row, ix, first);
    return true;
  }

  enum class Outcome { NotDue, Sent, Skipped, Stop };

  Outcome runItem(const UploadGroup& g, const UploadRow& row, const UploadIndex& ix) {
    if (!due(g, row, ix)) return Outcome::NotDue;
    if (row.special == Special::ProgramCode) return programCode(row, ix);
    if (row.special == Special::EmptyIfNoneStored) {
      std::string& message = s_.MessageMacro[ix.i];
      if (message == "NONE STORED") message.clear();
    }
    std::span<const Command> commands = CommandsFor(s_, row, ix);
    if (commands.empty()) return Outcome::Skipped;
    if (dtmf_ && g.lock == LockAt::NoDtmf) return Outcome::Sent;  // nothing to play; the steps still count
    if (dtmf_) {
      openBlock(ix.p);
      for (const Command& c : commands) {
        PlayCommandDtmf(ctx_, c, ix);
        if (s_.CommError) break;
      }
    } else {
      for (const Command& c : commands) {
        sendSerial(c, ix);
        if (s_.CommError) break;
      }
    }
    if (s_.CommError) return Outcome::Stop;
    const SoundMark end = dtmf_ ? StreamMark(ctx_) : SoundMark{};
    if (row.pauseMs > 0 && !(dtmf_ && row.pauseSerialOnly)) pause(row.pauseMs);
    if (row.clear == ClearFlag::AfterItem) taken(row, ix, item_, end);
    return Outcome::Sent;
  }

  // The item (or range, from item `first` on) went out: over serial the
  // controller has answered "+", and its flags are cleared now; over DTMF
  // they are cleared once the sound output has played its last tone (at
  // `end`, or at the end of what was written so far).
  void taken(const UploadRow& row, const UploadIndex& ix, long first, std::optional<SoundMark> end = {}) {
    if (dtmf_) {
      pending_.push_back({end ? *end : StreamMark(ctx_), &row, ix, first});
      return;
    }
    clearFlags(row, ix);
    noteTaken(row, ix);
  }

  // Clears the flags of the items whose tones have been heard, in order.
  void settleHeard() {
    std::size_t done = 0;
    while (done < pending_.size() && Heard(ctx_, pending_[done].end)) {
      clearFlags(*pending_[done].row, pending_[done].ix);
      ++done;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
  }

  // Raises the flag of every item from the `from`th on (in the walk's
  // order) that a changes-only upload sends.
  void raiseFrom(long from) {
    long item = 0;
    for (const UploadGroup& g : UploadGroups()) {
      for (int pass = 1; pass <= g.passes(s_.HasRTC); ++pass) {
        const UploadIndex at = PassIndex(g, pass);
        for (const UploadRow& row : g.rows) {
          UploadIndex ix = at;
          const int n = row.items(s_.HasRTC);
          bool raise = false;
          for (int k = 1; k <= n; ++k) {
            MoveToItem(row, k, ix);
            ++item;
            if (item < from || g.completeOnly) continue;
            if (row.clear == ClearFlag::AfterLoop) {
              raise = true;
            } else {
              raiseFlags(row, ix);
            }
          }
          if (raise) raiseFlags(row, ix);
        }
      }
    }
  }

  void raiseFlags(const UploadRow& row, const UploadIndex& ix) {
    for (const FlagRef& f : row.flags) {
      if (bool* flag = FlagAt(s_, f, ix)) *flag = true;
    }
  }

  bool due(const UploadGroup& g, const UploadRow& row, const UploadIndex& ix) {
    return complete_ || (!g.completeOnly && FlagRaised(s_, row, ix));
  }

  void clearFlags(const UploadRow& row, const UploadIndex& ix) {
    for (const FlagRef& f : row.flags) {
      if (bool* flag = FlagAt(s_, f, ix)) *flag = false;
    }
  }

  // A code row: its own unlock block in DTMF mode; once taken, the new code
  // (or the one in force again, when no new one is set) becomes the current
  // one and both DAT keys are written at once.
  Outcome programCode(const UploadRow& row, UploadIndex ix) {
    const CodeSpec& code = row.code;
    const int element = code.perPort ? ix.p : 1;
    std::string& newCode = s_.value(code.newCode, element);
    std::string& current = s_.value(code.current, element);
    const bool hasNew = !TrimBlanks(newCode).empty();
    // Only a code that changes can be in doubt.
    const bool changes = hasNew && TrimBlanks(newCode) != TrimBlanks(current);
    ix.code = hasNew ? newCode : current;
    const Command& command = row.sends()[0];
    bool& inDoubt = CodeInDoubt(s_, row.id, ix.p);
    if (dtmf_) {
      closeBlock();
      unlockDtmf(ix.p);
      PlayCommandDtmf(ctx_, command, ix);
      if (s_.CommError) return Outcome::Stop;
      const SoundMark end = StreamMark(ctx_);
      // Still under the old codes; the next rows are built with the new one,
      // which the controller has once it heard the command to its end.
      lockDtmf();
      if (!WaitUntilHeard(ctx_, end)) return Outcome::Stop;
    } else {
      SendCommandSerial(ctx_, command, ix, changes ? CodeDoubtText(CodeName(row.id, ix.p), current, newCode) : "");
      if (s_.CommError) {
        // Refused, or perhaps taken: the box could not tell it from a
        // command before it.  The code stays pending either way.
        if (changes && ctx_.tally.inRefusalDoubt(ctx_.tally.commands.size())) inDoubt = true;
        return Outcome::Stop;
      }
    }
    clearFlags(row, ix);
    inDoubt = false;
    const std::string suffix = code.perPort ? "(" + std::to_string(ix.p) + ")" : "";
    const std::string currentKey = std::string(code.currentKey) + suffix;
    const std::string newKey = std::string(code.newKey) + suffix;
    // Should a later refusal be this code's, or perhaps be (the box names
    // it among those in doubt), the code goes back to pending: a complete
    // upload sends it again.
    noteTaken(row, ix, [this, &current, &newCode, &inDoubt, changes, currentKey, newKey, was = current,
                        wasNew = newCode](bool doubt) {
      current = was;
      newCode = wasNew;
      inDoubt = doubt && changes;
      writeCodeKeys(currentKey, current, newKey, newCode);
    });
    if (hasNew) {
      current = newCode;
      newCode.clear();
    }
    writeCodeKeys(currentKey, current, newKey, newCode);
    // The sound failed after the command was heard (in its lock sequence):
    // the code counts, the walk stops.
    if (s_.CommError) {
      stopAt_ = item_ + 1;
      return Outcome::Stop;
    }
    return Outcome::Sent;
  }

  void writeCodeKeys(const std::string& currentKey, const std::string& current, const std::string& newKey,
                     const std::string& newCode) {
    bool written = false;
    if (!s_.DatFile.empty()) {
      IniFile dat(s_.DatFile);
      written = dat.error().empty() && WriteSetting(dat, "Unlock", currentKey, current) &&
                WriteSetting(dat, "Unlock", newKey, newCode) && dat.save();
    }
    if (!written) s_.DataSaved = false;
  }

  void sendSerial(const Command& command, const UploadIndex& ix) { SendCommandSerial(ctx_, command, ix); }

  // An item whose flags were cleared because a "+" was taken for its last
  // command so far.
  struct Taken {
    std::size_t lastCommand;
    const UploadRow* row;
    UploadIndex ix;
    std::function<void(bool inDoubt)> undo;
  };

  void noteTaken(const UploadRow& row, const UploadIndex& ix, std::function<void(bool)> undo = {}) {
    if (!dtmf_) taken_.push_back({ctx_.tally.commands.size(), &row, ix, std::move(undo)});
  }

  // After any failure (a refusal, a silence, answers out of step, a lost
  // line) every item the walk cleared is raised again, so that the next
  // changes-only upload sends it: twice, perhaps, but never skipped.  The
  // counts cannot pin which commands the controller took: one that answers a
  // command three times, the next two not at all and refuses the fourth
  // sends the very answers of one that takes three commands and refuses the
  // fourth.  A code that was answered "+" stays current, in the model and in
  // the DAT file, unless the box named its command as the refused one, or
  // among those that may have been refused: then it goes back to pending,
  // and, in doubt, is noted as such.
  void keepDoubtful() {
    const SerialTally& t = ctx_.tally;
    for (auto it = taken_.rbegin(); it != taken_.rend(); ++it) {
      for (const FlagRef& f : it->row->flags) {
        if (bool* flag = FlagAt(s_, f, it->ix)) *flag = true;
      }
      if (!it->undo) continue;
      if (it->lastCommand == t.refused || t.inRefusalDoubt(it->lastCommand))
        it->undo(t.inRefusalDoubt(it->lastCommand));
    }
    taken_.clear();
  }

  void pause(long ms) {
    if (dtmf_) {
      LinkPause(ctx_, ms);
    } else {
      Wait(ctx_, ms);
    }
  }

  void openBlock(int port) {
    if (blockOpen_ && blockPort_ != port) closeBlock();
    if (blockOpen_) return;
    unlockDtmf(port);
    blockOpen_ = true;
    blockPort_ = port;
  }

  void closeBlock() {
    if (!blockOpen_) return;
    lockDtmf();
    blockOpen_ = false;
  }

  // Over DTMF the controller is unlocked from an unlock sequence until a
  // lock sequence after it has been heard to its end.
  void unlockDtmf(int port) {
    SendUnlockDtmf(ctx_, std::to_string(port));
    unlocked_ = true;
    lockEnd_.reset();
  }

  void lockDtmf() {
    SendLockSequence(ctx_);
    if (unlocked_ && !lockEnd_) lockEnd_ = StreamMark(ctx_);
  }

  // After unkeying: whether the lock sequence was heard.
  void noteLocked() {
    if (unlocked_ && lockEnd_ && Heard(ctx_, *lockEnd_)) unlocked_ = false;
  }

  // Between items: the user's interrupt.  False stops the walk.
  bool afterItem() {
    if (control_ && control_->interruptRequested) {
      control_->interruptRequested = false;
      if (!control_->askInterrupt) {
        s_.UploadInterrupted = true;
      } else {
        // No box waits with the carrier on the air.
        const bool wasKeyed = dtmf_ && ctx_.transmitting;
        if (wasKeyed) {
          closeBlock();
          KeyTransmitter(ctx_, false);
          noteLocked();
          settleHeard();
          if (!pending_.empty()) return false;  // the sound failed: not all was heard
        }
        if (control_->askInterrupt()) {
          s_.UploadInterrupted = true;
        } else if (wasKeyed) {
          KeyTransmitter(ctx_, true);
          if (s_.PortOpenFailed) return false;
          LinkPause(ctx_, s_.TxDelay);
        }
      }
    }
    return !s_.UploadInterrupted;
  }

  void step() {
    if (control_ && control_->onStep) control_->onStep();
  }

  LinkContext& ctx_;
  Settings& s_;
  bool complete_;
  bool dtmf_;
  UploadControl* control_;
  bool blockOpen_ = false;
  int blockPort_ = 0;
  bool heardOut_ = false;
  std::vector<Taken> taken_;

  // Over DTMF: items played whose flags wait for their tones to be heard.
  struct Pending {
    SoundMark end;
    const UploadRow* row;
    UploadIndex ix;
    long item;  // its (first) item in the walk's order
  };
  std::vector<Pending> pending_;
  bool unlocked_ = false;             // an unlock sequence was played ...
  std::optional<SoundMark> lockEnd_;  // ... and the end of the lock sequence after it
  long item_ = 0;       // items of the walk so far, due or not
  long stopAt_ = 1;     // the first item the walk has not confirmed
  bool opened_ = false;
  bool reachedEnd_ = false;
  bool result_ = true;  // false when the end was reached but not all heard
};

}  // namespace

bool AnyChangeToUpload(Settings& s) {
  for (const UploadGroup& g : UploadGroups()) {
    if (g.completeOnly) continue;
    for (int pass = 1; pass <= g.passes(s.HasRTC); ++pass) {
      const UploadIndex at = PassIndex(g, pass);
      for (const UploadRow& row : g.rows) {
        UploadIndex ix = at;
        for (int k = 1; k <= row.items(s.HasRTC); ++k) {
          MoveToItem(row, k, ix);
          if (FlagRaised(s, row, ix)) return true;
        }
      }
    }
  }
  return false;
}

void SendCommandSerial(LinkContext& ctx, const Command& command, const UploadIndex& ix,
                       const std::string& doubtNote) {
  Settings& s = ctx.settings;
  const std::string text = SerialCommandText(s, command, ix);
  SendStr(ctx, text + "\r");
  if (s.CommError) return;  // the port is gone
  if (!doubtNote.empty()) ctx.tally.doubtNotes[ctx.tally.commands.size()] = doubtNote;
  s.LastCommand = AckText(command, text);
  CheckInput(ctx, s.LastCommand);
}

void SendCodeCommandSerial(LinkContext& ctx, std::string_view rowId, int port, const std::string& code) {
  UploadIndex ix;
  ix.p = port;
  ix.code = code;
  const std::string& current = CodeRef(ctx.settings, rowId, port, false);
  const std::string note =
      TrimBlanks(code) == TrimBlanks(current) ? "" : CodeDoubtText(CodeName(rowId, port), current, code);
  SendCommandSerial(ctx, FindUploadRow(rowId)->sends()[0], ix, note);
}

std::string CodeDoubtText(const std::string& name, const std::string& old, const std::string& fresh) {
  return "The VX863 may hold either the old or the new " + name + ": the old is \"" + old + "\", the new is \"" +
         fresh + "\". A complete upload over the serial cable sends the new one again.";
}

bool& CodeInDoubt(Settings& s, std::string_view rowId, int port) {
  if (rowId == "Q.1") return s.PortUnlockInDoubt[port];
  return rowId == "Q.2" ? s.LockInDoubt : s.TerminatorInDoubt;
}

std::string& CodeRef(Settings& s, std::string_view rowId, int port, bool fresh) {
  const CodeSpec& code = FindUploadRow(rowId)->code;
  return s.value(fresh ? code.newCode : code.current, code.perPort ? port : 1);
}

bool AnyCodeInDoubt(const Settings& s) {
  for (int p = 1; p <= kPorts; ++p)
    if (s.PortUnlockInDoubt[p]) return true;
  return s.LockInDoubt || s.TerminatorInDoubt;
}

std::string CodesInDoubtText(Settings& s) {
  std::string text;
  const auto add = [&](std::string_view rowId, int port) {
    if (!CodeInDoubt(s, rowId, port)) return;
    if (!text.empty()) text += "\r\n\r\n";
    text += CodeDoubtText(CodeName(rowId, port), CodeRef(s, rowId, port, false), CodeRef(s, rowId, port, true));
  };
  add("A.1", 1);
  for (int p = 1; p <= kPorts; ++p) add("Q.1", p);
  add("Q.2", 1);
  return text;
}

int fSendUpdate(LinkContext& ctx, bool complete, UploadControl* control) {
  LinkOperation operation(ctx);
  if (operation.refused()) return 8;
  Walk walk(ctx, complete, control);
  int result = 8;
  try {
    if (walk.open()) walk.run();
  } catch (...) {
    const RuntimeError error = CurrentRuntimeError();
    // The link is closed (and the carrier off the air) before the box waits.
    walk.close();
    ShowSystemError(ctx.dialogs, error, "Update", "fSendUpdate", "", "");
    return 8;
  }
  walk.close();
  if (walk.succeeded()) result = 0;
  return result;
}

}  // namespace qvt
