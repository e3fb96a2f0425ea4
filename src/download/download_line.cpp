// The downloads' side of the serial line.
#include "download/download_line.h"

#include <algorithm>

#include "download/vx863_download.h"
#include "link/link_boxes.h"
#include "link/link_waits.h"
#include "link/serial_link.h"
#include "version.h"

namespace qvt {

// A failed read throws DownloadLineEnded with its default reason, LineFailed; an empty string only
// means nothing has arrived yet.
std::string ReadPiece(LinkContext& ctx) {
  std::string piece;
  if (!SerialRead(ctx, piece)) throw DownloadLineEnded{};
  return piece;
}

void WritePiece(LinkContext& ctx, std::string_view text) {
  if (!SerialWrite(ctx, text)) throw DownloadLineEnded{};
}

// Any SendRequest result other than Sent travels in the exception, so Canceled later brings the
// cancel box and Stalled the stalled-port message.
std::string Request(LinkContext& ctx, std::string_view request) {
  std::string fresh;
  if (const RequestSent sent = SendRequest(ctx, request, fresh); sent != RequestSent::Sent)
    throw DownloadLineEnded{sent};
  return fresh;
}

bool QuietFor(LinkContext& ctx, std::chrono::milliseconds gap) {
  // The last slice is cut to gap - waited, so the total wait never passes gap, and the event pump
  // runs between slices.
  for (auto waited = std::chrono::milliseconds::zero(); waited < gap; waited += kPumpInterval) {
    if (WaitForSerialData(ctx, std::min(kPumpInterval, gap - waited))) return false;
    ctx.PumpEvents();
  }
  return true;
}

std::string HearOutEndLine(LinkContext& ctx, std::string lineSoFar, std::string_view endMark) {
  // Bounded however the line behaves: text past the longest end mark's line
  // is no end mark's line, and a line that keeps sending (a noisy cable)
  // reaches that length; at most kEndMarkWait is spent waiting on the port.
  auto waited = std::chrono::milliseconds::zero(), quiet = waited;
  for (;;) {
    // A CR LF ends the line at once; the size cap stops a line that keeps sending.
    if (lineSoFar.find("\r\n") != std::string::npos || lineSoFar.size() > kEndMarkLineMax) return lineSoFar;
    // quiet restarts at zero with every non-empty piece, so this needs kLineGap of unbroken
    // silence after the end mark is whole.
    if (lineSoFar.find(endMark) != std::string::npos && quiet >= kLineGap) return lineSoFar;
    if (waited >= kEndMarkWait) return lineSoFar;
    if (ctx.settings.DownloadCancel) throw DownloadLineEnded{RequestSent::Canceled};
    WaitForSerialData(ctx, kPumpInterval);
    ctx.PumpEvents();
    const std::string piece = ReadPiece(ctx);
    // Only empty reads add to waited, so time spent while text keeps coming is not counted toward
    // kEndMarkWait.
    if (piece.empty()) {
      quiet += kPumpInterval;
      waited += kPumpInterval;
    } else {
      quiet = std::chrono::milliseconds::zero();
      lineSoFar += piece;
    }
  }
}

void ShowDownloadLineEnded(LinkContext& ctx, const DownloadLineEnded& ended, const std::string& procedure,
                           const std::string& step, std::string_view request) {
  if (ended.why == RequestSent::Canceled) {
    ShowDownloadCanceled(ctx);
    return;
  }
  std::string sent(request);
  // A trailing CR is dropped, so the box shows the request without its line end.
  if (!sent.empty() && sent.back() == '\r') sent.pop_back();
  const std::string message =
      ended.why == RequestSent::Stalled
          ? "QVT could not send its request to the VX863: it did not leave the serial port within 9 seconds, so "
            "the port or its USB-to-serial adapter has stopped sending. Unplug the adapter and plug it in again, "
            "then try again"
          : LostLineMessage(ctx);
  ShowCommunicationsError(ctx, message, sent, "", "QVTMain: " + procedure + (step.empty() ? "" : ": " + step),
                          "Download will terminate");
}

void ShowDownloadCanceled(LinkContext& ctx) {
  Wait(ctx, 100);
  ctx.dialogs.MsgBox(kDownloadCanceledText, style::kOk, version::kTitle);
  // Cleared after the box, so the next exchange does not start out canceled.
  ctx.settings.DownloadCancel = false;
}

}  // namespace qvt
