// Ties an editor's declared controls to real widgets: line edits, combo boxes,
// check boxes and groups of option buttons.  User actions go to the editor's
// core (typing, choosing, leaving a box); the core's control states come back
// as text, selection, enabled state and red (255) or black painting.
//
// A box is checked when it is about to lose the focus to another control of
// the same window (also when a tab page of the window is switched); a refused
// value keeps the focus (its tab page is brought back into view first).
// Focus going to another window, to a popup or to the message box itself
// checks nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <map>
#include <utility>
#include <vector>

#include "editors/editor_core.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace qvt {

class EditorBinder : public QObject, public EditorView {
  Q_OBJECT

 public:
  // window: the editor window whose controls are bound (focus moving within
  // it is what runs the leave checks).
  EditorBinder(EditorCore& core, QWidget* window);
  ~EditorBinder() override;

  // Each bind names the widget after its control ("HangTimer(2)" for an array
  // element, "FanTimer" for a single control) and shows the control's state.
  void bind(QLineEdit* edit, int field, int index = 1);
  // Fills the combo with the control's rows.
  void bind(QComboBox* combo, int field, int index = 1);
  void bind(QCheckBox* check, int field, int index = 1);
  // The buttons in the order of the control's codes.
  void bind(const std::vector<QAbstractButton*>& options, int field, int index = 1);

  // The widget bound to a control (the first option button of a group).
  QWidget* widget(int field, int index = 1) const;

  // EditorView
  void refresh(int field, int index) override;
  void keepFocus(int field, int index) override;

  static QString ControlName(const Field& field, int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Bound {
    QPointer<QLineEdit> edit;
    QPointer<QComboBox> combo;
    QPointer<QCheckBox> check;
    std::vector<QPointer<QAbstractButton>> options;
    QWidget* main() const;
  };
  Bound& slot(int field, int index, QWidget* widget);
  void reveal(QWidget* widget);

  EditorCore& core_;
  QPointer<QWidget> window_;
  std::map<std::pair<int, int>, Bound> bound_;
  std::map<QObject*, std::pair<int, int>> boxes_;  // line edit -> (field, index)
  bool checking_ = false;
};

}  // namespace qvt
