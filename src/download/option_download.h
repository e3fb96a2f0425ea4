// The exchanges that complete a download: the RTC option's listing, the
// autopatch option's listing and the firmware version.  Each opens the
// serial port when it is closed, throws away stale input and what arrives
// until its request has left the port, hears out the rest of a listing's
// end mark line (an autopatch "RICom" whose "plete" CR LF is still
// arriving) so that the next exchange gets none of it, ends by sending the
// lock sequence (Lock, Terminator, CR) ahead of any acknowledgement still
// queued, and closes the port.  A port that goes away shows the communications box
// naming the lost line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "download/download_progress.h"
#include "link/link_context.h"

namespace qvt {

// Receives the RTC listing ("1SendRTCEram") into memFile, one line per
// record, whatever pieces the records arrive in, and "Complete" at the end;
// the same records, as cut here, in *records for the decoder (so what is
// decoded is what came, never a reading of the file).  What the controller
// writes at once (one record, several, blank or empty lines among them) is
// one chunk, acknowledged once with "r" CR when it held a record to keep;
// the records are the same however the controller groups them.  A record
// ends at its CR LF, or when it stops arriving; a message macro record at a
// CR LF followed by a record, or where the controller waits
// (OptionRecordSplitter).  The end mark ("Complete", "T3Complete") ends the
// listing where a record starts or glued to the last record; a message
// that ends in one is the last record only when nothing follows its
// acknowledgement for 5 s.  A "-" or "Timeout" reply is written,
// acknowledged and the request sent again.  0 on success; 8 after silence
// ("Serial Timeout"), more than 180 s ("Serial 2 Timeout"), a record cut in
// two by a pause inside it or a line that cannot be read ("Download
// Error"), Cancel, a file that cannot be written or an error.
int RTCDownload(LinkContext& ctx, DownloadProgress& progress, const std::filesystem::path& memFile,
                std::vector<std::string>* records = nullptr);

// The autopatch listing ("1SendAPEram", "o" CR per chunk), ended by
// "RIComplete" where a record starts (or glued to the last record); records
// beginning "+SendA" or "-" are neither written nor acknowledged.  Fails as
// RTCDownload does.
int APDownload(LinkContext& ctx, DownloadProgress& progress, const std::filesystem::path& memFile,
               std::vector<std::string>* records = nullptr);

// Asks "1GetVersion" and stores the reply's text before its first "+",
// without CR and LF, in FirmwareVersion, gathering the reply's pieces: 0.
// When that text is not all digits ("ver 5.50 build 7", "ERR 12" CR LF
// "550"), or no "+" came within 4 s, FirmwareVersion stays empty (the load
// then asks for it): 8, without a box.
int VersionDownload(LinkContext& ctx);

}  // namespace qvt
