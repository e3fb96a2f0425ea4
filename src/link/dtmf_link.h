// The over-the-air road to the VX863: DTMF tone pairs played while a COM
// port's DTR or RTS line keys the radio's transmitter.  A programming
// transmission is: KeyTransmitter(true) (give up if PortOpenFailed),
// LinkPause(TxDelay), SendUnlockDtmf for the port, the commands (each ended by
// the terminator), SendLockSequence, KeyTransmitter(false).  From keying to
// unkeying the sound is one stream: TxDelay of silence, then per symbol its
// pause (at least 50 ms, so repeated digits stay apart) and its 60 ms pair.
#pragma once

#include <string>
#include <string_view>

#include "link/audio_stream.h"
#include "link/link_context.h"

namespace qvt {

// The shortest silence before a DTMF symbol, whatever DTMFDelay says.
inline constexpr long kMinDtmfGapMs = 50;
inline constexpr double kDtmfSymbolSeconds = 0.06;

// True keys the transmitter on DTMFComPort (DTR when WhichSend is 1, else
// RTS) and opens the transmission's sound stream; anything else waits until
// the stream has been heard to its end, then unkeys.  On failure shows
// "Com Port for PTT Port Error" (or the sound output's box) and sets
// PortOpenFailed; the transmitter is then not keyed.  Keying refused while
// another link operation runs sets PortOpenFailed without a box.  Sound
// refused while keyed is reported once and raises CommError, and the rest of
// the transmission plays nothing; unkeying ends that, as any transmission.
void KeyTransmitter(LinkContext& ctx, bool keyUp);

// Pauses DTMFInterdigitDelay, then plays one symbol: "0"-"9", "*", "#",
// "A"-"D", or the codes "11"-"16" for "*", "#", "A"-"D".  Anything else plays
// nothing (after the pause).  False when refused (another link operation
// runs) or when the sound output failed (told already, or earlier in the
// transmission); inside a transmission true means queued, not yet heard.
bool PlayDtmfDigit(LinkContext& ctx, std::string_view code);

// Plays every character of text, upper-cased, as a symbol.
void PlayDtmfString(LinkContext& ctx, std::string_view text);

// DTMF mode only: the port's ("1"-"3") current unlock code, then the
// terminator.
void SendUnlockDtmf(LinkContext& ctx, std::string_view port);

// The lock code, then the terminator.
void SendLockSequence(LinkContext& ctx);

// The row and column frequencies of a symbol code; false when it is none.
bool DtmfTonePair(std::string_view code, int& rowHz, int& columnHz);

}  // namespace qvt
