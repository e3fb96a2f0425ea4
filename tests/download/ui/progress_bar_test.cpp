// The progress window's faces and its Cancel button, alone and during a
// download from the simulated controller.
#include "download/ui/progress_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "download/vx863_download.h"
#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "platform/app_paths.h"
#include "sim/listing_server.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

// Checks the progress window on its own: each face sets the title to its caption and shows only
// its own label and "Please Wait". It shows the bar only when the maximum is above zero, and
// Cancel only sets the settings flag. It then runs a download from the simulated controller and
// clicks Cancel from the event pump once the bar reaches 100. The download must end with its
// cancel box, clear the flag, hide the window and close the port.
struct Face {
  ProgressFace face;
  std::string caption;
  int barMax;
};

// Joins name=text for each visible label, always in the same order, so a face that shows two
// labels or none gives a string that fails the comparison.
std::string VisibleLabels(ProgressBar& w) {
  std::string out;
  for (QLabel* l : {w.lblDownloading, w.lblDecodeController, w.lblDecodeAP, w.lblDecodingRTC})
    if (l->isVisible()) out += l->objectName().toStdString() + "=" + l->text().toStdString();
  return out;
}

TEST(ProgressBarWindow, EachStageShowsItsCaptionOneLabelAndItsBar) {
  Settings s;
  ProgressBar w(s);
  EXPECT_EQ(w.windowTitle().toStdString(), "Download From VX-863");
  EXPECT_EQ(w.Cancel->text().toStdString(), "&Escape");
  const struct {
    Face face;
    std::string label;
  } cases[] = {
      {{ProgressFace::Downloading, "Downloading From VX863", 4096}, "lblDownloading=Downloading Data"},
      {{ProgressFace::Downloading, "Downloading From RTC", 50}, "lblDownloading=Downloading Data"},
      {{ProgressFace::DecodeController, "Decoding ERAM", 0}, "lblDecodeController=Decoding Controller Data"},
      {{ProgressFace::DecodingRTC, "Decode RTC", 0}, "lblDecodingRTC=Decoding RTC Data"},
      {{ProgressFace::DecodeAP, "Decode AP", 0}, "lblDecodeAP=Decoding Autopatch Data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face.caption);
    w.ShowFace(c.face.caption, c.face.face, c.face.barMax);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(w.windowTitle().toStdString(), c.face.caption);
    EXPECT_EQ(VisibleLabels(w), c.label);
    EXPECT_TRUE(w.Label1->isVisible());
    EXPECT_EQ(w.Label1->text().toStdString(), "Please Wait");
    // The two decode faces pass a maximum of 0, so their bar must be hidden, while both download
    // faces show theirs starting from 0.
    EXPECT_EQ(w.ProgressBar1->isVisible(), c.face.barMax > 0);
    if (c.face.barMax > 0) {
      EXPECT_EQ(w.ProgressBar1->maximum(), c.face.barMax);
      EXPECT_EQ(w.ProgressBar1->value(), 0);
      w.SetBarValue(c.face.barMax - 1);
      EXPECT_EQ(w.ProgressBar1->value(), c.face.barMax - 1);
    }
  }
  // Unloading hides the window and puts back the title it had when it was built.
  w.Unload();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.windowTitle().toStdString(), "Download From VX-863");
}

TEST(ProgressBarWindow, CancelOnlySetsTheFlag) {
  Settings s;
  ProgressBar w(s);
  w.ShowFace("Downloading From VX863", ProgressFace::Downloading, 4096);
  QTest::mouseClick(w.Cancel, Qt::LeftButton);
  EXPECT_TRUE(s.DownloadCancel);
  EXPECT_TRUE(w.isVisible());  // the download that sees the flag closes it
}

class ProgressBarDownload : public test::LinkTest {
 protected:
  ProgressBarDownload() {
    qvt::AppPaths::setProgramFolder(dir.path());
    pumpAdvance = std::chrono::milliseconds(1);
  }
  qvt::testing::TempDir dir;
};

TEST_F(ProgressBarDownload, CancelPressedDuringTheDownloadEndsIt) {
  ProgressBar window(s);
  bool pressed = false;
  int barAtPress = -1;
  onPump = [&] {
    QApplication::processEvents();
    // processEvents first lets the window take the bar values the download set. The click happens
    // once only, and barAtPress keeps the bar's value at that moment, so the check below shows the
    // cancel came partway through the listing.
    if (!pressed && window.isVisible() && window.ProgressBar1->value() >= 100) {
      pressed = true;
      barAtPress = window.ProgressBar1->value();
      QTest::mouseClick(window.Cancel, Qt::LeftButton);
    }
  };
  dialogs.answerOk();
  sim::ServeMainListing(sim, sim::BlankListing());
  // The answerOk set just before dismisses the cancel box, and 8 is the result the download
  // returns when it ends this way.
  EXPECT_EQ(VX863Download(*ctx, window, dir / "download.mem"), 8);
  EXPECT_TRUE(pressed);
  EXPECT_GE(barAtPress, 100);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Download Canceled. Click OK to return to QVT");
  EXPECT_FALSE(s.DownloadCancel);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(SerialPortOpen(*ctx));
}

}  // namespace
}  // namespace qvt
