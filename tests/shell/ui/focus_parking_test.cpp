// A window disabled while an operation runs from it gets its focus back at
// the end: on the control that had it, or, when the operation hid or
// disabled that control, on the window's first control, so that Enter and
// the keys work at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "shell/ui/focus_parking.h"

namespace qvt {
namespace {

TEST(DisabledWhileRunningTest, TheFocusGoesBackToItsControlOrElseToTheFirstControl) {
  const struct {
    const char* what;
    std::function<void(QPushButton&)> operation;  // what the operation does to the focused control
    bool back;                                    // the control gets the focus again
  } cases[] = {
      {"left as it was", [](QPushButton&) {}, true},
      {"hidden", [](QPushButton& b) { b.hide(); }, false},
      {"disabled", [](QPushButton& b) { b.setEnabled(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QLineEdit(&window);
    auto* send = new QPushButton(QStringLiteral("&Send"), &window);
    auto* close = new QPushButton(QStringLiteral("&Close"), &window);
    for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(send), static_cast<QWidget*>(close)})
      layout->addWidget(w);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    send->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), send);
    {
      const DisabledWhileRunning running(window);
      EXPECT_FALSE(window.isEnabled());
      c.operation(*send);
    }
    EXPECT_TRUE(window.isEnabled());
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, c.back ? static_cast<QWidget*>(send) : static_cast<QWidget*>(text))
        << (focus ? focus->metaObject()->className() : "no control");
  }
}

}  // namespace
}  // namespace qvt
