// The Qt side of the tables: filling combo and list boxes from list rows,
// selecting by item data, and caret insertion in a QLineEdit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "tables/choice_tables.h"
#include "tables/cw_table.h"
#include "tables/ui/line_edit_caret.h"
#include "tables/ui/list_rows_ui.h"
#include "tables/vocabulary.h"

namespace qvt {
namespace {

// AddListRows appends after what the box already holds: 1 kept item plus 26 hour rows makes 27,
// and item data is not the row index ("Disabled" carries 25, "11 PM" carries 23).
TEST(ListRowsUi, ComboKeepsTextAndItemDataAndIsNotCleared) {
  QComboBox combo;
  combo.addItem("kept", 5);
  ListRows hours;
  FillSchedHourCombo(hours);
  AddListRows(combo, hours);
  ASSERT_EQ(combo.count(), 27);
  EXPECT_EQ(combo.itemText(0), "kept");
  EXPECT_EQ(combo.itemText(1), "Disabled");
  EXPECT_EQ(ItemData(combo, 1), 25);
  EXPECT_EQ(combo.itemText(26), "11 PM");
  EXPECT_EQ(ItemData(combo, 26), 23);
}

// The vocabulary fills 256 rows; row 236 is the blank separator with data -1, and past it data and
// row index differ (row 255, "DVR19", carries 254).
TEST(ListRowsUi, ListWidgetShowsTheVocabularySeparatorAsBlankMinusOne) {
  QListWidget list;
  ListRows vocab;
  FillVocabList(vocab);
  AddListRows(list, vocab);
  ASSERT_EQ(list.count(), 256);
  EXPECT_EQ(list.item(236)->text(), " ");
  EXPECT_EQ(ItemData(*list.item(236)), -1);
  EXPECT_EQ(list.item(255)->text(), "DVR19");
  EXPECT_EQ(ItemData(*list.item(255)), 254);
}

// "12" leaves the earlier match "Random Rotation" selected, while text that is not a number or
// overflows ends on "None Selected".
TEST(SelectComboByItemData, SelectsByLeadingNumberOrLeavesTheSelection) {
  QComboBox combo;
  SelectComboByItemData(combo, "1");  // empty box: nothing happens
  EXPECT_EQ(combo.currentIndex(), -1);

  ListRows extras;
  FillIdExtrasCombo(extras);
  AddListRows(combo, extras);
  combo.setCurrentIndex(4);
  SelectComboByItemData(combo, "11");
  EXPECT_EQ(combo.currentText(), "Random Rotation");
  SelectComboByItemData(combo, "12");
  EXPECT_EQ(combo.currentText(), "Random Rotation");
  SelectComboByItemData(combo, "abc");
  EXPECT_EQ(combo.currentText(), "None Selected");
  SelectComboByItemData(combo, "99999999999999999999");
  EXPECT_EQ(combo.currentText(), "None Selected");
}

// Inserting at caret 3 keeps the blank already there, giving two blanks before THREE; the caret
// lands after the word and its blank (8), and the text is set in one change, so textChanged fires
// once.
TEST(LineEditCaret, InsertsAtTheCaretAndFiresTextChanged) {
  QLineEdit edit("ONE THREE");
  int changed = 0;
  QObject::connect(&edit, &QLineEdit::textChanged, [&changed] { ++changed; });
  edit.setCursorPosition(3);
  InsertWordAtCursor(edit, "TWO");
  EXPECT_EQ(edit.text(), "ONE TWO  THREE");
  EXPECT_EQ(edit.cursorPosition(), 8);
  EXPECT_FALSE(edit.hasSelectedText());
  EXPECT_EQ(changed, 1);
}

// setSelection(9, -5) spans positions 4 to 9; the word replaces it with a blank on each side, and
// the caret again ends after the word's trailing blank.
TEST(LineEditCaret, ReplacesTheSelection) {
  QLineEdit edit("ONE THREE FOUR");
  edit.setSelection(9, -5);  // selected right to left: "THREE"
  InsertWordAtCursor(edit, "TWO");
  EXPECT_EQ(edit.text(), "ONE  TWO  FOUR");
  EXPECT_EQ(edit.cursorPosition(), 9);
}

// QLineEdit counts characters while CaretText counts UTF-8 bytes: caret 2 after "ÄÖ" reads as
// selStart 4, and the caret set back afterwards is 7 characters.
TEST(LineEditCaret, CountsPositionsInCharactersNotBytes) {
  QLineEdit edit(QString::fromUtf8("ÄÖ ONE"));
  edit.setCursorPosition(2);
  CaretText box = ReadCaretText(edit);
  EXPECT_EQ(box.selStart, 4);  // two letters of two bytes each
  InsertWordAtCursor(edit, "TWO");
  EXPECT_EQ(edit.text(), QString::fromUtf8("ÄÖ TWO  ONE"));
  EXPECT_EQ(edit.cursorPosition(), 7);
}

// A DTMF symbol gets the same spacing as a word: "1 3" with caret 1 becomes "1 2  3", caret 4.
TEST(LineEditCaret, InsertsADTMFSymbol) {
  QLineEdit edit("1 3");
  edit.setCursorPosition(1);
  InsertDTMFDigit(edit, "2");
  EXPECT_EQ(edit.text(), "1 2  3");
  EXPECT_EQ(edit.cursorPosition(), 4);
}

// With "NONE STORED" selected the code replaces it outright ("116 ", caret 4); a later code at
// caret 3 is spaced like a word, giving "116 001  " with caret 8.
TEST(LineEditCaret, FunctionCodeReplacesNoneStored) {
  QLineEdit edit("NONE STORED");
  edit.selectAll();
  AppendFunctionCode(edit, "116");
  EXPECT_EQ(edit.text(), "116 ");
  EXPECT_EQ(edit.cursorPosition(), 4);
  edit.setCursorPosition(3);
  AppendFunctionCode(edit, "001");
  EXPECT_EQ(edit.text(), "116 001  ");
  EXPECT_EQ(edit.cursorPosition(), 8);
}

}  // namespace
}  // namespace qvt
