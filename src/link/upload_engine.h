// The upload: every setting of the model to the controller, completely or
// only what changed, over the serial link or as DTMF, in the order of the
// command table (upload_table.h).
//
// The walk opens the link (serial: OpenSerialPort unless the port is open;
// DTMF: keys the transmitter and waits TxDelay), sends each due item, clears
// its changed flag once the controller has taken it (over serial: answered
// "+"; over DTMF: once the sound output has played the item's last tone,
// which may be some hundreds of milliseconds after it was written), and
// closes the link again, whatever happened.  It stops at the first refused,
// unanswered or unplayable command, at a port that goes away, and at an
// interrupt; the flags of everything not sent or not heard stay raised.
// After a failure over serial the flags the walk cleared are raised again
// too, since no answer can then be tied to its command for certain.  A
// complete upload that stops raises the flag of the first item it did not
// confirm and of every item after it (the complete-only rows aside).  So the
// next changes-only upload sends everything that may be missing, some of it
// perhaps twice.
#pragma once

#include <functional>

#include "link/link_context.h"
#include "link/upload_table.h"

namespace qvt {

// What the upload window gives the walk.
struct UploadControl {
  // Called once per step; a walk makes UploadStepTotal(HasRTC) steps when it
  // reaches its end (items not due take their steps too).
  std::function<void()> onStep;

  // The Interrupt button sets this while a walk runs (instead of asking
  // there and then, with the carrier on the air).  At the next item boundary
  // the walk locks the controller and unkeys the transmitter (DTMF), then
  // calls askInterrupt: true stops the walk as UploadInterrupted does, false
  // goes on (re-keying first).  Without askInterrupt the request stops the
  // walk.  UploadInterrupted set directly is obeyed as well.
  bool interruptRequested = false;
  std::function<bool()> askInterrupt;

  // Set by a DTMF walk whose every item was heard but whose lock sequence
  // after them was not (the sound output stopped): the controller may still
  // be unlocked.  The walk's result is then 8.
  bool lockNotHeard = false;
};

// Runs one upload: complete (every item, the new terminator first, the new
// unlock and lock codes, the voice recorder tables) or changes only (items
// whose changed flag is raised).  Result 0 only when the walk reached its
// end (over DTMF, with every item heard), else 8.  A code the controller
// took (over DTMF: its command heard to the end) replaces the current one at
// once
// and both its DAT keys (section "Unlock") are written into DatFile; when
// that file cannot be written DataSaved is cleared, so the user is asked to
// save before the new code could be lost.  It goes back to pending only when
// a later refusal's box names its command (or names it among the commands
// that may have been refused, and the code is then in doubt).  While a code
// is in doubt a DTMF upload sends nothing.  CommError and UploadInterrupted
// are clear when it returns.
int fSendUpdate(LinkContext& ctx, bool complete, UploadControl* control = nullptr);

// Whether a changes-only upload has anything to look at: a changed flag of
// an item it walks is raised.  Changed flags live only while the program
// runs (a DAT file keeps none), so after a file is opened none is.
bool AnyChangeToUpload(Settings& s);

// Sends one command of the command table over serial (the port digit from
// ix.p) and waits for the controller's answer: CommError tells a refusal, a
// silence or a port that went away.  doubtNote: what the communications box
// adds should the answers not tell whether this command was the refused one.
void SendCommandSerial(LinkContext& ctx, const Command& command, const UploadIndex& ix,
                       const std::string& doubtNote = {});

// The same for the command that programs a code, by its table row: the
// terminator "A.1", a port's unlock code "Q.1" (for port) or the lock code
// "Q.2".  Should its refusal be in doubt, the box gives the code in force
// and the one sent.
void SendCodeCommandSerial(LinkContext& ctx, std::string_view rowId, int port, const std::string& code);

// A code by its table row (and port): the one in force, or the new one.
std::string& CodeRef(Settings& s, std::string_view rowId, int port, bool fresh);
// Its doubt flag: the controller may hold either the code in force or the
// new one (an upload over the cable could not tell whether it took it).  The
// code stays pending, so that a complete upload over the cable sends it
// again; no DTMF upload is sent meanwhile.
bool& CodeInDoubt(Settings& s, std::string_view rowId, int port);
bool AnyCodeInDoubt(const Settings& s);
// The paragraph about one code in doubt: both values, and how it is set
// right.
std::string CodeDoubtText(const std::string& name, const std::string& old, const std::string& fresh);
// One such paragraph for each code in doubt ("" when none is).
std::string CodesInDoubtText(Settings& s);

}  // namespace qvt
