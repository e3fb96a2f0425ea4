// The progress window as the downloads and decoders drive it.  The window
// itself (ProgressBar, download/ui) implements this; the core and its tests
// see only the interface.  Its Cancel button sets Settings::DownloadCancel.
#pragma once

#include <string>

namespace qvt {

// The four stage labels; each stage shows exactly one of them.
enum class ProgressFace { Downloading, DecodeController, DecodeAP, DecodingRTC };

class DownloadProgress {
 public:
  virtual ~DownloadProgress() = default;
  // Shows the window modeless with this caption and label; barMax > 0 shows
  // the bar with that maximum at value 0, barMax 0 hides it.
  virtual void ShowFace(const std::string& caption, ProgressFace face, int barMax) = 0;
  virtual void SetBarValue(int value) = 0;
  virtual void Hide() = 0;
  // Hides the window and drops it; the next ShowFace brings it back.
  virtual void Unload() = 0;
};

// For callers without a window (tools, benchmarks).
class NoProgress final : public DownloadProgress {
 public:
  void ShowFace(const std::string&, ProgressFace, int) override {}
  void SetBarValue(int) override {}
  void Hide() override {}
  void Unload() override {}
};

}  // namespace qvt
