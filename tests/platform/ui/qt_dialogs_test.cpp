/*
 * Checks the Qt side of the dialogs. MakeMessageBox turns a style number into a QMessageBox with
 * the buttons, icon, default and Escape of the style table, and AnswerOfMessageBox reads the
 * answer back after exec, where Escape or closing gives the harmless choice. Input boxes keep a
 * cancel apart from an empty answer. Message and input boxes must show their whole title and text
 * at the normal and at a doubled desktop font, and only a text taller than the screen scrolls. The
 * file above also covers converting classic "|"-separated file filters into Qt name filters, the
 * read-only text viewer with its refusal of non-regular files, and the digits-only text box.
 */
#include "platform/ui/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QValidator>
#include <functional>

#include "platform/ui/numeric_text_box.h"
#include "support/odd_files.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

// This is the Qt form of the style table. The exclamation icon of the style numbers is
// QMessageBox::Warning.
struct BoxCase {
  int style;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon;
  QMessageBox::StandardButton defaultButton;
  QMessageBox::StandardButton escape;  // NoButton: Escape does nothing
};

TEST(QtMessageBox, LaysOutTheStyleNumbers) {
  using B = QMessageBox;
  const BoxCase cases[] = {
      {0, B::Ok, B::NoIcon, B::Ok, B::Ok},
      {16, B::Ok, B::Critical, B::Ok, B::Ok},
      {20, B::Yes | B::No, B::Critical, B::Yes, B::No},
      {36, B::Yes | B::No, B::Question, B::Yes, B::No},
      {48, B::Ok, B::Warning, B::Ok, B::Ok},
      {51, B::Yes | B::No | B::Cancel, B::Warning, B::Yes, B::Cancel},
      {52, B::Yes | B::No, B::Warning, B::Yes, B::No},
      {64, B::Ok, B::Information, B::Ok, B::Ok},
      {276, B::Yes | B::No, B::Critical, B::No, B::No},
      {289, B::Ok | B::Cancel, B::Question, B::Cancel, B::Cancel},
      {292, B::Yes | B::No, B::Question, B::No, B::No},
      {547, B::Yes | B::No | B::Cancel, B::Question, B::Cancel, B::Cancel},
  };
  for (const auto& c : cases) {
    auto box = MakeMessageBox("text", c.style, "title");
    EXPECT_EQ(box->standardButtons(), c.buttons) << c.style;
    EXPECT_EQ(box->icon(), c.icon) << c.style;
    // Every style here has a default button; this assert stops the case before a null button is
    // looked up.
    ASSERT_NE(box->defaultButton(), nullptr) << c.style;
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton) << c.style;
    // A null escape button is reported as NoButton, so a box where Escape does nothing would be
    // caught.
    const auto escape = box->escapeButton() ? box->standardButton(box->escapeButton()) : B::NoButton;
    EXPECT_EQ(escape, c.escape) << c.style;
  }
}

TEST(QtMessageBox, ShowsTextPlainWithItsLineBreaks) {
  // Because the format is plain text, the tags are shown as written and only "\r\n" is turned into
  // "\n".
  auto box = MakeMessageBox("Line <b>1</b>\r\nLine 2", 0, "T");
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->text(), QStringLiteral("Line <b>1</b>\nLine 2"));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("T"));
}

// Runs the box modally; `drive` acts on it once it is up.  A box that is
// still up after that is answered with its first button.
DialogAnswer RunBox(int style, const std::function<void(QMessageBox&)>& drive) {
  // The box is owned by the unique_ptr. Both timers use raw as their context, so they are dropped
  // if the box goes away.
  auto box = MakeMessageBox("Question?", style, "T");
  QMessageBox* raw = box.get();
  // A zero timer fires only once exec's loop runs, so drive acts on a shown box. The nested timer
  // runs after drive's own events, and its click on the first button ends a box drive left open,
  // so exec cannot hang.
  QTimer::singleShot(0, raw, [raw, drive] {
    drive(*raw);
    QTimer::singleShot(0, raw, [raw] {
      if (raw->isVisible()) raw->buttons().front()->click();
    });
  });
  box->exec();
  // The answer is read from the closed box; the style is passed because it is needed to map the
  // clicked button.
  return AnswerOfMessageBox(*box, style);
}

