/*
 * Builds the tabbed Analog editor window and binds each control to a field of the AnalogEditor.
 * There is one page per channel, from 1 to kChannels, and the same fields are bound on every page,
 * with the channel number as the index. A last page holds the reference voltage and the meter
 * alarm controls. After loading, the first tab is selected, and only then are tab changes
 * forwarded to the editor's SSTab1_Click.
 */
#include "editors/logic/ui/analog_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editors/logic/ui/form_rows.h"

namespace qvt {

Analog::Analog(const EditorContext& context, QWidget* parent) : EditorForm(EditorId::Analog, context, parent) {
  attach(std::make_unique<AnalogEditor>(context.settings, context.dialogs));

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  // Without scroll buttons the tab bar keeps every tab visible at once.
  SSTab1->setUsesScrollButtons(false);  // all nine tabs in sight
  // Channels are numbered from 1, so channel ch sits on tab ch - 1.
  for (int ch = 1; ch <= AnalogEditor::kChannels; ++ch) SSTab1->addTab(makeChannelPage(ch), tr("Ch %1").arg(ch));
  SSTab1->addTab(makeReferencePage(), tr("Reference / Meter Alarms"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SSTab1);
  layout->addWidget(makeButtons(tr("&Cancel Changes"), tr("All Channels / Meters")));

  loadEditor();
  // The tab is selected before the signal is connected, so neither this call nor the tabs added
  // above reach the editor.
  SSTab1->setCurrentIndex(0);
  connect(SSTab1, &QTabWidget::currentChanged, this, &Analog::SSTab1_Click);
}

QWidget* Analog::makeChannelPage(int ch) {
  AnalogEditor& e = editor();
  EditorBinder& b = binder();
  auto* page = new QWidget;
  FormRows rows(page);
  // Passing ch as the index makes each channel's page address its own element of the field.
  b.bind(rows.add(tr("Meter Type"), new QComboBox), e.MeterType, ch);
  b.bind(rows.add(tr("Actual Low Value"), SmallBox()), e.RealLowSetting, ch);
  b.bind(rows.add(tr("Meter Low Value"), SmallBox()), e.MeterLowSetting, ch);
  b.bind(rows.add(tr("Actual High Value"), SmallBox()), e.RealHighSetting, ch);
  b.bind(rows.add(tr("Meter High Value"), SmallBox()), e.MeterHighSetting, ch);
  rows.stretch();
  return page;
}

QWidget* Analog::makeReferencePage() {
  AnalogEditor& e = editor();
  EditorBinder& b = binder();
  auto* page = new QWidget;

  auto* reference = new QGroupBox(tr("Reference Voltage"));
  FormRows refRows(reference);
  // A box with no caption, spanning the frame's full row.
  b.bind(refRows.widget(SmallBox()), e.VrefSetting);

  auto* alarms = new QGroupBox(tr("Meter Alarms"));
  FormRows alarmRows(alarms);
  b.bind(alarmRows.add(tr("Alarm Number"), new QComboBox), e.MeterAlarmNumSet);
  b.bind(alarmRows.add(tr("Meter Number"), new QComboBox), e.MeterNumSet);
  b.bind(alarmRows.add(tr("Alarm Type"), new QComboBox), e.MeterAlarmTypeSet);
  b.bind(alarmRows.add(tr("Trip Value"), SmallBox()), e.MeterSetPointSet);
  b.bind(alarmRows.add(tr("Macro To Call"), new QComboBox), e.MeterMacroSet);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(reference);
  layout->addWidget(alarms);
  layout->addStretch(1);
  return page;
}

// Passes the zero-based tab index unchanged: tabs 0 to kChannels - 1 are channels 1 to kChannels,
// and index kChannels is the reference page.
void Analog::SSTab1_Click(int tab) { editor().SSTab1_Click(tab); }

}  // namespace qvt
