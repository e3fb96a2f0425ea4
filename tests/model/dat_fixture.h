// Settings models for the DAT file tests: one with a distinct text in every
// element, and one whose every value is valid and already in the form the
// reader gives it, so that it survives a save and a load unchanged.
#pragma once

#include <string>
#include <vector>

#include "model/dat_layout.h"
#include "model/settings.h"

namespace qvt::testing {

// Calls set(family, i, j) for every element of every family, in use or not.
template <class Fn>
void ForEveryElement(Fn&& set) {
  // Each family is walked as a grid, a list or a scalar, with 1-based indexes. A Grid has kPorts
  // rows of f.size columns, a List has f.size rows of one column, and anything else is a single
  // element at (1, 1). Families out of use are walked too, because this loop ignores the RTC
  // option.
  for (const auto& f : families()) {
    const int rows = f.shape == Shape::Grid ? kPorts : (f.shape == Shape::List ? f.size : 1);
    const int cols = f.shape == Shape::Grid ? f.size : 1;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j) set(f, i, j);
  }
}

// Every element holds "v" followed by its DAT key.
inline void FillWithKeys(Settings& s) {
  // Each value is unique and names its own element, so a misplaced value shows where it came from:
  // HangTime row 2 gets "vHangTime(2)".
  ForEveryElement([&](const FamilyInfo& f, int i, int j) { s.value(f.id, i, j) = "v" + DatKey(f, i, j); });
}

