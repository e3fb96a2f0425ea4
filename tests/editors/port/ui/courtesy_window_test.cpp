// The Courtesy Tones window under real keys and clicks: every caption on its
// control, the tone selector keeping the edits and the edit state, and the
// Preview button heard through the capturing sound output, stopped by a
// second press or by the window going away.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/port/courtesy_model.h"
#include "editors/port/ui/courtesy_window.h"
#include "editors/port/ui/timers_fixture.h"
#include "link/link_context.h"
#include "platform/posix_serial_port.h"
#include "support/fake_link_devices.h"

namespace qvt::testing {
namespace {

class CourtesyWindowTest : public ::testing::Test {
 protected:
  CourtesyWindowTest()
      : link(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock, [this] {
          ++pumps;
          if (onPump) onPump();
        }) {
    FillCourtesyModel(s);
    window = std::make_unique<Courtesy>(EditorContext{s, dialogs, nullptr, &link});
    window->resize(1000, 500);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  QLineEdit* box(const QString& name) {
    auto* w = window->findChild<QLineEdit*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Puts the focus in the box on its tab and types over its text.
  void typeInto(QLineEdit* edit, const QString& keys) {
    for (int t = 0; t < window->SSTab1->count(); ++t)
      if (window->SSTab1->widget(t)->isAncestorOf(edit)) window->SSTab1->setCurrentIndex(t);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
  }
  // Chooses a courtesy tone on the port's selector with the keyboard.
  void chooseTone(int port, int tone) {
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("CTSet(%1)").arg(port));
    ASSERT_NE(combo, nullptr);
    window->SSTab1->setCurrentIndex(port - 1);
    combo->setFocus(Qt::MouseFocusReason);
    Settle();
    while (combo->currentIndex() < tone - 1) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > tone - 1) QTest::keyClick(combo, Qt::Key_Up);
    Settle();
  }
  void clickPreview() { QTest::mouseClick(window->Preview, Qt::LeftButton); }

  Settings s;
  TestDialogs dialogs;
  test::ManualClock clock;
  test::FakePttLine ptt{clock};
  test::CapturingAudio audio{clock};
  LinkContext link;
  int pumps = 0;
  std::function<void()> onPump;
  std::unique_ptr<Courtesy> window;
};

TEST_F(CourtesyWindowTest, EveryCaptionIsOnItsControl) {
  EXPECT_EQ(window->windowTitle(), "Courtesy Tones");
  ASSERT_EQ(window->SSTab1->count(), 3);
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    QWidget* page = window->SSTab1->widget(p - 1);
    EXPECT_EQ(window->SSTab1->tabText(p - 1), QStringLiteral("Port %1").arg(p));

    auto* selector = page->findChild<QComboBox*>(QStringLiteral("CTSet(%1)").arg(p));
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->count(), 10);
    for (int t = 1; t <= 10; ++t) EXPECT_EQ(selector->itemText(t - 1), QString::number(t));
    QStringList pageLabels;
    for (auto* label : page->findChildren<QLabel*>()) pageLabels << label->text();
    EXPECT_TRUE(pageLabels.contains("Courtesy Tone Select"));
    EXPECT_TRUE(pageLabels.contains("Note: Setting Segment 1, Tone 1 to less than 41 will cause VX863 to use Message "
                                    "Macro 1 - 40 for Courtesy Tone"));

    for (int seg = 1; seg <= 4; ++seg) {
      SCOPED_TRACE(seg);
      QGroupBox* frame = nullptr;
      for (auto* g : page->findChildren<QGroupBox*>())
        if (g->title() == QStringLiteral("Segment %1").arg(seg)) frame = g;
      ASSERT_NE(frame, nullptr);
      // Top to bottom: the pause, the length, the two tones, each with its unit.
      QStringList labels;
      for (auto* label : frame->findChildren<QLabel*>()) labels << label->text();
      EXPECT_EQ(labels, QStringList({"Delay To This Segment", "ms", "Duration", "ms", "Tone 1", "Hz", "Tone 2", "Hz"}));
      QStringList boxes;
      for (auto* edit : frame->findChildren<QLineEdit*>()) boxes << edit->objectName();
      EXPECT_EQ(boxes, QStringList({QStringLiteral("Delay%1Set(%2)").arg(seg).arg(p),
                                    QStringLiteral("Dur%1Set(%2)").arg(seg).arg(p),
                                    QStringLiteral("Tone%1Set(%2)").arg(2 * seg - 1).arg(p),
                                    QStringLiteral("Tone%1Set(%2)").arg(2 * seg).arg(p)}));
    }
  }