TEST(QtMessageBox, EscapeAndCloseAnswerTheHarmlessChoice) {
  const auto escape = [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); };
  const auto close = [](QMessageBox& b) { b.close(); };
  // Yes/No: No, also where Yes is the default.
  EXPECT_EQ(RunBox(36, escape), DialogAnswer::No);
  // 292 has default No and 36 has default Yes, yet Escape gives No in both.
  EXPECT_EQ(RunBox(292, escape), DialogAnswer::No);
  EXPECT_EQ(RunBox(52, close), DialogAnswer::No);
  // Cancel where there is one, the lone OK of a plain box.
  EXPECT_EQ(RunBox(547, escape), DialogAnswer::Cancel);
  EXPECT_EQ(RunBox(289, close), DialogAnswer::Cancel);
  EXPECT_EQ(RunBox(48, escape), DialogAnswer::Ok);
  // Abort/Retry/Ignore has no harmless answer: Escape and closing are
  // ignored, the box waits for a button.
  EXPECT_EQ(RunBox(2,
                   [](QMessageBox& b) {
                     // For style 2 the Escape and the close must both leave the box up. Retry is
                     // clicked only in a later event turn, so an earlier close would end with
                     // another answer and fail the check.
                     QTest::keyClick(&b, Qt::Key_Escape);
                     b.close();
                     QTimer::singleShot(0, &b, [&b] {
                       if (b.isVisible()) b.button(QMessageBox::Retry)->click();
                     });
                   }),
            DialogAnswer::Retry);
  // Return presses the default button: No for 292 and Yes for 36.
  EXPECT_EQ(RunBox(292, [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }), DialogAnswer::No);
  EXPECT_EQ(RunBox(36, [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }), DialogAnswer::Yes);
}

TEST(QtInputBox, CancelIsNotAnEmptyAnswer) {
  QtDialogs dialogs;
  // The timer finds the modal QInputDialog once InputBox's loop is running, clears its text, then
  // accepts or rejects it.
  auto answerWith = [&dialogs](bool accept) {
    QTimer::singleShot(0, [accept] {
      auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->setTextValue(QString());
      accept ? d->accept() : d->reject();
    });
    return dialogs.InputBox("Code:", "Title", "proposed");
  };
  // An accepted empty text is "", never nullopt.
  EXPECT_EQ(answerWith(true), std::optional<std::string>(""));
  EXPECT_EQ(answerWith(false), std::nullopt);

  // The prompt gets the same "\r\n" to "\n" conversion, and the proposed text is filled in.
  auto d = MakeInputDialog("Line 1\r\nLine 2", "T", "abc");
  EXPECT_EQ(d->labelText(), QStringLiteral("Line 1\nLine 2"));
  EXPECT_EQ(d->textValue(), QStringLiteral("abc"));
}

// A short prompt must not make the box so narrow that its title is cut.
TEST(QtDialogs, InputBoxesAreWideEnoughForTheirTitles) {
  // Each title is measured in bold, with 150 px left for the title bar's icon and buttons, against
  // a prompt far shorter than it.
  for (const char* title : {"DTMF Interdigit Delay", "Serial Port Delay", "Enter Firmware Version"}) {
    auto d = MakeInputDialog("Enter the delay time in milliseconds", title, "");
    d->adjustSize();
    QFont bold = d->font();
    bold.setBold(true);
    EXPECT_GT(d->width(), QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(title)) + 150) << title;
  }
}

// The widest a box may be: a 1280-pixel screen, or the test's own if narrower.
int MostWidth() { return std::min(1280, QApplication::primaryScreen()->availableGeometry().width()); }

