// Recording a WAV file into one of the controller's voice tracks (DVR1 to
// DVR19 of the vocabulary): the controller is told to record into the track,
// over the serial link or as DTMF with the transmitter keyed, and the file
// plays on the sound output while it records.  Nothing of the settings model
// is involved.
#pragma once

#include <string>

#include "link/link_context.h"
#include "tables/lookup_table.h"

namespace qvt {

inline constexpr int kDvrTracks = 19;

// The track list: "1" to "19", each with its number as item data.
ListRows DvrTrackRows();

// The open dialog of "Load Wav": the chosen file, or `current` when the user
// cancels.  It starts beside the current file, or in `soundFolder` while
// there is none.
std::string ChooseWavFile(UserDialogs& dialogs, const std::string& current, const std::string& soundFolder);

// Records the file into the track (1-19).  The file is opened and checked
// before anything goes to the controller; no file, a file that cannot be
// played, a port or transmitter that cannot be used, or a refused command
// each stop at their own box.  Over serial "S" ends the recording after the
// sound even when the sound failed.  "Wav File Upload Complete." is shown
// only when every step succeeded; then 0, else 8.  CommError is clear
// afterwards.
int RecordVoiceTrack(LinkContext& ctx, int track, const std::string& wavFile);

}  // namespace qvt
