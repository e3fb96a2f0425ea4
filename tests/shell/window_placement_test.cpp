// Fitting a saved window place on the screen the window opens on.
#include "shell/window_placement.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

// Each case pairs a saved place and the smallest size allowed with the place expected back; for
// {900, 600, 400, 300} the size stays and the expected corner is 1046-400=646, 650-300=350.
TEST(FitOnScreenTest, ASavedPlaceIsUsedOnlyAsFarAsItFits) {
  const ScreenRect screen{0, 0, 1046, 650};
  const struct {
    const char* what;
    ScreenRect saved;
    int minWidth, minHeight;
    // When the minimum exceeds the screen, as 1200x700 against 1046x650, the minimum size is
    // expected, placed at the screen's top left.
    ScreenRect fit;
  } cases[] = {
      {"fits as it is", {100, 50, 600, 400}, 300, 200, {100, 50, 600, 400}},
      {"the whole screen's size, moved", {159, 46, 1046, 650}, 300, 200, {0, 0, 1046, 650}},
      {"from a larger screen: moved and shrunk", {2385, 690, 1569, 975}, 300, 200, {0, 0, 1046, 650}},
      {"past the right and bottom edges", {900, 600, 400, 300}, 300, 200, {646, 350, 400, 300}},
      {"above and left of the screen", {-300, -40, 400, 300}, 300, 200, {0, 0, 400, 300}},
      {"wider only", {10, 20, 2000, 300}, 300, 200, {0, 20, 1046, 300}},
      {"cannot shrink enough: its top left on the screen", {500, 500, 2000, 900}, 1200, 700, {0, 0, 1200, 700}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenRect fit = FitOnScreen(c.saved, screen, c.minWidth, c.minHeight);
    // Prints the returned place on a mismatch.
    EXPECT_EQ(fit, c.fit) << fit.left << "," << fit.top << " " << fit.width << "x" << fit.height;
  }
}

TEST(FitOnScreenTest, TheFreeAreaNeedNotStartAtTheOrigin) {
  // A second screen to the right, with a panel along its top.
  const ScreenRect area{1920, 32, 1366, 736};
  EXPECT_EQ(FitOnScreen({1900, 0, 1400, 800}, area, 200, 100), (ScreenRect{1920, 32, 1366, 736}));
  // Expected against the area's far edges, not the origin: 1920+1366-400=2886 and 32+736-300=468.
  EXPECT_EQ(FitOnScreen({3000, 500, 400, 300}, area, 200, 100), (ScreenRect{2886, 468, 400, 300}));
}

}  // namespace
}  // namespace qvt
