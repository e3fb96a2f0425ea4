/*
 * Builds the alarms and remote base editor window and ties each control to a field of the
 * AlarmsRemoteEditor through the binder. The constructor first attaches the editor core, then
 * builds three group boxes whose controls are bound as they are created, and loads the editor's
 * values only after every control exists. The alarm and setup frames stack in a left column beside
 * the memory frame, with the button row below. The offset, PL and mode choices are groups of radio
 * buttons that optionFrame creates, binds to one field each and names.
 */
#include "editors/logic/ui/alarms_remote_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editors/logic/ui/form_rows.h"

namespace qvt {

Alarms_Remote::Alarms_Remote(const EditorContext& context, QWidget* parent)
    : EditorForm(EditorId::AlarmsRemote, context, parent) {
  // The core must be attached before the frame builders run, because editor() casts core() and
  // each bind call takes that editor's field ids.
  attach(std::make_unique<AlarmsRemoteEditor>(context.settings, context.dialogs));

  auto* left = new QVBoxLayout;
  left->addWidget(makeAlarmFrame());
  left->addWidget(makeSetupFrame());
  // The stretch holds the two left frames at the top when the memory frame beside them is taller.
  left->addStretch(1);
  auto* frames = new QHBoxLayout;
  frames->addLayout(left);
  frames->addWidget(makeMemoryFrame());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(frames);
  layout->addStretch(1);
  layout->addWidget(makeButtons(tr("&Cancel Changes"), tr("All")));

  // Called last, so every bound control already exists when the editor loads.
  loadEditor();
}

QWidget* Alarms_Remote::makeAlarmFrame() {
  AlarmsRemoteEditor& e = editor();
  EditorBinder& b = binder();
  auto* frame = new QGroupBox(tr("Logic Alarm Setup"));
  FormRows rows(frame);
  b.bind(rows.add(tr("Alarm Number"), new QComboBox), e.AlarmNumSet);
  b.bind(rows.widget(new QCheckBox(tr("Alarm Enabled"))), e.LogicAlarmEnabled);
  b.bind(rows.add(tr("High-to-Low Macro To Use"), new QComboBox), e.UseLowMacroSet);
  b.bind(rows.add(tr("Low-to-High Macro To Use"), new QComboBox), e.UseHighMacroSet);
  return frame;
}

QWidget* Alarms_Remote::makeSetupFrame() {
  AlarmsRemoteEditor& e = editor();
  EditorBinder& b = binder();
  auto* frame = new QGroupBox(tr("Remote Base Setup"));
  FormRows rows(frame);
  b.bind(rows.add(tr("Radio Type"), new QComboBox), e.RadioType);
  b.bind(rows.add(tr("Yaesu Type"), new QComboBox), e.YaesuType);
  // Wider than SmallBox's default width of 80.
  b.bind(rows.add(tr("Remote Base Prefix"), SmallBox(100)), e.RemoteBasePrefixSet);
  return frame;
}

QWidget* Alarms_Remote::makeMemoryFrame() {
  AlarmsRemoteEditor& e = editor();
  EditorBinder& b = binder();
  auto* frame = new QGroupBox(tr("Remote Base Memories"));
  FormRows rows(frame);
  b.bind(rows.add(tr("Memory Number"), new QComboBox), e.OtherMemoryNum);
  b.bind(rows.add(tr("Frequency"), SmallBox(120)), e.OtherFreqStringSet);
  // The option frame binds its own buttons inside optionFrame; rows.widget only places it across
  // all three grid columns.
  rows.widget(optionFrame(tr("Offset"), "OffsetFrame", e.OffsetFrame,
                          {{"OtherMinus", tr("- Minus")}, {"OtherSimplex", tr("Simplex")}, {"OtherPlus", tr("+ Plus")}}));
  b.bind(rows.add(tr("CTCSS Code"), SmallBox()), e.OtherCTCSSSet);
  rows.widget(optionFrame(tr("PL"), "PLFrame", e.PLFrame,
                          {{"OtherNoPL", tr("Off")}, {"OtherEncode", tr("Encode")}, {"OtherDecode", tr("Decode")}}));
  rows.widget(optionFrame(tr("Mode"), "ModeFrame", e.ModeFrame,
                          {{"LSBSet", tr("LSB")},
                           {"USBSet", tr("USB")},
                           {"CWSet", tr("CW")},
                           {"FMSet", tr("FM")},
                           {"AMSet", tr("AM")}}));
  rows.stretch();
  return frame;
}

// Builds one radio button per entry of buttons, in list order, and binds them as a single group to
// field.
QGroupBox* Alarms_Remote::optionFrame(const QString& caption, const char* frameName, int field,
                                      const std::vector<std::pair<const char*, QString>>& buttons) {
  auto* frame = new QGroupBox(caption);
  auto* layout = new QHBoxLayout(frame);
  std::vector<QAbstractButton*> group;
  // Buttons are pushed into group in the order of the list, so group[i] is always the button made
  // from buttons[i]; the naming loop below relies on this.
  for (const auto& [name, text] : buttons) {
    auto* button = new QRadioButton(text);
    layout->addWidget(button);
    group.push_back(button);
  }
  // The names are set only after the group is bound.
  binder().bind(group, field, 1, frame);
  // Each button by its own name, the frame by the group's.
  for (std::size_t i = 0; i < buttons.size(); ++i) group[i]->setObjectName(QString::fromLatin1(buttons[i].first));
  frame->setObjectName(QString::fromLatin1(frameName));
  return frame;
}

}  // namespace qvt
