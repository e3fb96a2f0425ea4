// The pick lists from the keyboard alone, in every window that has one: Tab
// goes from a box to the list that fills it, and Enter puts the chosen entry
// in at the box's caret.  The whole text that Tab or Shift+Tab selects on
// entering a box is no selection of the user's and is never replaced; a caret the user
// moved is where the entry goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "editors/logic/empty_macros.h"
#include "editors/logic/ui/dtmf_window.h"
#include "editors/logic/ui/macros_window.h"
#include "editors/port/ui/id_window.h"
#include "editors/port/ui/message_macros_window.h"
#include "editors/port/ui/word_list_fixture.h"
#include "model/settings.h"
#include "support/test_dialogs.h"

namespace qvt::testing {
namespace {

// What the four windows show, as a loaded file holds it.
void FillModel(Settings& s) {
  for (int i = 1; i <= 70; ++i) s.MessageMacro[i] = "HELLO";
  s.MessageMacro[2] = "ZERO ZERO";
  EmptyMacros(s);
  s.Macro[2] = "010 210 310";
  for (int p = 1; p <= 3; ++p) s.RcvMacroActive[p] = s.RcvMacroInactive[p] = "90";
  FillIdModel(s);
  for (int i = 1; i <= 50; ++i) s.DTMFMemory[i] = "NONE STORED";
  s.DTMFMemory[1] = "4 5";
  s.DTMFMemory[2] = "1 2 3";
  s.DTMFDur = "60";
  s.DTMFDelay = "40";
  s.Terminator = "D";
  s.HasRTC = true;
  s.FileLoaded = true;
  s.DataSaved = true;
}

struct Case {
  const char* what;
  std::function<std::unique_ptr<QWidget>(const EditorContext&)> open;
  const char* first;   // a box the list fills
  const char* box;     // the box after it
  const char* list;
  const char* entry;   // the text the chosen entry starts with
  const char* token;   // what it puts in the box
  const char* before;  // the box's text
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

template <class W>
std::function<std::unique_ptr<QWidget>(const EditorContext&)> Open() {
  return [](const EditorContext& context) { return std::make_unique<W>(context); };
}

class PickListKeysTest : public ::testing::TestWithParam<Case> {
 protected:
  PickListKeysTest() {
    FillModel(s);
    window = GetParam().open(EditorContext{s, dialogs, nullptr});
    window->resize(1100, 700);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  template <class T>
  T* find(const char* name) {
    auto* w = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static QWidget* Key(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    Settle();
    return QApplication::focusWidget();
  }
  // Chooses the entry and presses Enter on it.
  static void Pick(QListWidget* list, const QString& entry) {
    for (int r = 0; r < list->count(); ++r)
      if (list->item(r)->text() == entry || list->item(r)->text().startsWith(entry + ' ')) {
        list->setCurrentRow(r);
        break;
      }
    ASSERT_TRUE(list->currentItem() && list->currentItem()->isSelected()) << entry.toStdString();
    QTest::keyClick(list, Qt::Key_Return);
    Settle();
  }

  Settings s;
  TestDialogs dialogs;
  std::unique_ptr<QWidget> window;
};

TEST_P(PickListKeysTest, EnterInsertsAtTheCaretOfTheBoxTabbedFrom) {
  const Case& c = GetParam();
  auto* first = find<QLineEdit>(c.first);
  auto* box = find<QLineEdit>(c.box);
  auto* list = find<QListWidget>(c.list);
  ASSERT_TRUE(first && box && list);
  QTest::mouseClick(first, Qt::LeftButton);
  Settle();
  ASSERT_EQ(QApplication::focusWidget(), first);

  // Box, its list, the next box (its whole text selected, as Tab does), the
  // list again.
  EXPECT_EQ(Key(Qt::Key_Tab), list);
  ASSERT_EQ(Key(Qt::Key_Tab), box);
  EXPECT_EQ(box->text(), c.before);
  EXPECT_EQ(box->selectedText(), c.before);
  ASSERT_EQ(Key(Qt::Key_Tab), list);
  Pick(list, c.entry);
  const QString once = QStringLiteral("%1 %2").arg(c.before, c.token);
  EXPECT_EQ(box->text(), once);
  EXPECT_EQ(QApplication::focusWidget(), list);

  // Back into the box with Shift+Tab, which selects its whole text too, and
  // straight on to the list: that selection is no more the user's than Tab's.
  ASSERT_EQ(Key(Qt::Key_Backtab), box);
  EXPECT_EQ(box->selectedText(), once);
  ASSERT_EQ(Key(Qt::Key_Tab), list);
  Pick(list, c.entry);
  const QString twice = QStringLiteral("%1 %2").arg(once, c.token);
  EXPECT_EQ(box->text(), twice);

  // Back into the box: Home moves the caret to the front, and the entry goes
  // there.
  ASSERT_EQ(Key(Qt::Key_Backtab), box);
  EXPECT_EQ(box->selectedText(), twice);
  Key(Qt::Key_Home);
  ASSERT_EQ(Key(Qt::Key_Tab), list);
  Pick(list, c.entry);
  EXPECT_EQ(box->text(), QStringLiteral("%1 %2").arg(c.token, twice));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PickListKeysTest,
    ::testing::Values(
        Case{"Messages", Open<MessageMacros>(), "MessageSet(1)", "MessageSet(2)", "VocabList", "TWO", "TWO",
             "ZERO ZERO"},
        Case{"Macros", Open<Macros>(), "MacroSet(1)", "MacroSet(2)", "FunctionList", "002", "002", "010 210 310"},
        Case{"IdVoice", Open<ID>(), "VoiceID1Set(1)", "VoiceID2Set(1)", "VocabList", "TWO", "TWO", "REPEATER"},
        Case{"IdCw", Open<ID>(), "CWID1Set(1)", "CWID2Set(1)", "CwList", "Q", "Q", "D E"},
        Case{"Dtmf", Open<DTMF>(), "DTMFSet(1)", "DTMFSet(2)", "DTMFList", "A", "A", "1 2 3"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace qvt::testing
