/*
 * Builds the Port Switches window over a PortSwitchesEditor. Each port gets a frame of check
 * boxes, an access mode combo and tone encode options. Below them are rows of paired option
 * buttons for encode polarity and DTMF closure per port, then the options that apply to all ports.
 * The constructor gives the editor a zeroTimersInactivity callback, which zeroes a port's
 * inactivity timer in the Timers window when one can be found and otherwise does nothing.
 */
#include "editors/port/ui/port_switches_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editors/port/ui/timers_window.h"
#include "shell/ui/qvt_main.h"

namespace qvt {

PortSwitches::PortSwitches(const EditorContext& context, QWidget* parent)
    : EditorForm(EditorId::PortSwitches, context, parent) {
  attach(std::make_unique<PortSwitchesEditor>(context.settings, context.dialogs));
  // The callback is installed right after attach and before loadEditor. It looks the Timers window
  // up at call time, so a Timers window opened later is still reached.
  editor().zeroTimersInactivity = [this](int port) {
    if (Timers* timers = timersWindow()) timers->SetInactivityTimerZero(port);
  };

  auto* ports = new QHBoxLayout;
  for (int p = 1; p <= kPorts; ++p) ports->addWidget(makePortFrame(p));

  PortSwitchesEditor& e = editor();
  auto* polarity = new QGroupBox(tr("Tone Encode Polarity"), this);
  auto* polarityRow = new QHBoxLayout(polarity);
  auto* closure = new QGroupBox(tr("DTMF Evaluate On Closure"), this);
  auto* closureRow = new QHBoxLayout(closure);
  for (int p = 1; p <= kPorts; ++p) {
    // Per port, polarity binds PLLow with buttons PLLow/PLHigh, and closure binds COSCloseSet with
    // buttons COSCloseSet/PLCloseSet.
    polarityRow->addWidget(
        makeOptionFrame(tr("Port %1").arg(p), e.PLLow, tr("Lo"), "PLLow", tr("Hi"), "PLHigh", p));
    closureRow->addWidget(
        makeOptionFrame(tr("Port %1").arg(p), e.COSCloseSet, tr("COS"), "COSCloseSet", tr("Tone"), "PLCloseSet", p));
  }

  auto* allPorts = new QHBoxLayout;
  auto* terminator = new QCheckBox(tr("Allow Speech w/Terminator"), this);
  binder().bind(terminator, e.AllowTerminatorSpeechSet);
  allPorts->addWidget(terminator);
  // Bound for port 1. Its button names get a "(1)" suffix only if the IDCOSSelect field has more
  // than one item.
  allPorts->addWidget(makeOptionFrame(tr("ID Timer Start"), e.IDCOSSelect, tr("On COS"), "IDCOSSelect", tr("On PTT"),
                                      "IDPTTSelect", 1));
  allPorts->addStretch(1);

  QWidget* buttons = makeButtons();
  // Only the Cancel caption changes; Apply keeps the text makeButtons gave it.
  cancelButton()->setText(tr("&Cancel Changes"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(ports);
  auto* choices = new QHBoxLayout;
  choices->addWidget(polarity);
  choices->addWidget(closure);
  layout->addLayout(choices);
  layout->addLayout(allPorts);
  layout->addWidget(buttons);

  loadEditor();
}

QWidget* PortSwitches::makePortFrame(int p) {
  PortSwitchesEditor& e = editor();
  EditorBinder& b = binder();
  auto* frame = new QGroupBox(tr("Port %1").arg(p), this);
  auto* column = new QVBoxLayout(frame);
  // Adds a check box to the given layout and binds it to field for this frame's port p.
  auto addCheck = [&](const QString& caption, int field, QLayout* into) {
    auto* check = new QCheckBox(caption);
    into->addWidget(check);
    b.bind(check, field, p);
  };
  addCheck(tr("Transmitter Enable"), e.TxEnable, column);
  addCheck(tr("Receiver Enable"), e.RxEnable, column);
  addCheck(tr("Disable Inactivity Timer"), e.DisableTimeout, column);
  addCheck(tr("Repeater Mode"), e.FDup, column);

  auto* access = new QHBoxLayout;
  access->addWidget(new QLabel(tr("Access Mode")));
  auto* mode = new QComboBox;
  access->addWidget(mode, 1);
  b.bind(mode, e.AccessMode, p);
  column->addLayout(access);

  addCheck(tr("DTMF Enable"), e.DTMFEnable, column);
  addCheck(tr("DTMF Require Tone"), e.DTMFNeedPL, column);
  addCheck(tr("DTMF Mute"), e.DTMFMute, column);
  addCheck(tr("DTMF Covertone"), e.DTMFCovertone, column);
  addCheck(tr("Monitor Mix"), e.MonMix, column);
  addCheck(tr("Kerchunk Filter"), e.Kerchunk, column);
  addCheck(tr("Speech Override"), e.SpeechOverride, column);
  addCheck(tr("Speech ID Override"), e.SpeechIDOverride, column);

  auto* encode = new QGroupBox(tr("Tone Encode Control"));
  auto* encodeColumn = new QVBoxLayout(encode);
  encodeColumn->addWidget(makeOptionFrame(QString(), e.PLCOS, tr("Timer Starts After COS"), "PLCOS",
                                          tr("Timer Starts After CT"), "PLCT", p));
  addCheck(tr("ON During ID/Speech"), e.PLID, encodeColumn);
  column->addWidget(encode);
  column->addStretch(1);
  return frame;
}

// A pair of option buttons in a frame of its own, so that choosing one
// clears the other; named as the window's controls ("PLCT(2)").
QWidget* PortSwitches::makeOptionFrame(const QString& title, int field, const QString& first, const QString& firstName,
                                       const QString& second, const QString& secondName, int port) {
  auto* frame = new QGroupBox(title);
  // An untitled frame is drawn flat, as used inside the tone encode group.
  if (title.isEmpty()) frame->setFlat(true);
  auto* row = new QHBoxLayout(frame);
  auto* a = new QRadioButton(first);
  auto* b = new QRadioButton(second);
  row->addWidget(a);
  row->addWidget(b);
  // Both buttons are bound as one field, with the first and second buttons standing for its two
  // choices.
  binder().bind({a, b}, field, port);
  const bool perPort = editor().field(field).count > 1;
  // For a per-port field, port 2's "PLCT" becomes "PLCT(2)"; a single-item field keeps the plain
  // name.
  auto name = [&](const QString& n) { return perPort ? QStringLiteral("%1(%2)").arg(n).arg(port) : n; };
  a->setObjectName(name(firstName));
  b->setObjectName(name(secondName));
  return frame;
}

Timers* PortSwitches::timersWindow() const {
  // An already-set timers_ wins. Otherwise the main window's Timers editor is used, and the result
  // is null when there is no main window or when that editor is not a Timers.
  if (timers_) return timers_;
  return mainWindow() ? dynamic_cast<Timers*>(mainWindow()->editor(EditorId::Timers)) : nullptr;
}

}  // namespace qvt
