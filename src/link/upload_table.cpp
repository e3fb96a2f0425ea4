// The upload's command table: groups A to V in the controller's order.
//
// Where the serial and the DTMF form of a setting would differ in the order
// or numbering of their digits (logic alarm enables T.1, tail messages S.17,
// ID extras M.1-M.3, Yaesu type J.1), both roads send the serial form: one
// command, one meaning, whichever way it travels.
#include "link/upload_table.h"

#include <algorithm>

#include "link/id_encoders.h"
#include "tables/text_rules.h"

namespace qvt {
namespace {

using enum FamilyId;
using enum FlagId;
using Play = Piece::Play;
using Src = Piece::Src;
using Conv = Piece::Conv;

// ---- Pieces ----
constexpr Piece Make(Play play, Src src) {
  // Starts from a default Piece and sets only how it is played and where its value comes from;
  // each helper below fills in the remaining fields it needs.
  Piece p;
  p.play = play;
  p.src = src;
  return p;
}
// A literal: "*" and digits.
constexpr Piece Lit(std::string_view s) { return LiteralPiece(s); }
// A literal that only the serial form carries.
constexpr Piece SerialLit(std::string_view s) {
  // Play::SerialOnly keeps this literal out of the DTMF form. J.3 uses it for its leading "**",
  // which AckText then drops again through Ack::NoPortStars.
  Piece p = Make(Play::SerialOnly, Src::Literal);
  p.text = s;
  return p;
}
// A value played character by character ([X]).
constexpr Piece Txt(FamilyId f, At at = At::Port, Conv c = Conv::None) {
  // Src::Value means PieceValue reads the setting through FamilyAt, indexed by at. conv then
  // reshapes the string before it is sent.
  Piece p = Make(Play::Text, Src::Value);
  p.family = f;
  p.at = at;
  p.conv = c;
  return p;
}
// A value played as one symbol ({X}).
constexpr Piece Sym(FamilyId f, At at = At::Port) {
  // Built from Txt, so it reads the same value. Only the way it is played changes, to one symbol.
  Piece p = Txt(f, at);
  p.play = Play::Symbol;
  return p;
}
// The item number plus offset, with width digits (0: plain), played as text.
constexpr Piece Num(int width = 0, int offset = 0) {
  // The value is the loop index ix.i plus offset, padded by WithWidth. For example, Num(2, 40) for
  // item 1 gives "41", and Num(3) for item 7 gives "007".
  Piece p = Make(Play::Text, Src::Item);
  p.arg = offset;
  p.width = width;
  return p;
}
// The item number plus offset as one symbol.
constexpr Piece NumSym(int offset = 0) {
  // Width 0 means no padding. In C.1, "*101" followed by NumSym(2) gives "*1013" for item 1 and
  // "*1015" for item 3.
  Piece p = Num(0, offset);
  p.play = Play::Symbol;
  return p;
}
// The port number as one symbol (the port switches carry it in the command).
constexpr Piece PortSym() { return Make(Play::Symbol, Src::Port); }
// The courtesy tone number, two digits.
constexpr Piece ToneNum() {
  // Reads ix.t, padded to two digits, so tone 3 gives "03".
  Piece p = Make(Play::Text, Src::Tone);
  p.width = 2;
  return p;
}
// The code being programmed.
constexpr Piece CodeTxt() { return Make(Play::Text, Src::Code); }
// A value computed from several settings.
constexpr Piece Get(UploadGetter g, Play play = Play::Text) {
  // The getter receives the whole Settings and the index, so it can combine several settings.
  // AlarmEnable is the only getter used as a Symbol; the others default to Text.
  Piece p = Make(play, Src::Getter);
  p.get = g;
  return p;
}

// With no arguments the flag is a single one for the whole controller. At::Fixed uses arg as the
// index instead of the loop index.
constexpr FlagRef Fl(FlagId id, At at = At::Whole, int arg = 0) { return {id, at, arg}; }

// ---- Values computed from several settings ----
// Digits of value with leading zeros up to width.
std::string WithWidth(int value, int width) {
  // Pads with leading zeros only. A number longer than width, or any number when width is 0, comes
  // back unchanged: WithWidth(5, 3) gives "005", and WithWidth(1234, 2) gives "1234".
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

// A set point's day: the day of the week, preceded by the week when the set
// point is monthly.
std::string SchedDay(const Settings& s, const UploadIndex& ix) {
  // Only the exact string "1" counts as monthly. For example, Week "2" and DOW "3" give "23" when
  // monthly, and "3" otherwise.
  return s.Monthly[ix.i] != "1" ? s.DOW[ix.i] : s.Week[ix.i] + s.DOW[ix.i];
}
// A set point's hour: the three spellings of "every hour" go as "0A".
std::string SchedHour(const Settings& s, const UploadIndex& ix) {
  // The index is the set point ix.i. Any hour other than the three listed spellings is passed
  // through unchanged.
  const std::string& h = s.Hours[ix.i];
  return h == "99" || h == "0A" || h == "254" ? "0A" : h;
}
// Both CW tones as four digits each; the second only when it is not 0.
std::string CwTones(const Settings& s, const UploadIndex& ix) {
  // The leading numbers are padded to four digits. Tones 800 and 0 give "0800"; tones 800 and 1200
  // give "08001200".
  std::string w = WithWidth(LeadingNumber(s.CWTone1[ix.p]), 4);
  if (const int second = LeadingNumber(s.CWTone2[ix.p]); second != 0) w += WithWidth(second, 4);
  return w;
}
// A meter alarm is enabled when it has a type.
std::string AlarmEnable(const Settings& s, const UploadIndex& ix) { return s.MeterAlarmType[ix.i] != "0" ? "1" : "0"; }
// The port's tail message for slot j (P1MessageNum for port 1, ...).
template <int J>
std::string TailSlot(const Settings& s, const UploadIndex& ix) {
  // Ports 1 and 2 pick their own array. Any other port number falls to P3MessageNum. J is fixed at
  // compile time by TailSlot<1>, <2> and <3> in S.17.
  switch (ix.p) {
    case 1: return s.P1MessageNum[J];
    case 2: return s.P2MessageNum[J];
    default: return s.P3MessageNum[J];
  }
}

// ---- Rows ----
struct Row : UploadRow {
  // Commands are copied in list order, and commandCount counts them, so their order is the order
  // they are sent. flags[0] is the row's main changed flag.
  constexpr Row(std::string_view rowId, std::string_view senderName, FlagRef flag,
                std::initializer_list<Command> cmds) {
    id = rowId;
    sender = senderName;
    flags[0] = flag;
    for (const Command& c : cmds) commands[static_cast<std::size_t>(commandCount++)] = c;
  }
  // Gives the row its own item loop. n is its count, and withoutRtc is stored separately for a
  // controller without a clock (J.3 uses 40 and 10, P.1 uses 50 and 20). Returns *this so the
  // constexpr builder calls can be chained.
  constexpr Row& items(int n, int withoutRtc = 0) {
    range = Range::Items;
    count = n;
    countWithoutRtc = withoutRtc;
    return *this;
  }
  // The row loops over ports on its own. Q.1 uses this inside the Once group Q, and MoveToItem
  // then moves ix.p.
  constexpr Row& ports() {
    range = Range::Ports;
    return *this;
  }
  // A second flag for rows that send two settings, such as G.5's second CW tone and K.1's inactive
  // macro.
  constexpr Row& alsoFlag(FlagRef f) {
    flags[1] = f;
    return *this;
  }
  // The rule CommandsFor applies to decide that an item is not sent at all.
  constexpr Row& skipWhen(Skip k) {
    skip = k;
    return *this;
  }
  constexpr Row& with(Special sp) {
    special = sp;
    return *this;
  }
  // Overrides when the row's flag is cleared. I.3 uses Never because I.4 shares its flag, and J.3
  // uses AfterLoop.
  constexpr Row& clearing(ClearFlag c) {
    clear = c;
    return *this;
  }
  // Records a wait in milliseconds and whether it applies to the serial link only. Courtesy rows
  // use 50 ms on both links; R.5 uses 100 ms on serial only.
  constexpr Row& pause(long ms, bool serialOnly) {
    pauseMs = ms;
    pauseSerialOnly = serialOnly;
    return *this;
  }
  // Makes UploadStepTotal count the row as one step per pass instead of one step per item. The
  // voice recorder tables (64 + 20 + 20 items) therefore count as three steps.
  constexpr Row& stepAfterRange() {
    stepPerRange = true;
    return *this;
  }
  // Marks the row as one that programs a code and stores which new and current codes it uses. The
  // CodeTxt piece then sends ix.code.
  constexpr Row& programs(CodeSpec c) {
    special = Special::ProgramCode;
    code = c;
    return *this;
  }
};

// A per-port timer or setting: [value] of port p.
constexpr Row PortValue(std::string_view id, std::string_view sender, FlagId flag, std::string_view command,
                        FamilyId value) {
  // The command is the literal followed by the port's value as text. Because Ack::Full is used,
  // the controller's answer is matched against the whole serial text, including the port digit.
  return Row(id, sender, Fl(flag, At::Port), {{Ack::Full, {Lit(command), Txt(value)}}});
}
// A per-port switch: p, the two-digit switch code and {value}.
constexpr Row PortSwitch(std::string_view id, std::string_view sender, FlagId flag, std::string_view code,
                         FamilyId value) {
  // The pieces are the port symbol, the switch code and the value symbol. SerialCommandText puts
  // the port digit in front as well, so port 2, switch "11", value "1" gives "22111".
  return Row(id, sender, Fl(flag, At::Port), {{Ack::Full, {PortSym(), Lit(code), Sym(value)}}});
}
// A setting of the whole controller: [value] or {value}.
constexpr Row Single(std::string_view id, std::string_view sender, FlagId flag, std::string_view command,
                     FamilyId value, Ack ack = Ack::NoPort) {
  // The value is indexed At::Whole. The default Ack::NoPort matches the answer against the serial
  // text without its leading port digit; D.5, R.9 and R.14 pass Ack::Full instead.
  return Row(id, sender, Fl(flag), {{ack, {Lit(command), Txt(value, At::Whole)}}});
}
// Same as Single, but the value is played as one symbol and the answer is always matched without
// the port digit.
constexpr Row SingleSym(std::string_view id, std::string_view sender, FlagId flag, std::string_view command,
                        FamilyId value) {
  // The index comes from At::Whole, so this reads the one value for the whole controller.
  return Row(id, sender, Fl(flag), {{Ack::NoPort, {Lit(command), Sym(value, At::Whole)}}});
}
// One courtesy segment of port p, tone t.
constexpr Row Courtesy(std::string_view id, std::string_view sender, FlagId flag, std::string_view command,
                       FamilyId delay, FamilyId dur, FamilyId tone1, FamilyId tone2) {
  // Every value of the segment is indexed by both port and tone. The pieces are separated by "*",
  // and the row sets a 50 ms pause on both links.
  constexpr At pt = At::PortTone;
  // The command is the segment literal, the two-digit tone number, then the segment's delay,
  // duration and two tones, each followed by "*". For port 1, tone 3 of segment 1, it begins
  // "*3103".
  return Row(id, sender, Fl(flag, pt),
             {{Ack::NoPort,
               {Lit(command), ToneNum(), Txt(delay, pt), Lit("*"), Txt(dur, pt), Lit("*"), Txt(tone1, pt), Lit("*"),
                Txt(tone2, pt), Lit("*")}}})
      .pause(50, false);
}

// A. Terminator.
constexpr UploadRow kA[] = {
    Row("A.1", "SendTerminatorCommandDtmf", Fl(TerminatorChanged), {{Ack::NoPort, {Lit("*9020"), CodeTxt()}}})
        .programs({NewTerminator, Terminator, "NewTerminator", "Terminator", false}),
};

// B. Port timers.
constexpr UploadRow kB[] = {
    PortValue("B.1", "SendHangTimeDtmf", HangTimeChanged, "*1000", HangTime),
    PortValue("B.2", "SendTimeOutDtmf", TimeOutChanged, "*1001", TimeOut),
    PortValue("B.3", "SendTOTResetDtmf", TOTResetChanged, "*2122", TOTReset),
    PortValue("B.4", "SendIIDTimeDtmf", IIDTimeChanged, "*1002", IIDTime),
    PortValue("B.5", "SendPIDTimeDtmf", PIDTimeChanged, "*1003", PIDTime),
    PortValue("B.6", "SendInActiveTimeDtmf", InActiveTimeChanged, "*1005", InActiveTime),
    PortValue("B.7", "SendInActivityMacroDtmf", InActivityMacroChanged, "*2114", InActivityMacro),
    PortValue("B.8", "SendDTMFTimeDtmf", DTMFTimeChanged, "*1006", DTMFTime),
    PortValue("B.9", "SendCTCSSTimeDtmf", CTCSSTimeChanged, "*1007", CTCSSTime),
    PortValue("B.10", "SendIDSpeakTimeDtmf", IDSpeakTimeChanged, "*1019", IDSpeakTime),
    PortValue("B.11", "SendAnnounceTimeDtmf", AnnounceTimeChanged, "*1020", AnnounceTime),
};

// C. Auxiliary timers 1-3 (commands *1013-*1015).
constexpr UploadRow kC[] = {
    Row("C.1", "SendAuxTimeDtmf", Fl(AuxTimeChanged, At::Item),
        {{Ack::Full, {Lit("*101"), NumSym(2), Txt(AuxTime, At::Item)}}}),
};

// D. General timers and fan.
constexpr UploadRow kD[] = {
    Row("D.1", "SendGeneralTimerDtmf", Fl(GeneralTimerChanged, At::Item),
        {{Ack::NoPort, {Lit("*1017"), NumSym(), Txt(GeneralTimer, At::Item)}},
         {Ack::NoPort, "SendGeneralTimerMacroDtmf", {Lit("*2092"), NumSym(), Txt(GeneralTimerMacro, At::Item)}}})
        .items(3),
    Single("D.2", "SendFanTimeDtmf", FanTimeChanged, "*1004", FanTime),
    Single("D.3", "SendFanSelectDtmf", FanSelectChanged, "*2119", FanSelect),
    Single("D.4", "SendXmtDelayDtmf", XmtDelayChanged, "*1022", XmtDelay),
    Single("D.5", "SendTimeoutLinkDtmf", TimeoutLinkChanged, "*2051", TimeoutLink, Ack::Full),
};

// E. Courtesy tones: per port, tone 1-10, segments 1-4.
constexpr UploadRow kE[] = {
    Courtesy("E.1", "SendCourtesySegment1Dtmf", CourtesySegment1Changed, "*31", CourtesyDelay1, CourtesyDur1,
             CourtesyTone1, CourtesyTone2),
    Courtesy("E.2", "SendCourtesySegment2Dtmf", CourtesySegment2Changed, "*32", CourtesyDelay2, CourtesyDur2,
             CourtesyTone3, CourtesyTone4),
    Courtesy("E.3", "SendCourtesySegment3Dtmf", CourtesySegment3Changed, "*33", CourtesyDelay3, CourtesyDur3,
             CourtesyTone5, CourtesyTone6),
    Courtesy("E.4", "SendCourtesySegment4Dtmf", CourtesySegment4Changed, "*34", CourtesyDelay4, CourtesyDur4,
             CourtesyTone7, CourtesyTone8),
};

// F. Short macros 41-90 (entries 1-50).
constexpr UploadRow kF[] = {
    Row("F.1", "SendShortMacroDtmf", Fl(ShortMacroChanged, At::Item),
        {{Ack::NoPort, {Lit("*4002"), Num(2, 40), Txt(ShortMacro, At::Item, Conv::NoBlanks)}},
         {Ack::NoPort, {Lit("*4003"), Num(2, 40)}}})
        .with(Special::EraseIfNoneStored),
};

// G. Identification per port.
constexpr UploadRow kG[] = {
    Row("G.1", "SendVoiceID1Dtmf", Fl(VoiceID1Changed, At::Port),
        {{Ack::Full, {Lit("*8004"), Txt(VoiceID1, At::Port, Conv::Voice)}}}),
    Row("G.2", "SendVoiceID2Dtmf", Fl(VoiceID2Changed, At::Port),
        {{Ack::Full, {Lit("*8005"), Txt(VoiceID2, At::Port, Conv::Voice)}}}),
    Row("G.3", "SendVoiceID3Dtmf", Fl(VoiceID3Changed, At::Port),
        {{Ack::Full, {Lit("*8006"), Txt(VoiceID3, At::Port, Conv::Voice)}}}),
    PortValue("G.4", "SendCWSpeedDtmf", CWSpeedChanged, "*8000", CWSpeed),
    Row("G.5", "SendCWToneDtmf", Fl(CWTone1Changed, At::Port), {{Ack::Full, {Lit("*8001"), Get(CwTones)}}})
        .alsoFlag(Fl(CWTone2Changed, At::Port)),
};

// H. Scheduler and clock options.
constexpr UploadRow kH[] = {
    Row("H.1", "SendSchedulerSetPointDtmf", Fl(SetPointChanged, At::Item),
        {{Ack::Full,
          {Lit("*4001"), Num(2), Get(SchedDay), Get(SchedHour), Txt(Minutes, At::Item), Txt(MacroToRun, At::Item)}}})
        .items(20),
    SingleSym("H.2", "SendSayYearDtmf", SayYearChanged, "*5102", SayYear),
    SingleSym("H.3", "SendTwentyFourDtmf", TwentyFourChanged, "*5103", TwentyFour),
    SingleSym("H.4", "SendSayHourDtmf", SayHourChanged, "*5104", SayHour),
    Single("H.5", "SendClockCorrectionDtmf", ClockCorrectionChanged, "*5105", ClockCorrection),
};

// I. Meters and meter alarms.  The alarm's flag covers I.3 and I.4 and is
// cleared once I.4 has been taken.
constexpr UploadRow kI[] = {
    Row("I.1", "SendMeterDtmf", Fl(MeterChanged, At::Item),
        {{Ack::NoPort,
          {Lit("*2064"), NumSym(), Lit("*"), Sym(Meter, At::Item), Lit("*"), Txt(RealLow, At::Item), Lit("*"),
           Txt(MeterLow, At::Item), Lit("*"), Txt(RealHigh, At::Item), Lit("*"), Txt(MeterHigh, At::Item),
           Lit("*")}}})
        .items(8),
    Row("I.2", "SendVrefDtmf", Fl(MeterChanged, At::Fixed, 9), {{Ack::NoPort, {Lit("*2065"), Txt(Vref, At::Whole)}}}),
    Row("I.3", "SendMeterAlarmDtmf", Fl(MeterAlarmChanged, At::Item),
        {{Ack::NoPort,
          {Lit("*2066"), NumSym(), Lit("*"), Sym(MeterNum, At::Item), Lit("*"), Sym(MeterAlarmType, At::Item), Lit("*"),
           Txt(MeterSetPoint, At::Item), Lit("*"), Txt(MeterMacro, At::Item), Lit("*")}}})
        .items(8)
        .clearing(ClearFlag::Never),
    Row("I.4", "SendMeterAlarmEnableDtmf", Fl(MeterAlarmChanged, At::Item),
        {{Ack::NoPort, {Lit("1600"), Num(), Get(AlarmEnable, Play::Symbol)}}})
        .items(8),
};

// J. Remote base and macros.
constexpr UploadRow kJ[] = {
    Row("J.1", "SendRadioTypeDtmf", Fl(RadioTypeChanged),
        {{Ack::Full, {Lit("*2083"), Sym(RadioType, At::Whole)}}, {Ack::Full, "SendYaesuTypeDtmf", {Lit("*2084"), Sym(YaesuType, At::Whole)}}}),
    Single("J.2", "SendRemoteBasePrefixDtmf", RemoteBasePrefixChanged, "*2060", RemoteBasePrefix),
    Row("J.3", "SendRemoteBaseMemoryDtmf", Fl(RemoteMemoryChanged),
        {{Ack::NoPortStars, {SerialLit("**"), Txt(RemoteBasePrefix, At::Whole), Lit("1"), Txt(FreqString, At::Item)}},
         {Ack::NoPortStars,
          {SerialLit("**"), Txt(RemoteBasePrefix, At::Whole), Lit("2"), Txt(CTCSS, At::Item), Txt(CTCSSMode, At::Item)}},
         {Ack::NoPortStars, {SerialLit("**"), Txt(RemoteBasePrefix, At::Whole), Lit("3"), Txt(RadioMode, At::Item)}},
         {Ack::NoPort, {Lit("*2086"), Num()}}})
        .items(40, 10)
        .skipWhen(Skip::IfAnyNone)
        .clearing(ClearFlag::AfterLoop),
    Row("J.4", "SendMacroDtmf", Fl(MacroChanged, At::Item),
        {{Ack::NoPort, {Lit("*4002"), Num(2), Txt(Macro, At::Item, Conv::NoBlanks)}},
         {Ack::NoPort, {Lit("*4003"), Num(2)}}})
        .items(40)
        .with(Special::EraseIfNoneStored),
    Row("J.5", "SendMacroCodeDtmf", Fl(MacroCodeChanged, At::Item),
        {{Ack::NoPort, {Lit("*2050"), Num(2), Txt(MacroCode, At::Item)}}})
        .items(40),
    Row("J.6", "SendPortToAllowDtmf", Fl(PortToAllowChanged, At::Item),
        {{Ack::NoPort, {Lit("*4005"), Num(2), Txt(PortToAllow, At::Item)}}})
        .items(90),
};

// K. Receiver macros.
constexpr UploadRow kK[] = {
    Row("K.1", "SendRcvMacroDtmf", Fl(RcvMacroActiveChanged, At::Port),
        {{Ack::Full, {Lit("*21131"), Txt(RcvMacroActive)}}, {Ack::Full, {Lit("*21130"), Txt(RcvMacroInactive)}}})
        .alsoFlag(Fl(RcvMacroInactiveChanged, At::Port)),
};

// L. Logic alarm macros; a macro "0" is not sent.
constexpr UploadRow kL[] = {
    Row("L.1", "SendAlarmLowMacroDtmf", Fl(AlarmLowMacroNumChanged, At::Item),
        {{Ack::NoPort, {Lit("*2101"), NumSym(), Txt(AlarmLowMacroNum, At::Item)}}})
        .skipWhen(Skip::IfZero),
    Row("L.2", "SendAlarmHighMacroDtmf", Fl(AlarmHighMacroNumChanged, At::Item),
        {{Ack::NoPort, {Lit("*2102"), NumSym(), Txt(AlarmHighMacroNum, At::Item)}}})
        .skipWhen(Skip::IfZero),
};

// M. ID extras and speech per port: *8007 and the ID's number 1-3.
constexpr UploadRow kM[] = {
    PortValue("M.1", "SendIDExtras1Dtmf", ID1ExtrasChanged, "*80071", ID1Extras),
    PortValue("M.2", "SendIDExtras2Dtmf", ID2ExtrasChanged, "*80072", ID2Extras),
    PortValue("M.3", "SendIDExtras3Dtmf", ID3ExtrasChanged, "*80073", ID3Extras),
    PortValue("M.4", "SendSpeechEnableDtmf", SpeechEnableChanged, "*8008", SpeechEnable),
};

// N. Message macros.
constexpr UploadRow kN[] = {
    Row("N.1", "SendMessageMacroDtmf", Fl(MessageMacroChanged, At::Item),
        {{Ack::NoPort, {Lit("*2103"), Num(2), Txt(MessageMacro, At::Item, Conv::Voice)}}})
        .with(Special::EmptyIfNoneStored),
};

// O. Short macro codes.
constexpr UploadRow kO[] = {
    Row("O.1", "SendShortMacroCodeDtmf", Fl(ShortMacroCodeChanged, At::Item),
        {{Ack::NoPort, {Lit("*2050"), Num(2, 40), Txt(ShortMacroCode, At::Item)}}}),
};

// P. DTMF memories and tone timing; an empty memory is not sent.
constexpr UploadRow kP[] = {
    Row("P.1", "SendDTMFMemoryDtmf", Fl(DTMFMemoryChanged, At::Item),
        {{Ack::NoPort, {Lit("*2105"), Num(2), Txt(DTMFMemory, At::Item, Conv::NoBlanks)}}})
        .items(50, 20)
        .skipWhen(Skip::IfNoneStored),
    Single("P.2", "SendDTMFDurDtmf", DTMFDurChanged, "*2106", DTMFDur),
    Single("P.3", "SendDTMFDelayDtmf", DTMFDelayChanged, "*2107", DTMFDelay),
};

// Q. Unlock and lock codes.
constexpr UploadRow kQ[] = {
    Row("Q.1", "SendPortUnlockCommandDtmf", Fl(PortUnlockChanged, At::Port), {{Ack::Full, {Lit("*9000"), CodeTxt()}}})
        .ports()
        .programs({NewPortUnlock, CurrentPortUnlock, "NewPortUnlock", "CurrentPortUnlock", true}),
    Row("Q.2", "SendLockCommandDtmf", Fl(LockChanged), {{Ack::Full, {Lit("*9010"), CodeTxt()}}})
        .programs({NewLock, Lock, "NewLock", "Lock", false}),
};

// R. Special codes and autopatch.
constexpr UploadRow kR[] = {
    Row("R.1", "SendDTMFRegenPrefixDtmf", Fl(DTMFRegenChanged),
        {{Ack::NoPort, {Lit("*2104"), Txt(DTMFRegenPrefix, At::Whole)}},
         {Ack::Full, "SendDTMFPortDtmf", {Lit("*2117"), Txt(DTMFPort, At::Whole)}},
         {Ack::Full, "SendDTMFSpeechDtmf", {Lit("*2118"), Txt(DTMFSpeech, At::Whole)}}}),
    Single("R.2", "SendAPPrefixDtmf", APPrefixChanged, "*2061", APPrefix),
    Single("R.3", "SendAnswerCodeDtmf", AnswerCodeChanged, "*2063", AnswerCode),
    Row("R.4", "SendAutoDialDtmf", Fl(AutoDialChanged, At::Item),
        {{Ack::NoPort, {Lit("*2115"), Num(3), Txt(AutoDial, At::Item, Conv::ZeroIfEmpty)}}})
        .items(200),
    Row("R.5", "SendTollRestrictDtmf", Fl(TollRestrictChanged, At::Item),
        {{Ack::NoPort, {Lit("*2062"), Num(3), Txt(TollRestrict, At::Item, Conv::ZeroIfEmpty)}}})
        .items(100)
        .pause(100, true),
    Single("R.6", "SendRingNumberDtmf", RingNumberChanged, "*1025", RingNumber),
    Single("R.7", "SendAPTimeOutDtmf", APTimeOutChanged, "*1024", APTimeOut),
    Single("R.8", "", EnablePatchChanged, "*2116", EnablePatch),
    Single("R.9", "SendPatchMuteDtmf", PatchMuteChanged, "270", PatchMute, Ack::Full),
    Single("R.10", "SendDTMFTestPrefixDtmf", DTMFTestPrefixChanged, "*2093", DTMFTestPrefix),
    Single("R.11", "SendPreAccessPrefixDtmf", PreAccessPrefixChanged, "*2108", PreAccessPrefix),
    Single("R.12", "SendPreProgramPrefixDtmf", PreProgramPrefixChanged, "*2109", PreProgramPrefix),
    Single("R.13", "SendMacroSubsetDtmf", MacroSubsetChanged, "*4009", MacroSubset),
    Single("R.14", "SendMacroSubsetEnableDtmf", MacroSubsetEnableChanged, "280", MacroSubsetEnable, Ack::Full),
    Single("R.15", "SendDTMFMuteDigitSelectDtmf", DTMFMuteDigitSelectChanged, "*2090", DTMFMuteDigitSelect),
};

// S. Port switches and tail settings.
constexpr UploadRow kS[] = {
    PortValue("S.1", "SendKerchunkTimeDtmf", KerchunkTimeChanged, "*1018", KerchunkTime),
    PortSwitch("S.2", "SendTxEnableDtmf", TxEnableChanged, "11", TxEnable),
    PortSwitch("S.3", "SendRxEnableDtmf", RxEnableChanged, "10", RxEnable),
    PortSwitch("S.4", "SendFDupDtmf", FDupChanged, "14", FDup),
    PortSwitch("S.5", "SendPLAccessDtmf", PLAccessChanged, "12", PLAccess),
    PortSwitch("S.6", "SendDTMFEnableDtmf", DTMFEnableChanged, "16", DTMFEnable),
    PortSwitch("S.7", "SendDTMFNeedPLDtmf", DTMFNeedPLChanged, "17", DTMFNeedPL),
    PortSwitch("S.8", "SendDTMFCovertoneDtmf", DTMFCovertoneChanged, "13", DTMFCovertone),
    PortSwitch("S.9", "SendMonMixDtmf", MonMixChanged, "19", MonMix),
    PortSwitch("S.10", "SendKerchunkDtmf", KerchunkChanged, "15", Kerchunk),
    PortSwitch("S.11", "SendSpeechOverrideDtmf", SpeechOverrideChanged, "20", SpeechOverride),
    PortSwitch("S.12", "SendSpeechIDOverrideDtmf", SpeechIDOverrideChanged, "18", SpeechIDOverride),
    Row("S.13", "SendCTCSSCTDtmf", Fl(CTCSSCTChanged, At::Port), {{Ack::Full, {Lit("*2088"), Sym(CTCSSCT)}}}),
    Row("S.14", "SendCTCSSIDDtmf", Fl(CTCSSIDChanged, At::Port), {{Ack::Full, {Lit("*2089"), Sym(CTCSSID)}}}),
    PortSwitch("S.15", "SendDTMFMuteDtmf", DTMFMuteChanged, "21", DTMFMute),
    Row("S.16", "SendTailMessageNumDtmf", Fl(TailMessageNumChanged, At::Port),
        {{Ack::Full, {Lit("*2111"), Sym(TailMessageNum)}}}),
    Row("S.17", "SendTailMessagesDtmf", Fl(MessageNumChanged, At::Port),
        {{Ack::Full, {Lit("*21101"), Get(TailSlot<1>)}},
         {Ack::Full, {Lit("*21102"), Get(TailSlot<2>)}},
         {Ack::Full, {Lit("*21103"), Get(TailSlot<3>)}}}),
    PortValue("S.18", "SendTailCounterDtmf", TailCounterChanged, "*2112", TailCounter),
    PortValue("S.19", "", PLEncodePolarityChanged, "*1021", PLEncodePolarity),
    PortSwitch("S.20", "SendCOSCloseDtmf", COSCloseChanged, "22", COSClose),
};

// T. Logic alarm enables (alarm i, "91", the value) and two switches.
constexpr UploadRow kT[] = {
    Row("T.1", "SendAlarmDtmf", Fl(AlarmChanged, At::Item), {{Ack::NoPort, {NumSym(), Lit("91"), Sym(Alarm, At::Item)}}})
        .items(5),
    SingleSym("T.2", "SendAllowTerminatorSpeechDtmf", AllowTerminatorSpeechChanged, "*2091", AllowTerminatorSpeech),
    SingleSym("T.3", "SendIDStartSelectDtmf", IDStartSelectChanged, "*2121", IDStartSelect),
};

// U. Voice recorder tables (serial only, no changed flags).
constexpr UploadRow kU[] = {
    Row("U.1", "", Fl(None), {{Ack::Full, {Lit("*9091"), Num(2), Txt(DVRSeconds, At::Item)}}}).items(64).stepAfterRange(),
    Row("U.2", "", Fl(None), {{Ack::Full, {Lit("*9092"), Num(2), Txt(DVRTracks, At::Item)}}}).items(20).stepAfterRange(),
    Row("U.3", "", Fl(None), {{Ack::Full, {Lit("*9093"), Num(2), Txt(DVRRowsUsed, At::Item)}}}).items(20).stepAfterRange(),
};

// V. CW identifiers.
constexpr UploadRow kV[] = {
    Row("V.1", "SendCWID1Dtmf", Fl(CWID1Changed, At::Port), {{Ack::Full, {Lit("*8002"), Txt(CWID1, At::Port, Conv::Cw)}}}),
    Row("V.2", "SendCWID2Dtmf", Fl(CWID2Changed, At::Port), {{Ack::Full, {Lit("*8003"), Txt(CWID2, At::Port, Conv::Cw)}}}),
};

// The groups in the order they are walked. Each group has a letter, a name, how its passes loop,
// two counts, where the lock happens, a flag that is true only for A, Q and U, and its rows.
constexpr UploadGroup kGroups[] = {
    {'A', "Terminator", GroupLoop::Once, 0, 0, LockAt::OwnBlocks, true, kA},
    {'B', "Port timers", GroupLoop::Ports, 0, 0, LockAt::EachPort, false, kB},
    {'C', "Auxiliary timers", GroupLoop::Items, 3, 0, LockAt::EachItem, false, kC},
    {'D', "General timers and fan", GroupLoop::Once, 0, 0, LockAt::Group, false, kD},
    {'E', "Courtesy tones", GroupLoop::PortTones, 0, 0, LockAt::EachPort, false, kE},
    {'F', "Short macros", GroupLoop::Items, 50, 0, LockAt::Group, false, kF},
    {'G', "Identification", GroupLoop::Ports, 0, 0, LockAt::EachPort, false, kG},
    {'H', "Scheduler and clock options", GroupLoop::Once, 0, 0, LockAt::Group, false, kH},
    {'I', "Meters and meter alarms", GroupLoop::Once, 0, 0, LockAt::Group, false, kI},
    {'J', "Remote base and macros", GroupLoop::Once, 0, 0, LockAt::Group, false, kJ},
    {'K', "Receiver macros", GroupLoop::Ports, 0, 0, LockAt::EachPort, false, kK},
    {'L', "Logic alarm macros", GroupLoop::Items, 5, 0, LockAt::Group, false, kL},
    {'M', "ID extras and speech", GroupLoop::Ports, 0, 0, LockAt::EachPort, false, kM},
    {'N', "Message macros", GroupLoop::Items, 70, 40, LockAt::Group, false, kN},
    {'O', "Short macro codes", GroupLoop::Items, 50, 0, LockAt::Group, false, kO},
    {'P', "DTMF memories and tone timing", GroupLoop::Once, 0, 0, LockAt::Group, false, kP},
    {'Q', "Unlock and lock codes", GroupLoop::Once, 0, 0, LockAt::OwnBlocks, true, kQ},
    {'R', "Special codes and autopatch", GroupLoop::Once, 0, 0, LockAt::Group, false, kR},
    {'S', "Port switches and tail settings", GroupLoop::Ports, 0, 0, LockAt::EachPort, false, kS},
    {'T', "Logic alarms and system switches", GroupLoop::Once, 0, 0, LockAt::StaysOpen, false, kT},
    {'U', "Voice recorder tables", GroupLoop::Once, 0, 0, LockAt::NoDtmf, true, kU},
    {'V', "CW identifiers", GroupLoop::Ports, 0, 0, LockAt::EachPort, false, kV},
};

// Picks the index that matches at: the port, the item, port and tone together, none, or the fixed
// arg. It returns a reference into Settings, so CommandsFor can keep a pointer to it.
const std::string& FamilyAt(const Settings& s, FamilyId f, At at, int arg, const UploadIndex& ix) {
  switch (at) {
    case At::Port: return s.value(f, ix.p);
    case At::Item: return s.value(f, ix.i);
    case At::PortTone: return s.value(f, ix.p, ix.t);
    case At::Whole: return s.value(f);
    case At::Fixed: return s.value(f, arg);
  }
  return s.value(f);
}

}  // namespace

// The span points at the static array, so it stays valid for the whole run.
std::span<const UploadGroup> UploadGroups() { return kGroups; }

// Passes are numbered from 1. Fields that the group's loop does not use are left at UploadIndex's
// defaults.
UploadIndex PassIndex(const UploadGroup& group, int pass) {
  UploadIndex ix;
  switch (group.loop) {
    case GroupLoop::Once: break;
    case GroupLoop::Ports: ix.p = pass; break;
    // Tones vary fastest: pass 1 is port 1 tone 1, pass kCourtesyTones is port 1's last tone, and
    // pass kCourtesyTones + 1 is port 2 tone 1.
    case GroupLoop::PortTones:
      ix.p = (pass - 1) / kCourtesyTones + 1;
      ix.t = (pass - 1) % kCourtesyTones + 1;
      break;
    case GroupLoop::Items: ix.i = pass; break;
  }
  return ix;
}

// Only rows with their own range move the index. Every other row keeps the port and item that
// PassIndex set for the pass.
void MoveToItem(const UploadRow& row, int k, UploadIndex& ix) {
  if (row.range == Range::Items) ix.i = k;
  if (row.range == Range::Ports) ix.p = k;
}

// Must count exactly the steps the walk reports, because the upload window uses this total as 100
// % of its bar. A row counts as its item count, or as 1 when stepAfterRange is set. Each group's
// sum is multiplied by its pass count, and both counts depend on hasRtc.
int UploadStepTotal(bool hasRtc) {
  int steps = 0;
  for (const UploadGroup& g : kGroups) {
    int perPass = 0;
    for (const UploadRow& r : g.rows) perPass += r.stepPerRange ? 1 : r.items(hasRtc);
    steps += perPass * g.passes(hasRtc);
  }
  return steps;
}

// Returns the first match in table order, by row id, by row sender, or by the sender of any of the
// row's commands. Empty senders never match, so rows R.8, S.19 and U.1 to U.3 can only be found by
// id.
const UploadRow* FindUploadRow(std::string_view idOrSender) {
  for (const UploadGroup& g : kGroups)
    for (const UploadRow& r : g.rows) {
      if (r.id == idOrSender || (!r.sender.empty() && r.sender == idOrSender)) return &r;
      for (const Command& c : r.sends())
        if (!c.sender.empty() && c.sender == idOrSender) return &r;
    }
  return nullptr;
}

// An empty span means nothing is sent for this item. The skip test looks at the first value piece
// of the first command. When that command has no value piece, first stays null and none of the
// tests that rely on it match.
std::span<const Command> CommandsFor(const Settings& s, const UploadRow& row, const UploadIndex& ix) {
  const std::span<const Command> all = row.sends();
  const std::string* first = nullptr;
  for (const Piece& piece : all[0].parts()) {
    if (piece.src == Src::Value) {
      first = &FamilyAt(s, piece.family, piece.at, piece.arg, ix);
      break;
    }
  }
  // The comparisons are exact, so "0" and "NONE STORED" must match the stored text exactly, with
  // no blanks.
  const auto is = [&](std::string_view v) { return first && *first == v; };
  switch (row.skip) {
    case Skip::Never: break;
    case Skip::IfZero:
      if (is("0")) return {};
      break;
    case Skip::IfNoneStored:
      if (is("NONE STORED")) return {};
      break;
    // Checks all four of the item's memory fields, whatever the first piece is. One "NONE" among
    // them is enough to skip the whole item.
    case Skip::IfAnyNone:
      for (FamilyId f : {FreqString, CTCSS, CTCSSMode, RadioMode})
        if (s.value(f, ix.i) == "NONE") return {};
      break;
  }
  // For the macro rows, "NONE STORED" sends only the second command (the erase, such as *4003 or
  // *4003 with offset 40). Any other value sends only the first command, which stores the macro.
  if (row.special == Special::EraseIfNoneStored) return is("NONE STORED") ? all.subspan(1, 1) : all.first(1);
  return all;
}

// Every source except Value returns straight away. Value pieces fall through to FamilyAt and the
// conversion below.
std::string PieceValue(const Settings& s, const Piece& piece, const UploadIndex& ix) {
  switch (piece.src) {
    case Src::Literal: return std::string(piece.text);
    case Src::Port: return std::to_string(ix.p);
    case Src::Item: return WithWidth(ix.i + piece.arg, piece.width);
    case Src::Tone: return WithWidth(ix.t, piece.width);
    // ix.code is whatever code the caller put into the index for a row that programs a code.
    case Src::Code: return ix.code;
    case Src::Getter: return piece.get(s, ix);
    case Src::Value: break;
  }
  const std::string& v = FamilyAt(s, piece.family, piece.at, piece.arg, ix);
  switch (piece.conv) {
    case Conv::None: return v;
    // Removes every blank, not just the outer ones, so "1 2 3" becomes "123".
    case Conv::NoBlanks: {
      std::string out = v;
      std::erase(out, ' ');
      return out;
    }
    // A value that is empty after TrimBlanks becomes "0", so "  " sends "0". Any other value is
    // sent as it stands, without trimming.
    case Conv::ZeroIfEmpty: return TrimBlanks(v).empty() ? "0" : v;
    case Conv::Voice: return EncodeVoiceMessage(v);
    case Conv::Cw: return EncodeCwMessage(v);
  }
  return v;
}

// The serial form always starts with the port digit, even for single settings. SerialOnly literals
// are included in this form.
std::string SerialCommandText(const Settings& s, const Command& command, const UploadIndex& ix) {
  std::string text = std::to_string(ix.p);
  for (const Piece& piece : command.parts()) text += PieceValue(s, piece, ix);
  return text;
}

// Ack::NoPort drops the port digit, and Ack::NoPortStars drops three characters: the port digit
// and J.3's "**". For example, "1**" followed by the prefix and "1" becomes the prefix followed by
// "1". The min() keeps substr from going past the end of a string shorter than three characters.
std::string AckText(const Command& command, const std::string& serialText) {
  switch (command.ack) {
    case Ack::Full: return serialText;
    case Ack::NoPort: return serialText.substr(1);
    case Ack::NoPortStars: return serialText.substr(std::min<std::size_t>(3, serialText.size()));
  }
  return serialText;
}

// Returns a pointer into Settings so the walk can both clear and raise the flag. FlagId::None (the
// U rows) gives null, meaning there is no flag. I.2 uses the fixed index 9, one past the 8 items
// that I.1 walks.
bool* FlagAt(Settings& s, const FlagRef& flag, const UploadIndex& ix) {
  if (flag.id == FlagId::None) return nullptr;
  switch (flag.at) {
    case At::Port: return &s.flag(flag.id, ix.p);
    case At::Item: return &s.flag(flag.id, ix.i);
    case At::PortTone: return &s.flag(flag.id, ix.p, ix.t);
    case At::Whole: return &s.flag(flag.id);
    case At::Fixed: return &s.flag(flag.id, flag.arg);
  }
  return nullptr;
}

}  // namespace qvt