// The whole title fits in the title bar (beside its icon and buttons).
::testing::AssertionResult TitleFits(const QWidget& box) {
  QFont bold = box.font();
  bold.setBold(true);
  const int title = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 150;
  // The required width is capped at MostWidth. For example, a title needing 1500 px passes with a
  // box 1280 px wide.
  if (box.width() >= std::min(title, MostWidth())) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << box.width() << " px for a title needing " << title;
}

// The label shows all of its text: wrapped, it is tall enough; unwrapped,
// wide enough; and it lies inside the box.
::testing::AssertionResult WholeText(const QWidget& box, const QLabel& label) {
  // The label's rectangle is mapped into the box's coordinates so it can be tested against the
  // box.
  const QRect in = QRect(label.mapTo(&box, QPoint(0, 0)), label.size());
  if (!box.rect().contains(in)) return ::testing::AssertionFailure() << "the text lies partly outside the box";
  // A wrapped label needs its height for its current width to fit. An unwrapped one needs its
  // preferred width to fit.
  if (label.wordWrap() ? label.heightForWidth(label.width()) > label.height()
                       : label.sizeHint().width() > label.width())
    return ::testing::AssertionFailure() << "the text is cut: " << label.width() << "x" << label.height();
  return ::testing::AssertionSuccess();
}

// The desktop's font at its usual size and at twice that (a large-print
// desktop), for as long as it lives.
class DesktopFont {
 public:
  // The application font is scaled for the object's lifetime and restored by the destructor, so
  // later tests see the original font.
  explicit DesktopFont(int scale) : saved_(QApplication::font()) {
    QFont font = saved_;
    font.setPointSizeF(font.pointSizeF() * scale);
    QApplication::setFont(font);
  }
  ~DesktopFont() { QApplication::setFont(saved_); }

 private:
  QFont saved_;
};

TEST(QtDialogs, MessageBoxesFitTheScreenWithTheirWholeTextAndTitle) {
  const struct {
    std::string text, title;
    int style;
  } cases[] = {
      {"Update Complete", "Selective Update", 64},
      {"Nothing has changed since the file was opened or last uploaded, so there is nothing to send.\r\n\r\n"
       "Update Changes Only sends the settings applied since then.  Send Complete Config sends every setting.",
       "Selective Update", 64},
      {"An error occurred during the update.\r\n\r\nThe controller was not fully updated or was not updated at "
       "all.\r\n\r\nPlease save your file, after which you might want to try another update or you might want to "
       "download from the controller (if possible) to determine which updates were received.",
       "Update Error", 48},
      {"This will cancel all Special Codes/Autopatch changes made since your last Special Codes/Autopatch 'Apply' or "
       "Special Codes/Autopatch 'Cancel Changes'\r\n\r\nYes to proceed, No to return to editing without cancelling",
       "SPECIAL CODES/AUTOPATCH CANCEL CHANGES", 36},
      {"Your data has been downloaded and saved to file: \r\n/home/operator/.local/share/qvt/" + std::string(150, 'x') +
           "/Dwnld_20240102_0304.dat",
       "Download from VX863", 64},
  };
  // Every case runs at scale 1 and 2. The font is set before the box is built, so the box lays out
  // with it.
  for (int scale : {1, 2})
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + " at font size x" + std::to_string(scale));
    const DesktopFont font(scale);
    auto box = MakeMessageBox(c.text, c.style, c.title);
    box->show();
    // Letting events run settles show() and the layout before any size is read.
    QApplication::processEvents();
    EXPECT_LE(box->width(), MostWidth());
    EXPECT_TRUE(TitleFits(*box));
    // "qt_msgbox_label" is the object name of QMessageBox's own text label.
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(WholeText(*box, *label));
    // The "textArea" scroll area must not appear for these texts, which all fit without scrolling.
    EXPECT_EQ(box->findChild<QScrollArea*>(QStringLiteral("textArea")), nullptr) << "a short text does not scroll";
  }
}

