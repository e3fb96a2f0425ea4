// VX863Download: receives the controller's main memory listing over the
// serial link into a file, one line per image byte, acknowledging the pieces
// the controller sends with "OK" CR: one "OK" for each piece, except that
// pieces that come while the last "OK" has not yet left the port share the
// next one, so acknowledgements never queue on the line.
#pragma once

#include <filesystem>

#include "download/download_progress.h"
#include "link/link_context.h"

namespace qvt {

// The text of the silence and overall time-out boxes.
inline constexpr const char* kDownloadTimeoutText =
    "Data from the VX863 did not successfully download. Please try again. Press OK to continue.";
inline constexpr const char* kDownloadCanceledText = "Download Canceled. Click OK to return to QVT";

// Asks for the listing with "1SendEram" and writes every complete line
// received to memFile (created anew), up to the end mark ("Complete" or
// "+"), as the lines arrive however the controller's pieces are cut or
// joined; the end mark's line is heard out to its CR LF.  At most 4,097
// lines are written; what comes after them is heard out (and acknowledged)
// to the end mark, so that none of it is taken for the next listing.
// Returns 0 when the end mark arrived after at most 4,097 lines (or the
// controller fell silent right after the 4,097th); 8 after a listing longer
// than that ("Download Error": none of it can be used), 5 s without a
// complete line ("Serial Timeout"), more than 360 s in all ("Serial 2
// Timeout"), Cancel, a port that could not be opened or that goes away (the
// communications box naming the lost line), a file that could not be
// written, or a run-time error; each failure shows its box.
// The progress window shows "Downloading From VX863" meanwhile.  The serial
// port is closed at the end, whether or not it was open before.
//
// How it ended, for the caller's own box: only a silence or a time-out
// leaves the reason open (the cable, the controller); every other failure
// has already said in its box what happened (a port, a folder, the user's
// Cancel), and a box blaming the cable after it would be false.
enum class DownloadEnd { Complete, TimedOut, Explained };
int VX863Download(LinkContext& ctx, DownloadProgress& progress, const std::filesystem::path& memFile,
                  DownloadEnd* end = nullptr);

}  // namespace qvt
