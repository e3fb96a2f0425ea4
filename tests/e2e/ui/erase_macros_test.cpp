// The logic editors' own controller commands in the whole program: Erase All
// Macros erases over the main window's link while every other command
// (saving among them) waits, and leaves the erased macros to be saved; the
// Special Codes window opens the unlock-code window.
#include <gtest/gtest.h>

#include <QPushButton>

#include "e2e/ui/program_fixture.h"
#include "editors/logic/ui/macros_window.h"
#include "editors/logic/ui/special_codes_window.h"

namespace qvt::test {
namespace {

TEST_F(ProgramTest, EraseAllMacrosHoldsBackEveryOtherCommandWhileItRuns) {
  const auto path = Copy("e2e_rtc.dat", "site.dat");
  Start();
  dialogs.answerOpenFile(path.string());
  Action("mnuFileOpen")->trigger();
  ASSERT_TRUE(s().FileLoaded);
  auto* macros = dynamic_cast<Macros*>(main().editor(EditorId::Macros));
  ASSERT_NE(macros, nullptr);
  main().tabStrip()->setCurrentIndex(TabOf(EditorId::Macros));
  sim.clearLog();

  int busyPumps = 0;
  std::set<std::string> enabledWhileBusy;
  onPump = [&] {
    if (!main().operationRunning()) return;
    ++busyPumps;
    for (const char* name : {"mnuFileSave", "tbSave", "mnuFileOpen", "tbUpload", "tbReset"})
      if (Action(name)->isEnabled()) enabledWhileBusy.insert(name);
  };
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  QTest::mouseClick(macros->Erase, Qt::LeftButton);

  EXPECT_EQ(ControllerLines(), (std::vector<std::string>{"1*400499D", "1*400699#", "1*2113190", "1*2113090",
                                                          "2*2113190", "2*2113090", "3*2113190", "3*2113090"}));
  EXPECT_EQ(dialogs.messageBoxes().back().title, "MACROS ERASED");
  EXPECT_GT(busyPumps, 0);
  EXPECT_TRUE(enabledWhileBusy.empty());
  EXPECT_FALSE(s().DataSaved);
  EXPECT_EQ(s().RcvMacroActive[1], "90");
  EXPECT_TRUE(Action("mnuFileSave")->isEnabled());
  EXPECT_TRUE(macros->Erase->isEnabled());
}

TEST_F(ProgramTest, SpecialCodesOpensTheUnlockCodeWindow) {
  const auto path = Copy("e2e_rtc.dat", "site.dat");
  Start();
  dialogs.answerOpenFile(path.string());
  Action("mnuFileOpen")->trigger();
  ASSERT_TRUE(s().FileLoaded);
  auto* codes = dynamic_cast<SpecialCodes*>(main().editor(EditorId::SpecialCodes));
  ASSERT_NE(codes, nullptr);
  main().tabStrip()->setCurrentIndex(TabOf(EditorId::SpecialCodes));
  shown.clear();
  ASSERT_TRUE(codes->cmdUnlock->isEnabled());
  QTest::mouseClick(codes->cmdUnlock, Qt::LeftButton);
  EXPECT_EQ(shown, (std::vector<std::string>{"frmUnlock"}));
  EXPECT_EQ(s().SpecialCodesEditState, -1);
  EXPECT_TRUE(s().DataSaved);
}

}  // namespace
}  // namespace qvt::test