// A text taller than the screen (here the system-error box of a path of
// 4,096 bytes) scrolls inside a box that fits the screen's height, with its
// buttons on the screen.
TEST(QtDialogs, ATextTallerThanTheScreenScrollsInABoxThatFitsIt) {
  std::string path;
  while (path.size() < 4080) path += "/folder" + std::to_string(path.size());
  path += "/site.dat";
  const std::string text = "Error Number = 76\r\nError = Cannot save " + path +
                           ": File name too long\r\nLocation = QVTMain: mnuFileSaveAs_Click\r\n\r\n" + path +
                           "\r\n\r\nPlease save this information for support assistance";
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const DesktopFont font(scale);
    auto box = MakeMessageBox(text, 16, "***** QVT SYSTEM ERROR *****");
    box->show();
    QApplication::processEvents();
    // The box must stay at least 40 px shorter than the available screen height.
    EXPECT_LE(box->height(), screen.height() - 40);
    EXPECT_LE(box->width(), MostWidth());
    for (QAbstractButton* b : box->buttons())
      EXPECT_TRUE(box->rect().contains(QRect(b->mapTo(box.get(), QPoint(0, 0)), b->size()))) << "a button off the box";
    const auto* area = box->findChild<QScrollArea*>(QStringLiteral("textArea"));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(box->rect().contains(QRect(area->mapTo(box.get(), QPoint(0, 0)), area->size()))) << box->width() << "x" << box->height() << " area at " << area->x() << "," << area->y() << " " << area->width() << "x" << area->height() << " screen " << screen.height();
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // Once U+200B characters in the label are stripped, its text must equal the input with "\r\n"
    // as "\n": nothing is dropped.
    EXPECT_EQ(label->text().remove(QChar(0x200B)), QString::fromStdString(text).replace("\r\n", "\n"));
    // The whole text is laid out in the label, and the scroll bar reaches
    // its end.
    EXPECT_TRUE(label->wordWrap());
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    EXPECT_LE(label->width(), area->viewport()->width());
    // The scroll range equals the label's overflow past the viewport, so the bar reaches the
    // text's last line exactly.
    EXPECT_EQ(area->verticalScrollBar()->maximum(), label->height() - area->viewport()->height());
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
  }
}

TEST(QtDialogs, ALongPromptWrapsInsideAnInputBoxThatFitsTheScreen) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const DesktopFont font(scale);
    auto d = MakeInputDialog(
        "Enter Firmware Version for this DAT file in format mnn where m is major version and nn is minor version "
        "(e.g., 528)",
        "Enter Firmware Version", "");
    d->show();
    QApplication::processEvents();
    EXPECT_LE(d->width(), MostWidth());
    EXPECT_TRUE(TitleFits(*d));
    // The first QLabel found is taken as the input dialog's prompt.
    const auto* label = d->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(WholeText(*d, *label));
  }
}

// Each "name|patterns" pair becomes one Qt filter, and the filters are joined with ";;". A name
// without parentheses gets its patterns appended, ";" between patterns becomes a space, "*.*"
// becomes "*", and an empty filter stays empty.
TEST(QtFileDialogs, FiltersBecomeQtNameFilters) {
  const std::pair<std::string, QString> cases[] = {
      {"DAT Files (*.dat)|*.dat|All Files (*.*)|*.*", "DAT Files (*.dat);;All Files (*)"},
      {"Memory listings|*.mem;*.txt", "Memory listings (*.mem *.txt)"},
      {"Wave Files (*.wav)|*.wav", "Wave Files (*.wav)"},
      {"Listing (*.mem)|*.mem; *.win", "Listing (*.mem *.win)"},
      {"", ""},
  };
  for (const auto& [classic, qt] : cases) EXPECT_EQ(QtFileFilter(classic), qt) << classic;

  // The save dialog gets only the first filter, and "dat" becomes the suffix added to a name typed
  // without one.
  FileDialogRequest save{"Save DAT File As", "DAT Files (*.dat)|*.dat", "/tmp", "new.dat", "dat", false};
  auto d = MakeFileDialog(save, FileDialogMode::Save);
  EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Save DAT File As"));
  EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("DAT Files (*.dat)")});
  EXPECT_EQ(d->defaultSuffix(), QStringLiteral("dat"));
  EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));
  auto o = MakeFileDialog({"Open", "DAT Files (*.dat)|*.dat", "", "", "", true}, FileDialogMode::Open);
  EXPECT_EQ(o->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(o->fileMode(), QFileDialog::ExistingFile);
}

