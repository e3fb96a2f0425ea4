// Finds a window's captions on their controls: a label whose buddy is the
// named control, or the named button, check box or frame that carries it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

namespace qvt::testing {

// The caption sits on the control of that name.
inline ::testing::AssertionResult CaptionOn(const QWidget& window, const QString& caption, const QString& control) {
  for (const QLabel* label : window.findChildren<QLabel*>())
    if (label->text() == caption && label->buddy() && label->buddy()->objectName() == control)
      return ::testing::AssertionSuccess();
  if (const auto* button = window.findChild<QAbstractButton*>(control); button && button->text() == caption)
    return ::testing::AssertionSuccess();
  if (const auto* frame = window.findChild<QGroupBox*>(control); frame && frame->title() == caption)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no caption \"" << caption.toStdString() << "\" on "
                                       << control.toStdString();
}

// How many labels of the window read exactly text.
inline int LabelsReading(const QWidget& window, const QString& text) {
  int n = 0;
  for (const QLabel* label : window.findChildren<QLabel*>()) n += label->text() == text ? 1 : 0;
  return n;
}

// The frame titles of the window.
inline QStringList FrameTitles(const QWidget& window) {
  QStringList titles;
  for (const QGroupBox* frame : window.findChildren<QGroupBox*>()) titles << frame->title();
  return titles;
}

inline QStringList TabTexts(const QTabWidget& tabs) {
  QStringList texts;
  for (int i = 0; i < tabs.count(); ++i) texts << tabs.tabText(i);
  return texts;
}

}  // namespace qvt::testing
