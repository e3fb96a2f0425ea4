// Qt's side of the user dialogs.
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/regular_file.h"

namespace qvt {

namespace {

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Line ends as the program writes them ("\r\n") become Qt's.
QString Lines(const std::string& text) { return Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The text of a box, whose lines wrap at blanks: a word too long for a line
// (a deep path) may also break after a slash, and at the latest after
// kLongestPiece characters, so that it is shown whole.  Shorter words are
// left as they are.
QString Wrappable(const std::string& text) {
  constexpr qsizetype kLongestPiece = 40;
  constexpr QChar kBreak(0x200B);  // zero-width space: a place to break, shown as nothing
  const QString lines = Lines(text);
  QString out;
  qsizetype start = 0;
  while (start < lines.size()) {
    qsizetype end = start;
    while (end < lines.size() && !lines[end].isSpace()) ++end;
    if (end - start <= kLongestPiece) {
      out += lines.mid(start, end - start);
    } else {
      qsizetype piece = 0;
      for (qsizetype i = start; i < end; ++i) {
        const QChar c = lines[i];
        out += c;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || ++piece >= kLongestPiece) {
          out += kBreak;
          piece = 0;
        }
      }
    }
    while (end < lines.size() && lines[end].isSpace()) out += lines[end++];
    start = end;
  }
  return out;
}

QMessageBox::StandardButton ButtonOf(DialogAnswer a) {
  switch (a) {
    case DialogAnswer::Ok: return QMessageBox::Ok;
    case DialogAnswer::Cancel: return QMessageBox::Cancel;
    case DialogAnswer::Abort: return QMessageBox::Abort;
    case DialogAnswer::Retry: return QMessageBox::Retry;
    case DialogAnswer::Ignore: return QMessageBox::Ignore;
    case DialogAnswer::Yes: return QMessageBox::Yes;
    case DialogAnswer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MsgBoxIcon icon) {
  switch (icon) {
    case MsgBoxIcon::Critical: return QMessageBox::Critical;
    case MsgBoxIcon::Question: return QMessageBox::Question;
    case MsgBoxIcon::Exclamation: return QMessageBox::Warning;
    case MsgBoxIcon::Information: return QMessageBox::Information;
    case MsgBoxIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// A box with no harmless answer (Abort/Retry/Ignore) must be answered with
// one of its buttons: Escape and the close button do nothing.
//
// Qt sizes a box to its text, as wide as the screen allows but as tall as
// the text needs.  A text too tall for the screen (a deep path or two)
// would put the buttons below its edge: then the text scrolls inside a box
// that fits the screen's height.
class ClassicMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool insistOnChoice = false;

 protected:
  // Qt sets the box's size when it is shown and whenever its layout asks.
  bool event(QEvent* e) override {
    const bool result = QMessageBox::event(e);
    if (e->type() == QEvent::LayoutRequest) FitScreenHeight();
    return result;
  }
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    FitScreenHeight();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (insistOnChoice && e->key() == Qt::Key_Escape) {
      e->accept();
      return;
    }
    QMessageBox::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    if (insistOnChoice) {
      e->ignore();
      return;
    }
    QMessageBox::closeEvent(e);
  }

 private:
  void FitScreenHeight() {
    if (fitting_ || !isVisible()) return;
    fitting_ = true;
    // Qt's sizing turns the text's wrapping off and on as it measures.
    if (area_) text_->setWordWrap(wrapped_);
    const QSize fixed = minimumSize();  // the size Qt gave the box
    const int most = MostDialogHeight(*this);
    if (fixed.height() > most) {
      if (!area_) {
        ScrollText(fixed, most);
      } else {
        // A box already scrolling on a screen that has become smaller.
        const int was = area_->height();
        const int area = std::max(was - (fixed.height() - most), LeastTextHeight());
        area_->setFixedHeight(area);
        setFixedSize(fixed.width(), fixed.height() - (was - area));
      }
    }
    fitting_ = false;
  }

  // The text is taken out of the box's grid into a scroll area as wide as
  // the text was, and as much lower as the box must be.
  void ScrollText(const QSize& fixed, int most) {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!grid || !label) return;
    const int index = grid->indexOf(label);
    if (index < 0) return;
    grid->setGeometry(QRect(QPoint(0, 0), fixed));
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    const int wide = label->width();
    const int tall = label->height();
    text_ = label;
    wrapped_ = label->wordWrap();
    const int area = std::max(tall - (fixed.height() - most), LeastTextHeight());
    grid->removeWidget(label);
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("textArea"));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidgetResizable(true);
    area_->setWidget(label);
    area_->setFixedSize(wide, area);
    grid->addWidget(area_, row, column, rows, columns);
    area_->show();  // made after the box was shown
    setFixedSize(fixed.width(), fixed.height() - (tall - area));
  }

