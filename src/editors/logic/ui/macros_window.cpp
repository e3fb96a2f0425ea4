/*
 * Builds the Macros window. Long macros are split into tabs of ten, short macros 41 to 80 into
 * tabs of twenty, and a last tab holds short macros 81 to 90 with the port assignment and receive
 * macro selectors. A function pick list with a counter sits beside the tabs. Macro and code boxes
 * are bound to editor fields by index. The MacroNum and RcvMacroPortSet selectors are not bound:
 * user picks are forwarded to the editor, and showSelectors sets them back from the editor after
 * loading and after an erase. An event filter on every macro box builds its tooltip from its
 * current text at hover time.
 */
#include "editors/logic/ui/macros_window.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

#include "shell/ui/qvt_main.h"
#include "tables/macro_text.h"
#include "tables/port_allow.h"
#include "tables/ui/list_rows_ui.h"

namespace qvt {

Macros::Macros(const EditorContext& context, QWidget* parent) : EditorForm(EditorId::Macros, context, parent) {
  attach(std::make_unique<MacrosEditor>(context.settings, context.dialogs));
  MacrosEditor& e = editor();

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  // Tab pages cover indices first..first+9, and macro numbers match the indices, so the first tab
  // is labelled "1-10".
  for (int first = 1; first <= MacrosEditor::kLongMacros; first += 10)
    SSTab1->addTab(makeMacroPage(e.MacroSet, e.MacroCodeSet, first, 10, first), tr("%1-%2").arg(first).arg(first + 9));
  // Short macros use their own index range: first = 1 and first = 21 cover indices 1..20 and
  // 21..40, shown as macros 41..60 and 61..80. For example, first = 21 gives firstMacro 61 and the
  // label "61-80".
  for (int first = 1; first <= 40; first += 20)
    SSTab1->addTab(makeMacroPage(e.ShortMacroSet, e.ShortMacroCodeSet, first, 20, 40 + first),
                   tr("%1-%2").arg(40 + first).arg(59 + first));
  // The last tab carries on with short indices 41..50, labelled as macros 81..90.
  SSTab1->addTab(makeLastPage(), tr("81-90/Port Restrictions/RcvMacro"));

  QWidget* buttons = makeButtons();
  cancelButton()->setText(tr("&Cancel Changes"));
  Erase = new QPushButton(tr("&Erase All Macros"), buttons);
  Erase->setObjectName(QStringLiteral("Erase"));
  // The button takes no focus, and Enter never presses it, because autoDefault is off.
  Erase->setFocusPolicy(Qt::NoFocus);
  Erase->setAutoDefault(false);
  // Erasing talks to the controller, so the button is only enabled when a link exists; Erase_Click
  // checks this again.
  Erase->setEnabled(link() != nullptr);
  buttons->layout()->addWidget(Erase);
  connect(Erase, &QPushButton::clicked, this, &Macros::Erase_Click);

  auto* body = new QHBoxLayout;
  body->addWidget(SSTab1, 1);
  body->addWidget(makeFunctionColumn());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addWidget(buttons);

  loadEditor();
  SSTab1->setCurrentIndex(0);
  // Runs after loadEditor so the two unbound selectors show the editor's selection.
  showSelectors();
}

// Ten or twenty macros: the number, the functions box and the code box.
QWidget* Macros::makeMacroPage(int field, int codeField, int firstIndex, int count, int firstMacro) {
  auto* page = new QWidget;
  auto* functions = new QGroupBox(tr("Functions"));
  auto* codes = new QGroupBox(tr("Code"));
  auto* functionGrid = new QGridLayout(functions);
  auto* codeGrid = new QGridLayout(codes);
  functionGrid->setVerticalSpacing(2);
  codeGrid->setVerticalSpacing(2);
  for (int k = 0; k < count; ++k) {
    const int index = firstIndex + k;
    auto* macro = new QLineEdit;
    auto* code = new QLineEdit;
    code->setMaximumWidth(90);
    functionGrid->addWidget(new QLabel(QString::number(firstMacro + k)), k, 0);
    functionGrid->addWidget(macro, k, 1);
    codeGrid->addWidget(code, k, 0);
    // The function box and the code box of one macro share the same index in their two fields.
    binder().bind(macro, field, index);
    binder().bind(code, codeField, index);
    // Lets eventFilter set this box's tooltip when one is requested.
    macro->installEventFilter(this);
  }
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(functions, 1);
  layout->addWidget(codes);
  return page;
}

QWidget* Macros::makeLastPage() {
  MacrosEditor& e = editor();
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(makeMacroPage(e.ShortMacroSet, e.ShortMacroCodeSet, 41, 10, 81), 1);

  auto* side = new QVBoxLayout;
  auto* ports = new QGroupBox(tr("Macro Port Assignments"));
  auto* portGrid = new QGridLayout(ports);
  MacroNum = new QComboBox;
  MacroNum->setObjectName(QStringLiteral("MacroNum"));
  // MacroNum is filled from the macro number list and left unbound; its rows' item data is what
  // gets forwarded.
  ListRows numbers;
  FillMacroNumberList(numbers);
  AddListRows(*MacroNum, numbers);
  auto* allow = new QComboBox;
  portGrid->addWidget(new QLabel(tr("Macro Number")), 0, 0);
  portGrid->addWidget(MacroNum, 0, 1);
  portGrid->addWidget(new QLabel(tr("Ports Allowed To Run From")), 1, 0);
  portGrid->addWidget(allow, 1, 1);
  binder().bind(allow, e.PortToAllow);
  // QComboBox::activated is emitted only for user choices, so setCurrentIndex in showSelectors
  // does not send the choice back to the editor.
  connect(MacroNum, &QComboBox::activated, this, &Macros::MacroNum_Click);
  side->addWidget(ports);

  auto* receivers = new QGroupBox(tr("Rcv Macros"));
  auto* rcvGrid = new QGridLayout(receivers);
  RcvMacroPortSet = new QComboBox;
  RcvMacroPortSet->setObjectName(QStringLiteral("RcvMacroPortSet"));
  ListRows portRows;
  FillPortList(portRows);
  AddListRows(*RcvMacroPortSet, portRows);
  auto* active = new QComboBox;
  auto* inactive = new QComboBox;
  rcvGrid->addWidget(new QLabel(tr("Port")), 0, 0);
  rcvGrid->addWidget(RcvMacroPortSet, 0, 1);
  rcvGrid->addWidget(new QLabel(tr("Macro Active")), 1, 0);
  rcvGrid->addWidget(active, 1, 1);
  rcvGrid->addWidget(new QLabel(tr("Macro Inactive")), 2, 0);
  rcvGrid->addWidget(inactive, 2, 1);
  binder().bind(active, e.RcvMacroActiveSet);
  binder().bind(inactive, e.RcvMacroInactiveSet);
  connect(RcvMacroPortSet, &QComboBox::activated, this, &Macros::RcvMacroPortSet_Click);
  side->addWidget(receivers);
  side->addStretch(1);
  layout->addLayout(side);
  return page;
}

QWidget* Macros::makeFunctionColumn() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(tr("Function List")));
  auto* headings = new QHBoxLayout;
  headings->addWidget(new QLabel(tr("Number")));
  headings->addWidget(new QLabel(tr("Descriptiion")), 1);
  layout->addLayout(headings);
  FunctionList = new QListWidget(column);
  FunctionList->setObjectName(QStringLiteral("FunctionList"));
  FunctionList->setMinimumWidth(300);
  binder().bindPickList(FunctionList, MacrosEditor::FunctionRows(),
                        [this](const ListItem& item) { FunctionList_DblClick(item.data); },
                        {editor().MacroSet, editor().ShortMacroSet});
  layout->addWidget(FunctionList, 1);
  auto* counterRow = new QHBoxLayout;
  counterRow->addWidget(new QLabel(tr("Function Counter")));
  CharCounter = new QLineEdit(column);
  CharCounter->setObjectName(QStringLiteral("CharCounter"));
  CharCounter->setReadOnly(true);
  CharCounter->setFocusPolicy(Qt::NoFocus);
  CharCounter->setMaximumWidth(60);
  binder().bindCounter(CharCounter);
  counterRow->addWidget(CharCounter);
  counterRow->addStretch(1);
  layout->addLayout(counterRow);
  return column;
}

