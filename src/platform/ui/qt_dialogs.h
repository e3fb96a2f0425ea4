// The user dialogs as Qt shows them: message boxes built from the classic
// style numbers, input box, file dialogs with the classic filter texts, beep,
// and a read-only viewer for text files.
#pragma once

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/msgbox_style.h"
#include "platform/user_dialogs.h"

namespace qvt {

// The window that has the keyboard as this is made gets it back as this
// ends, when a box or a tool window opened over it has closed (if the window
// is still shown).  Left to itself, a window manager may give the keyboard
// to no window of the program at all when two of its windows close one right
// after the other (a box, then the window that showed it).
class KeyboardComesBack {
 public:
  KeyboardComesBack();
  ~KeyboardComesBack();
  KeyboardComesBack(const KeyboardComesBack&) = delete;
  KeyboardComesBack& operator=(const KeyboardComesBack&) = delete;

 private:
  QPointer<QWidget> window_;
};

class QtDialogs : public UserDialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  // The window the boxes belong to, once it exists.
  void setParentWindow(QWidget* parent) { parent_ = parent; }

  DialogAnswer MsgBox(const std::string& text, int style, const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText = {}) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  void Beep() override;
  void ShowTextFile(const std::string& path, const std::string& title) override;

 private:
  QPointer<QWidget> parent_;
};

// The pieces the dialogs are made of, each for tests to look at or drive.

// A message box laid out from a style number (buttons, icon, default button,
// what Escape does); the text is shown as plain text, "\r\n" as line breaks.
// Escape and the window's close button answer Cancel, or No in a Yes/No
// question; Abort/Retry/Ignore insists on a choice and ignores both.
// Makes the window at least wide enough for its title to show whole in the
// title bar (beside the bar's icon and buttons), up to MostDialogWidth.
void FitWindowTitle(QWidget& window);
// The widest a box may be: the smallest screen the program is made for
// (1280 pixels), or the window's screen if that is narrower.
int MostDialogWidth(const QWidget& window);
// The tallest a box may be: the height of the window's screen that windows
// may use, less the box's title bar.  A message box whose text is taller
// shows it in a scroll area (object name "textArea").
int MostDialogHeight(const QWidget& window);

std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, int style, const std::string& title,
                                            QWidget* parent = nullptr);
// The answer of a box made by MakeMessageBox once it has been closed.
DialogAnswer AnswerOfMessageBox(const QMessageBox& box, int style);

std::unique_ptr<QInputDialog> MakeInputDialog(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText, QWidget* parent = nullptr);

// "Desc|pattern|Desc|pattern" (patterns separated by ";") as a Qt name filter
// ("Desc (pattern pattern);;..."); "*.*" becomes "*" so that names without a
// dot are listed too.
QString QtFileFilter(const std::string& filter);

enum class FileDialogMode { Open, Save };
std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogRequest& request, FileDialogMode mode,
                                            QWidget* parent = nullptr);

// A read-only window showing the file's text (at most the first few MB).
QWidget* MakeTextFileViewer(const std::string& path, const std::string& title, QWidget* parent = nullptr);

}  // namespace qvt
