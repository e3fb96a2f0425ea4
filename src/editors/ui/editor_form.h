// Base of the editor windows built on the shared machinery: holds the
// editor's core and its binder, and makes the "&Apply" and "&Cancel Changes"
// buttons.  A click on either takes no focus, so pressing them runs no leave
// check: Apply makes its own checks, and a refused box shows its message
// before "Changes were NOT applied due to errors".  From the keyboard they are
// Alt+A and Alt+C, and Escape is Cancel Changes; none of them moves the focus.
//
// Tab and Shift+Tab go round the window's own controls only, in this order:
// the controls as laid out, each pick list right after the box it fills (the
// one of its boxes that had the focus last), and Apply and Cancel Changes
// last (tabbing onto them leaves the box, which is checked then; Space or
// Enter presses them).
//
// Whatever a window lays out besides the button row scrolls inside the
// window, so that the buttons stay in view however small the work area: the
// row stays below (or beside) the scrolling part, and the control that takes
// the focus is scrolled into view (after the click, when a click gave it the
// focus, so that the click still lands on it).
#pragma once

#include <memory>
#include <vector>

#include "editors/editor_core.h"
#include "editors/ui/editor_binder.h"
#include "shell/ui/editor_window.h"

class QPushButton;
class QScrollArea;

namespace qvt {

class EditorForm : public EditorWindow {
  Q_OBJECT

 public:
  EditorForm(EditorId id, const EditorContext& context, QWidget* parent = nullptr);
  ~EditorForm() override;

  int DoApply() override { return Apply_Click(); }
  // To the box whose edit is not applied, else to the control that had the
  // focus last, else to the first control.
  void takeFocus() override;
  // 0 applied, 8 refused.
  int Apply_Click();
  void CancelChanges_Click();

  EditorCore& core() const { return *core_; }
  EditorBinder& binder() const { return *binder_; }
  QPushButton* applyButton() const { return apply_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  bool focusNextPrevChild(bool next) override;
  // Called first by the derived window: the window owns its core from then on
  // and is titled with the editor's caption.
  void attach(std::unique_ptr<EditorCore> core);
  // The two buttons in a row, right-aligned; with a note, each button has it
  // as a label beside it ("All Ports").
  QWidget* makeButtons(const QString& cancelCaption = QStringLiteral("&Cancel Changes"), const QString& note = {});
  // The window's load, once every control is bound and laid out with the
  // button row in the window's own box layout.
  void loadEditor();

 private:
  // Moves everything but the button row into a scroll area.
  void scrollContents();
  // The window's controls that Tab reaches, in Tab order.
  std::vector<QWidget*> tabOrder() const;

  std::unique_ptr<EditorCore> core_;
  EditorBinder* binder_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QObject* focusFollower_ = nullptr;  // scrolls the focused control into view
  QPushButton* apply_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace qvt
