// A model's listing, decoded, saved as a DAT file and loaded again, gives the
// model back.
#include "download/round_trip_fixture.h"

namespace qvt {
namespace {

using ::testing::ElementsAre;

TEST_F(ListingRoundTrip, DecodedListingSavesAndLoadsAsTheModel) {
  const Settings expected = LoadedModel();
  Settings decoded;
  DecodeMainListing(SplitListingLines(testing::MainListingText(testing::MainListingBytes(expected))), decoded);
  const Settings loaded = SavedAndLoaded(decoded, "decoded.dat");
  EXPECT_THAT(testing::Differences(expected, loaded), ElementsAre());
  EXPECT_EQ(LogText(), Header("decoded.dat"));
}

}  // namespace
}  // namespace qvt
