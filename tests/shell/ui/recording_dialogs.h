// Records message boxes and answers them with OK.
#pragma once

#include <string>
#include <vector>

#include "platform/user_dialogs.h"

namespace qvt {

class RecordingDialogs : public UserDialogs {
 public:
  struct Box {
    std::string text;
    int style;
    std::string title;
  };
  DialogAnswer MsgBox(const std::string& text, int style, const std::string& title) override {
    boxes.push_back({text, style, title});
    return DialogAnswer::Ok;
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  void Beep() override {}
  void ShowTextFile(const std::string&, const std::string&) override {}
  // Nothing here clears it, so it keeps every box of the object's life.
  std::vector<Box> boxes;
};

}  // namespace qvt
