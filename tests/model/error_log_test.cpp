#include "model/error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qvt {
namespace {

std::tm At(int y, int mo, int d, int h, int mi) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  return t;
}

TEST(ErrorLog, HeaderNamesTheFileAndTheTime) {
  EXPECT_EQ(LogHeaderText("/home/op/site.dat", false, At(2024, 3, 7, 9, 5)),
            "RESULTS OF dat EDIT/VALIDATION\r\nLoad of file: /home/op/site.dat\r\nInitiated at: 20240307 0905\r\n");
  EXPECT_EQ(LogHeaderText("/x/Dwnld_20241231_2359.dat", true, At(2024, 12, 31, 23, 59)),
            "RESULTS OF dat EDIT/VALIDATION\r\nDownload from controller into file: /x/Dwnld_20241231_2359.dat\r\n"
            "Initiated at: 20241231 2359\r\n");
}

TEST(ErrorLog, EntriesOfBothSeverities) {
  const std::string stars(42, '*');
  EXPECT_EQ(LogEntryText("line 1\r\nline 2", Severity::Error), "\r\n" + stars + "\r\nline 1\r\nline 2\r\n");
  EXPECT_EQ(LogEntryText("w", Severity::Warning), "\r\n" + stars + "\r\nWARNING ONLY\r\nw\r\n");
}

TEST(ErrorLog, WritesAndEmptiesTheFile) {
  const auto path = std::filesystem::temp_directory_path() / "qvt-error-log-test.log";
  {
    std::ofstream old(path);
    old << "an old log that must go";
  }
  ErrorLog log;
  log.open(path);
  log.writeHeader("a.dat", false, At(2025, 1, 2, 3, 4));
  log.write("m", Severity::Error);
  log.close();
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, LogHeaderText("a.dat", false, At(2025, 1, 2, 3, 4)) + LogEntryText("m", Severity::Error));
  std::filesystem::remove(path);
}

TEST(ErrorLog, AFolderThatCannotHoldItIsAnError) {
  ErrorLog log;
  EXPECT_THROW(log.open("/nonexistent-folder-qvt/error.log"), std::runtime_error);
  EXPECT_THROW(log.write("m", Severity::Error), std::logic_error);
}

}  // namespace
}  // namespace qvt
