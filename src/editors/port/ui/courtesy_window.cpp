/*
 * Builds the Courtesy Tones window over a CourtesyEditor. The constructor attaches the editor and
 * builds one tab page per port, whose selector and sixteen segment boxes are bound to that port.
 * It adds the button column, loads the editor and only then connects the tab signal. Preview asks
 * the editor for the segments and plays them over the link, blocking in PlayCourtesyTone while a
 * stop callback polls stopRequested_. A second press, hiding the window or destroying it sets that
 * flag and stops the sound.
 */
#include "editors/port/ui/courtesy_window.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "link/link_context.h"
#include "link/tone_player.h"

namespace qvt {

namespace {

// Narrow line edit used for every delay, duration and tone value.
QLineEdit* Box() {
  auto* edit = new QLineEdit;
  edit->setMaximumWidth(70);
  return edit;
}

}  // namespace

Courtesy::Courtesy(const EditorContext& context, QWidget* parent) : EditorForm(EditorId::Courtesy, context, parent) {
  attach(std::make_unique<CourtesyEditor>(context.settings, context.dialogs));

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  // Tab index p-1 holds port p, and the editor's SSTab1_Click receives that zero-based index.
  for (int p = 1; p <= kPorts; ++p) SSTab1->addTab(makePortPage(p), tr("Port %1").arg(p));

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(SSTab1, 1);
  layout->addWidget(makeButtonColumn());

  loadEditor();
  SSTab1->setCurrentIndex(0);
  connect(SSTab1, &QTabWidget::currentChanged, this, &Courtesy::SSTab1_Click);
}

Courtesy::~Courtesy() {
  // A preview still playing ends with the window.
  if (previewing_) stopPreview();
}

QWidget* Courtesy::makePortPage(int p) {
  CourtesyEditor& e = editor();
  EditorBinder& b = binder();
  auto* page = new QWidget;

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(tr("Courtesy Tone Select")));
  auto* selector = new QComboBox;
  b.bind(selector, e.CTSet, p);
  top->addWidget(selector);
  auto* note = new QLabel(
      tr("Note: Setting Segment 1, Tone 1 to less than 41 will cause VX863 to use Message Macro 1 - 40 for Courtesy "
         "Tone"));
  note->setWordWrap(true);
  top->addWidget(note, 1);

  auto* segments = new QHBoxLayout;
  for (int s = 1; s <= 4; ++s) {
    auto* frame = new QGroupBox(tr("Segment %1").arg(s));
    auto* grid = new QGridLayout(frame);
    struct Row {
      QString label, unit;
      int box;
    };
    // Each row maps to an index into e.Boxes. Delays and durations take one box per segment and
    // tones two. For s = 3 that gives kDelay1Set + 2, kDur1Set + 2, kTone1Set + 4 and kTone1Set +
    // 5.
    const Row rows[] = {
        {tr("Delay To This Segment"), tr("ms"), CourtesyEditor::kDelay1Set + s - 1},
        {tr("Duration"), tr("ms"), CourtesyEditor::kDur1Set + s - 1},
        {tr("Tone 1"), tr("Hz"), CourtesyEditor::kTone1Set + 2 * (s - 1)},
        {tr("Tone 2"), tr("Hz"), CourtesyEditor::kTone1Set + 2 * (s - 1) + 1},
    };
    int r = 0;
    for (const Row& row : rows) {
      // Each row uses two grid rows: the caption across both columns, then the box with its unit
      // beside it.
      grid->addWidget(new QLabel(row.label), r++, 0, 1, 2);
      auto* edit = Box();
      grid->addWidget(edit, r, 0);
      grid->addWidget(new QLabel(row.unit), r++, 1);
      b.bind(edit, e.Boxes[row.box], p);
    }
    // A stretch below the last row keeps the rows packed at the top of the segment frame.
    grid->setRowStretch(r, 1);
    segments->addWidget(frame);
  }

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addLayout(segments, 1);
  return page;
}

// Apply and Cancel Changes, each with the note that it acts on every port
// and tone, then Preview.
QWidget* Courtesy::makeButtonColumn() {
  QWidget* column = makeButtons();
  // Relies on makeButtons giving the column a QBoxLayout. The direction is forced to vertical so
  // the inserted notes sit under their buttons.
  auto* layout = static_cast<QBoxLayout*>(column->layout());
  layout->setDirection(QBoxLayout::TopToBottom);
  cancelButton()->setText(tr("&Cancel Changes"));
  for (QPushButton* button : {applyButton(), cancelButton()}) {
    auto* note = new QLabel(tr("All Ports/All Courtesy Tones"), column);
    note->setWordWrap(true);
    // Inserting at indexOf(button) + 1 places each note directly after its own button.
    layout->insertWidget(layout->indexOf(button) + 1, note);
  }
  Preview = new QPushButton(tr("&Preview"), column);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setFocusPolicy(Qt::NoFocus);  // as Apply: it makes its own checks
  Preview->setAutoDefault(false);
  layout->addWidget(Preview);
  layout->addStretch(1);
  connect(Preview, &QPushButton::clicked, this, &Courtesy::Preview_Click);
  return column;
}

void Courtesy::SSTab1_Click(int tab) { editor().SSTab1_Click(tab); }

void Courtesy::Preview_Click() {
  if (previewing_) {
    stopPreview();
    return;
  }
  LinkContext* ctx = link();
  // Without a link there is nothing to play through, so the click does nothing.
  if (!ctx) return;
  // Not while another link operation (an upload, say) waits further down.
  if (LinkOperation op(*ctx); op.refused()) return;
  CourtesyToneSegments tone;
  // When the editor refuses the segments, the flags and the button text are left untouched.
  if (!editor().PreviewSegments(tone)) return;

  // The flags are set before playing, so both the stop callback and a second click see the preview
  // as running.
  previewing_ = true;
  stopRequested_ = false;
  Preview->setText(tr("&Stop"));
  // The window may be closed while the tone plays (its waits let the main
  // window's commands run): the preview then stops, and nothing here is
  // touched afterwards.
  QPointer<Courtesy> self(this);
  // The callback ends playback once the window is gone or a stop has been requested. The QPointer
  // copy, not this, is what the callback reads.
  PlayCourtesyTone(*ctx, tone, [self] { return !self || self->stopRequested_; });
  if (!self) return;
  previewing_ = false;
  Preview->setText(tr("&Preview"));
}

void Courtesy::hideEvent(QHideEvent* event) {
  if (previewing_) stopPreview();
  EditorForm::hideEvent(event);
}

// Only requests the stop and silences the sound. Preview_Click clears previewing_ and restores the
// button text once PlayCourtesyTone returns.
void Courtesy::stopPreview() {
  stopRequested_ = true;
  if (LinkContext* ctx = link()) StopSound(*ctx);
}

}  // namespace qvt