void Macros::showSelectors() {
  // Assumes row order follows the numbering: selected macro 1 is row 0. The null checks cover the
  // case where the last page was never built.
  if (MacroNum) MacroNum->setCurrentIndex(editor().selectedMacro() - 1);
  if (RcvMacroPortSet) RcvMacroPortSet->setCurrentIndex(editor().selectedRcvPort() - 1);
}

void Macros::FunctionList_DblClick(int itemData) {
  // An empty code marks a separator row in the function list.
  const std::string code = MacrosEditor::FunctionCode(itemData);
  if (code.empty()) return;  // a separator row
  // functionTarget() names the field and index of the box the function goes into.
  const auto [field, index] = editor().functionTarget();
  binder().insertAtCaret(field, index, code, AppendFunctionCode);
}

void Macros::MacroNum_Click(int row) {
  // Row -1 means nothing is chosen; otherwise the row's item data, not the row, goes to the
  // editor.
  if (row >= 0) editor().MacroNum_Click(ItemData(*MacroNum, row));
}

void Macros::RcvMacroPortSet_Click(int row) {
  if (row >= 0) editor().RcvMacroPortSet_Click(ItemData(*RcvMacroPortSet, row));
}

void Macros::Erase_Click() {
  if (!link()) return;
  {
    // While the controller is talked to, nothing else may start: the main
    // window holds back its commands (saving among them) and this window's
    // buttons wait too.
    std::optional<QVTMain::OperationRunning> running;
    // running lives only inside this block, so the main window's hold is released before
    // showSelectors runs.
    if (mainWindow()) running.emplace(*mainWindow());
    // This window's buttons are switched off for the length of the erase and switched back on
    // afterwards.
    for (QPushButton* b : {applyButton(), cancelButton(), Erase}) b->setEnabled(false);
    editor().Erase_Click(*link());
    for (QPushButton* b : {applyButton(), cancelButton(), Erase}) b->setEnabled(true);
  }
  // The erase can change the editor's selections, so the selectors are shown again.
  showSelectors();
}

bool Macros::eventFilter(QObject* watched, QEvent* event) {
  // The tooltip is rebuilt from the box's current text at each request, so it always matches what
  // was typed last. Only macro boxes have this filter installed, and the event still goes on to
  // the base class.
  if (event->type() == QEvent::ToolTip) {
    if (auto* box = qobject_cast<QLineEdit*>(watched))
      box->setToolTip(QString::fromStdString(MacrosEditor::MacroToolTip(box->text().toStdString())));
  }
  return EditorForm::eventFilter(watched, event);
}

}  // namespace qvt
