/*
 * Declares the Timers editor's fields on the shared editor core. The constructor first lists every
 * family the editor writes, in Apply's order, and then builds each control with its per-port or
 * per-item count, its range and any hooks. Two kinds of hook tie controls together through the
 * working copy. afterChange callbacks enable or disable a dependent control: the inactivity macro
 * follows its timer, and the tail counter and announce timer follow the tail message. The
 * speech-time check reads the same port's pending ID timer. The tab handler only moves the current
 * port, and the inactivity reset goes through the same path as typed text.
 */
#include "editors/port/timers_editor.h"

#include "editors/field_text.h"
#include "tables/text_rules.h"
#include "tables/choice_tables.h"
#include "tables/field_validators.h"

namespace qvt {

namespace {
// Message slot k (1-9) of the port tabs: slots 1-3 of port 1, 2 and 3.
ElementRef MessageSlot(int k) {
  static constexpr FamilyId kPortSlots[] = {FamilyId::P1MessageNum, FamilyId::P2MessageNum, FamilyId::P3MessageNum};
  // k must be 1-9. For k = 5, (5-1)/3 = 1 picks P2MessageNum and (5-1)%3+1 = 2 picks its second
  // slot, so slot 5 is port 2's slot 2. For k = 9 the result is port 3's slot 3.
  return {kPortSlots[(k - 1) / 3], (k - 1) % 3 + 1, 1};
}
}  // namespace

TimersEditor::TimersEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"Timers", "This will cancel all Timer changes made since your last Timer 'Apply' or Timer 'Cancel'",
                  "TIMER CANCEL CHANGES", &Settings::TimersEditState, &Settings::TimersSectionChanged}) {
  using F = FamilyId;
  // Apply's order.  Each value raises the model's own changed flag: a message
  // slot its port's MessageNumChanged, a general timer and its macro the one
  // GeneralTimerChanged.
  for (F f : {F::HangTime, F::TimeOut, F::TOTReset, F::IIDTime, F::PIDTime, F::InActiveTime, F::InActivityMacro,
              F::DTMFTime, F::CTCSSTime, F::KerchunkTime, F::IDSpeakTime, F::AnnounceTime, F::TailCounter,
              F::TailMessageNum, F::P1MessageNum, F::P2MessageNum, F::P3MessageNum, F::AuxTime, F::GeneralTimer,
              F::GeneralTimerMacro, F::FanTime, F::FanSelect, F::XmtDelay, F::TimeoutLink})
    edits(f);

  // The port tabs, in the order the window shows them.
  HangTimer = textBox(kHangTimer, "HangTimer", F::HangTime)
                  .perPort()
                  .range(0, 255, "Invalid Hang Timer, must be whole number between {low} and {high}",
                         "Port {n}: Hang Timer");
  TimeOutTimer = textBox(kTimeOutTimer, "TimeOutTimer", F::TimeOut)
                     .perPort()
                     .range(0, 32767, "Invalid Timeout Timer, must be between {low} and {high}", "Port {n}: Timeout Timer");
  IIDTimer = textBox(kIIDTimer, "IIDTimer", F::IIDTime)
                 .perPort()
                 .range(0, 255, "Invalid IID Timer, must be between {low} and {high}", "Port {n}: Initial ID Timer");
  PIDTimer = textBox(kPIDTimer, "PIDTimer", F::PIDTime)
                 .perPort()
                 .range(0, 255, "Invalid PID Timer, must be between {low} and {high}", "Port {n}: Pending ID Timer");
  InactiveTimer =
      textBox(kInactiveTimer, "InactiveTimer", F::InActiveTime)
          .perPort()
          .range(0, 255, "Invalid Inactivity Timer, must be between {low} and {high}", "Port {n}: Inactivity Timer")
          // The macro means nothing while the timer is off (exactly "0"; "00" counts as on).
          .afterChange([this](int p) { setEnabled(InActivityMacroSet, p, working({FamilyId::InActiveTime, p}) != "0"); });
  // Per-port macro number whose enabled state is set by InactiveTimer's afterChange hook, never by
  // its own value.
  InActivityMacroSet = macroNumber("InActivityMacroSet", F::InActivityMacro).perPort();
  DTMFTimer = textBox(kDTMFTimer, "DTMFTimer", F::DTMFTime)
                  .perPort()
                  .range(0, 99, "Invalid DTMF Timer, must be between {low} and {high}", "Port {n}: DTMF Mute Timer");
  CTCSSTimer = textBox(kCTCSSTimer, "CTCSSTimer", F::CTCSSTime)
                   .perPort()
                   .range(0, 255, "Invalid CTCSS Timer, must be between {low} and {high}", "Port {n}: Encode Timer");
  KerchunkTimer =
      textBox(kKerchunkTimer, "KerchunkTimer", F::KerchunkTime)
          .perPort()
          .range(0, 32000, "Invalid Kerchunk Timer, must be between {low} and {high}", "Port {n}: Kerchunk Timer");
  // The speech time is checked against the same port's pending ID timer as it
  // stands in the working copy.  Apply checks every port where either of the
  // two changed, since lowering a pending ID timer can make an unchanged
  // speech time too long.
  IDSpeakTimer = textBox(kIDSpeakTimer, "IDSpeakTimer", F::IDSpeakTime)
                     .perPort()
                     .checkedBy(
                         [this](const std::string& value, const ElementRef& el) {
                           // el.i is the port of the box being checked, so the bound is that
                           // port's pending ID timer as it stands in the working copy, not the
                           // applied model.
                           return CheckIDSpeakTimer(value, working({FamilyId::PIDTime, el.i}));
                         },
                         "Invalid Pending ID Speech Timer, cannot be more than value of Pending ID Timer",
                         "Port {n}: Pending ID Speech Timer")
                     .checkedAtApplyWhen([this](int p) {
                       // Apply checks port p when either the speech time or the pending ID timer
                       // differs between working copy and model. For example, PIDTime lowered from
                       // 10 to 5 with IDSpeakTime left at 8 still makes this return true, so the
                       // unchanged 8 is caught.
                       for (FamilyId f : {FamilyId::IDSpeakTime, FamilyId::PIDTime})
                         if (working({f, p}) != model({f, p})) return true;
                       return false;
                     });
  AnnounceTimer =
      textBox(kAnnounceTimer, "AnnounceTimer", F::AnnounceTime)
          .perPort()
          .range(0, 3600, "TailMessage Timer invalid, must be between {low} and {high}", "Port {n}: TailMessage Timer");
  // While the port has no tail message the counter box is off, and text set
  // into it is not taken.
  TailCounterSet = textBox(kTailCounterSet, "TailCounterSet", F::TailCounter)
                       .perPort()
                       .range(0, 254, "Tail Counter Port {n} invalid.  Must be between {low} and {high}", "Tail Counter")
                       .storesWhen([this](int p) { return working({FamilyId::TailMessageNum, p}) != "0"; });
  // The tail message list's rows come from FillTailMessageCombo, and its value "0" means the port
  // has no tail message.
  TailMessageNumSet = choice("TailMessageNumSet", F::TailMessageNum, FilledRows(FillTailMessageCombo))
                          .perPort()
                          .afterChange([this](int p) {
                            // Any value other than exactly "0" counts as a tail message being set.
                            const bool on = working({FamilyId::TailMessageNum, p}) != "0";
                            // Both dependent boxes use the same test, so a port with tail message
                            // "0" has the counter and the announce timer disabled. The counter's
                            // storesWhen above also refuses text for that port.
                            setEnabled(TailCounterSet, p, on);
                            setEnabled(AnnounceTimer, p, on);
                          });
  // Per-port choice whose rows come from FillTOTResetCombo. It has no range or hook of its own.
  TOTResetSet = choice("TOTResetSet", F::TOTReset, FilledRows(FillTOTResetCombo)).perPort();
  // A single macro-number control spread over nine slots. Slot k is mapped through MessageSlot, so
  // slots 1-3 write port 1's message numbers, 4-6 port 2's and 7-9 port 3's.
  MessageNumSet = macroNumber("MessageNumSet", F::P1MessageNum).controls(9, MessageSlot);

  // The "Global" tab.
  AuxTimer = textBox(kAuxTimer, "AuxTimer", F::AuxTime)
                 .items(3)
                 .range(0, 32767, "Aux Timer invalid, must be between {low} and {high}", "Aux Audio Timer {n}");
  // Three general timers. The text is stored exactly as typed, and the stored value is shown with
  // its blanks trimmed, so a padded value appears without padding.
  GeneralTimerSet =
      textBox(kGeneralTimerSet, "GeneralTimerSet", F::GeneralTimer)
          .items(3)
          .range(0, 32767, "General Timer invalid, must be between {low} and {high}", "General Timer {n}")
          .stores([](const std::string& text) { return text; })
          .shows([](const std::string& value) { return std::string(TrimBlanks(value)); });
  // One macro number per general timer, three items, matching GeneralTimerSet.
  GeneralTimerMacroSet = macroNumber("GeneralTimerMacroSet", F::GeneralTimerMacro).items(3);
  // A single system-wide box, not per port. Its stored value is shown trimmed of blanks, like the
  // general timers.
  FanTimer = textBox(kFanTimer, "FanTimer", F::FanTime)
                 .range(0, 255, "Fan Timer invalid, must be between {low} and {high}", "Fan Timer")
                 .shows([](const std::string& value) { return std::string(TrimBlanks(value)); });
  // Plain check box for the single FanSelect value.
  FanSelect = check("FanSelect", F::FanSelect);
  XmtDelaySet = textBox(kXmtDelaySet, "XmtDelaySet", F::XmtDelay)
                    .range(0, 32767, "Speech/CW Delay Before Transmit invalid, must be between {low} and {high}",
                           "Speech/CW Delay Before Transmit");
  // Plain check box for the single time-out link value.
  TimeoutLinkSet = check("TimeoutLinkSet", F::TimeoutLink);
}

// tab is zero-based, so tabs 0-2 make ports 1-3 current. kGlobalTab (3), and any index outside
// 0-2, leaves currentPort_ as it was.
void TimersEditor::SSTab1_Click(int tab) {
  if (tab >= 0 && tab < kGlobalTab) currentPort_ = tab + 1;
}

// Goes through setText on InactiveTimer, so the box's afterChange hook runs and disables that
// port's inactivity macro, just as typing "0" would.
void TimersEditor::SetInactivityTimerZero(int port) { setText(InactiveTimer, port, "0"); }

}  // namespace qvt
