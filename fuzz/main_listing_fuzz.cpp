// The main memory listing, as a download or an import hands it to LoadEram
// once the file is read.  A failed decode leaves the model exactly as it was;
// a successful one stores only values a DAT file can carry, and its model
// survives a save and load.
#include <cstdint>
#include <string_view>

#include "download/listing_reader.h"
#include "fuzz_support.h"

using namespace qvt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view listing(reinterpret_cast<const char*>(data), size);
  fuzz::QuietDialogs dialogs;

  // Most listings fail: the marked model is made again only after a decode
  // that succeeded.
  static Settings marked = fuzz::MarkedModel();
  const int rc = LoadEramText(marked, dialogs, listing);
  if (rc != 0 && rc != 8) fuzz::Fail("LoadEram returned " + std::to_string(rc));
  if (rc == 8) {
    const std::string d = fuzz::FirstDifference(fuzz::MarkedModel(), marked);
    if (!d.empty()) fuzz::Fail("a failed decode changed " + d);
    return 0;
  }
  marked = fuzz::MarkedModel();

  Settings decoded = fuzz::CleanModel();
  if (LoadEramText(decoded, dialogs, listing) != 0) fuzz::Fail("the same listing decoded once and failed once");
  fuzz::CheckValuesFitDatFile(decoded, "LoadEram");
  fuzz::CheckDatRoundTrip(decoded, "LoadEram");
  return 0;
}