inline std::string N(int n) { return std::to_string(n); }
// Pads to two digits: 5 gives "05" and 12 gives "12".
inline std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A model with the RTC option whose every value passes the reader's checks.
inline void FillValid(Settings& s) {
  // HasRTC is true, so every list entry set below the non-RTC count is read back; entries beyond
  // that count are read only with the option on.
  s.HasRTC = true;
  // The firmware version equals the program prefix, so a load of this model asks no version
  // question.
  s.FirmwareVersion = "550";
  s.ProgramFirmwarePrefix = "550";
  s.QVTVersion = "5.502";
  for (int p = 1; p <= kPorts; ++p) {
    s.HangTime[p] = N(50 + p);
    s.TimeOut[p] = N(180 + p);
    s.TOTReset[p] = N(p);
    s.IIDTime[p] = N(10 + p);
    s.PIDTime[p] = N(10 + p);
    s.InActiveTime[p] = N(20 + p);
    s.InActivityMacro[p] = Two(p);
    s.DTMFTime[p] = N(7 + p);
    s.CTCSSTime[p] = N(50 + p);
    s.KerchunkTime[p] = N(1000 + p);
    s.IDSpeakTime[p] = N(600 + p);
    s.AnnounceTime[p] = N(10 * p);
    s.TailMessageNum[p] = N(p);
    s.TailCounter[p] = N(p);
    s.P1MessageNum[p] = Two(10 + p);
    s.P2MessageNum[p] = Two(20 + p);
    s.P3MessageNum[p] = Two(30 + p);
    s.AuxTime[p] = N(50 + p);
    s.GeneralTimer[p] = N(1000 + p);
    s.GeneralTimerMacro[p] = Two(80 + p);
    const char* voices[] = {"V X EIGHT SIX THREE", "GOOD MORNING", "EIGHT NINE TEN"};
    s.VoiceID1[p] = voices[(p + 0) % 3];
    s.VoiceID2[p] = voices[(p + 1) % 3];
    s.VoiceID3[p] = voices[(p + 2) % 3];
    s.CWID1[p] = "V X 8 6 3";
    s.CWID2[p] = "D E V X " + N(p);
    s.CWSpeed[p] = N(18 + p);
    s.CWTone1[p] = N(700 + p);
    // Port 1 gets "0" for its second tone, while the other ports get 1000 + p.
    s.CWTone2[p] = p == 1 ? "0" : N(1000 + p);
    s.SpeechEnable[p] = N(p % 2);
    s.ID1Extras[p] = N(p);
    s.ID2Extras[p] = N(p + 3);
    s.ID3Extras[p] = N(p + 6);
    // The three codes are indexed by p - 1, so this line needs kPorts to be at most 3.
    s.CurrentPortUnlock[p] = std::vector<std::string>{"36952", "57124", "63815"}[p - 1];
    s.NewPortUnlock[p] = "";
    s.RcvMacroActive[p] = N(10 + p);
    s.RcvMacroInactive[p] = N(20 + p);
    // The bit alternates by port: "1", "0", "1" for ports 1 to 3.
    const std::string bit = N(p % 2);
    for (auto* a : {&s.TxEnable, &s.RxEnable, &s.FDup, &s.DisableTimeout, &s.SpeechOverride, &s.SpeechIDOverride,
                    &s.DTMFEnable, &s.DTMFNeedPL, &s.DTMFMute, &s.DTMFCovertone, &s.MonMix, &s.Kerchunk, &s.CTCSSID,
                    &s.CTCSSCT, &s.PLEncodePolarity, &s.COSClose})
      (*a)[p] = bit;
    // Ports 1 to 3 get "0", "1" and "2".
    s.PLAccess[p] = N(p - 1);
  }
  s.FanTime = "1";
  s.FanSelect = "1";
  s.XmtDelay = "1000";
  s.TimeoutLink = "0";
  for (int a = 1; a <= 5; ++a) {
    s.AlarmLowMacroNum[a] = Two(a);
    s.AlarmHighMacroNum[a] = Two(10 + a);
    s.Alarm[a] = N(a % 2);
  }
  for (int t = 1; t <= 20; ++t) {
    s.DOW[t] = N(t % 10);
    s.Monthly[t] = N(t % 2);
    s.Week[t] = N(1 + t % 5);
    // Timers 1 to 18 get "00" to "17", and 19 and 20 get the two-digit values shown.
    s.Hours[t] = t == 20 ? "25" : t == 19 ? "99" : Two(t - 1);  // 99 goes to the file as 0A
    s.Minutes[t] = Two(2 * t);
    s.MacroToRun[t] = Two(t);
  }
  s.TwentyFour = "1";
  s.SayHour = "1";
  s.SayYear = "0";
  s.ClockCorrection = "A5";
  for (int m = 1; m <= 8; ++m) {
    s.Meter[m] = N(m % 7);
    s.RealLow[m] = "0";
    s.MeterLow[m] = N(10 + m);
    s.RealHigh[m] = N(1000 + m);
    s.MeterHigh[m] = N(2000 + m);
    s.MeterAlarmType[m] = N(m % 3);
    s.MeterNum[m] = N(m);
    s.MeterSetPoint[m] = m == 1 ? "A12" : N(100 + m);
    s.MeterMacro[m] = Two(20 + m);
  }
  s.Vref = "500";
  s.RadioType = "3";
  s.YaesuType = "2";
  s.RemoteBasePrefix = "#6";
  for (int i = 1; i <= 40; ++i) {
    // i = 11 gives "1465" + "11" + N(1 + 11 % 3) = "1465113", and i = 10 gives "1465102". The
    // reader tests expect exactly these two values.
    s.FreqString[i] = "1465" + Two(i) + N(1 + i % 3);
    // Because i never passes 40, the % 50 leaves i as it is: i = 7 gives "07".
    s.CTCSS[i] = Two(i % 50);
    s.CTCSSMode[i] = N(i % 3);
    s.RadioMode[i] = N(1 + i % 5);
  }
  s.DTMFRegenPrefix = "29584";
  s.DTMFPort = "1";
  s.DTMFSpeech = "05";
  s.APPrefix = "9#";
  s.AnswerCode = "6297";
  // Only entries 1 and 200 of AutoDial are set; every other entry stays empty.
  s.AutoDial[1] = "5551234";
  s.AutoDial[200] = "5559876";
  s.TollRestrict[1] = "1900";
  s.RingNumber = "2";
  s.APTimeOut = "120";
  s.EnablePatch = "12";
  s.PatchMute = "1";
  s.DTMFTestPrefix = "85";
  s.PreAccessPrefix = "0";
  s.PreProgramPrefix = "0";
  s.MacroSubset = "0190";
  s.MacroSubsetEnable = "0";
  s.DTMFMuteDigitSelect = "1";
  for (int i = 1; i <= 40; ++i) {
    // Only the first macro holds a value; the rest hold the placeholder text the reader gives an
    // empty slot.
    s.Macro[i] = i == 1 ? "001 116" : "NONE STORED";
    s.MacroCode[i] = "9" + Two(i);
  }
  for (int i = 1; i <= 50; ++i) {
    s.ShortMacro[i] = i == 1 ? "116" : "NONE STORED";
    s.ShortMacroCode[i] = "8" + Two(i);
  }
  const char* allow[] = {"1", "2", "3", "12", "13", "23", "123"};
  // n % 7 picks the entry, so n = 1 gives "2" and n = 7 gives "1".
  for (int n = 1; n <= 90; ++n) s.PortToAllow[n] = allow[n % 7];
  for (int i = 1; i <= 70; ++i) s.MessageMacro[i] = i == 1 ? "GOOD MORNING" : "NONE STORED";
  int k = 0;
  for (auto* a : {&s.CourtesyDelay1, &s.CourtesyDelay2, &s.CourtesyDelay3, &s.CourtesyDelay4, &s.CourtesyDur1,
                  &s.CourtesyDur2, &s.CourtesyDur3, &s.CourtesyDur4, &s.CourtesyTone1, &s.CourtesyTone2,
                  &s.CourtesyTone3, &s.CourtesyTone4, &s.CourtesyTone5, &s.CourtesyTone6, &s.CourtesyTone7,
                  &s.CourtesyTone8}) {
    // k numbers the sixteen families in list order, from 1 for CourtesyDelay1 to 16 for
    // CourtesyTone8. A value is 100k + 10t + p, so CourtesyDelay1 at port 2, tone 3 is "132".
    ++k;
    for (int p = 1; p <= kPorts; ++p)
      for (int t = 1; t <= kCourtesyTones; ++t) (*a)(p, t) = N(100 * k + 10 * t + p);
  }
  for (int i = 1; i <= 50; ++i) s.DTMFMemory[i] = i == 1 ? "1 2 A #" : "NONE STORED";
  s.DTMFDur = "100";
  s.DTMFDelay = "100";
  s.AllowTerminatorSpeech = "0";
  s.IDStartSelect = "1";
  for (int i = 1; i <= 64; ++i) s.DVRSeconds[i] = N(i);
  for (int i = 1; i <= 20; ++i) {
    s.DVRTracks[i] = N(i);
    s.DVRRowsUsed[i] = N(20 - i);
  }
  // The reader test that checks Lock and Terminator expects "#" and "D" from here.
  s.Lock = "#";
  s.NewLock = "";
  s.Terminator = "D";
  s.NewTerminator = "";
}

