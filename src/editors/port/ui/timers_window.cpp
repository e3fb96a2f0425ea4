/*
 * Builds the Timers window: one tab page per port (1 to kPorts) and a Global page, each filled
 * with labelled boxes, combos and check boxes. Every control is handed straight to the binder with
 * its editor field and index, so the binder shows and tracks its value. The pages are laid out
 * first and the editor's values are loaded afterwards. Tab switches and the PortSwitches window's
 * inactivity request are passed on to the editor.
 */
#include "editors/port/ui/timers_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qvt {

namespace {

// Rows of "label  control  unit" in a grid.
class Rows {
 public:
  // The grid lives on the parent widget; each add or note fills the next row, counted by row_.
  explicit Rows(QWidget* parent) : grid_(new QGridLayout(parent)) {}
  template <class W>
  W* add(const QString& label, W* control, const QString& unit = {}) {
    grid_->addWidget(new QLabel(label), row_, 0);
    grid_->addWidget(control, row_, 1);
    if (!unit.isEmpty()) grid_->addWidget(new QLabel(unit), row_, 2);
    ++row_;
    return control;
  }
  // Notes and whole-row widgets span all three columns, so they need no unit column.
  void note(const QString& text) { grid_->addWidget(new QLabel(text), row_++, 0, 1, 3); }
  void widget(QWidget* w) { grid_->addWidget(w, row_++, 0, 1, 3); }
  // Stretch on the row below the last one keeps the rows packed at the top.
  void stretch() { grid_->setRowStretch(row_, 1); }

 private:
  QGridLayout* grid_;
  int row_ = 0;
};

// Each numeric box is capped at 80 pixels so the unit label stays close to it.
QLineEdit* Box() {
  auto* edit = new QLineEdit;
  edit->setMaximumWidth(80);
  return edit;
}

}  // namespace

