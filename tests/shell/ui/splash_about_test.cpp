// The splash window hands over to the main window; About and Company
// Information name the program and its version.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "model/settings.h"
#include "shell/ui/about_window.h"
#include "shell/ui/qvt_main.h"
#include "shell/ui/splash.h"
#include "shell/version_texts.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

QString LabelText(QWidget& w, const char* name) {
  auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<none>");
}

TEST(Splash, ShowsTheVersionThenHandsOverAfterItsTimer) {
  int shown = 0;
  // The second argument sets Timer1's interval in milliseconds (30 here); the callback counts
  // hand-overs.
  Splash splash([&] { ++shown; }, 30);
  EXPECT_EQ(splash.Timer1.interval(), 30);
  splash.Form_Load();
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(LabelText(splash, "lblVersion"), "Version 5.50.2");
  EXPECT_EQ(LabelText(splash, "lblProductName"), "QVT");
  EXPECT_EQ(LabelText(splash, "lblCompanyProduct"), "VX863 Programmer");
  EXPECT_EQ(LabelText(splash, "lblPlatform"), "Linux");
  EXPECT_EQ(shown, 0);
  // Waits up to 2 s for the 30 ms timer; after the hand-over the splash is hidden and its timer
  // stopped.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown > 0; }, 2000));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(splash.Timer1.isActive());
  // Twice the interval more: a timer still running would have handed over again.
  QTest::qWait(60);
  EXPECT_EQ(shown, 1);  // once only
  Splash standard([] {});
  EXPECT_EQ(standard.Timer1.interval(), 2000);
}

TEST(VersionTexts, NoSeparatorBeforeTheRevisionInTheProgramVersion) {
  // The revision follows the minor number directly: 5, 50, 2 gives "5.502".
  EXPECT_EQ(ProgramVersion(5, 50, 2), "5.502");
  EXPECT_EQ(ProgramVersion(5, 50, 0), "5.500");
  EXPECT_EQ(FirmwarePrefix(5, 50), "550");
  EXPECT_EQ(VersionLabel(5, 50, 0), "Version 5.50.0");
}

TEST(About, NamesTheProductAndVersion) {
  AboutWindow about;
  EXPECT_EQ(about.windowTitle(), "About VE Vezezedodi");
  EXPECT_EQ(LabelText(about, "lblProductName"), "QVT VX863 Programmer");
  EXPECT_EQ(LabelText(about, "lblVersion"), "Version 5.50.2");
  CompanyWindow company;
  EXPECT_EQ(LabelText(company, "lblProductName"), "QVT VX863 Programmer");
  EXPECT_EQ(LabelText(company, "lblVersion"), "Version 5.50.2");
  // Its title shows whole beside the title bar's buttons.
  company.adjustSize();
  // 150 pixels past the title's text width leaves room for the title-bar buttons.
  EXPECT_GT(company.width(), company.fontMetrics().horizontalAdvance(company.windowTitle()) + 150);
}

TEST(About, HelpMenuOpensBothWindowsModally) {
  Settings s;
  testing::TestDialogs dialogs;
  QVTMain main(s, dialogs);
  main.show();
  for (const char* item : {"mnuAbout", "mnuCompany"}) {
    QString seen;
    // While the modal window runs its own event loop inside trigger(), this zero-delay timer fires
    // there, records the title and clicks the button named OK.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      seen = modal->windowTitle();
      modal->findChild<QPushButton*>("OK")->click();
    });
    main.findChild<QAction*>(item)->trigger();
    EXPECT_FALSE(seen.isEmpty()) << item;
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace qvt
