// The Macros window's "&Erase All Macros" over a link to the simulated
// controller: the window shows the erased model afterwards, browsing from
// macro 1 and port 1, and its buttons work again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "editors/logic/ui/macros_window.h"
#include "editors/port/ui/timers_fixture.h"
#include "link/link_test_fixture.h"
#include "model/dat_rules.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

// The fixture stores a macro in each of the 40 long and 50 short slots, and sets non-default port
// and receive values before it opens the window, so every field the erase resets starts out
// different from what the test expects afterwards.
class MacrosEraseWindowTest : public LinkTest {
 protected:
  MacrosEraseWindowTest() {
    pumpAdvance = 250ms;
    for (int i = 1; i <= 40; ++i) {
      s.Macro[i] = "001";
      s.MacroCode[i] = DefaultMacroCode(i);
    }
    for (int j = 1; j <= 50; ++j) {
      s.ShortMacro[j] = "002";
      // Short macro j takes the default code of number 40 + j, so its codes follow on from the 40
      // long macros.
      s.ShortMacroCode[j] = DefaultMacroCode(40 + j);
    }
    // Each of the 90 entries allows port 1 only, so "All Ports" after the erase can only come from
    // the reset model.
    for (int n = 1; n <= 90; ++n) s.PortToAllow[n] = "1";
    for (int p = 1; p <= 3; ++p) s.RcvMacroActive[p] = s.RcvMacroInactive[p] = "05";
    s.Terminator = "D";
    s.FileLoaded = true;
    window = std::make_unique<Macros>(EditorContext{s, dialogs, nullptr, ctx.get()});
    window->show();
  }
  std::unique_ptr<Macros> window;
};

TEST_F(MacrosEraseWindowTest, AfterTheEraseTheWindowShowsTheErasedModel) {
  ASSERT_TRUE(sim.ok()) << sim.error();
  // Browsing moves to index 4 and port index 2, so the later checks show the erase itself brought
  // the window back to macro 1 and port 1.
  window->MacroNum->setCurrentIndex(4);
  window->MacroNum_Click(4);
  window->RcvMacroPortSet->setCurrentIndex(2);
  window->RcvMacroPortSet_Click(2);
  QPushButton* erase = window->Erase;
  ASSERT_TRUE(erase->isEnabled());
  // The answers are queued before the click because the click shows its dialogs at once: Yes
  // confirms the erase, then two Oks close the messages that follow.
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  QTest::mouseClick(erase, Qt::LeftButton);

  EXPECT_EQ(dialogs.messageBoxes().back().title, "MACROS ERASED");
  // The first and last slots of both the long and the short range are checked.
  for (const QString name : {"MacroSet(1)", "MacroSet(40)", "ShortMacroSet(1)", "ShortMacroSet(50)"}) {
    auto* box = window->findChild<QLineEdit*>(name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "NONE STORED");
    EXPECT_TRUE(testing::IsBlack(box));
  }
  EXPECT_EQ(window->findChild<QLineEdit*>("MacroCodeSet(7)")->text(), "25807");
  EXPECT_EQ(window->MacroNum->currentText(), "1");
  EXPECT_EQ(window->findChild<QComboBox*>("PortToAllow")->currentText(), "All Ports");
  EXPECT_EQ(window->RcvMacroPortSet->currentText(), "1");
  EXPECT_EQ(window->findChild<QComboBox*>("RcvMacroActiveSet")->currentText(), "90");
  EXPECT_EQ(window->findChild<QComboBox*>("RcvMacroInactiveSet")->currentText(), "90");
  // The edit state is -1 again, so no edit is left pending after the erase.
  EXPECT_EQ(s.MacrosEditState, -1);
  EXPECT_TRUE(erase->isEnabled() && window->applyButton()->isEnabled());
}

}  // namespace
}  // namespace qvt::test
