// UserDialogs for tests: every box and dialog is recorded, and each answer
// comes from a script the test queues beforehand.  A box the script does not
// expect (none queued, or the next answer is for another kind of dialog, or an
// answer the box's buttons cannot give) throws UnexpectedDialog, so a test
// never blocks and never silently takes an unplanned path.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/user_dialogs.h"

namespace qvt {

class UnexpectedDialog : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class ScriptedDialogs : public UserDialogs {
 public:
  enum class Kind { MsgBox, InputBox, OpenFile, SaveFile, Beep, ShowTextFile };

  // One recorded call.  For MsgBox: text, style, title.  For InputBox: text is
  // the prompt, defaultText the proposed answer.  For file dialogs: the
  // request.  For ShowTextFile: text is the file's path.
  struct Call {
    Kind kind;
    std::string title;
    std::string text;
    int style = 0;
    std::string defaultText;
    FileDialogRequest file;
  };

  // Queues answers, consumed in order.
  ScriptedDialogs& answerMsgBox(DialogAnswer answer);
  ScriptedDialogs& answerOk() { return answerMsgBox(DialogAnswer::Ok); }
  ScriptedDialogs& answerInput(std::optional<std::string> answer);  // nullopt: Cancel
  ScriptedDialogs& answerOpenFile(std::optional<std::string> path);
  ScriptedDialogs& answerSaveFile(std::optional<std::string> path);

  const std::vector<Call>& calls() const { return calls_; }
  // The recorded calls of one kind, in order.
  std::vector<Call> callsOf(Kind kind) const;
  // Message boxes only, the most used record.
  std::vector<Call> messageBoxes() const { return callsOf(Kind::MsgBox); }
  // Answers queued but not yet asked for.
  std::size_t unusedAnswers() const { return script_.size(); }
  // Boxes that appeared unexpected (also thrown), kept in case the code under
  // test caught the exception.
  const std::vector<std::string>& unexpected() const { return unexpected_; }

  // Called as each message box appears, so a test can look at the state the
  // user sees the box in (is the transmitter still keyed, ...).
  std::function<void(const Call&)> onMsgBox;

  DialogAnswer MsgBox(const std::string& text, int style, const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText = {}) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  void Beep() override;
  void ShowTextFile(const std::string& path, const std::string& title) override;

 private:
  struct Answer {
    Kind kind;
    DialogAnswer button = DialogAnswer::Ok;
    std::optional<std::string> text;
  };
  Answer take(Kind kind, const std::string& what);

  std::deque<Answer> script_;
  std::vector<Call> calls_;
  std::vector<std::string> unexpected_;
};

const char* KindName(ScriptedDialogs::Kind kind);

}  // namespace qvt
