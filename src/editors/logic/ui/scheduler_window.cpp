/*
 * Builds the Scheduler window: a frame of setpoint controls bound to the SchedulerEditor, and a
 * real time clock frame with the clock options, a Set Clock button and two notes. The
 * week-of-month label is kept enabled or disabled along with its combo box through an event filter
 * on that box. Set Clock goes through the main window when there is one, and otherwise straight
 * over the link.
 */
#include "editors/logic/ui/scheduler_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/logic/clock_set.h"
#include "editors/logic/ui/form_rows.h"
#include "shell/ui/qvt_main.h"

namespace qvt {

Scheduler::Scheduler(const EditorContext& context, QWidget* parent) : EditorForm(EditorId::Scheduler, context, parent) {
  attach(std::make_unique<SchedulerEditor>(context.settings, context.dialogs));

  auto* frames = new QHBoxLayout;
  frames->addWidget(makeSchedulerFrame());
  frames->addWidget(makeClockFrame());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(frames);
  layout->addStretch(1);
  layout->addWidget(makeButtons(tr("&Cancel Changes"), tr("All Setpoints")));

  loadEditor();
}

QWidget* Scheduler::makeSchedulerFrame() {
  SchedulerEditor& e = editor();
  EditorBinder& b = binder();
  auto* frame = new QGroupBox(tr("Scheduler"));
  FormRows rows(frame);
  b.bind(rows.add(tr("Setpoint Number"), new QComboBox), e.SetPointNumSet);

  b.bind(rows.add(tr("Day Of The Week"), new QComboBox), e.DOWSet);
  b.bind(rows.widget(new QCheckBox(tr("Monthly"))), e.DOMEnable);
  // labelOut hands back the caption label, so it can follow the box's enabled state.
  auto* week = rows.add(tr("Week Of The Month"), new QComboBox, {}, &WOMLabel);
  WOMLabel->setObjectName(QStringLiteral("WOMLabel"));
  // The label follows the week's combo box on and off.
  week->installEventFilter(this);
  // The filter is installed before binding, so any enable change the binding causes already
  // reaches the label.
  b.bind(week, e.WeekSet);
  // Brings the label into line with the box's current state, even if no change event came.
  WOMLabel->setEnabled(week->isEnabled());
  b.bind(rows.add(tr("Start Hours"), new QComboBox), e.HoursSet);
  b.bind(rows.add(tr("Start Minutes"), new QComboBox), e.MinutesSet);
  b.bind(rows.add(tr("Macro To Run"), new QComboBox), e.MacroSet);
  rows.stretch();
  return frame;
}

QWidget* Scheduler::makeClockFrame() {
  SchedulerEditor& e = editor();
  EditorBinder& b = binder();
  auto* frame = new QGroupBox(tr("Real Time Clock"));
  frame->setMinimumWidth(340);  // room for the notes to wrap on few lines
  FormRows rows(frame);
  b.bind(rows.widget(new QCheckBox(tr("24 Hour Readback"))), e.TwentyFourSet);
  b.bind(rows.widget(new QCheckBox(tr("Say Hours"))), e.HoursSelect);
  b.bind(rows.widget(new QCheckBox(tr("Say Year"))), e.SayYearSet);
  // The third argument puts "seconds" in the unit column after the box.
  b.bind(rows.add(tr("Clock Correction"), SmallBox(), tr("seconds")), e.ClockCorrectionSet);

  // rows.widget returns its argument's own type, so the button pointer needs no cast.
  ClockSet = rows.widget(new QPushButton(tr("Set Clock")));
  ClockSet->setObjectName(QStringLiteral("ClockSet"));
  connect(ClockSet, &QPushButton::clicked, this, &Scheduler::ClockSet_Click);
  rows.note(tr("Note: Setting the Clock will immediately set the VX863 clock and calendar to your computer's system "
               "time"));

  auto* dateFormat = new QGroupBox(tr("Date Format"));
  FormRows dateRows(dateFormat);
  dateRows.note(tr("Date Format is taken from the regional format setting of your desktop (the locale)"));
  rows.widget(dateFormat);
  rows.stretch();
  return frame;
}

void Scheduler::ClockSet_Click() {
  // With no main window the clock is set directly over the link; with neither, the click does
  // nothing.
  if (QVTMain* main = mainWindow())
    main->mnuSetClock_Click();
  else if (LinkContext* ctx = link())
    SetClockAndCalendar(*ctx);
}

bool Scheduler::eventFilter(QObject* watched, QEvent* event) {
  // In this window the filter is installed only on the week combo box. EnabledChange arrives after
  // the state has changed, so isEnabled() already gives the new value.
  if (event->type() == QEvent::EnabledChange && WOMLabel)
    if (auto* w = qobject_cast<QWidget*>(watched)) WOMLabel->setEnabled(w->isEnabled());
  return EditorForm::eventFilter(watched, event);
}

}  // namespace qvt