Timers::Timers(const EditorContext& context, QWidget* parent) : EditorForm(EditorId::Timers, context, parent) {
  attach(std::make_unique<TimersEditor>(context.settings, context.dialogs));

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  for (int p = 1; p <= kPorts; ++p) SSTab1->addTab(makePortPage(p), tr("Port %1").arg(p));
  SSTab1->addTab(makeGlobalPage(), tr("Global"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SSTab1);
  layout->addWidget(makeButtons());

  // The tab signal is connected only after loading and selecting the first tab, so building the
  // window sends no tab click to the editor.
  loadEditor();
  SSTab1->setCurrentIndex(0);
  connect(SSTab1, &QTabWidget::currentChanged, this, &Timers::SSTab1_Click);
}

QWidget* Timers::makePortPage(int p) {
  TimersEditor& e = editor();
  EditorBinder& b = binder();
  auto* page = new QWidget;

  auto* left = new QWidget(page);
  Rows timers(left);
  // Each port page binds element p of the per-port arrays, so "Port 2" shows, for example,
  // HangTimer(2).
  b.bind(timers.add(tr("Hang Timer"), Box(), tr("1/10 seconds")), e.HangTimer, p);
  b.bind(timers.add(tr("Timeout Timer"), Box(), tr("seconds")), e.TimeOutTimer, p);
  b.bind(timers.add(tr("TOT Reset Point"), new QComboBox), e.TOTResetSet, p);
  b.bind(timers.add(tr("Initial ID Timer"), Box(), tr("minutes")), e.IIDTimer, p);
  timers.note(tr("(note: setting this to 0 will disable IDs)"));
  b.bind(timers.add(tr("Pending ID Timer"), Box(), tr("minutes")), e.PIDTimer, p);
  b.bind(timers.add(tr("Pending ID Speech Timer"), Box(), tr("seconds")), e.IDSpeakTimer, p);
  b.bind(timers.add(tr("DTMF Mute Timer"), Box(), tr("1/10 seconds")), e.DTMFTimer, p);
  b.bind(timers.add(tr("Encode Timer"), Box(), tr("1/10 seconds")), e.CTCSSTimer, p);
  b.bind(timers.add(tr("Kerchunk Timer"), Box(), tr("1/1000 seconds")), e.KerchunkTimer, p);
  timers.stretch();

  auto* right = new QWidget(page);
  auto* column = new QVBoxLayout(right);
  auto* inactivity = new QGroupBox(tr("Inactivity Timer"));
  Rows inactive(inactivity);
  b.bind(inactive.add(tr("Timer"), Box(), tr("minutes")), e.InactiveTimer, p);
  b.bind(inactive.add(tr("Macro To Use"), new QComboBox), e.InActivityMacroSet, p);
  column->addWidget(inactivity);

  auto* tail = new QGroupBox(tr("Tail Message"));
  Rows tailRows(tail);
  b.bind(tailRows.add(tr("Msg To Use"), new QComboBox), e.TailMessageNumSet, p);
  b.bind(tailRows.add(tr("Timer"), Box(), tr("seconds")), e.AnnounceTimer, p);
  b.bind(tailRows.add(tr("Tail Counter"), Box()), e.TailCounterSet, p);
  column->addWidget(tail);

  auto* messages = new QGroupBox(tr("Msg Macros"));
  Rows slotRows(messages);
  for (int s = 1; s <= 3; ++s)
    b.bind(slotRows.add(tr("Msg Nbr%1").arg(s), new QComboBox), e.MessageNumSet, 3 * (p - 1) + s);
  column->addWidget(messages);
  column->addStretch(1);

  auto* layout = new QHBoxLayout(page);
  layout->addWidget(left);
  layout->addWidget(right);
  return page;
}

QWidget* Timers::makeGlobalPage() {
  TimersEditor& e = editor();
  EditorBinder& b = binder();
  auto* page = new QWidget;

  auto* aux = new QGroupBox(tr("Aux Audio Timers"));
  Rows auxRows(aux);
  for (int i = 1; i <= 3; ++i) b.bind(auxRows.add(tr("Aux %1").arg(i), Box(), tr("seconds")), e.AuxTimer, i);

  auto* general = new QGroupBox(tr("General Timers"));
  // General timers need a fourth column for their macro combo, with a header in row 0, which Rows
  // cannot lay out, so the grid is built by hand from row 1.
  auto* grid = new QGridLayout(general);
  grid->addWidget(new QLabel(tr("Macro To Use")), 0, 3);
  for (int i = 1; i <= 3; ++i) {
    grid->addWidget(new QLabel(tr("Timer %1").arg(i)), i, 0);
    auto* box = Box();
    grid->addWidget(box, i, 1);
    grid->addWidget(new QLabel(tr("seconds")), i, 2);
    auto* macro = new QComboBox;
    grid->addWidget(macro, i, 3);
    b.bind(box, e.GeneralTimerSet, i);
    b.bind(macro, e.GeneralTimerMacroSet, i);
  }

  auto* fan = new QGroupBox(tr("Fan"));
  Rows fanRows(fan);
  // Global controls are bound without an index, so the binder's default index 1 is used.
  b.bind(fanRows.add(tr("Timer"), Box(), tr("minutes")), e.FanTimer);
  auto* fanSelect = new QCheckBox(tr("All Xmt Activity"));
  fanRows.widget(fanSelect);
  b.bind(fanSelect, e.FanSelect);

  auto* delay = new QGroupBox(tr("Speech/CW Delay"));
  Rows delayRows(delay);
  b.bind(delayRows.add(tr("Before Transmit"), Box(), tr("ms")), e.XmtDelaySet);

  auto* link = new QGroupBox(tr("Timeout Timer Control"));
  Rows linkRows(link);
  auto* linking = new QCheckBox(tr("Enable Linking Control"));
  linkRows.widget(linking);
  b.bind(linking, e.TimeoutLinkSet);

  auto* layout = new QGridLayout(page);
  layout->addWidget(aux, 0, 0);
  layout->addWidget(general, 0, 1);
  layout->addWidget(fan, 1, 0);
  layout->addWidget(delay, 1, 1);
  layout->addWidget(link, 2, 0);
  layout->setRowStretch(3, 1);
  return page;
}

// The tab index goes to the editor unchanged; it is 0 to kPorts - 1 for the ports and kPorts for
// Global.
void Timers::SSTab1_Click(int tab) { editor().SSTab1_Click(tab); }

void Timers::SetInactivityTimerZero(int port) { editor().SetInactivityTimerZero(port); }

}  // namespace qvt