// The elements in which two models differ, as "key: a | b".
inline std::vector<std::string> Differences(const Settings& a, const Settings& b) {
  std::vector<std::string> out;
  ForEveryElement([&](const FamilyInfo& f, int i, int j) {
    // Elements are compared with ForEveryElement's walk, so families out of use are compared as
    // well.
    if (a.value(f.id, i, j) != b.value(f.id, i, j))
      out.push_back(DatKey(f, i, j) + ": '" + a.value(f.id, i, j) + "' | '" + b.value(f.id, i, j) + "'");
  });
  for (const auto& g : flags()) {
    // Flags use the same shape rule as ForEveryElement. A difference is reported by flag name and
    // row only, so a grid flag that differs in several columns gives one entry per column, all
    // with the same text.
    const int rows = g.shape == Shape::Grid ? kPorts : (g.shape == Shape::List ? g.size : 1);
    const int cols = g.shape == Shape::Grid ? g.size : 1;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j)
        if (a.flag(g.id, i, j) != b.flag(g.id, i, j)) out.push_back(std::string(g.name) + "(" + N(i) + ")");
  }
  // The RTC option and the firmware version are compared, but not the other version fields.
  if (a.HasRTC != b.HasRTC) out.push_back("HasRTC");
  if (a.FirmwareVersion != b.FirmwareVersion) out.push_back("FirmwareVersion");
  return out;
}

}  // namespace qvt::testing
