// The scripted dialogs used by the tests.
#include "platform/scripted_dialogs.h"

#include <algorithm>

#include "platform/msgbox_style.h"

namespace qvt {

// Scripted test double for the user dialogs. The answer* methods queue answers in script_ and
// return the object so calls can be chained. Each MsgBox, InputBox, OpenFile or SaveFile call
// first records itself in calls_, then asks take() for the front answer. When the answer's kind
// does not match, the problem is logged in unexpected_ and UnexpectedDialog is thrown. KindName
// supplies the kind names used in those messages.
const char* KindName(ScriptedDialogs::Kind kind) {
  switch (kind) {
    case ScriptedDialogs::Kind::MsgBox: return "MsgBox";
    case ScriptedDialogs::Kind::InputBox: return "InputBox";
    case ScriptedDialogs::Kind::OpenFile: return "OpenFile";
    case ScriptedDialogs::Kind::SaveFile: return "SaveFile";
    case ScriptedDialogs::Kind::Beep: return "Beep";
    case ScriptedDialogs::Kind::ShowTextFile: return "ShowTextFile";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to Kind.
  return "?";
}

ScriptedDialogs& ScriptedDialogs::answerMsgBox(DialogAnswer answer) {
  script_.push_back({Kind::MsgBox, answer, {}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::answerInput(std::optional<std::string> answer) {
  // The button is fixed to Ok because InputBox reads only the text.
  script_.push_back({Kind::InputBox, DialogAnswer::Ok, std::move(answer)});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::answerOpenFile(std::optional<std::string> path) {
  script_.push_back({Kind::OpenFile, DialogAnswer::Ok, std::move(path)});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::answerSaveFile(std::optional<std::string> path) {
  script_.push_back({Kind::SaveFile, DialogAnswer::Ok, std::move(path)});
  return *this;
}

std::vector<ScriptedDialogs::Call> ScriptedDialogs::callsOf(Kind kind) const {
  std::vector<Call> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out), [kind](const Call& c) { return c.kind == kind; });
  return out;
}

ScriptedDialogs::Answer ScriptedDialogs::take(Kind kind, const std::string& what) {
  std::string problem;
  if (script_.empty())
    problem = std::string("unexpected ") + KindName(kind) + " (no answer queued): " + what;
  else if (script_.front().kind != kind)
    problem = std::string("unexpected ") + KindName(kind) + " (the script expected a " +
              KindName(script_.front().kind) + "): " + what;
  // On a mismatch the script is left untouched, so the queued answer still waits for the dialog it
  // was meant for.
  if (!problem.empty()) {
    unexpected_.push_back(problem);
    throw UnexpectedDialog(problem);
  }
  Answer a = std::move(script_.front());
  script_.pop_front();
  return a;
}

DialogAnswer ScriptedDialogs::MsgBox(const std::string& text, int style, const std::string& title) {
  // Recorded before take(), so even an unexpected box shows up in calls() and is seen by onMsgBox.
  calls_.push_back({Kind::MsgBox, title, text, style, {}, {}});
  if (onMsgBox) onMsgBox(calls_.back());
  const std::string what = "\"" + title + "\" style " + std::to_string(style) + ": " + text;
  const Answer a = take(Kind::MsgBox, what);
  const auto buttons = LayoutOfStyle(style).buttons;
  // take() has already popped the answer, so an answer the style cannot give is consumed and then
  // thrown. For example, Yes queued for an Ok-only style throws.
  if (std::find(buttons.begin(), buttons.end(), a.button) == buttons.end()) {
    const std::string problem = "scripted answer " + std::to_string(static_cast<int>(a.button)) +
                                " is not a button of MsgBox " + what;
    unexpected_.push_back(problem);
    throw UnexpectedDialog(problem);
  }
  return a.button;
}

std::optional<std::string> ScriptedDialogs::InputBox(const std::string& prompt, const std::string& title,
                                                     const std::string& defaultText) {
  calls_.push_back({Kind::InputBox, title, prompt, 0, defaultText, {}});
  return take(Kind::InputBox, "\"" + title + "\": " + prompt).text;
}

std::optional<std::string> ScriptedDialogs::OpenFile(const FileDialogRequest& request) {
  calls_.push_back({Kind::OpenFile, request.title, {}, 0, {}, request});
  return take(Kind::OpenFile, "\"" + request.title + "\" " + request.filter).text;
}

std::optional<std::string> ScriptedDialogs::SaveFile(const FileDialogRequest& request) {
  calls_.push_back({Kind::SaveFile, request.title, {}, 0, {}, request});
  return take(Kind::SaveFile, "\"" + request.title + "\" " + request.filter).text;
}

// Beep and ShowTextFile consume no answer, so they never throw and leave unusedAnswers()
// unchanged.
void ScriptedDialogs::Beep() { calls_.push_back({Kind::Beep, {}, {}, 0, {}, {}}); }

void ScriptedDialogs::ShowTextFile(const std::string& path, const std::string& title) {
  calls_.push_back({Kind::ShowTextFile, title, path, 0, {}, {}});
}

}  // namespace qvt
