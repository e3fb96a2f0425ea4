// What the memory downloads share on the serial line: reads and writes that
// end the exchange when the line has gone, requests that reach the
// controller at once, and the box for a lost line.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "link/link_context.h"
#include "link/serial_link.h"

namespace qvt {

// Thrown when the port fails a read or write mid-exchange (cable or adapter
// unplugged), when a request does not leave the port (a stalled adapter) or
// when Cancel is pressed meanwhile; the exchange ends with
// ShowDownloadLineEnded.
struct DownloadLineEnded {
  RequestSent why = RequestSent::LineFailed;
};

// What has arrived since the last read ("" when nothing has).
std::string ReadPiece(LinkContext& ctx);
void WritePiece(LinkContext& ctx, std::string_view text);
// SendRequest of the serial link; returns what arrived once the request was
// out, or throws DownloadLineEnded.
std::string Request(LinkContext& ctx, std::string_view request);
// True when nothing arrives within gap (waited in short slices with the event
// pump running); false as soon as something does.
bool QuietFor(LinkContext& ctx, std::chrono::milliseconds gap);

// What is still arriving of the line a listing's end mark is on is heard
// out before the exchange ends, so that none of it reaches the next request
// (its answer would take it for its own).  lineSoFar is what has come of
// that line (from the end mark, or the line's start, on).  Reads until the
// line's CR LF comes, or, once endMark is whole in it (the autopatch's
// "RICom" may arrive ahead of "plete"), until nothing more has come for
// kLineGap.  However the line behaves it stops at text longer than any end
// mark's line (kEndMarkLineMax) and after kEndMarkWait in all spent waiting
// on the port; the event pump runs meanwhile, and Cancel ends it
// (DownloadLineEnded).  Returns the line as heard.
inline constexpr std::chrono::milliseconds kLineGap{100};
inline constexpr std::chrono::seconds kEndMarkWait{5};
inline constexpr std::size_t kEndMarkLineMax = 64;
std::string HearOutEndLine(LinkContext& ctx, std::string lineSoFar, std::string_view endMark);

// The one box for how the line ended the exchange: "VX863 Communications
// Error" naming the lost line or the stalled port, the exchange's request and
// where the download was; or, after Cancel, the cancel box.  Either says why
// the download failed, so no box blaming the cable may follow it.
void ShowDownloadLineEnded(LinkContext& ctx, const DownloadLineEnded& ended, const std::string& procedure,
                           const std::string& step, std::string_view request);
// The box after the user's Cancel; DownloadCancel is cleared.
void ShowDownloadCanceled(LinkContext& ctx);

}  // namespace qvt
