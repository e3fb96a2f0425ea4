// RTCDownload, APDownload and VersionDownload.
#include "download/option_download.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "download/vx863_download.h"
#include "link/link_waits.h"
#include "link/serial_link.h"
#include "model/system_error.h"
#include "version.h"

namespace qvt {
namespace {

struct FileFailure {
  std::string reason;
};

class RecordFile {
 public:
  explicit RecordFile(const std::filesystem::path& path) {
    errno = 0;
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) fail();
  }
  void writeLine(std::string_view line) {
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.write("\r\n", 2);
    out_.flush();
    if (!out_) fail();
  }

 private:
  [[noreturn]] static void fail() {
    const int e = errno;
    throw FileFailure{e ? std::strerror(e) : "the file could not be written"};
  }
  std::ofstream out_;
};

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

RuntimeError PortFailure(LinkContext& ctx) {
  const PortError e = ctx.serial ? ctx.serial->error() : PortError{};
  return RuntimeError(e.number ? e.number : 57, e.text.empty() ? "Device I/O error" : e.text);
}

void SendLockSequence(LinkContext& ctx) {
  if (SerialPortOpen(ctx)) SerialWrite(ctx, ctx.settings.Lock + ctx.settings.Terminator + "\r");
}

// What differs between the two option listings.
struct OptionExchange {
  const char* procedure;
  const char* request;
  const char* ack;
  const char* caption;
  int barMax;
  const char* endMark;              // a record beginning with it ends the listing
  std::vector<const char*> skipped;  // records beginning with these are not written
  bool reRequest;                   // "-" or "Timeout" asks again (RTC)
  bool flushFirst;                  // read away what is waiting before the request
  long waitAfterRequest;
  long pausePerPass;
  const char* timeoutText;
  const char* errorText;
  bool unload;
};

const OptionExchange kRtc{"RTCDownload",
                          "1SendRTCEram\r",
                          "r\r",
                          "Downloading From RTC",
                          50,
                          "Complete",
                          {"+SendR", "T3C"},
                          true,
                          false,
                          0,
                          250,
                          "Data from the RTC did not successfully download. Please try again. Press OK to continue.",
                          "Error in downloading RTC data from controller",
                          false};

const OptionExchange kAp{"APDownload",
                         "1SendAPEram\r",
                         "o\r",
                         "Downloading From Autopatch",
                         10,
                         "RICom",
                         {"+SendA", "-"},
                         false,
                         true,
                         100,
                         0,
                         "Data from the DO1 did not successfully download. Please try again. Press OK to continue.",
                         "Error in downloading Autopatch data from controller",
                         true};

int OptionDownload(LinkContext& ctx, DownloadProgress& progress, const std::filesystem::path& memFile,
                   const OptionExchange& x) {
  LinkOperation operation(ctx);
  if (operation.refused()) return 8;
  Settings& s = ctx.settings;
  int result = 8;
  std::string step = "open port";
  SecondTimer silence(ctx.clock, s.SerialTimerTicks);
  SecondTimer overall(ctx.clock, s.SerialTimer2Ticks);
  std::unique_ptr<RecordFile> file;
  bool shown = false;
  try {
    s.PortOpenFailed = false;
    if (!SerialPortOpen(ctx)) OpenSerialPort(ctx);
    if (!s.PortOpenFailed) {
      step = "open output file and set progress bar";
      file = std::make_unique<RecordFile>(memFile);
      progress.ShowFace(x.caption, ProgressFace::Downloading, x.barMax);
      shown = true;
      int barValue = 0;
      step = "set timers";
      silence.enable();
      overall.enable();
      s.SerialTimerTicks = 0;
      s.SerialTimer2Ticks = 0;
      if (x.flushFirst) {
        step = "Flush buffer";
        std::string away;
        if (SerialPortOpen(ctx)) ctx.serial->discardInput();
        SerialRead(ctx, away);
      }
      step = x.reRequest ? "Send RTC eram query command" : "Send AP eram query command";
      if (!SerialWrite(ctx, x.request)) throw PortFailure(ctx);
      Wait(ctx, x.waitAfterRequest);

      std::string pending;
      for (;;) {
        step = "Get buffer contents";
        std::string chunk;
        if (!SerialRead(ctx, chunk)) throw PortFailure(ctx);

        step = "Test buffer contents for end of data";
        bool ended = false, reRequest = false, wroteAny = false;
        if (!chunk.empty()) {
          pending += chunk;
          // Records are whole lines; the end mark may begin any of them,
          // and the records before it are kept.
          std::size_t start = 0;
          for (;;) {
            const auto crlf = pending.find("\r\n", start);
            const std::string_view line = crlf == std::string::npos
                                              ? std::string_view(pending).substr(start)
                                              : std::string_view(pending).substr(start, crlf - start);
            if (StartsWith(line, x.endMark)) {
              ended = true;
              break;
            }
            if (crlf == std::string::npos) break;
            start = crlf + 2;
            bool skip = line.empty();
            for (const char* p : x.skipped) skip = skip || StartsWith(line, p);
            if (!skip) {
              file->writeLine(line);
              wroteAny = true;
              if (x.barMax > barValue) progress.SetBarValue(++barValue);
            }
            if (x.reRequest && (StartsWith(line, "-") || line == "Timeout")) reRequest = true;
          }
          pending.erase(0, start);
        }
        if (ended) {
          if (x.reRequest) Wait(ctx, 100);
          file->writeLine("Complete");
          s.SerialTimerTicks = 0;
          s.SerialTimer2Ticks = 0;
          result = 0;
          break;
        }
        ctx.PumpEvents();
        step = "test download timer";
        silence.poll();
        overall.poll();
        if (s.SerialTimerTicks >= 5) {
          ctx.dialogs.MsgBox(x.timeoutText, style::kOk, "Serial Timeout");
          break;
        }
        step = "test download timer2";
        if (s.SerialTimer2Ticks > 180) {
          ctx.dialogs.MsgBox(x.timeoutText, style::kOk, "Serial 2 Timeout");
          break;
        }
        step = "test buffer contents for data";
        // A piece that brought a record or part of one is acknowledged, once:
        // a pass that read nothing sends nothing and does not count as data.
        if (!chunk.empty() && (wroteAny || !pending.empty())) {
          s.SerialTimerTicks = 0;
          SerialWrite(ctx, x.ack);
        }
        step = "test for - or timeout";
        if (reRequest) SerialWrite(ctx, x.request);
        step = "test for cancel operation";
        if (s.DownloadCancel) {
          Wait(ctx, 100);
          ctx.dialogs.MsgBox(kDownloadCanceledText, style::kOk, version::kTitle);
          s.DownloadCancel = false;
          break;
        }
        step = "loop end";
        if (x.pausePerPass > 0) Wait(ctx, x.pausePerPass);
        else if (chunk.empty()) WaitForSerialData(ctx, kPumpInterval);
      }
    }
  } catch (const FileFailure& f) {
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

int RTCDownload(LinkContext& ctx, DownloadProgress& progress, const std::filesystem::path& memFile) {
  return OptionDownload(ctx, progress, memFile, kRtc);
}

int APDownload(LinkContext& ctx, DownloadProgress& progress, const std::filesystem::path& memFile) {
  return OptionDownload(ctx, progress, memFile, kAp);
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
      if (!SerialWrite(ctx, "1GetVersion\r")) throw PortFailure(ctx);
      Wait(ctx, 100);
      std::string reply;
      for (;;) {
        step = "Get buffer contents";
        std::string chunk;
        if (!SerialRead(ctx, chunk)) throw PortFailure(ctx);
        reply += chunk;
        step = "Test buffer contents";
        if (const auto plus = reply.find('+'); plus != std::string::npos) {
          Wait(ctx, 100);
          for (char c : reply.substr(0, plus))
            if (c != '\r' && c != '\n') s.FirmwareVersion += c;
          result = 0;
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
        SerialWrite(ctx, "OK\r");
        Wait(ctx, 100);
      }
    }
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
