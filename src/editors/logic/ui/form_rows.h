// Laying out an editor window's controls as rows of "label  control  unit".
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qvt {

class FormRows {
 public:
  explicit FormRows(QWidget* parent) : grid_(new QGridLayout(parent)) {}
  // The label is the control's buddy; it is returned through labelOut when
  // asked for (a label that follows its control's enabled state).
  template <class W>
  W* add(const QString& label, W* control, const QString& unit = {}, QLabel** labelOut = nullptr) {
    auto* caption = new QLabel(label);
    caption->setBuddy(control);
    grid_->addWidget(caption, row_, 0);
    grid_->addWidget(control, row_, 1);
    if (!unit.isEmpty()) grid_->addWidget(new QLabel(unit), row_, 2);
    if (labelOut) *labelOut = caption;
    ++row_;
    return control;
  }
  QLabel* note(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    // A wrapped note keeps the height of all its lines.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    grid_->addWidget(label, row_++, 0, 1, 3);
    return label;
  }
  template <class W>
  W* widget(W* w) {
    grid_->addWidget(w, row_++, 0, 1, 3);
    return w;
  }
  void stretch() { grid_->setRowStretch(row_, 1); }

 private:
  QGridLayout* grid_;
  int row_ = 0;
};

inline QLineEdit* SmallBox(int width = 80) {
  auto* edit = new QLineEdit;
  edit->setMaximumWidth(width);
  return edit;
}

}  // namespace qvt
