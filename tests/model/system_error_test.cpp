/*
 * Checks the two halves of the error report. ShowSystemError turns a RuntimeError and three
 * location parts into one fixed-title message box, and CurrentRuntimeError, called inside a catch,
 * gives each caught exception its error number. The first test shows a step part being dropped,
 * along with its ": ", when it is empty. An empty message still leaves its blank lines in place.
 */
#include "model/system_error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

#include "model/array.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

TEST(SystemError, BoxTextWithAndWithoutAStep) {
  testing::TestDialogs dialogs;
  // One queued answer for each of the two boxes shown below.
  dialogs.answerOk().answerOk();
  ShowSystemError(dialogs, RuntimeError(53, "File not found"), "QVTMain", "VX863Download", "Check for ACK",
                  "Error downloading settings from controller:");
  ShowSystemError(dialogs, RuntimeError(9, "Subscript out of range"), "Declarations", "FileWrite", "", "");
  const auto boxes = dialogs.messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "***** QVT SYSTEM ERROR *****");
  EXPECT_EQ(boxes[0].style, 16);
  EXPECT_EQ(boxes[0].text,
            "Error Number = 53\r\n"
            "Error = File not found\r\n"
            "Location = QVTMain: VX863Download: Check for ACK\r\n"
            "\r\n"
            "Error downloading settings from controller:\r\n"
            "\r\n"
            "Please save this information for support assistance");
  EXPECT_EQ(boxes[1].text,
            "Error Number = 9\r\n"
            "Error = Subscript out of range\r\n"
            "Location = Declarations: FileWrite\r\n"
            "\r\n"
            "\r\n"
            "\r\n"
            "Please save this information for support assistance");
}

TEST(SystemError, CaughtErrorsGetTheirClassicNumbers) {
  // Both returns must share a type, hence -1L; -1 means the thrower threw nothing.
  auto numberOf = [](auto thrower) {
    try {
      thrower();
    } catch (...) {
      return CurrentRuntimeError().number;
    }
    return -1L;
  };
  // Reading index 4 of a three-element Array1 counts as a subscript out of range.
  EXPECT_EQ(numberOf([] { Array1<int>(3)[4]; }), 9);
  EXPECT_EQ(numberOf([] { throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory)); }), 53);
  EXPECT_EQ(numberOf([] { throw std::system_error(std::make_error_code(std::errc::permission_denied)); }), 70);
  // Any other exception, or a thrown value that is no exception at all, gets kProgramError.
  EXPECT_EQ(numberOf([] { throw std::runtime_error("x"); }), kProgramError);
  EXPECT_EQ(numberOf([] { throw 42; }), kProgramError);
  // Built from a standard exception, the description is that exception's what() text.
  const RuntimeError e(std::runtime_error("disk on fire"));
  EXPECT_EQ(e.description, "disk on fire");
}

}  // namespace
}  // namespace qvt
