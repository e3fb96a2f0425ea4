// A progress window for the tests: records what the code under test shows.
#pragma once

#include <string>
#include <vector>

#include "download/download_progress.h"

namespace qvt::testing {

// Stands in for the download's progress window and records what it is told. ShowFace logs "show
// caption / label / bar maximum" in calls; Hide and Unload log their word. All three set shown,
// which says whether a face is up. Bar values are only counted, and the last one is kept.
class RecordingProgress : public DownloadProgress {
 public:
  void ShowFace(const std::string& caption, ProgressFace face, int barMax) override {
    calls.push_back("show " + caption + " / " + FaceName(face) + " / " + std::to_string(barMax));
    shown = true;
  }
  void SetBarValue(int value) override { lastValue = value; ++values; }
  void Hide() override {
    calls.push_back("hide");
    shown = false;
  }
  void Unload() override {
    calls.push_back("unload");
    shown = false;
  }

  // Gives each face the object name of its label; any value outside the four cases gives "?".
  static std::string FaceName(ProgressFace f) {
    switch (f) {
      case ProgressFace::Downloading: return "lblDownloading";
      case ProgressFace::DecodeController: return "lblDecodeController";
      case ProgressFace::DecodeAP: return "lblDecodeAP";
      case ProgressFace::DecodingRTC: return "lblDecodingRTC";
    }
    return "?";
  }

  std::vector<std::string> calls;
  bool shown = false;
  int lastValue = -1;
  int values = 0;
};

}  // namespace qvt::testing
