// What the memory downloads share on the serial line: reads and writes that
// end the exchange when the line has gone, requests that reach the
// controller at once, and the box for a lost line.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "link/link_context.h"

namespace qvt {

// Thrown when the port fails a read or write mid-exchange (cable or adapter
// unplugged); the exchange ends with ShowDownloadLineLost.
struct DownloadLineLost {};

// What has arrived since the last read ("" when nothing has).
std::string ReadPiece(LinkContext& ctx);
void WritePiece(LinkContext& ctx, std::string_view text);
// SendRequest of the serial link; returns what arrived once the request was
// out.
std::string Request(LinkContext& ctx, std::string_view request);
// True when nothing arrives within gap (waited in short slices with the event
// pump running); false as soon as something does.
bool QuietFor(LinkContext& ctx, std::chrono::milliseconds gap);

// "VX863 Communications Error" naming the lost line, the exchange's request
// and where the download was.
void ShowDownloadLineLost(LinkContext& ctx, const std::string& procedure, const std::string& step,
                          std::string_view request);

}  // namespace qvt
