// The binder on controls the Timers window does not use: option pairs, free
// text boxes, and values no list entry stands for.
#include "editors/ui/editor_binder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "model/settings.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

// Registers three families, then builds one binding per family; the id each builder returns is
// kept in a field and handed to binder.bind by the fixture.
class PairEditor : public EditorCore {
 public:
  PairEditor(Settings& s, UserDialogs& d)
      : EditorCore(s, d, {"Pair", "", "", &Settings::PortSwitchesEditState, &Settings::PortSwitchesSectionChanged}) {
    edits(FamilyId::COSClose);
    edits(FamilyId::RemoteBasePrefix);
    edits(FamilyId::InActivityMacro);
    // Each option maps its button text to the code stored in the model, so COS stores "0" and Tone
    // "1"; perPort gives every port its own pair.
    cos = options("COSCloseSet", FamilyId::COSClose, {{"COS", 0}, {"Tone", 1}}).perPort();
    prefix = textBox(1, "RemoteBasePrefixSet", FamilyId::RemoteBasePrefix).anyText();
    macro = macroNumber("InActivityMacroSet", FamilyId::InActivityMacro).perPort();
  }
  int cos, prefix, macro;
};

class EditorBinderTest : public ::testing::Test {
 protected:
  // The model values are set before ed.load() so the loaded controls show them. Port 2 holds "7",
  // which no option stands for, so neither of its buttons starts checked.
  EditorBinderTest() {
    s.COSClose[1] = "1";
    s.COSClose[2] = "7";  // no option stands for it
    s.RemoteBasePrefix = "A1";
    s.InActivityMacro[1] = "00";
    auto* layout = new QVBoxLayout(&window);
    for (int p = 1; p <= 2; ++p) {
      auto* a = new QRadioButton("COS");
      auto* b = new QRadioButton("Tone");
      auto* group = new QWidget;
      auto* row = new QVBoxLayout(group);
      row->addWidget(a);
      row->addWidget(b);
      layout->addWidget(group);
      pairs.push_back({a, b});
      binder.bind(std::vector<QAbstractButton*>{a, b}, ed.cos, p);
    }
    layout->addWidget(prefix);
    layout->addWidget(macro);
    binder.bind(prefix, ed.prefix);
    binder.bind(macro, ed.macro, 1);
    ed.load();
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Members are built in declaration order, so s and dialogs exist before ed, and ed and window
  // exist before binder. prefix and macro have no parent until the layout adds them, after which
  // window deletes them.
  Settings s;
  testing::TestDialogs dialogs;
  PairEditor ed{s, dialogs};
  QWidget window;
  EditorBinder binder{ed, &window};
  std::vector<std::pair<QRadioButton*, QRadioButton*>> pairs;
  QLineEdit* prefix = new QLineEdit;
  QComboBox* macro = new QComboBox;
};

TEST_F(EditorBinderTest, OptionPairsShowAndStoreTheirCodes) {
  EXPECT_TRUE(pairs[0].second->isChecked());
  EXPECT_FALSE(pairs[1].first->isChecked() || pairs[1].second->isChecked());
  EXPECT_EQ(pairs[0].first->objectName(), "COSCloseSet(1)");

  // The click lands six pixels in, at mid-height, near the button's left edge.
  QTest::mouseClick(pairs[0].first, Qt::LeftButton, {}, QPoint(6, pairs[0].first->height() / 2));
  EXPECT_TRUE(pairs[0].first->isChecked());
  EXPECT_EQ(ed.working({FamilyId::COSClose, 1}), "0");
  EXPECT_EQ(pairs[0].first->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(s.PortSwitchesEditState, 0);
  // Apply returns 0 and stores only port 1's edit, raising only its changed flag; port 2 keeps "7"
  // unflagged, and the label's red pending colour turns back to black.
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.COSClose[1], "0");
  EXPECT_TRUE(s.COSCloseChanged[1]);
  EXPECT_EQ(s.COSClose[2], "7");
  EXPECT_FALSE(s.COSCloseChanged[2]);
  EXPECT_EQ(pairs[0].first->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(EditorBinderTest, FreeTextBoxesTakeAnyKeyAndMacroZeroSelectsNothing) {
  prefix->setFocus(Qt::MouseFocusReason);
  prefix->selectAll();
  QTest::keyClicks(prefix, "b#2 ");
  EXPECT_EQ(prefix->text(), "b#2 ");
  // The box keeps the trailing space it was typed with, but the working value is "b#2" without it.
  EXPECT_EQ(ed.working({FamilyId::RemoteBasePrefix, 1}), "b#2");
  EXPECT_EQ(macro->currentIndex(), -1);
  EXPECT_EQ(ed.working({FamilyId::InActivityMacro, 1}), "00");
}

}  // namespace
}  // namespace qvt
