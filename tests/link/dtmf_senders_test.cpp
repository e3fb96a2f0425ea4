// The DTMF senders, heard through the capturing sound output and named by
// the Goertzel detector.
#include "link/dtmf_senders.h"

#include <gtest/gtest.h>

#include "link/dtmf_link.h"
#include "link/link_test_fixture.h"
#include "support/dtmf_analysis.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

// Fills the three fields of an UploadIndex in the order given. Each sender case below sets only
// the settings entries that go with its index; for example, Ix(2, 1, 1) goes with HangTime[2] and
// Ix(1, 3, 1) with AuxTime[3].
UploadIndex Ix(int p, int i, int t) {
  UploadIndex ix;
  ix.p = p;
  ix.i = i;
  ix.t = t;
  return ix;
}

// Puts the link in DTMF mode with D as the terminator. With no interdigit delay the symbols follow
// one another directly, so each case stays short and the heard string holds only what the sender
// played.
class DtmfSendersTest : public LinkTest {
 protected:
  DtmfSendersTest() {
    s.ComPort = 0;
    s.Terminator = "D";
    s.DTMFInterdigitDelay = 0;
  }

  // The symbols heard while body plays inside a keyed transmission.
  std::string Heard(const std::function<void()>& body) {
    clock.advance(50ms);  // apart from what was heard before
    const auto t0 = clock.now();
    KeyTransmitter(*ctx, true);
    // This is EXPECT and not ASSERT, so a failed keying still lets the body run, and the heard
    // string shows what went out anyway.
    EXPECT_FALSE(s.PortOpenFailed);
    body();
    KeyTransmitter(*ctx, false);
    // The window runs 100 ms past the unkeying so that the tail of the last burst is still
    // analysed. 8000 is the sample rate for both the capture and the detector.
    const auto heard = audio.heard(t0, clock.now() + 100ms, 8000);
    return Symbols(FindToneBursts(heard, 8000));
  }
};

