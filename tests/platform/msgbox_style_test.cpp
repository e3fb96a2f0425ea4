/*
 * Checks that LayoutOfStyle decodes a message-box style number into its buttons, icon, default
 * button and Escape answer. Each field is compared per case, and a failure names the style number.
 */
#include "platform/msgbox_style.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

using A = DialogAnswer;
using I = MsgBoxIcon;

// The expected layout for one style number; an escape of nullopt means Escape gives no answer.
struct StyleCase {
  int style;
  std::vector<A> buttons;
  I icon;
  A defaultButton;
  std::optional<A> escape;
};

// The low digits pick the buttons, 16/32/48/64 pick the icon, and 256/512 move the default to the
// second or third button. For example, 292 = 256 + 32 + 4 gives Yes/No, a question icon and
// default No. Escape gives Cancel, No or the lone OK, and nothing for Abort/Retry/Ignore.
TEST(MsgBoxStyle, StyleNumbersOfTheProgram) {
  const StyleCase cases[] = {
      {0, {A::Ok}, I::None, A::Ok, A::Ok},
      {16, {A::Ok}, I::Critical, A::Ok, A::Ok},
      {20, {A::Yes, A::No}, I::Critical, A::Yes, A::No},
      {36, {A::Yes, A::No}, I::Question, A::Yes, A::No},  // Escape: No, not the default
      {48, {A::Ok}, I::Exclamation, A::Ok, A::Ok},
      {51, {A::Yes, A::No, A::Cancel}, I::Exclamation, A::Yes, A::Cancel},
      {52, {A::Yes, A::No}, I::Exclamation, A::Yes, A::No},
      {64, {A::Ok}, I::Information, A::Ok, A::Ok},
      {276, {A::Yes, A::No}, I::Critical, A::No, A::No},
      {289, {A::Ok, A::Cancel}, I::Question, A::Cancel, A::Cancel},
      {292, {A::Yes, A::No}, I::Question, A::No, A::No},
      {547, {A::Yes, A::No, A::Cancel}, I::Question, A::Cancel, A::Cancel},
      {2, {A::Abort, A::Retry, A::Ignore}, I::None, A::Abort, std::nullopt},
      {5 + 48, {A::Retry, A::Cancel}, I::Exclamation, A::Retry, A::Cancel},
      {512 + 4, {A::Yes, A::No}, I::None, A::Yes, A::No},  // no third button: the first
      {4096 + 64, {A::Ok}, I::Information, A::Ok, A::Ok},          // modality bits change nothing
  };
  for (const auto& c : cases) {
    const MsgBoxLayout l = LayoutOfStyle(c.style);
    // Buttons are compared as an ordered list, so the order matters as well as the set.
    EXPECT_EQ(l.buttons, c.buttons) << c.style;
    EXPECT_EQ(l.icon, c.icon) << c.style;
    EXPECT_EQ(l.defaultButton, c.defaultButton) << c.style;
    EXPECT_EQ(l.escape, c.escape) << c.style;
  }
}

}  // namespace
}  // namespace qvt
