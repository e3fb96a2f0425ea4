// Every menu item and toolbar button of the program, with no file loaded and
// with a full file loaded, each answered the way a user most often would:
// nothing crashes, and every box, dialog and window that shows is the one
// expected for that command.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "e2e/ui/program_fixture.h"
#include "shell/ui/editor_window.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using Kind = ScriptedDialogs::Kind;

// What a command shows: boxes and dialogs as "kind:title", and the tool
// windows (object names).
struct Seen {
  std::vector<std::string> dialogs;
  std::vector<std::string> windows;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  out << "dialogs {";
  for (const auto& d : seen.dialogs) out << " " << d;
  out << " } windows {";
  for (const auto& w : seen.windows) out << " " << w;
  return out << " }";
}

std::string Describe(const ScriptedDialogs::Call& call) {
  return std::string(KindName(call.kind)) + ":" + call.title;
}

// One command's scripted answers and what it must show.
struct Step {
  std::function<void(ScriptedDialogs&)> answer;
  Seen expected;
};

class MenuWalkTest : public ProgramTest {
 protected:
  // Triggers every enabled command but Exit; returns the commands that were
  // disabled.
  std::set<std::string> WalkAll(const std::map<std::string, Step>& steps) {
    std::set<std::string> disabled;
    for (const auto& [action, reachable] : Commands()) {
      const std::string name = action->objectName().toStdString();
      if (name == "mnuFileExit") continue;
      if (!reachable) {
        disabled.insert(name);
        continue;
      }
      SCOPED_TRACE(name);
      const auto step = steps.find(name);
      const bool known = step != steps.end();
      if (known && step->second.answer) step->second.answer(dialogs);
      const size_t callsBefore = dialogs.calls().size();
      shown.clear();
      try {
        action->trigger();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "escaped the command: " << e.what();
      }
      Seen seen;
      for (size_t i = callsBefore; i < dialogs.calls().size(); ++i) seen.dialogs.push_back(Describe(dialogs.calls()[i]));
      seen.windows = shown;
      EXPECT_TRUE(known) << "no expectation for this command; it showed " << seen;
      if (known) {
        EXPECT_EQ(seen, step->second.expected);
      }
      EXPECT_EQ(dialogs.unusedAnswers(), 0u);
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      EXPECT_FALSE(main().operationRunning());
    }
    return disabled;
  }
};

auto Cancel(Kind kind) {
  return [kind](ScriptedDialogs& d) {
    if (kind == Kind::OpenFile) d.answerOpenFile(std::nullopt);
    if (kind == Kind::SaveFile) d.answerSaveFile(std::nullopt);
    if (kind == Kind::InputBox) d.answerInput(std::nullopt);
  };
}
auto Answer(DialogAnswer a) {
  return [a](ScriptedDialogs& d) { d.answerMsgBox(a); };
}

// The commands whose answers are the same with and without a file.
std::map<std::string, Step> CommonSteps() {
  std::map<std::string, Step> steps;
  steps["mnuSerialDelay"] = {Cancel(Kind::InputBox), {{"InputBox:Serial Port Delay"}, {}}};
  steps["mnuDTMFDelay"] = {Cancel(Kind::InputBox), {{"InputBox:DTMF Interdigit Delay"}, {}}};
  steps["mnuConfigureTXDelay"] = {Cancel(Kind::InputBox), {{"InputBox:DTMF Interdigit Delay"}, {}}};
  for (int com = 1; com <= 8; ++com) {
    steps["mnuCom" + std::to_string(com)] = {};
    steps["mnuDTMFCom" + std::to_string(com)] = {};
  }
  steps["mnuUseDTMFRTS"] = {};
  steps["mnuUseDTMFDTR"] = {};
  steps["MnuTestPad"] = {{}, {{}, {"TTPad"}}};
  steps["MnuManualData"] = {{}, {{}, {"ManualSendData"}}};
  steps["mnuAbout"] = {{}, {{}, {"About"}}};
  steps["mnuCompany"] = {{}, {{}, {"Company"}}};
  steps["tbReset"] = {};
  steps["tbClock"] = {Answer(DialogAnswer::Ok), {{"MsgBox:Done"}, {}}};
  // The walk leaves the link in DTMF mode, where nothing is downloaded.
  steps["mnuVX863Download"] = {Answer(DialogAnswer::Ok), {{"MsgBox:Unable to download in DTMF Mode"}, {}}};
  steps["tbDownload"] = steps["mnuVX863Download"];
  steps["mnuImportLinux"] = {Cancel(Kind::OpenFile), {{"OpenFile:Open Linux VX-863 memory download file", "Beep:"}, {}}};
  return steps;
}

