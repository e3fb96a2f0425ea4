#include "editors/logic/macro_erase.h"

#include "editors/logic/macros_editor.h"

#include "link/audio_stream.h"
#include "link/dtmf_link.h"
#include "link/dtmf_senders.h"
#include "link/link_waits.h"
#include "link/serial_link.h"
#include "link/upload_table.h"
#include "model/system_error.h"

namespace qvt {

namespace {

constexpr const char* kCr = "\r";
constexpr long kSerialPauseMs = 50;
constexpr long kDtmfPauseMs = 500;

constexpr const char* kSerialDoneTitle = "Erase All Macros";
constexpr const char* kSerialDoneText = "The macros were erased in the controller";

constexpr const char* kTransmitQuestion =
    "QVT Prepared to send commands to controller to erase all macros\r\n"
    "Is your computer connected to the radio and is the radio tuned to the proper frequency for repeater "
    "control?\r\n\r\n"
    "YES to proceed and send the erase command, NO to cancel without sending the erase command";
constexpr const char* kTransmitTitle = "ERASE ALL MACROS";

constexpr const char* kEraseQuestion =
    "This will IMMEDIATELY erase all macros and all port restrictions IN THE CONTROLLER\r\n\r\n"
    "Are you sure you want to proceed?\r\nYES to erase ALL, NO to return to editing";
constexpr const char* kEraseQuestionTitle = "ERASING ALL MACROS and PORT RESTRICTIONS";
constexpr const char* kErasedText =
    "All Macros have been erased, both in QVT and in the VX863. You should save your dat file now to reflect "
    "these changes";
constexpr const char* kErasedTitle = "MACROS ERASED";

constexpr const char* kFailureTitle = "MACRO ERASE FAILURE";
constexpr const char* kNotErasedText =
    "The program could not communicate with the controller and did not erase the macro data in the controller";
constexpr const char* kDeclinedText =
    "The erase commands were not sent: nothing was erased, in QVT or in the VX863";
constexpr const char* kUnfinishedText =
    "The erase did not finish: the VX863 may have erased some of its macros, port restrictions or receiver "
    "macros.\r\n\r\nThe macros in QVT were not changed; a complete upload sends them to the VX863 again";

// Opens the serial port unless it is open; false when it cannot be used.
bool EnsureSerialPort(LinkContext& ctx) {
  if (SerialPortOpen(ctx)) return true;
  OpenSerialPort(ctx);
  return !ctx.settings.PortOpenFailed && SerialPortOpen(ctx);
}

}  // namespace

std::vector<EraseCommand> SerialEraseCommands(const Settings& s) {
  std::vector<EraseCommand> out;
  const auto add = [&out](const std::string& command) { out.push_back({command + kCr, command}); };
  // The short macros' erase ends in "#" whatever the terminator is.
  add("1*400499" + s.Terminator);
  add("1*400699#");
  // Each port's receiver macros, as the upload sends them.
  const UploadRow& receivers = *FindUploadRow("SendRcvMacroDtmf");
  for (int p = 1; p <= kPorts; ++p) {
    UploadIndex ix;
    ix.p = p;
    for (const Command& command : CommandsFor(s, receivers, ix)) add(SerialCommandText(s, command, ix));
  }
  return out;
}

EraseResult EraseMacros_Serial(LinkContext& ctx) {
  Settings& s = ctx.settings;
  const std::vector<EraseCommand> commands = SerialEraseCommands(s);
  std::size_t acknowledged = 0;
  bool erased = false;
  try {
    Wait(ctx, kSerialPauseMs);
    if (EnsureSerialPort(ctx)) {
      for (std::size_t k = 0; k < commands.size(); ++k) {
        if (k == 1 || k == 2) {
          Wait(ctx, kSerialPauseMs);
          if (!EnsureSerialPort(ctx)) break;
        }
        s.LastCommand = commands[k].shown;
        SendStr(ctx, commands[k].written);
        CheckInput(ctx, commands[k].shown);
        if (s.CommError) break;
        ++acknowledged;
      }
      // The controller is heard out before the erase is called done: a late
      // refusal, or an answer too many, is an erase that did not finish.
      erased = acknowledged == commands.size() && FinishSerialCommands(ctx);
    }
    if (erased) ctx.dialogs.MsgBox(kSerialDoneText, style::kInformation, kSerialDoneTitle);
  } catch (...) {
    ShowSystemError(ctx.dialogs, CurrentRuntimeError(), "Macros", "EraseMacros_Serial", "",
                    "An error occurred during serial communications with the controller");
  }
  CloseSerialPort(ctx);
  s.CommError = false;
  if (erased) return EraseResult::Erased;
  return acknowledged == 0 ? EraseResult::NotErased : EraseResult::Unfinished;
}

EraseResult EraseMacros_Dtmf(LinkContext& ctx) {
  Settings& s = ctx.settings;
  if (ctx.dialogs.MsgBox(kTransmitQuestion, style::kYesNo + style::kQuestion, kTransmitTitle) != DialogAnswer::Yes)
    return EraseResult::Declined;
  s.CommError = false;
  KeyTransmitter(ctx, true);
  if (s.PortOpenFailed) return EraseResult::NotErased;
  try {
    LinkPause(ctx, s.TxDelay);
    SendUnlockDtmf(ctx, "1");
    SendEraseMacros4004Dtmf(ctx);
    LinkPause(ctx, kDtmfPauseMs);
    SendEraseMacros4006Dtmf(ctx);
    SendLockSequence(ctx);
    LinkPause(ctx, kDtmfPauseMs);
    for (int p = 1; p <= kPorts; ++p) {
      SendUnlockDtmf(ctx, std::to_string(p));
      SendRcvMacroDtmf(ctx, p);
      SendLockSequence(ctx);
    }
  } catch (...) {
    s.CommError = true;
    KeyTransmitter(ctx, false);
    ShowSystemError(ctx.dialogs, CurrentRuntimeError(), "Macros", "EraseMacros_Dtmf", "",
                    "An error occurred while sending the erase commands");
    s.CommError = false;
    return EraseResult::Unfinished;
  }
  KeyTransmitter(ctx, false);
  // Sound that failed part way raised CommError (and was reported): the
  // controller did not hear everything.
  const bool failed = s.CommError;
  s.CommError = false;
  return failed ? EraseResult::Unfinished : EraseResult::Erased;
}

int EraseMacrosInController(LinkContext& ctx) {
  const LinkOperation operation(ctx);
  if (operation.refused()) return 8;
  Settings& s = ctx.settings;

  // The commands send macro 90 as every receiver macro; they read it from
  // the model, which gets its own values back whatever happens (the caller
  // resets the model only after a successful erase).
  const Array1<std::string> active = s.RcvMacroActive;
  const Array1<std::string> inactive = s.RcvMacroInactive;
  s.RcvMacroActive.fill(kErasedRcvMacro);
  s.RcvMacroInactive.fill(kErasedRcvMacro);
  EraseResult result = EraseResult::NotErased;
  try {
    result = s.ComPort != 0 ? EraseMacros_Serial(ctx) : EraseMacros_Dtmf(ctx);
  } catch (...) {
    ShowSystemError(ctx.dialogs, CurrentRuntimeError(), "Macros", "Erase_Click", "", "");
    result = EraseResult::Unfinished;
  }
  s.RcvMacroActive = active;
  s.RcvMacroInactive = inactive;

  switch (result) {
    case EraseResult::Erased:
      return 0;
    case EraseResult::Declined:
      ctx.dialogs.MsgBox(kDeclinedText, style::kExclamation, kFailureTitle);
      break;
    case EraseResult::NotErased:
      ctx.dialogs.MsgBox(kNotErasedText, style::kCritical, kFailureTitle);
      break;
    case EraseResult::Unfinished:
      ctx.dialogs.MsgBox(kUnfinishedText, style::kCritical, kFailureTitle);
      break;
  }
  return 8;
}

// ---------------------------------------------------------------------------
// The Macros window's button
// ---------------------------------------------------------------------------

int MacrosEditor::Erase_Click(LinkContext& link) {
  if (dialogs().MsgBox(kEraseQuestion, style::kYesNo + style::kCritical, kEraseQuestionTitle) != DialogAnswer::Yes)
    return 8;
  if (EraseMacrosInController(link) != 0) return 8;

  // Only now that the controller has erased them: the same here.  Edits not
  // yet applied are thrown away with the rest of the working copy.
  resetErasedValues();
  selectedMacro_ = 1;
  selectedRcvPort_ = 1;
  const int box = currentMacroBox_;
  const bool isShort = currentMacroIsShort_;
  load();
  currentMacroBox_ = box;
  currentMacroIsShort_ = isShort;
  dialogs().MsgBox(kErasedText, style::kCritical, kErasedTitle);
  return 0;
}

}  // namespace qvt
