// The program is whole: with a file loaded every menu item and toolbar button
// takes commands, and every tab shows its real editor window.
#include <gtest/gtest.h>

#include <set>

#include "e2e/ui/program_fixture.h"
#include "shell/ui/editor_window.h"

namespace qvt::test {
namespace {

class CompleteProgramTest : public ProgramTest {};

TEST_F(CompleteProgramTest, WithAFileLoadedEveryCommandIsEnabledAndEveryTabHasItsWindow) {
  const auto path = Copy("e2e_rtc.dat", "site.dat");
  Start();
  std::set<std::string> disabled;
  for (const auto& [action, reachable] : Commands())
    if (!reachable) disabled.insert(action->objectName().toStdString());
  // Without a file, only what needs one waits for it.
  EXPECT_EQ(disabled, (std::set<std::string>{"mnuFileSave", "mnuFileSaveAs", "tbSave", "mnuRTCyes", "mnuRTCno"}));

  dialogs.answerOpenFile(path.string());
  Action("mnuFileOpen")->trigger();
  ASSERT_TRUE(s().FileLoaded);
  disabled.clear();
  for (const auto& [action, reachable] : Commands())
    if (!reachable) disabled.insert(action->objectName().toStdString());
  EXPECT_EQ(disabled, std::set<std::string>{});
  for (int tab = 0; tab < kEditorCount; ++tab) EXPECT_NE(main().editor(static_cast<EditorId>(tab)), nullptr) << tab;
}

}  // namespace
}  // namespace qvt::test
