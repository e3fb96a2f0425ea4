// After an operation the window that had the keyboard has it again, on a real
// desktop where the window manager decides which window is active: the
// program's message boxes are real windows, answered with Enter once they
// have the keyboard, as a user answers them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "e2e/ui/program_fixture.h"
#include "link/ui/upload_window.h"
#include "platform/ui/qt_dialogs.h"
#include "support/desktop/desktop.h"

namespace qvt::test {
namespace {

// Long enough for any window manager on a machine whose every core is busy.
constexpr int kBoundMs = 30000;

// The program's message boxes as the program shows them; the file dialogs
// scripted.
class WindowSystemBoxes : public UserDialogs {
 public:
  explicit WindowSystemBoxes(UserDialogs& scripted) : scripted_(scripted) {}
  void setParentWindow(QWidget* parent) { boxes_.setParentWindow(parent); }
  const std::vector<std::string>& titles() const { return titles_; }

  DialogAnswer MsgBox(const std::string& text, int style, const std::string& title) override {
    titles_.push_back(title);
    return boxes_.MsgBox(text, style, title);
  }
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override {
    return scripted_.InputBox(prompt, title, defaultText);
  }
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override { return scripted_.OpenFile(request); }
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override { return scripted_.SaveFile(request); }
  void Beep() override { scripted_.Beep(); }
  void ShowTextFile(const std::string& path, const std::string& title) override {
    scripted_.ShowTextFile(path, title);
  }

 private:
  UserDialogs& scripted_;
  QtDialogs boxes_;
  std::vector<std::string> titles_;
};

class FocusAfterOperationOnADesktop : public ProgramTest {
 protected:
  void SetUp() override {
    QVT_USE_DESKTOP(1366, 768);
    shownDialogs = &boxes;
  }

  // Acts as the user on whichever of the program's windows has the keyboard:
  // presses Update Changes Only in the upload window, and Enter in a message
  // box.  Each press is made from the event loop, as a key or click arrives.
  void StartUser() {
    QObject::connect(&user, &QTimer::timeout, [this] {
      QWidget* window = QApplication::activeModalWidget();
      if (!window || !window->isActiveWindow() || window == handled) return;
      handled = window;
      if (auto* box = qobject_cast<QMessageBox*>(window)) {
        QMetaObject::invokeMethod(box, [box] { QTest::keyClick(box, Qt::Key_Return); }, Qt::QueuedConnection);
      } else if (auto* upload = qobject_cast<UploadWindow*>(window)) {
        QMetaObject::invokeMethod(upload->Update, &QPushButton::click, Qt::QueuedConnection);
      }
    });
    user.start(20);
  }

  WindowSystemBoxes boxes{dialogs};
  QTimer user;
  QPointer<QWidget> handled;
};

TEST_F(FocusAfterOperationOnADesktop, TheMainWindowHasTheKeyboardAfterEveryUpdateChangesOnly) {
  ASSERT_NO_FATAL_FAILURE(StartWithFile());
  boxes.setParentWindow(&main());
  main().setModalHook({});  // the upload window is shown as the program shows it
  auto* hang = main().findChild<QLineEdit*>(QStringLiteral("HangTimer(1)"));
  ASSERT_NE(hang, nullptr);
  QTest::mouseClick(hang, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), hang);
  StartUser();
  for (int run = 1; run <= 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // A change applied from the box, for the upload to send.
    hang->selectAll();
    QTest::keyClicks(hang, run % 2 ? "12" : "13");
    QTest::keyClick(hang, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s().TimersEditState == -1; }, kBoundMs));
    sim.clearLog();
    Action("mnuVX863Upload")->trigger();
    ASSERT_FALSE(boxes.titles().empty());
    ASSERT_EQ(boxes.titles().back(), "Selective Update");
    EXPECT_FALSE(ControllerLines().empty());
    const bool back = QTest::qWaitFor(
        [&] { return QApplication::activeWindow() == &main() && QApplication::focusWidget() == hang; }, kBoundMs);
    ASSERT_TRUE(back) << "active: "
                      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                                       : "none")
                      << ", focus: "
                      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                      : "none");
  }
}

}  // namespace
}  // namespace qvt::test