  // The column beside the tabs: Apply and Cancel Changes, each with its note, then Preview.
  EXPECT_EQ(window->applyButton()->text(), "&Apply");
  EXPECT_EQ(window->cancelButton()->text(), "&Cancel Changes");
  EXPECT_EQ(window->Preview->text(), "&Preview");
  auto* column = qobject_cast<QBoxLayout*>(window->Preview->parentWidget()->layout());
  ASSERT_NE(column, nullptr);
  for (QPushButton* button : {window->applyButton(), window->cancelButton()}) {
    auto* note = qobject_cast<QLabel*>(column->itemAt(column->indexOf(button) + 1)->widget());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "All Ports/All Courtesy Tones");
    EXPECT_LT(button->y(), note->y());
  }
  EXPECT_LT(window->cancelButton()->y(), window->Preview->y());
}

// Choosing another tone shows its values without counting as an edit; the
// edited value comes back, red, with the tone it belongs to.
TEST_F(CourtesyWindowTest, ChoosingAToneKeepsTheEditsAndTheEditState) {
  QLineEdit* tone1 = box("Tone1Set(1)");
  ASSERT_EQ(tone1->text(), "500");
  typeInto(tone1, "8x80");
  EXPECT_EQ(tone1->text(), "880");
  EXPECT_TRUE(IsRed(tone1));
  EXPECT_EQ(s.CourtesyEditState, CourtesyEditor::kTone1Set);

  chooseTone(1, 7);
  EXPECT_EQ(window->editor().selectedTone(1), 7);
  EXPECT_EQ(tone1->text(), "0");
  EXPECT_TRUE(IsBlack(tone1));
  EXPECT_EQ(s.CourtesyEditState, CourtesyEditor::kTone1Set);

  chooseTone(1, 1);
  EXPECT_EQ(tone1->text(), "880");
  EXPECT_TRUE(IsRed(tone1));
  EXPECT_EQ(s.CourtesyEditState, CourtesyEditor::kTone1Set);
  EXPECT_TRUE(dialogs.calls().empty());

  QTest::mouseClick(window->applyButton(), Qt::LeftButton);
  EXPECT_EQ(s.CourtesyTone1(1, 1), "880");
  EXPECT_TRUE(s.CourtesySegment1Changed(1, 1));
  EXPECT_TRUE(IsBlack(tone1));
  EXPECT_EQ(s.CourtesyEditState, -1);
}

TEST_F(CourtesyWindowTest, LeavingAnInvalidBoxNamesItsPortAndKeepsTheFocus) {
  QLineEdit* delay = box("Delay2Set(3)");
  typeInto(delay, "10001");
  dialogs.answerOk();
  QTest::keyClick(delay, Qt::Key_Tab);
  Settle();
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].text, "Delay invalid, must be between 0 and 10000");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "WhichPort 3: Delay2");
  EXPECT_EQ(QApplication::focusWidget(), delay);

  // Meanwhile Preview plays nothing: the value is refused again.
  dialogs.answerOk();
  clickPreview();
  EXPECT_EQ(dialogs.messageBoxes().size(), 2u);
  EXPECT_TRUE(audio.runs.empty());
}

