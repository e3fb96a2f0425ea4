// The downloads' side of the serial line.
#include "download/download_line.h"

#include <algorithm>

#include "link/link_boxes.h"
#include "link/link_waits.h"
#include "link/serial_link.h"

namespace qvt {

std::string ReadPiece(LinkContext& ctx) {
  std::string piece;
  if (!SerialRead(ctx, piece)) throw DownloadLineLost{};
  return piece;
}

void WritePiece(LinkContext& ctx, std::string_view text) {
  if (!SerialWrite(ctx, text)) throw DownloadLineLost{};
}

std::string Request(LinkContext& ctx, std::string_view request) {
  std::string fresh;
  if (!SendRequest(ctx, request, fresh)) throw DownloadLineLost{};
  return fresh;
}

bool QuietFor(LinkContext& ctx, std::chrono::milliseconds gap) {
  for (auto waited = std::chrono::milliseconds::zero(); waited < gap; waited += kPumpInterval) {
    if (WaitForSerialData(ctx, std::min(kPumpInterval, gap - waited))) return false;
    ctx.PumpEvents();
  }
  return true;
}

void ShowDownloadLineLost(LinkContext& ctx, const std::string& procedure, const std::string& step,
                          std::string_view request) {
  std::string sent(request);
  if (!sent.empty() && sent.back() == '\r') sent.pop_back();
  ShowCommunicationsError(ctx, LostLineMessage(ctx), sent, "",
                          "QVTMain: " + procedure + (step.empty() ? "" : ": " + step), "Download will terminate");
}

}  // namespace qvt
