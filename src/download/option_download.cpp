// RTCDownload, APDownload and VersionDownload.
#include "download/option_download.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "download/download_line.h"
#include "download/listing_file.h"
#include "download/option_record_splitter.h"
#include "download/vx863_download.h"
#include "link/link_boxes.h"
#include "link/link_waits.h"
#include "link/serial_link.h"
#include "model/system_error.h"
#include "tables/text_rules.h"

namespace qvt {
namespace {

// The lock sequence that ends every option exchange: acknowledgements still
// queued are dropped first, so that it reaches the controller at once.
void SendLockSequence(LinkContext& ctx) {
  if (!SerialPortOpen(ctx)) return;
  DropStaleTraffic(ctx);
  WritePiece(ctx, ctx.settings.Lock + ctx.settings.Terminator + "\r");
}

// A message, or text waiting without its CR LF, is a whole record once
// nothing more has come for this long (the controller waits for its
// acknowledgement): far longer than any pause inside a record sent at 9600
// baud, or a USB adapter's latency.
constexpr std::chrono::milliseconds kRecordGap{100};

constexpr const char* kVersionRequest = "1GetVersion\r";

// What differs between the two option listings.
struct OptionExchange {
  const char* procedure;
  OptionListing listing;
  const char* request;
  const char* ack;
  const char* caption;
  int barMax;
  const char* requestStep;
  long waitAfterRequest;
  long pausePerPass;
  // What the controller wrote at once is one chunk, acknowledged once: the
  // chunk is over when nothing more has come for this long after its last
  // whole record.
  std::chrono::milliseconds chunkGap;
  const char* timeoutText;
  const char* cutText;
  const char* unreadableText;
  const char* endMarkText;
  const char* errorText;
  bool unload;
};

const OptionExchange kRtc{
    .procedure = "RTCDownload",
    .listing = OptionListing::Rtc,
    .request = "1SendRTCEram\r",
    .ack = "r\r",
    .caption = "Downloading From RTC",
    .barMax = 50,
    .requestStep = "Send RTC eram query command",
    .waitAfterRequest = 0,
    .pausePerPass = 250,
    // Inside the pass's pause, so it costs nothing.
    .chunkGap = kRecordGap,
    .timeoutText = "Data from the RTC did not successfully download. Please try again. Press OK to continue.",
    .cutText = "Data from the RTC did not successfully download: a record arrived cut in two (the controller "
               "paused in the middle of it). Please try again. Press OK to continue.",
    .unreadableText = "Data from the RTC did not successfully download: a line of it held a line feed followed by "
                      "more of the listing, so where its records end cannot be told. Please try again. Press OK to "
                      "continue.",
    .endMarkText = "Data from the RTC did not successfully download: its end mark was followed by more of its line, so "
                   "whether the listing ended there cannot be told. Please try again. Press OK to continue.",
    .errorText = "Error in downloading RTC data from controller",
    .unload = false,
};

const OptionExchange kAp{
    .procedure = "APDownload",
    .listing = OptionListing::Autopatch,
    .request = "1SendAPEram\r",
    .ack = "o\r",
    .caption = "Downloading From Autopatch",
    .barMax = 10,
    .requestStep = "Send AP eram query command",
    .waitAfterRequest = 100,
    .pausePerPass = 0,
    // The autopatch exchange has no pause of its own, and its records need
    // no silence to end (none is a message): the controller waits for the
    // acknowledgement, so the chunk ends after no more than about three
    // bytes' time of quiet at 9600 baud (inside one write the bytes come one
    // byte's time apart).  A port that hands over one write in pieces further
    // apart than this may draw an acknowledgement for a piece that ends a
    // record; the records are the same.
    .chunkGap = std::chrono::milliseconds(3),
    .timeoutText = "Data from the DO1 did not successfully download. Please try again. Press OK to continue.",
    .cutText = "Data from the DO1 did not successfully download: a record arrived cut in two (the controller "
               "paused in the middle of it). Please try again. Press OK to continue.",
    .unreadableText = "Data from the DO1 did not successfully download: a line of it held a line feed followed by "
                      "more of the listing, so where its records end cannot be told. Please try again. Press OK to "
                      "continue.",
    .endMarkText = "Data from the DO1 did not successfully download: its end mark was followed by more of its line, so "
                   "whether the listing ended there cannot be told. Please try again. Press OK to continue.",
    .errorText = "Error in downloading Autopatch data from controller",
    .unload = true,
};

int OptionDownload(LinkContext& ctx, DownloadProgress& progress, const std::filesystem::path& memFile,
                   const OptionExchange& x, std::vector<std::string>* records) {
  if (records) records->clear();
  LinkOperation operation(ctx);
  if (operation.refused()) return 8;
  Settings& s = ctx.settings;
  int result = 8;
  std::string step = "open port";
  SecondTimer silence(ctx.clock, s.SerialTimerTicks);
  SecondTimer overall(ctx.clock, s.SerialTimer2Ticks);
  std::unique_ptr<ListingFile> file;
  bool shown = false;
  try {
    s.PortOpenFailed = false;
    if (!SerialPortOpen(ctx)) OpenSerialPort(ctx);
    if (!s.PortOpenFailed) {
      step = "open output file and set progress bar";
      file = std::make_unique<ListingFile>(memFile);
      progress.ShowFace(x.caption, ProgressFace::Downloading, x.barMax);
      shown = true;
      int barValue = 0;
      step = "set timers";
      silence.enable();
      overall.enable();
      s.SerialTimerTicks = 0;
      s.SerialTimer2Ticks = 0;
      // Stale input goes first (the autopatch's "Flush buffer").
      step = x.requestStep;
      OptionRecordSplitter splitter(x.listing);
      std::string fresh = Request(ctx, x.request);
      Wait(ctx, x.waitAfterRequest);
      // The end mark's line is heard out unless silence already closed it.
      bool closedBySilence = false;
      // The records as they were cut here: what is decoded, and what the
      // file gets, one a line.
      std::vector<std::string> taken;
      auto keep = [&](const std::string& text) {
        // A line of blanks right after a message (in a write of its own) is
        // left out: in the file it would be the message's words after
        // THIRTEEN TEN, and the decoder passes it over.
        if (IsBlankLine(text) && !taken.empty() && IsWordRecord(x.listing, taken.back())) return;
        file->writeLine(text);
        taken.push_back(text);
      };
      // A message that may be the last record with the end mark glued to it:
      // acknowledged, and kept once what comes next (or nothing) tells.
      std::optional<OptionRecordSplitter::Record> maybeLast;
      auto settle = [&] {
        if (maybeLast) keep(std::exchange(maybeLast, std::nullopt)->text);
      };
      auto finish = [&] {
        if (x.listing == OptionListing::Rtc) Wait(ctx, 100);
        file->writeLine("Complete");
        file->close();
        s.SerialTimerTicks = 0;
        s.SerialTimer2Ticks = 0;
        if (records) *records = std::move(taken);
        result = 0;
      };

      // A chunk written that has not had its acknowledgement yet, and a
      // reply in it that asks for the request again.
      bool ackOwed = false, reRequest = false;

      for (;;) {
        step = "Get buffer contents";
        const std::string chunk = std::exchange(fresh, {}) + ReadPiece(ctx);
        if (!chunk.empty()) closedBySilence = false;
        std::vector<OptionRecordSplitter::Record> cut = splitter.feed(chunk);
        // The chunk the controller wrote is over once nothing more comes:
        // then what waits of it is whole, and the chunk has its one
        // acknowledgement.  That wait is part of the pass's pause, so it
        // costs the RTC exchange nothing.
        bool chunkOver = false;
        long heardMs = 0;
        const bool kept = std::any_of(cut.begin(), cut.end(), [](const auto& r) { return r.keep; });
        if (splitter.waiting() || ackOwed || kept || reRequest) {
          const auto since = ctx.clock.now();
          if (QuietFor(ctx, splitter.waiting() ? kRecordGap : x.chunkGap)) {
            if (splitter.waiting()) closedBySilence = true;
            for (auto& r : splitter.quiet()) cut.push_back(std::move(r));
            chunkOver = true;
          }
          heardMs = static_cast<long>(
              std::chrono::duration_cast<std::chrono::milliseconds>(ctx.clock.now() - since).count());
        }

        step = "Test buffer contents for end of data";
        // A record cut in two by a pause: none of the listing is used.
        if (splitter.cut()) {
          ctx.dialogs.MsgBox(x.cutText, style::kExclamation, "Download Error");
          break;
        }
        if (splitter.unreadable()) {
          ctx.dialogs.MsgBox(x.unreadableText, style::kExclamation, "Download Error");
          break;
        }
        // Whatever came after a message that ended in an end mark's bytes
        // shows that the mark was the message's own.
        if (!chunk.empty()) settle();
        for (auto& r : cut) {
          step = "test buffer contents for data";
          if (r.keep) {
            settle();
            if (r.beforeEndMark) maybeLast = std::move(r);
            else keep(r.text);
            s.SerialTimerTicks = 0;
            ackOwed = true;
          }
          reRequest = reRequest || r.askAgain;
        }
        if (splitter.ended()) {
          // The chunk that holds the end mark is not acknowledged: the
          // controller is done.
          settle();
          const std::string heard =
              closedBySilence ? splitter.endLine() : HearOutEndLine(ctx, splitter.endLine(), kEndMark);
          const std::string line = heard.substr(0, heard.find("\r\n"));
          if (LineAfterBareLf(x.listing, line) != std::string::npos) {
            ctx.dialogs.MsgBox(x.unreadableText, style::kExclamation, "Download Error");
            break;
          }
          // The end mark is followed by nothing but its line end.
          if (!IsWholeEndMark(x.listing, line.substr(0, line.find_first_of("\r\n")))) {
            ctx.dialogs.MsgBox(x.endMarkText, style::kExclamation, "Download Error");
            break;
          }
          finish();
          break;
        }
        if (chunkOver && ackOwed) {
          step = "test buffer contents for data";
          WritePiece(ctx, x.ack);
          ackOwed = false;
          if (x.barMax > barValue) progress.SetBarValue(++barValue);
        }
        ctx.PumpEvents();
        step = "test download timer";
        silence.poll();
        overall.poll();
        if (s.SerialTimerTicks >= 5 && maybeLast) {
          // Nothing followed its acknowledgement: the message ended the
          // listing, the end mark glued to it.
          keep(*maybeLast->beforeEndMark);
          finish();
          break;
        }
        if (s.SerialTimerTicks >= 5) {
          ctx.dialogs.MsgBox(x.timeoutText + ("\r\n\r\n" + SerialPortLine(ctx)), style::kOk, "Serial Timeout");
          break;
        }
        step = "test download timer2";
        if (s.SerialTimer2Ticks > 180) {
          ctx.dialogs.MsgBox(x.timeoutText + ("\r\n\r\n" + SerialPortLine(ctx)), style::kOk, "Serial 2 Timeout");
          break;
        }
        step = "test for - or timeout";
        if (chunkOver && reRequest) {
          WritePiece(ctx, x.request);
          reRequest = false;
        }
        step = "test for cancel operation";
        if (s.DownloadCancel) {
          ShowDownloadCanceled(ctx);
          break;
        }
        step = "loop end";
        if (x.pausePerPass > 0) Wait(ctx, x.pausePerPass - heardMs);
        else if (chunk.empty()) WaitForSerialData(ctx, kPumpInterval);
      }
    }
  } catch (const DownloadLineEnded& ended) {
    ShowDownloadLineEnded(ctx, ended, x.procedure, step, x.request);
  } catch (const ListingFileFailure& f) {
    ctx.dialogs.MsgBox("The downloaded option data could not be written to\r\n" + memFile.string() + "\r\n\r\n" +
                           f.reason,
                       style::kOk + style::kCritical, "Download Error");
  } catch (const RuntimeError& e) {
    ShowSystemError(ctx.dialogs, e, "QVTMain", x.procedure, step, x.errorText);
  } catch (...) {
    ShowSystemError(ctx.dialogs, CurrentRuntimeError(), "QVTMain", x.procedure, step, x.errorText);
  }
  try {
    SendLockSequence(ctx);
  } catch (...) {
  }
  CloseSerialPort(ctx);
  file.reset();
  try {
    if (shown || x.unload) progress.Hide();
    if (x.unload) progress.Unload();
  } catch (...) {
  }
  s.SerialTimerTicks = 0;
  s.SerialTimer2Ticks = 0;
  silence.disable();
  overall.disable();
  s.PortOpenFailed = false;
  return result;
}

}  // namespace

int RTCDownload(LinkContext& ctx, DownloadProgress& progress, const std::filesystem::path& memFile,
                std::vector<std::string>* records) {
  return OptionDownload(ctx, progress, memFile, kRtc, records);
}

int APDownload(LinkContext& ctx, DownloadProgress& progress, const std::filesystem::path& memFile,
               std::vector<std::string>* records) {
  return OptionDownload(ctx, progress, memFile, kAp, records);
}

int VersionDownload(LinkContext& ctx) {
  LinkOperation operation(ctx);
  if (operation.refused()) return 8;
  Settings& s = ctx.settings;
  int result = 8;
  std::string step = "Proc Begin";
  s.FirmwareVersion.clear();
  SecondTimer silence(ctx.clock, s.SerialTimerTicks);
  try {
    step = "Open Port";
    s.PortOpenFailed = false;
    if (!SerialPortOpen(ctx)) OpenSerialPort(ctx);
    if (!s.PortOpenFailed) {
      step = "Send version query command";
      silence.enable();
      s.SerialTimerTicks = 0;
      // Stale input (the end of the autopatch listing) is gone before the
      // reply can come.
      std::string reply = Request(ctx, kVersionRequest);
      Wait(ctx, 100);
      for (;;) {
        step = "Get buffer contents";
        reply += ReadPiece(ctx);
        step = "Test buffer contents";
        if (const auto plus = reply.find('+'); plus != std::string::npos) {
          Wait(ctx, 100);
          // The version is the reply before its "+" without its line ends,
          // and only when that is a number: digits picked out of other text
          // would make a version the controller never gave.
          std::string version;
          for (char c : reply.substr(0, plus))
            if (c != '\r' && c != '\n') version += c;
          if (AllDigits(version)) {
            s.FirmwareVersion = version;
            result = 0;
          }
          break;
        }
        ctx.PumpEvents();
        step = "Test download timer";
        silence.poll();
        if (s.SerialTimerTicks >= 4) {
          s.SerialTimerTicks = 0;
          break;
        }
        step = "ACK to controller";
        WritePiece(ctx, "OK\r");
        Wait(ctx, 100);
      }
    }
  } catch (const DownloadLineEnded& ended) {
    ShowDownloadLineEnded(ctx, ended, "VersionDownload", step, kVersionRequest);
  } catch (const RuntimeError& e) {
    ShowSystemError(ctx.dialogs, e, "QVTMain", "VersionDownload", step, "Error in downloading version number");
  } catch (...) {
    ShowSystemError(ctx.dialogs, CurrentRuntimeError(), "QVTMain", "VersionDownload", step,
                    "Error in downloading version number");
  }
  try {
    SendLockSequence(ctx);
  } catch (...) {
  }
  CloseSerialPort(ctx);
  s.SerialTimerTicks = 0;
  silence.disable();
  s.PortOpenFailed = false;
  return result;
}

}  // namespace qvt
