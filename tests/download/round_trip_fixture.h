// The round trip of a settings model through a main listing: the model in
// the form a DAT load gives it, and the save and load that end the trip.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "download/listing_reader.h"
#include "model/dat_fixture.h"
#include "model/dat_reader.h"
#include "model/dat_rules.h"
#include "model/dat_writer.h"
#include "platform/app_paths.h"
#include "support/listing_generator.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt {

class RoundTripFiles {
 public:
  RoundTripFiles() { AppPaths::setProgramFolder(dir / "prog"); }

  static std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 12;
    t.tm_hour = 9;
    t.tm_min = 30;
    return t;
  }

  // m saved as a DAT file (no RTC option) and loaded back.
  Settings SavedAndLoaded(Settings m, const std::string& name) {
    m.FirmwareVersion = "550";
    m.DatFile = (dir / name).string();
    testing::TestDialogs quiet;
    EXPECT_TRUE(FileWrite(m, quiet));
    Settings loaded;
    loaded.ProgramFirmwarePrefix = "550";
    loaded.DatFile = m.DatFile;
    NoMainMenu menu;
    FileLoad(loaded, quiet, menu, KeyRules(), FixedTime);
    EXPECT_TRUE(loaded.FileLoaded);
    return loaded;
  }

  // The listing model as a load gives it; its own load reports nothing.
  Settings LoadedModel() {
    Settings m;
    testing::FillListingModel(m);
    Settings loaded = SavedAndLoaded(m, "model.dat");
    EXPECT_EQ(LogText(), Header("model.dat"));
    return loaded;
  }

  std::string LogText() { return testing::ReadBytes(AppPaths::errorLog()); }
  std::string Header(const std::string& name, bool download = false) {
    return LogHeaderText((dir / name).string(), download, FixedTime());
  }

  testing::TempDir dir;
};

class ListingRoundTrip : public ::testing::Test, public RoundTripFiles {};

}  // namespace qvt
