// What the program asks of the user through boxes and dialogs.  The core talks
// only to this interface; the windows pass the Qt implementation, the tests a
// scripted fake, so no modal box ever blocks a test.
#pragma once

#include <optional>
#include <string>

namespace qvt {

// Answers of a message box, numbered as the classic box results.
enum class DialogAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Message box styles are the classic style numbers: buttons (0 OK, 1 OK/Cancel,
// 3 Yes/No/Cancel, 4 Yes/No) + icon (16 critical, 32 question, 48 exclamation,
// 64 information) + default button (256 the second).  Named here for the ones
// the program uses most.
namespace style {
inline constexpr int kOk = 0;
inline constexpr int kOkCancel = 1;
inline constexpr int kYesNoCancel = 3;
inline constexpr int kYesNo = 4;
inline constexpr int kCritical = 16;
inline constexpr int kQuestion = 32;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;
inline constexpr int kDefaultSecond = 256;
}  // namespace style

struct FileDialogRequest {
  std::string title;
  // Filter as pairs "Description|pattern|Description|pattern", for example
  // "DAT Files (*.dat)|*.dat|All Files (*.*)|*.*"; several patterns in one
  // entry are separated by ";".
  std::string filter;
  std::string initialDir;
  std::string fileName;      // proposed file name
  std::string defaultExt;    // added when the user types a name without one
  bool confirmOverwrite = true;  // save dialogs: ask before replacing a file
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A message box; the text may hold several lines separated by "\r\n".
  virtual DialogAnswer MsgBox(const std::string& text, int style, const std::string& title) = 0;

  // An input box.  std::nullopt when the user cancelled; "" when the user
  // answered with an empty text.
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText = {}) = 0;

  // File dialogs: the chosen full path, or std::nullopt when cancelled.
  virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;

  virtual void Beep() = 0;

  // Shows a text file to the user read-only (in place of starting an editor on
  // it); never goes through a shell.
  virtual void ShowTextFile(const std::string& path, const std::string& title) = 0;
};

}  // namespace qvt