TEST_F(MenuWalkTest, EveryCommandWithoutAndWithAFileShowsOnlyWhatItShould) {
  const auto path = Copy("e2e_rtc.dat", "site.dat");
  Start();

  // ---- No file loaded ----
  auto steps = CommonSteps();
  steps["mnuFileOpen"] = {Cancel(Kind::OpenFile), {{"OpenFile:Open Controller Database File", "Beep:"}, {}}};
  steps["tbOpen"] = steps["mnuFileOpen"];
  steps["mnuErrorLog"] = {Answer(DialogAnswer::Ok), {{"MsgBox:View Error Log"}, {}}};
  steps["mnuVX863Upload"] = {Answer(DialogAnswer::Ok), {{"MsgBox:Controller Update Error"}, {}}};
  steps["tbUpload"] = steps["mnuVX863Upload"];
  const std::set<std::string> disabledWithout = WalkAll(steps);
  // What needs a loaded file waits for one.
  for (const char* name : {"mnuFileSave", "mnuFileSaveAs", "tbSave", "mnuRTCyes", "mnuRTCno"})
    EXPECT_TRUE(disabledWithout.count(name)) << name;
  // The last choices: DTMF mode (the delay questions choose it) keyed on COM8.
  EXPECT_EQ(s().ComPort, 0);
  EXPECT_EQ(s().DTMFComPort, 8);

  // ---- A full file loaded ----
  Action("mnuCom2")->trigger();
  dialogs.answerOpenFile(path.string());
  Action("mnuFileOpen")->trigger();
  ASSERT_TRUE(s().FileLoaded);
  for (int i = 0; i < kEditorCount; ++i) {
    const auto id = static_cast<EditorId>(i);
    ASSERT_NE(main().editor(id), nullptr);
  }
  steps = CommonSteps();
  steps["mnuFileOpen"] = {Cancel(Kind::OpenFile), {{"OpenFile:Open Controller Database File", "Beep:"}, {}}};
  steps["tbOpen"] = steps["mnuFileOpen"];
  steps["mnuFileSave"] = {};
  steps["tbSave"] = {};
  steps["mnuFileSaveAs"] = {[](ScriptedDialogs& d) {
                              d.answerSaveFile(std::nullopt);
                              d.answerOk();
                            },
                            {{"SaveFile:Save Controller Database File", "MsgBox:Save As Cancelled"}, {}}};
  steps["mnuErrorLog"] = {{}, {{"ShowTextFile:Error Log"}, {}}};
  steps["mnuFilesList1"] = {};  // the file itself, reloaded
  steps["mnuRTCyes"] = {};      // the file's own option: reloaded as it is
  steps["mnuRTCno"] = {Answer(DialogAnswer::Cancel), {{"MsgBox:Change RTC Status"}, {}}};
  steps["mnuVX863Upload"] = {{}, {{}, {"Update"}}};  // closed without sending
  steps["tbUpload"] = steps["mnuVX863Upload"];
  WalkAll(steps);
  EXPECT_TRUE(s().FileLoaded);
  EXPECT_TRUE(s().HasRTC);
  EXPECT_TRUE(s().DataSaved);

  // Exit ends the program without a question: nothing is unsaved.
  const size_t calls = dialogs.calls().size();
  EXPECT_TRUE(main().mnuFileExit_Click());
  EXPECT_EQ(dialogs.calls().size(), calls);
}

}  // namespace
}  // namespace qvt::test
