// Transmitter keying and DTMF symbol playing.
#include "link/dtmf_link.h"

#include <algorithm>
#include <cctype>

#include "link/link_boxes.h"
#include "link/tone_player.h"
#include "tables/text_rules.h"

namespace qvt {
namespace {

// One keypad symbol and the two frequencies, in Hz, that are played together for it.
struct DtmfSymbol {
  std::string_view symbol;
  std::string_view code;  // the numeric code that also plays it, or ""
  int rowHz;
  int columnHz;
};

// The table is laid out as the 4x4 DTMF grid: each row of four shares its first frequency and each
// column shares its second. The codes 11 to 16 reach *, #, and A to D by number.
constexpr DtmfSymbol kSymbols[] = {
    {"1", "", 697, 1209},   {"2", "", 697, 1336},   {"3", "", 697, 1477},   {"A", "13", 697, 1633},
    {"4", "", 770, 1209},   {"5", "", 770, 1336},   {"6", "", 770, 1477},   {"B", "14", 770, 1633},
    {"7", "", 852, 1209},   {"8", "", 852, 1336},   {"9", "", 852, 1477},   {"C", "15", 852, 1633},
    {"*", "11", 941, 1209}, {"0", "", 941, 1336},   {"#", "12", 941, 1477}, {"D", "16", 941, 1633},
};

}  // namespace

bool DtmfTonePair(std::string_view code, int& rowHz, int& columnHz) {
  for (const DtmfSymbol& s : kSymbols) {
    // The emptiness check keeps an empty code from matching the symbols that have no numeric code.
    // For example, "1" gives 697 and 1209 Hz, and "13" gives the same pair as "A".
    if (code == s.symbol || (!s.code.empty() && code == s.code)) {
      rowHz = s.rowHz;
      columnHz = s.columnHz;
      return true;
    }
  }
  return false;
}

void KeyTransmitter(LinkContext& ctx, bool keyUp) {
  Settings& s = ctx.settings;
  if (ctx.refuseSecondOperation()) {
    // A refused keying is a failed one to the caller, who then gives up.
    if (keyUp) s.PortOpenFailed = true;
    return;
  }
  if (!keyUp) {
    // Unkeying before the stream has been heard would cut off the last
    // symbol on the air.
    if (ctx.transmitting && !FinishStream(ctx)) SoundOutputFailed(ctx, kTonesStoppedText);
    // Clearing soundFailed ends a failed transmission's silence, so the next keying plays again.
    ctx.transmitting = false;
    ctx.soundFailed = false;
    ctx.ptt.unkey();
    s.PortOpenFailed = false;
    return;
  }
  // An earlier stream's fault is forgotten, so the boxes of this keying fall back to the output's
  // own error unless a new fault is recorded.
  ctx.soundFault.clear();
  const std::string device = ctx.ports().device(s.DTMFComPort);
  // A WhichSend of 1 selects DTR; every other value selects RTS.
  const PttSignal signal = s.WhichSend == 1 ? PttSignal::Dtr : PttSignal::Rts;
  // An empty device means DTMFComPort maps to no device, and that is reported as a failed open
  // without any attempt.
  if (device.empty() || !ctx.ptt.key(device, signal)) {
    // Nothing goes on the air unkeyed: a transmission under way ends here.
    if (ctx.transmitting) {
      ctx.audio.close();
      ctx.transmitting = false;
      ctx.soundFailed = false;
    }
    // The line is unkeyed even though keying failed, so that a line keyed earlier in this
    // transmission does not stay up.
    ctx.ptt.unkey();
    ShowPttPortOpenError(ctx);
    s.PortOpenFailed = true;
    return;
  }
  // Keying again inside a transmission keeps its stream. Only the first keying stops other sound
  // and opens the stream in kToneFormat.
  if (!ctx.transmitting) {
    StopSound(ctx);
    if (!EnsureStream(ctx, kToneFormat)) {
      ctx.ptt.unkey();
      ShowSoundOutputError(ctx, "The sound output could not be opened to play the DTMF tones");
      s.PortOpenFailed = true;
      return;
    }
    ctx.transmitting = true;
    ctx.soundFailed = false;
  }
  s.PortOpenFailed = false;
}

bool PlayDtmfDigit(LinkContext& ctx, std::string_view code) {
  if (ctx.refuseSecondOperation()) return false;
  // A negative DTMFInterdigitDelay counts as 0. A real symbol then waits at least kMinDtmfGapMs: a
  // delay of 20 gives a 50 ms pause, and a delay of 80 gives 80 ms.
  const long delay = std::max(0L, ctx.settings.DTMFInterdigitDelay);
  int row = 0, column = 0;
  bool played = true;
  if (DtmfTonePair(code, row, column)) {
    LinkPause(ctx, std::max(delay, kMinDtmfGapMs));
    played = PlayTonePair(ctx, row, column, kDtmfSymbolSeconds);
  } else {
    // A code that is no symbol gets only the configured pause, without the minimum, and still
    // counts as played.
    LinkPause(ctx, delay);
  }
  // Events run after every symbol so that Interrupt and Cancel are seen; a link call made from
  // them is refused.
  ctx.PumpEvents();
  // The result is false when the pair was not played, and also when TransmissionSoundFailed
  // reports the transmission's sound as failed, even if this pair went out.
  return played && !TransmissionSoundFailed(ctx);
}

void PlayDtmfString(LinkContext& ctx, std::string_view text) {
  if (ctx.refuseSecondOperation()) return;
  for (char c : text) {
    // Each character is upper-cased and played on its own: typed "a" plays A, while "11" in text
    // plays two 1s, not *.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    PlayDtmfDigit(ctx, std::string_view(&upper, 1));
  }
}

void SendUnlockDtmf(LinkContext& ctx, std::string_view port) {
  if (ctx.refuseSecondOperation()) return;
  Settings& s = ctx.settings;
  // Only a one-character port is read as a digit; any other length gives 0. With the range check
  // below, only ports 1 to kPorts play, and only in DTMF mode (ComPort 0).
  const int p = port.size() == 1 ? port[0] - '0' : 0;
  if (s.ComPort == 0 && p >= 1 && p <= kPorts) {
    // Blanks around the stored unlock code are trimmed. Each remaining character is one symbol,
    // then the terminator ends the command.
    for (char c : TrimBlanks(s.CurrentPortUnlock[p])) PlayDtmfDigit(ctx, std::string_view(&c, 1));
    PlayDtmfDigit(ctx, s.Terminator);
  }
  ctx.PumpEvents();
}

void SendLockSequence(LinkContext& ctx) {
  if (ctx.refuseSecondOperation()) return;
  const Settings& s = ctx.settings;
  // The lock code is played exactly as stored, without trimming, one symbol per character.
  for (char c : s.Lock) PlayDtmfDigit(ctx, std::string_view(&c, 1));
  PlayDtmfDigit(ctx, s.Terminator);
}

}  // namespace qvt