// Every case changes the one shared Settings, and nothing is reset between cases, so a case can
// rely on the one before it. The second SendRemoteBaseMemoryDtmf case sets only CTCSS[2] = "12"
// and takes the prefix 7, the frequency 146520 and both modes from the first. The second
// SendCWToneDtmf case keeps CWTone1 = "800" and gives "*800108001200D".
TEST_F(DtmfSendersTest, EachSenderPlaysItsCommandAndTheTerminator) {
  const struct {
    const char* sender;
    UploadIndex ix;
    std::function<void(Settings&)> set;
    std::string heard;
  } cases[] = {
      {"SendHangTimeDtmf", Ix(2, 1, 1), [](Settings& m) { m.HangTime[2] = "50"; }, "*100050D"},
      {"SendAuxTimeDtmf", Ix(1, 3, 1), [](Settings& m) { m.AuxTime[3] = "12"; }, "*101512D"},
      {"SendTollRestrictDtmf", Ix(1, 7, 1), [](Settings& m) { m.TollRestrict[7] = ""; }, "*20620070D"},
      {"SendAutoDialDtmf", Ix(1, 12, 1), [](Settings& m) { m.AutoDial[12] = "5551234"; }, "*21150125551234D"},
      {"SendMacroDtmf", Ix(1, 3, 1), [](Settings& m) { m.Macro[3] = "NONE STORED"; }, "*400303D"},
      {"SendMacroDtmf", Ix(1, 3, 1), [](Settings& m) { m.Macro[3] = "001 123"; }, "*400203001123D"},
      {"SendShortMacroDtmf", Ix(1, 1, 1), [](Settings& m) { m.ShortMacro[1] = "NONE STORED"; }, "*400341D"},
      {"SendRemoteBaseMemoryDtmf", Ix(1, 2, 1),
       [](Settings& m) {
         // With CTCSS "NONE" this remote-base setup is expected to sound nothing at all, yet the
         // sender still reports success at the call below.
         m.RemoteBasePrefix = "7";
         m.FreqString[2] = "146520";
         m.CTCSS[2] = "NONE";
         m.CTCSSMode[2] = "1";
         m.RadioMode[2] = "2";
       },
       ""},
      {"SendRemoteBaseMemoryDtmf", Ix(1, 2, 1), [](Settings& m) { m.CTCSS[2] = "12"; },
       "71146520D72121D732D*20862D"},
      // The serial numbering: ID extras 1-3, whatever the port.
      {"SendIDExtras3Dtmf", Ix(2, 1, 1), [](Settings& m) { m.ID3Extras[2] = "5"; }, "*800735D"},
      {"SendTxEnableDtmf", Ix(3, 1, 1), [](Settings& m) { m.TxEnable[3] = "1"; }, "3111D"},
      // The serial order: alarm, 9, 1, the value.
      {"SendAlarmDtmf", Ix(1, 2, 1), [](Settings& m) { m.Alarm[2] = "1"; }, "2911D"},
      // The serial form: three commands, slot j and the port's number j.
      {"SendTailMessagesDtmf", Ix(2, 1, 1),
       [](Settings& m) {
         m.P2MessageNum[1] = "4";
         m.P2MessageNum[2] = "15";
         m.P2MessageNum[3] = "6";
         m.P1MessageNum[2] = "9";
       },
       "*211014D*2110215D*211036D"},
      // The Yaesu type goes as the model holds it (1 is the FT-100D).
      {"SendYaesuTypeDtmf", Ix(1, 1, 1), [](Settings& m) { m.YaesuType = "1"; }, "*20841D"},
      {"SendMeterAlarmEnableDtmf", Ix(1, 4, 1), [](Settings& m) { m.MeterAlarmType[4] = "2"; }, "160041D"},
      {"SendCWToneDtmf", Ix(1, 1, 1),
       [](Settings& m) {
         m.CWTone1[1] = "800";
         m.CWTone2[1] = "0";
       },
       "*80010800D"},
      {"SendCWToneDtmf", Ix(1, 1, 1), [](Settings& m) { m.CWTone2[1] = "1200"; }, "*800108001200D"},
      {"SendVoiceID1Dtmf", Ix(1, 1, 1), [](Settings& m) { m.VoiceID1[1] = "ZERO  ONE"; }, "*8004000001D"},
      {"SendCWID2Dtmf", Ix(3, 1, 1), [](Settings& m) { m.CWID2[3] = "W 1"; }, "*80039101D"},
      {"SendSchedulerSetPointDtmf", Ix(1, 5, 1),
       [](Settings& m) {
         m.Monthly[5] = "1";
         m.Week[5] = "2";
         m.DOW[5] = "3";
         m.Hours[5] = "254";
         m.Minutes[5] = "30";
         m.MacroToRun[5] = "07";
       },
       "*400105230A3007D"},
      {"SendCourtesySegment2Dtmf", Ix(1, 1, 10),
       [](Settings& m) {
         m.CourtesyDelay2(1, 10) = "5";
         m.CourtesyDur2(1, 10) = "60";
         m.CourtesyTone3(1, 10) = "800";
         m.CourtesyTone4(1, 10) = "0";
       },
       "*32105*60*800*0*D"},
      {"SendRcvMacroDtmf", Ix(2, 1, 1),
       [](Settings& m) {
         m.RcvMacroActive[2] = "11";
         m.RcvMacroInactive[2] = "12";
       },
       "*2113111D*2113012D"},
  };
  // The cases run in table order, because of the settings carried over from one case to the next.
  for (const auto& c : cases) {
    c.set(s);
    // PlaySenderDtmf finds the sender by its name and returns true when the name is known. The
    // sender name goes into any failure message.
    EXPECT_EQ(Heard([&] { EXPECT_TRUE(PlaySenderDtmf(*ctx, c.sender, c.ix)); }), c.heard) << c.sender;
  }
  // An unknown sender name plays nothing and returns false.
  EXPECT_FALSE(PlaySenderDtmf(*ctx, "SendNoSuchThingDtmf", Ix(1, 1, 1)));
}

TEST_F(DtmfSendersTest, TheNamedSendersOfOtherWindows) {
  // These two port-1 entries are what SendRcvMacroDtmf(ctx, 1) plays, active first and inactive
  // second: *2113121D, then *2113022D.
  s.RcvMacroActive[1] = "21";
  s.RcvMacroInactive[1] = "22";
  EXPECT_EQ(Heard([&] {
              SendEraseMacros4004Dtmf(*ctx);
              SendEraseMacros4006Dtmf(*ctx);
              SendRcvMacroDtmf(*ctx, 1);
              SendResetDtmf(*ctx);
            }),
            "*400499D*400699D*2113121D*2113022D*21999D");
  // The new codes; the terminator's command ends with the terminator in force.
  EXPECT_EQ(Heard([&] {
              SendPortUnlockCommandDtmf(*ctx, "1234");
              SendLockCommandDtmf(*ctx, "#9");
              SendTerminatorCommandDtmf(*ctx, "C");
            }),
            "*90001234D*9010#9D*9020CD");
}

}  // namespace
}  // namespace qvt::test
