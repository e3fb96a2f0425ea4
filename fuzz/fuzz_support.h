// What every fuzz target checks of the model a decoder leaves behind.  A
// failed check prints what it found and aborts, which libFuzzer reports as a
// crash with the input that caused it.  Everything stays in memory: the
// listings, the DAT files and their error logs.
#pragma once

#include <string>
#include <vector>

#include "model/settings.h"
#include "platform/user_dialogs.h"

namespace qvt::fuzz {

// Answers every box with No (a load's "show the log?"), every file dialog
// with Cancel; remembers the titles of the boxes.
class QuietDialogs final : public UserDialogs {
 public:
  DialogAnswer MsgBox(const std::string&, int, const std::string& title) override {
    titles.push_back(title);
    return DialogAnswer::No;
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  void Beep() override {}
  void ShowTextFile(const std::string&, const std::string&) override {}

  std::vector<std::string> titles;
};

[[noreturn]] void Fail(const std::string& what);

// A model as a clean load gives it, with the RTC option: every value the
// listing generator fills (main and option listings), saved and loaded back.
const Settings& CleanModel();

// A model whose every value holds a text of its own, so that any change a
// decoder makes shows.
const Settings& MarkedModel();

// "" when a and b hold the same values in every family, else the first
// difference.
std::string FirstDifference(const Settings& a, const Settings& b);

// Fails when a value holds a character a DAT line cannot carry (NUL, CR, LF).
void CheckValuesFitDatFile(const Settings& s, const char* who);

// Saves the decoded model as a DAT file and loads it back: the load must
// run to its end; when it reported nothing, it gives back every value as
// decoded; and a second save and load changes nothing.
void CheckDatRoundTrip(const Settings& decoded, const char* who);

}  // namespace qvt::fuzz
