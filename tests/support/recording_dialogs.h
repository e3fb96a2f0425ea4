// A small stand-in for the user's boxes in link tests: records every box and
// answers OK.
#pragma once

#include <string>
#include <vector>

#include "platform/user_dialogs.h"

namespace qvt::test {

struct ShownBox {
  std::string text;
  int style = 0;
  std::string title;
};

// Test double for UserDialogs that keeps each MsgBox call in boxes in call order and counts Beep
// calls in beeps; MsgBox always answers Ok whatever the style, InputBox and both file dialogs
// return no value, and ShowTextFile does nothing.
class RecordingDialogs : public UserDialogs {
 public:
  std::vector<ShownBox> boxes;
  int beeps = 0;

  // The text and title are copied into the new box, so a test can read them after the caller's
  // strings are gone.
  DialogAnswer MsgBox(const std::string& text, int style, const std::string& title) override {
    boxes.push_back({text, style, title});
    return DialogAnswer::Ok;
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  void Beep() override { ++beeps; }
  void ShowTextFile(const std::string&, const std::string&) override {}
};

}  // namespace qvt::test
