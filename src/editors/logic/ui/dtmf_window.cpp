/*
 * Builds the DTMF memory editor window: three tabs of memory boxes, a side column with a pick list
 * of symbols, a digit counter and the duration and delay boxes. Only memories up to the editor's
 * memoryCount() are bound. Boxes above that count stay disabled and named, and the second and
 * third tabs are disabled when the count is 20 or less. Double-clicking a symbol inserts it
 * through the binder at the caret of the editor's current memory. The button row from makeButtons
 * is adjusted here: cancel text, object name, and a label inserted into the row.
 */
#include "editors/logic/ui/dtmf_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "tables/dtmf_strings.h"
#include "tables/ui/list_rows_ui.h"

namespace qvt {

DTMF::DTMF(const EditorContext& context, QWidget* parent) : EditorForm(EditorId::DTMF, context, parent) {
  attach(std::make_unique<DTMFEditor>(context.settings, context.dialogs));
  DTMFEditor& e = editor();

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  // Each page's label range matches its first and last arguments.
  SSTab1->addTab(makeMemoryPage(1, 20), tr("1 - 20"));
  SSTab1->addTab(makeMemoryPage(21, 40), tr("21 -40"));
  SSTab1->addTab(makeMemoryPage(41, 50), tr("41-50"));
  // Without the RTC option only memories 1-20 exist: the other tabs stay
  // greyed and cannot be opened.
  for (int tab = 1; tab <= 2; ++tab) SSTab1->setTabEnabled(tab, e.memoryCount() > 20);

  // makeButtons is called without captions here, so the cancel text and the label are set
  // afterwards.
  QWidget* buttons = makeButtons();
  cancelButton()->setText(tr("&Cancel Changes"));
  cancelButton()->setObjectName(QStringLiteral("Cancel"));
  auto* all = new QLabel(tr("All Memories / Parameters"), buttons);
  // The row's layout is treated as a horizontal box, and the label goes in at index 1, after the
  // row's first widget.
  static_cast<QHBoxLayout*>(buttons->layout())->insertWidget(1, all);

  auto* body = new QHBoxLayout;
  body->addWidget(SSTab1, 1);
  body->addWidget(makeSideColumn());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addWidget(buttons);

  loadEditor();
  SSTab1->setCurrentIndex(0);
}

// The boxes of memories first..last; only those in use are bound (the others
// stay empty).
QWidget* DTMF::makeMemoryPage(int first, int last) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setVerticalSpacing(2);
  // Two number-and-box columns, with the row count rounded up. For 1..20: (20 - 1 + 2) / 2 = 10
  // rows, so memory 11 has k = 10, row 0, grid column 2. For 41..50: (9 + 2) / 2 = 5 rows.
  const int rows = (last - first + 2) / 2;
  for (int m = first; m <= last; ++m) {
    const int k = m - first;
    const int row = k % rows, column = 2 * (k / rows);
    auto* box = new QLineEdit;
    grid->addWidget(new QLabel(QString::number(m)), row, column);
    grid->addWidget(box, row, column + 1);
    // A memory above memoryCount() gets no binding; its box is disabled and named "DTMFSet(m)" so
    // it can still be found by name.
    if (m <= editor().memoryCount()) {
      binder().bind(box, editor().DTMFSet, m);
    } else {
      box->setObjectName(QStringLiteral("DTMFSet(%1)").arg(m));
      box->setEnabled(false);
    }
  }
  // A stretch row below the last memory keeps the boxes packed at the top.
  grid->setRowStretch(rows, 1);
  return page;
}

QWidget* DTMF::makeSideColumn() {
  DTMFEditor& e = editor();
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  DTMFList = new QListWidget(column);
  DTMFList->setObjectName(QStringLiteral("DTMFList"));
  DTMFList->setMaximumWidth(80);
  // Double-clicking an entry hands its text, the symbol itself, to DTMFList_DblClick.
  binder().bindPickList(DTMFList, DTMFEditor::DigitRows(), [this](const ListItem& item) { DTMFList_DblClick(item.text); },
                        {e.DTMFSet});
  layout->addWidget(DTMFList, 1);

  auto* counterRow = new QHBoxLayout;
  counterRow->addWidget(new QLabel(tr("Digit Counter")));
  DigitCounter = new QLineEdit(column);
  DigitCounter->setObjectName(QStringLiteral("DigitCounter"));
  DigitCounter->setReadOnly(true);
  // The counter is read-only and takes no focus, so clicking it does not pull focus away from the
  // memory box being edited.
  DigitCounter->setFocusPolicy(Qt::NoFocus);
  DigitCounter->setMaximumWidth(50);
  binder().bindCounter(DigitCounter);
  counterRow->addWidget(DigitCounter);
  layout->addLayout(counterRow);

  auto* parameters = new QGroupBox(tr("DTMF Parameters"), column);
  auto* grid = new QGridLayout(parameters);
  auto* duration = new QLineEdit;
  auto* delay = new QLineEdit;
  duration->setMaximumWidth(60);
  delay->setMaximumWidth(60);
  grid->addWidget(new QLabel(tr("Duration")), 0, 0);
  grid->addWidget(duration, 0, 1);
  grid->addWidget(new QLabel(tr("ms")), 0, 2);
  grid->addWidget(new QLabel(tr("Delay")), 1, 0);
  grid->addWidget(delay, 1, 1);
  grid->addWidget(new QLabel(tr("ms")), 1, 2);
  binder().bind(duration, e.DTMFDurSet);
  binder().bind(delay, e.DTMFDelaySet);
  layout->addWidget(parameters);
  return column;
}

void DTMF::DTMFList_DblClick(const std::string& symbol) {
  // Writes into DTMFSet at the editor's current memory, using InsertDTMFDigit to insert the symbol
  // at the caret.
  binder().insertAtCaret(editor().DTMFSet, editor().currentMemory(), symbol, InsertDTMFDigit);
}

}  // namespace qvt