  int LeastTextHeight() const { return fontMetrics().lineSpacing() * 3; }

  bool fitting_ = false;
  QScrollArea* area_ = nullptr;
  QLabel* text_ = nullptr;
  bool wrapped_ = false;
};

// The width a window needs for its whole title in the title bar, whose own
// font may be larger than the window's: measured with some room to spare,
// plus the bar's icon and three buttons.
int TitleBarWidth(const QWidget& window) {
  constexpr int kTitleBarExtras = 170;
  QFont font = window.font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(window.windowTitle()) * 6 / 5 + kTitleBarExtras;
}

std::optional<std::string> ChosenPath(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return QFile::encodeName(files.front()).toStdString();
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, int style, const std::string& title,
                                            QWidget* parent) {
  const MsgBoxLayout layout = LayoutOfStyle(style);
  auto box = std::make_unique<ClassicMessageBox>(parent);
  box->setWindowTitle(Q(title));
  box->setTextFormat(Qt::PlainText);  // a value with "<" in it is text, not markup
  box->setText(Wrappable(text));
  box->setIcon(IconOf(layout.icon));
  for (DialogAnswer a : layout.buttons) box->addButton(ButtonOf(a));
  box->setDefaultButton(ButtonOf(layout.defaultButton));
  if (layout.escape)
    box->setEscapeButton(ButtonOf(*layout.escape));
  else
    box->insistOnChoice = true;
  // The box sizes itself to its text (wrapping long lines) but reckons with
  // too small a title bar: a row as wide as the title keeps a short text from
  // cutting the title.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const QMargins margins = grid->contentsMargins();
    const int row = std::min(TitleBarWidth(*box), MostDialogWidth(*box)) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(row, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  return box;
}

DialogAnswer AnswerOfMessageBox(const QMessageBox& box, int style) {
  const MsgBoxLayout layout = LayoutOfStyle(style);
  if (QAbstractButton* clicked = box.clickedButton()) {
    const auto button = box.standardButton(clicked);
    for (DialogAnswer a : layout.buttons)
      if (ButtonOf(a) == button) return a;
  }
  return layout.escape.value_or(layout.defaultButton);
}

KeyboardComesBack::KeyboardComesBack() : window_(QApplication::activeWindow()) {}

KeyboardComesBack::~KeyboardComesBack() {
  if (window_ && window_->isVisible() && !window_->isMinimized()) window_->activateWindow();
}

DialogAnswer QtDialogs::MsgBox(const std::string& text, int style, const std::string& title) {
  auto box = MakeMessageBox(text, style, title, parent_);
  {
    const KeyboardComesBack back;
    box->exec();
  }
  return AnswerOfMessageBox(*box, style);
}

void FitWindowTitle(QWidget& window) {
  window.setMinimumWidth(std::max(window.minimumWidth(), std::min(TitleBarWidth(window), MostDialogWidth(window))));
}

int MostDialogHeight(const QWidget& window) {
  constexpr int kTitleBar = 40;  // the window frame's title bar, outside the box's own height
  const QScreen* screen = window.screen() ? window.screen() : QApplication::primaryScreen();
  const int available = screen ? screen->availableGeometry().height() : 768;
  return available - kTitleBar;
}

int MostDialogWidth(const QWidget& window) {
  constexpr int kSmallestScreenWidth = 1280;
  const QScreen* screen = window.screen() ? window.screen() : QApplication::primaryScreen();
  const int available = screen ? screen->availableGeometry().width() : kSmallestScreenWidth;
  return std::min(kSmallestScreenWidth, available);
}

std::unique_ptr<QInputDialog> MakeInputDialog(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText, QWidget* parent) {
  auto dialog = std::make_unique<QInputDialog>(parent);
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setWindowTitle(Q(title));
  dialog->setLabelText(Wrappable(prompt));
  dialog->setTextValue(Q(defaultText));
  // The box's layout sets its width from the contents: the text field is
  // made wide enough for the title, and a long prompt wraps to stay on the
  // screen.
  FitWindowTitle(*dialog);
  constexpr int kFrame = 40;
  if (auto* edit = dialog->findChild<QLineEdit*>()) edit->setMinimumWidth(dialog->minimumWidth() - kFrame);
  if (auto* label = dialog->findChild<QLabel*>()) {
    label->setWordWrap(true);
    label->setMaximumWidth(MostDialogWidth(*dialog) - kFrame);
  }
  return dialog;
}

std::optional<std::string> QtDialogs::InputBox(const std::string& prompt, const std::string& title,
                                               const std::string& defaultText) {
  auto dialog = MakeInputDialog(prompt, title, defaultText, parent_);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  return dialog->textValue().toStdString();
}

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  if (filter.empty()) return {};
  QStringList entries;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // A description that names its patterns, "DAT Files (*.dat)", gets the
    // real patterns in that place so Qt reads them from there.
    if (description.endsWith(QLatin1Char(')'))) {
      const qsizetype open = description.lastIndexOf(QLatin1Char('('));
      if (open >= 0) description = description.left(open).trimmed();
    }
    QStringList patterns;
    const QString patternText = i + 1 < parts.size() ? parts[i + 1] : QStringLiteral("*");
    for (QString p : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      p = p.trimmed();
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
      if (!p.isEmpty()) patterns << p;
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    if (description.isEmpty()) description = patterns.join(QLatin1Char(' '));
    entries << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogRequest& request, FileDialogMode mode, QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent, Q(request.title), Q(request.initialDir));
  const QString filter = QtFileFilter(request.filter);
  if (!filter.isEmpty()) dialog->setNameFilter(filter);
  if (mode == FileDialogMode::Open) {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  }
  if (!request.defaultExt.empty()) dialog->setDefaultSuffix(Q(request.defaultExt));
  if (!request.fileName.empty()) dialog->selectFile(Q(request.fileName));
  return dialog;
}

std::optional<std::string> QtDialogs::OpenFile(const FileDialogRequest& request) {
  auto dialog = MakeFileDialog(request, FileDialogMode::Open, parent_);
  return ChosenPath(*dialog);
}

std::optional<std::string> QtDialogs::SaveFile(const FileDialogRequest& request) {
  auto dialog = MakeFileDialog(request, FileDialogMode::Save, parent_);
  return ChosenPath(*dialog);
}

void QtDialogs::Beep() { QApplication::beep(); }

QWidget* MakeTextFileViewer(const std::string& path, const std::string& title, QWidget* parent) {
  constexpr qint64 kMostShown = 8 * 1024 * 1024;  // a log is far smaller; a wrong file must not freeze us
  auto* viewer = new QDialog(parent);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->setWindowTitle(Q(title));
  auto* text = new QPlainTextEdit(viewer);
  text->setObjectName(QStringLiteral("text"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Read only when it is a file: a pipe or a device in its place must not
  // hold the program up.
  FileProblem problem;
  bool cut = false;
  const std::string bytes = ReadRegularFile(path, problem, kMostShown, &cut);
  if (!problem) {
    QString shown = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (cut) shown += QStringLiteral("\n[...]");
    text->setPlainText(shown);
  } else {
    text->setPlainText(
        QStringLiteral("The file %1 cannot be read: %2").arg(QFile::decodeName(path.c_str()), Q(problem.why)));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, viewer);
  QObject::connect(buttons, &QDialogButtonBox::rejected, viewer, &QDialog::close);
  auto* layout = new QVBoxLayout(viewer);
  layout->addWidget(text);
  layout->addWidget(buttons);
  viewer->resize(760, 520);
  return viewer;
}

void QtDialogs::ShowTextFile(const std::string& path, const std::string& title) {
  // Like the editor it stands in for, the viewer does not hold up the program.
  QWidget* viewer = MakeTextFileViewer(path, title, parent_);
  viewer->show();
  viewer->raise();
}

}  // namespace qvt
