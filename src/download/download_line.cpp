// The downloads' side of the serial line.
#include "download/download_line.h"

#include <algorithm>

#include "download/vx863_download.h"
#include "link/link_boxes.h"
#include "link/link_waits.h"
#include "link/serial_link.h"
#include "version.h"

namespace qvt {

std::string ReadPiece(LinkContext& ctx) {
  std::string piece;
  if (!SerialRead(ctx, piece)) throw DownloadLineEnded{};
  return piece;
}

void WritePiece(LinkContext& ctx, std::string_view text) {
  if (!SerialWrite(ctx, text)) throw DownloadLineEnded{};
}

std::string Request(LinkContext& ctx, std::string_view request) {
  std::string fresh;
  if (const RequestSent sent = SendRequest(ctx, request, fresh); sent != RequestSent::Sent)
    throw DownloadLineEnded{sent};
  return fresh;
}

bool QuietFor(LinkContext& ctx, std::chrono::milliseconds gap) {
  for (auto waited = std::chrono::milliseconds::zero(); waited < gap; waited += kPumpInterval) {
    if (WaitForSerialData(ctx, std::min(kPumpInterval, gap - waited))) return false;
    ctx.PumpEvents();
  }
  return true;
}

void HearOutEndLine(LinkContext& ctx, std::string lineSoFar, std::string_view endMark) {
  // Counted as QuietFor counts: time spent waiting on the port for the rest.
  auto waited = std::chrono::milliseconds::zero();
  while (lineSoFar.find("\r\n") == std::string::npos) {
    if (lineSoFar.find(endMark) != std::string::npos) {
      if (QuietFor(ctx, kLineGap)) return;
    } else {
      // Text that grows past any end mark's line without completing the
      // mark is no end mark's line: nothing more of it is waited for.
      if (waited >= kEndMarkWait || lineSoFar.size() > kEndMarkLineMax) return;
      if (!WaitForSerialData(ctx, kPumpInterval)) {
        ctx.PumpEvents();
        waited += kPumpInterval;
      }
    }
    lineSoFar += ReadPiece(ctx);
  }
}

void ShowDownloadLineEnded(LinkContext& ctx, const DownloadLineEnded& ended, const std::string& procedure,
                           const std::string& step, std::string_view request) {
  if (ended.why == RequestSent::Canceled) {
    ShowDownloadCanceled(ctx);
    return;
  }
  std::string sent(request);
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
  ctx.settings.DownloadCancel = false;
}

}  // namespace qvt
