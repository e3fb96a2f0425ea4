// The rules of the upload window "Send To VX863", without the window: a
// complete upload followed by the controller's reset, a changes-only upload,
// the progress of a complete upload, and Interrupt.  The walk itself is
// fSendUpdate (upload_engine.h).
#pragma once

#include <functional>
#include <string>

#include "link/link_context.h"
#include "link/upload_engine.h"

namespace qvt {

class UploadForm {
 public:
  explicit UploadForm(LinkContext& link) : link_(link) {}

  // ---- What the window shows ----
  bool progressVisible() const { return progressVisible_; }
  int barMax() const { return barMax_; }
  int barValue() const { return barValue_; }
  const std::string& percentText() const { return percentText_; }
  bool resetVisible() const { return resetVisible_; }
  // A walk runs: only Interrupt takes commands.
  bool running() const { return running_; }
  // Interrupt was pressed and the walk has not asked the user yet.
  bool interruptPending() const { return running_ && control_.interruptRequested; }

  // The window repaints what it shows (after every progress step too).
  std::function<void()> onChange;
  // A walk starts (true) or has ended (false), however it ended.
  std::function<void(bool running)> onRunning;

  // ---- The buttons; each returns true when the window hides itself ----
  bool Complete_Click();
  // With no changed flag raised it says so and sends nothing (the window
  // stays).
  bool Update_Click();
  // While a walk runs: the walk stops at the next item boundary, after the
  // user has confirmed there (the carrier is off the air while asking).
  void Interrupt_Click();
  bool Close_Click();
  // The window is being closed while a walk runs: the walk stops at the next
  // item without asking, and the upload ends as a failure.
  void Abandon();

  // One progress step of a complete upload.
  void UpdateProgress();

 private:
  int Run(bool complete);
  // The box of a failed upload ("Update Error"), or, when only the closing
  // lock sequence of a DTMF upload was not heard, the box that says so.
  void ShowUpdateError(bool complete);
  void changed() {
    if (onChange) onChange();
  }

  LinkContext& link_;
  UploadControl control_;
  bool running_ = false;
  bool abandoned_ = false;
  int totalSteps_ = 0;  // what 100 % stands for; 0: no progress is shown
  bool progressVisible_ = false;
  int barMax_ = 0;
  int barValue_ = 0;
  std::string percentText_ = "0% Complete";
  bool resetVisible_ = false;
};

}  // namespace qvt
