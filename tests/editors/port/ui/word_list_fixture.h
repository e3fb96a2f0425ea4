// Helpers for the windows whose boxes take words from a pick list (ID,
// Message Macros): typing with real keys, leaving boxes by Tab, double-clicking
// list entries, and finding a window's captions.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include "editors/port/ui/timers_fixture.h"

namespace qvt::testing {

// The ID window's values, as a loaded file holds them (the same for every
// port).
inline void FillIdModel(Settings& s) {
  for (int p = 1; p <= 3; ++p) {
    s.VoiceID1[p] = "GOOD MORNING";
    s.VoiceID2[p] = "REPEATER";
    s.VoiceID3[p] = "HELLO";
    s.CWID1[p] = "W 1 A W";
    s.CWID2[p] = "D E";
    s.CWSpeed[p] = "20";
    s.CWTone1[p] = "800";
    s.CWTone2[p] = "0";
    s.ID1Extras[p] = "0";
    s.ID2Extras[p] = "3";
    s.ID3Extras[p] = "11";
    s.SpeechEnable[p] = "1";
  }
}

// Every caption the window shows: labels, frames, buttons and tabs.
inline QStringList Captions(QWidget* window) {
  QStringList out;
  for (auto* l : window->findChildren<QLabel*>()) out << l->text();
  for (auto* g : window->findChildren<QGroupBox*>()) out << g->title();
  for (auto* b : window->findChildren<QAbstractButton*>()) out << b->text();
  for (auto* t : window->findChildren<QTabWidget*>())
    for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
  return out;
}

// Puts the focus in the box (bringing its tab page forward) and types over
// its text.
inline void TypeOver(QLineEdit* edit, const QString& keys) {
  for (QWidget* w = edit; w; w = w->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
    if (tabs && tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
  }
  edit->setFocus(Qt::MouseFocusReason);
  edit->selectAll();
  if (keys.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, keys);
}

// Leaves the box with the Tab key: on past the pick list that comes next
// (entering it checks nothing) to the control after it, which checks the box.
inline void TabOut(QWidget* w) {
  QTest::keyClick(w, Qt::Key_Tab);
  Settle();
  if (auto* list = qobject_cast<QListWidget*>(QApplication::focusWidget())) {
    QTest::keyClick(list, Qt::Key_Tab);
    Settle();
  }
}

// Double-clicks the list's entry with that text (the first one).
inline void DoubleClickEntry(QListWidget* list, const QString& text) {
  const auto items = list->findItems(text, Qt::MatchExactly);
  ASSERT_FALSE(items.isEmpty()) << text.toStdString();
  list->scrollToItem(items.front());
  const QPoint at = list->visualItemRect(items.front()).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  Settle();
}

// n vocabulary words.
inline QString Words(int n, const QString& word = QStringLiteral("ONE")) {
  QStringList w;
  for (int i = 0; i < n; ++i) w << word;
  return w.join(' ');
}

}  // namespace qvt::testing
