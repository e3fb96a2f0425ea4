// Ties an editor's declared controls to real widgets: line edits, combo boxes,
// check boxes and groups of option buttons.  User actions go to the editor's
// core (typing, choosing, leaving a box); the core's control states come back
// as text, selection, enabled state and red (255) or black painting.
//
// A box is checked when it is about to lose the focus to another control of
// the same window (also when a tab page of the window is switched); a refused
// value keeps the focus (its tab page is brought back into view first).
// Focus going to another window, to a popup, to the menus (also opened by
// Alt or an access key) or to the message box itself checks nothing, and
// its coming back to the box (also when the program gives it back after an
// operation) is no new entry: only the user's own move into a box enters it.
// Pick lists do not cause the check either: a box left for a pick list is
// checked when the focus moves on from the list to a control that does (and
// not at all when it comes straight back to the box).
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "editors/editor_core.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFocusEvent;
class QLineEdit;
class QListWidget;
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
  // The buttons in the order of the control's codes.  With a frame, the
  // frame's caption shows red or black for the group and the buttons stay black.
  void bind(const std::vector<QAbstractButton*>& options, int field, int index = 1, QWidget* frame = nullptr);

  // The widget bound to a control (the first option button of a group).
  QWidget* widget(int field, int index = 1) const;

  // A display-only box that shows the editor's counter.
  void bindCounter(QLineEdit* counter);
  // A list whose double-clicked entry, or selected entry when Enter is
  // pressed, is handed to pick; focus moving into it checks no box.  It fills
  // the boxes of the given fields: in the window's Tab order it comes right
  // after the one of them that had the focus last.
  void bindPickList(QListWidget* list, const ListRows& rows, std::function<void(const ListItem&)> pick,
                    std::vector<int> fills);
  // The pick lists, each with the box it follows in the Tab order (null
  // while none of its boxes has had the focus).
  std::vector<std::pair<QListWidget*, QWidget*>> pickLists() const;
  // Whether the box is one of those the list fills.
  bool fills(const QListWidget* list, const QWidget* box) const;
  // Focus moving into this widget checks no box.
  void skipsValidation(QWidget* widget);
  // Inserts token into the box at its caret (the caret and selection it had
  // when it last lost the focus, if it has not got it now) and leaves the
  // caret behind the inserted text.  The whole text that a line edit selects
  // as the Tab key (or an access key) enters it is no selection of the user's:
  // the token goes in at the caret and replaces nothing.
  void insertAtCaret(int field, int index, std::string_view token, InsertRule rule);
  // Runs after the editor's own state changed (the counter is shown first).
  std::function<void()> onExtrasChanged;

  // EditorView
  void refresh(int field, int index) override;
  void keepFocus(int field, int index) override;
  void extrasChanged() override;

  static QString ControlName(const Field& field, int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Bound {
    QPointer<QLineEdit> edit;
    QPointer<QComboBox> combo;
    QPointer<QCheckBox> check;
    std::vector<QPointer<QAbstractButton>> options;
    QPointer<QWidget> frame;
    QWidget* main() const;
  };
  Bound& slot(int field, int index, QWidget* widget);
  void reveal(QWidget* widget);
  bool focusOut(QObject* watched, QFocusEvent* event);
  void focusIn(QObject* watched, QFocusEvent* event);
  bool insideWindow(QWidget* next, Qt::FocusReason reason) const;
  // The box's caret and selection, less a selection made only by entering it.
  CaretText caretOf(const QLineEdit& edit) const;
  // Keeps track of whether the box's selection is the one made by entering it.
  void watchSelection(QObject* watched, const QEvent* event);

  EditorCore& core_;
  QPointer<QWidget> window_;
  std::map<std::pair<int, int>, Bound> bound_;
  std::map<QObject*, std::pair<int, int>> boxes_;  // line edit -> (field, index)
  std::map<QObject*, CaretText> carets_;           // line edit -> caret when it lost the focus
  std::set<QObject*> noValidation_;
  std::map<QObject*, std::function<void()>> pickOnEnter_;  // pick list -> pick its selected entry
  struct PickList {
    QPointer<QListWidget> list;
    std::vector<int> fills;    // the fields of the boxes it fills
    QPointer<QWidget> anchor;  // the one of them that had the focus last
  };
  std::vector<PickList> pickLists_;
  std::set<QObject*> enteredSelected_;  // boxes whose selection is the one entering them made
  QPointer<QLineEdit> deferred_;   // left for a pick list, not yet checked
  QPointer<QLineEdit> returning_;  // refused: the focus is on its way back to it
  QPointer<QLineEdit> counter_;
  // The box the focus left for a menu, another window or nothing, without
  // leaving it: the focus coming back to it enters nothing.
  QPointer<QWidget> away_;
  bool checking_ = false;
};

}  // namespace qvt
