// The main listing's exchange: flush, request, then receive and acknowledge.
#include "download/vx863_download.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "download/download_line.h"
#include "download/listing_grammar.h"
#include "download/listing_file.h"
#include "download/line_cutter.h"
#include "link/link_boxes.h"
#include "link/link_waits.h"
#include "link/serial_link.h"
#include "model/system_error.h"

namespace qvt {
namespace {

constexpr int kBarMax = 4096;
// The line counter starts at -1; lines are written while it is below this.
constexpr int kLineBound = 4096;

constexpr const char* kRequest = "1SendEram\r";

// A listing that goes on past the line bound is not the memory image this
// program reads: the lines it was cut at are the wrong ones to decode.
constexpr const char* kOverrunText =
    "The VX863 sent a memory listing longer than 4,097 lines: it is not a listing QVT can read, and none of it "
    "was used.\r\n\r\nThe download is not complete and is not useable.";

}  // namespace

int VX863Download(LinkContext& ctx, DownloadProgress& progress, const std::filesystem::path& memFile,
                  DownloadEnd* end) {
  DownloadEnd outcome = DownloadEnd::Explained;
  if (end) *end = outcome;
  LinkOperation operation(ctx);
  if (operation.refused()) return 8;
  Settings& s = ctx.settings;
  int result = 8;
  std::string step;
  SecondTimer silence(ctx.clock, s.SerialTimerTicks);
  SecondTimer overall(ctx.clock, s.SerialTimer2Ticks);
  std::unique_ptr<ListingFile> file;
  try {
    s.PortOpenFailed = false;
    if (!SerialPortOpen(ctx)) OpenSerialPort(ctx);
    if (!s.PortOpenFailed) {
      file = std::make_unique<ListingFile>(memFile);
      progress.ShowFace("Downloading From VX863", ProgressFace::Downloading, kBarMax);
      silence.enable();
      overall.enable();
      s.SerialTimerTicks = 0;
      s.SerialTimer2Ticks = 0;

      step = "Flush buffer";
      WritePiece(ctx, "OK\r");
      Wait(ctx, 50);
      ReadPiece(ctx);

      step = "Send eram query command";
      int lineCounter = -1;
      LineCutter lines;
      // What arrived once the request was out belongs to the listing.
      std::string fresh = Request(ctx, kRequest);
      Wait(ctx, 100);

      // Every piece read is acknowledged, but an "OK" is never written while
      // the last one has not left the port: acknowledgements that queue up
      // on a 9600 baud line reach the controller long after its listing, and
      // the requests after them later still.  The pieces that arrive
      // meanwhile share the next "OK".
      bool ackOwed = false;
      // Lines that came past the bound: they are heard out (and
      // acknowledged, or the controller would send the rest to whatever
      // request comes next), never written, and they make the listing
      // unusable.
      long overrun = 0;
      auto finish = [&](bool ok) {
        s.SerialTimerTicks = 0;
        s.SerialTimer2Ticks = 0;
        file->close();
        if (ok) {
          result = 0;
          outcome = DownloadEnd::Complete;
        } else {
          ctx.dialogs.MsgBox(kOverrunText, style::kExclamation, "Download Error");
        }
      };
      for (;;) {
        step = "Get buffer contents";
        const std::string chunk = std::exchange(fresh, {}) + ReadPiece(ctx);

        step = "Test buffer contents for end of data";
        bool ended = false;
        if (!chunk.empty()) {
          lines.add(chunk);
          // Every complete line goes to the file now; the end mark stops
          // the transfer after the lines before it.
          bool heard = false;
          for (;;) {
            if (std::string_view mark; MainListingEndMark(lines.head(), &mark) != std::string_view::npos) {
              // The rest of the end mark's line is the listing's too.
              if (!lines.whole()) HearOutEndLine(ctx, std::string(lines.head()), mark);
              ended = true;
              break;
            }
            if (!lines.whole()) break;
            if (lineCounter < kLineBound) {
              file->writeLine(lines.head());
              ++lineCounter;
              if (kBarMax > lineCounter) progress.SetBarValue(lineCounter);
            } else {
              ++overrun;
            }
            lines.drop();
            heard = true;
          }
          if (heard) s.SerialTimerTicks = 0;
          ackOwed = true;
        }
        if (ended) {
          finish(overrun == 0);
          break;
        }
        const auto untilSent = ackOwed ? SerialUntilSent(ctx) : std::chrono::nanoseconds::zero();
        if (ackOwed && untilSent <= std::chrono::nanoseconds::zero()) {
          WritePiece(ctx, "OK\r");
          ackOwed = false;
        }

        ctx.PumpEvents();
        silence.poll();
        overall.poll();
        if (s.SerialTimerTicks >= 5 && lineCounter >= kLineBound) {
          // No end mark after the line bound: the listing ended there,
          // unless more of it came.
          finish(overrun == 0 && lines.empty());
          break;
        }
        if (s.SerialTimerTicks >= 5) {
          ctx.dialogs.MsgBox(kDownloadTimeoutText + ("\r\n\r\n" + SerialPortLine(ctx)), style::kOk, "Serial Timeout");
          outcome = DownloadEnd::TimedOut;
          break;
        }
        if (s.SerialTimer2Ticks > 360) {
          ctx.dialogs.MsgBox(kDownloadTimeoutText + ("\r\n\r\n" + SerialPortLine(ctx)), style::kOk, "Serial 2 Timeout");
          outcome = DownloadEnd::TimedOut;
          break;
        }
        if (s.DownloadCancel) {
          ShowDownloadCanceled(ctx);
          break;
        }
        // Wait for the next piece, or until the port is free for an owed
        // acknowledgement.
        if (chunk.empty())
          WaitForSerialData(ctx, ackOwed ? std::chrono::ceil<std::chrono::milliseconds>(
                                               std::min<std::chrono::nanoseconds>(untilSent, kPumpInterval))
                                         : kPumpInterval);
      }
    }
  } catch (const DownloadLineEnded& ended) {
    ShowDownloadLineEnded(ctx, ended, "VX863Download", step, kRequest);
  } catch (const ListingFileFailure& f) {
    ctx.dialogs.MsgBox("The downloaded settings could not be written to\r\n" + memFile.string() + "\r\n\r\n" +
                           f.reason + "\r\n\r\nNothing was decoded. Make room or fix the folder's permissions, then "
                           "download again.",
                       style::kOk + style::kCritical, "Download Error");
  } catch (const RuntimeError& e) {
    ShowSystemError(ctx.dialogs, e, "QVTMain", "VX863Download", step, "Error downloading settings from controller:");
  } catch (...) {
    ShowSystemError(ctx.dialogs, CurrentRuntimeError(), "QVTMain", "VX863Download", step,
                    "Error downloading settings from controller:");
  }
  // Clean-up, on every way out; its own failures are ignored.
  try {
    file.reset();
  } catch (...) {
  }
  try {
    progress.Hide();
    progress.Unload();
  } catch (...) {
  }
  s.SerialTimerTicks = 0;
  s.SerialTimer2Ticks = 0;
  silence.disable();
  overall.disable();
  // An acknowledgement still queued is not wanted by anyone now; it would
  // otherwise go out as the port closes, ahead of the next exchange.
  DropStaleTraffic(ctx);
  CloseSerialPort(ctx);
  s.PortOpenFailed = false;
  if (end) *end = outcome;
  return result;
}

}  // namespace qvt
