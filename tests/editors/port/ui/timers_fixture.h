// A Timers window on a loaded model, shown and active, driven by real key,
// mouse and focus events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "editors/port/ui/timers_window.h"
#include "model/settings.h"
#include "support/test_dialogs.h"

namespace qvt::testing {

// Every value the Timers window edits, as a loaded DAT file holds them.  Port
// 3's pending ID timer is 0, so its speech time is bounded by 15300 only.
inline void FillTimersModel(Settings& s) {
  for (int p = 1; p <= 3; ++p) {
    s.HangTime[p] = "10";
    s.TimeOut[p] = "180";
    s.TOTReset[p] = "0";
    s.IIDTime[p] = "10";
    s.PIDTime[p] = p == 3 ? "0" : "10";
    s.InActiveTime[p] = "5";
    s.InActivityMacro[p] = "03";
    s.DTMFTime[p] = "5";
    s.CTCSSTime[p] = "20";
    s.KerchunkTime[p] = "500";
    s.IDSpeakTime[p] = "300";
    s.AnnounceTime[p] = "600";
    s.TailCounter[p] = "3";
    s.TailMessageNum[p] = "1";
    s.P1MessageNum[p] = "0" + std::to_string(p);
    s.P2MessageNum[p] = "1" + std::to_string(p);
    s.P3MessageNum[p] = "2" + std::to_string(p);
    s.AuxTime[p] = "60";
    s.GeneralTimer[p] = "120";
    s.GeneralTimerMacro[p] = "4" + std::to_string(p);
  }
  s.FanTime = "10";
  s.FanSelect = "0";
  s.XmtDelay = "100";
  s.TimeoutLink = "1";
  s.FileLoaded = true;
  s.DataSaved = true;
}

inline bool IsRed(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Text) == QColor(255, 0, 0); }
inline bool IsBlack(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Text) == QColor(0, 0, 0); }

// Lets queued work (the focus going back to a refused box) run.
inline void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class TimersWindowTest : public ::testing::Test {
 protected:
  TimersWindowTest() {
    FillTimersModel(s);
    window = std::make_unique<Timers>(EditorContext{s, dialogs, nullptr});
    window->resize(900, 600);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  QLineEdit* box(const QString& name) {
    auto* w = window->findChild<QLineEdit*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QComboBox* combo(const QString& name) {
    auto* w = window->findChild<QComboBox*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Shows the box's tab, puts the focus in it and types over its text.
  void typeInto(QLineEdit* edit, const QString& keys) {
    showTabOf(edit);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, keys);
  }
  // Leaves the box with the Tab key.
  void tabOut(QLineEdit* edit) {
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
  }
  void showTabOf(QWidget* w) {
    for (int t = 0; t < window->SSTab1->count(); ++t)
      if (window->SSTab1->widget(t)->isAncestorOf(w)) window->SSTab1->setCurrentIndex(t);
  }
  void clickApply() {
    QTest::mouseClick(window->applyButton(), Qt::LeftButton);
    Settle();
  }

  Settings s;
  TestDialogs dialogs;
  std::unique_ptr<Timers> window;
};

}  // namespace qvt::testing