TEST(QtTextViewer, ShowsTheFileReadOnly) {
  testing::TempDir dir;
  testing::WriteBytes(dir / "error.log", "Line one\r\nLine two; rm -rf /\r\n");
  std::unique_ptr<QWidget> viewer(MakeTextFileViewer((dir / "error.log").string(), "error.log"));
  // Delete-on-close is turned off so the unique_ptr stays the only owner and nothing deletes the
  // widget twice.
  viewer->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* text = viewer->findChild<QPlainTextEdit*>(QStringLiteral("text"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  // The file's text, shell-like line included, must appear in the viewer as written.
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Line two; rm -rf /")));

  std::unique_ptr<QWidget> missing(MakeTextFileViewer((dir / "none.log").string(), "none"));
  missing->setAttribute(Qt::WA_DeleteOnClose, false);
  // A missing file still yields a viewer, whose text explains the problem instead of showing
  // content.
  EXPECT_TRUE(missing->findChild<QPlainTextEdit*>(QStringLiteral("text"))
                  ->toPlainText()
                  .startsWith(QStringLiteral("The file ")));
}

// error.log shown while something else stands at its name (a pipe, a link to
// /dev/zero, a device): the viewer says so at once and reads nothing.
TEST(QtTextViewer, SaysWhyForANameThatIsNoFile) {
  testing::TempDir dir;
  for (const testing::OddCase& odd : testing::kOddCases) {
    const auto log = dir / "error.log";
    testing::MakeOdd(odd.kind, log);
    const testing::Watchdog watchdog({log});
    std::unique_ptr<QWidget> viewer(MakeTextFileViewer(log.string(), "error.log"));
    viewer->setAttribute(Qt::WA_DeleteOnClose, false);
    const QString path = QString::fromStdString(log.string());
    // The whole text must be exactly this message: nothing of the odd file is shown.
    EXPECT_EQ(viewer->findChild<QPlainTextEdit*>(QStringLiteral("text"))->toPlainText(),
              QStringLiteral("The file %1 cannot be read: not a regular file").arg(path))
        << odd.what;
    EXPECT_FALSE(watchdog.fired()) << odd.what;
  }
}

TEST(NumericTextBox, TakesDigitsOnlyButAnyNumberOfThem) {
  QLineEdit edit;
  SetNumericTextBox(&edit);
  // A second call must not change how the box filters input.
  SetNumericTextBox(&edit);  // again: harmless
  // Only the digits of "1a2 -3." get in: signs, points, letters and spaces are dropped.
  QTest::keyClicks(&edit, "1a2 -3.");
  EXPECT_EQ(edit.text(), QStringLiteral("123"));
  edit.clear();
  // There is no range check: any count of digits is accepted.
  QTest::keyClicks(&edit, "999999");  // far out of any field's range, still typed
  EXPECT_EQ(edit.text(), QStringLiteral("999999"));
  int pos = 0;
  QString pasted = QStringLiteral("12x");
  // A paste containing a non-digit is Invalid, not Intermediate, so the whole paste is refused.
  EXPECT_EQ(edit.validator()->validate(pasted, pos), QValidator::Invalid);
}

}  // namespace
}  // namespace qvt