// The values typed (not applied) of the tone on screen are heard, pause by
// pause and tone pair by tone pair; the window stays alive meanwhile.
TEST_F(CourtesyWindowTest, PreviewPlaysTheTypedValuesOfTheToneOnScreen) {
  chooseTone(2, 4);
  const struct {
    const char* box;
    const char* text;
  } typed[] = {
      {"Delay1Set(2)", "120"}, {"Dur1Set(2)", "300"}, {"Tone1Set(2)", "1000"}, {"Tone2Set(2)", "1500"},
      {"Delay2Set(2)", "0"},   {"Dur2Set(2)", "80"},  {"Tone3Set(2)", "660"},  {"Tone4Set(2)", "0"},
      {"Delay3Set(2)", "40"},  {"Dur3Set(2)", "0"},   {"Delay4Set(2)", "0"},   {"Dur4Set(2)", "0"},
  };
  for (const auto& t : typed) typeInto(box(t.box), t.text);
  ASSERT_EQ(s.CourtesyDelay1(2, 4), "250");

  std::vector<QString> captions;
  onPump = [&] { captions.push_back(window->Preview->text()); };
  const auto t0 = clock.now();
  clickPreview();
  ASSERT_EQ(audio.runs.size(), 2u);
  EXPECT_NEAR(clock.ms(audio.runs[0].start) - clock.ms(t0), 120, 1.0);
  EXPECT_NEAR(audio.runs[0].seconds() * 1000, 300, 1.0);
  EXPECT_NEAR(clock.ms(audio.runs[1].start) - clock.ms(t0), 420, 1.0);
  EXPECT_NEAR(audio.runs[1].seconds() * 1000, 80, 1.0);
  EXPECT_NEAR(clock.ms(clock.now()) - clock.ms(t0), 540, 2.0);  // the last pause, 40 ms, then nothing
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front(), "&Stop");  // while it plays, the button stops it
  EXPECT_EQ(window->Preview->text(), "&Preview");
  EXPECT_FALSE(window->previewing());
  EXPECT_EQ(s.CourtesyEditState, CourtesyEditor::kDur4Set);
  EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(CourtesyWindowTest, PressingPreviewAgainStopsThePreview) {
  typeInto(box("Dur1Set(1)"), "10000");
  typeInto(box("Delay2Set(1)"), "10000");
  typeInto(box("Dur2Set(1)"), "10000");
  const auto t0 = clock.now();
  onPump = [&] {
    if (clock.ms(clock.now()) - clock.ms(t0) >= 500 && window->previewing()) clickPreview();
  };
  clickPreview();
  EXPECT_FALSE(window->previewing());
  EXPECT_EQ(window->Preview->text(), "&Preview");
  ASSERT_EQ(audio.runs.size(), 1u);
  EXPECT_LT(audio.runs[0].seconds(), 1.0);
  EXPECT_LT(clock.ms(clock.now()) - clock.ms(t0), 1500);
}

// The main window may close its editors while a preview plays (its waits let
// commands run): the sound stops and nothing of the window is touched after.
TEST_F(CourtesyWindowTest, ClosingTheWindowDuringAPreviewStopsIt) {
  typeInto(box("Dur1Set(1)"), "10000");
  const auto t0 = clock.now();
  onPump = [&] {
    if (window && clock.ms(clock.now()) - clock.ms(t0) >= 300) window.reset();
  };
  clickPreview();
  EXPECT_EQ(window, nullptr);
  ASSERT_EQ(audio.runs.size(), 1u);
  EXPECT_LT(audio.runs[0].seconds(), 1.0);
  EXPECT_FALSE(audio.isOpen());
}

// Closing the program hides its windows: a preview does not play on unseen.
TEST_F(CourtesyWindowTest, HidingTheWindowDuringAPreviewStopsIt) {
  typeInto(box("Dur1Set(1)"), "10000");
  typeInto(box("Dur2Set(1)"), "10000");
  const auto t0 = clock.now();
  onPump = [&] {
    if (window->isVisible() && clock.ms(clock.now()) - clock.ms(t0) >= 300) window->hide();
  };
  clickPreview();
  EXPECT_FALSE(window->previewing());
  ASSERT_EQ(audio.runs.size(), 1u);
  EXPECT_LT(audio.runs[0].seconds(), 1.0);
}

TEST_F(CourtesyWindowTest, PreviewIsRefusedWhileAnotherLinkOperationWaits) {
  // A link operation further down the stack runs the window's events.
  int previews = 0;
  LinkContext busy(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock, [&] {
    if (previews++ == 0) clickPreview();
  });
  window = std::make_unique<Courtesy>(EditorContext{s, dialogs, nullptr, &busy});
  busy.PumpEvents();
  EXPECT_TRUE(audio.runs.empty());
  EXPECT_EQ(dialogs.callsOf(ScriptedDialogs::Kind::Beep).size(), 1u);
}

}  // namespace
}  // namespace qvt::testing
