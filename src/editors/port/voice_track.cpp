#include "editors/port/voice_track.h"

#include <filesystem>

#include "link/audio_stream.h"
#include "link/dtmf_link.h"
#include "link/serial_link.h"
#include "link/wave_file.h"
#include "platform/user_dialogs.h"
#include "version.h"

namespace qvt {

namespace {

constexpr long kCommandGapMs = 500;

// The DTMF form of a recorder command: "*", the code and the track's digits,
// ended by "D".
void PlayRecorderCommand(LinkContext& ctx, const std::string& command) {
  PlayDtmfDigit(ctx, "11");
  PlayDtmfString(ctx, command);
  PlayDtmfDigit(ctx, "16");
}

bool RecordOverSerial(LinkContext& ctx, const std::string& n, WaveFile& wave) {
  Settings& s = ctx.settings;
  s.PortOpenFailed = false;
  OpenSerialPort(ctx);
  if (s.PortOpenFailed) {
    // No dead port is left for the next operation to take for open.
    CloseSerialPort(ctx);
    return false;
  }
  bool ok = false;
  SendStr(ctx, "1*7002" + n + "\r");
  s.LastCommand = "*7002" + n + "\r";
  if (!s.CommError) CheckInput(ctx, s.LastCommand);
  if (!s.CommError) {
    SendStr(ctx, "1*7001" + n + "\r");
    // "G" and "S" get no answer: what comes after them answers "*7001".
    if (!s.CommError) SendUnanswered(ctx, "G");
    if (!s.CommError) {
      const bool played = PlayWaveFile(ctx, wave);
      // The controller records until it is told to stop, whatever the sound
      // did and whatever the controller said meanwhile.
      s.CommError = false;
      SendUnanswered(ctx, "S", true);
      // A late refusal, or an answer too many, after the last command is no
      // recording.
      ok = played && !s.CommError && FinishSerialCommands(ctx);
    }
  }
  CloseSerialPort(ctx);
  return ok;
}

// The transmitter is keyed before the unlock code, so that the code goes out
// on the air, and stays keyed to the lock sequence.
bool RecordOverDtmf(LinkContext& ctx, const std::string& n, WaveFile& wave) {
  Settings& s = ctx.settings;
  KeyTransmitter(ctx, true);
  if (s.PortOpenFailed) return false;
  LinkPause(ctx, s.TxDelay);
  SendUnlockDtmf(ctx, "1");
  LinkPause(ctx, kCommandGapMs);
  PlayRecorderCommand(ctx, "7002" + n);
  LinkPause(ctx, kCommandGapMs);
  PlayRecorderCommand(ctx, "7001" + n);
  const bool played = !s.CommError && PlayWaveFile(ctx, wave);
  SendLockSequence(ctx);
  KeyTransmitter(ctx, false);
  return played && !s.CommError;
}

}  // namespace

ListRows DvrTrackRows() {
  ListRows rows;
  AppendNumbers(rows, 1, kDvrTracks);
  return rows;
}

std::string ChooseWavFile(UserDialogs& dialogs, const std::string& current, const std::string& soundFolder) {
  FileDialogRequest request;
  request.title = "Open Wav File";
  request.filter = "Wav Files (*.wav)|*.wav";
  request.fileName = current;
  request.initialDir = current.empty() ? soundFolder : std::filesystem::path(current).parent_path().string();
  const std::optional<std::string> chosen = dialogs.OpenFile(request);
  return chosen && !chosen->empty() ? *chosen : current;
}

int RecordVoiceTrack(LinkContext& ctx, int track, const std::string& wavFile) {
  const LinkOperation operation(ctx);
  if (operation.refused()) return 8;
  Settings& s = ctx.settings;
  if (track < 1 || track > kDvrTracks) return 8;
  if (wavFile.empty()) {
    ctx.dialogs.MsgBox("Choose the Wav file to record with \"Load Wav\" first.", style::kExclamation,
                       "DVR Wave Record");
    return 8;
  }
  WaveFile wave;
  if (!OpenWaveFile(ctx, wavFile, wave)) return 8;

  const std::string n = std::to_string(track);
  s.CommError = false;
  const bool ok = s.ComPort != 0 ? RecordOverSerial(ctx, n, wave) : RecordOverDtmf(ctx, n, wave);
  s.CommError = false;
  if (!ok) return 8;
  ctx.dialogs.MsgBox("Wav File Upload Complete.", style::kOk, version::kTitle);
  return 0;
}

}  // namespace qvt
