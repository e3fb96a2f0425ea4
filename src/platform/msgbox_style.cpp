// Decoding of message box style numbers.
#include "platform/msgbox_style.h"

namespace qvt {

MsgBoxLayout LayoutOfStyle(int style) {
  using A = DialogAnswer;
  MsgBoxLayout layout;
  switch (style & 0x7) {
    case 1: layout.buttons = {A::Ok, A::Cancel}; break;
    case 2: layout.buttons = {A::Abort, A::Retry, A::Ignore}; break;
    case 3: layout.buttons = {A::Yes, A::No, A::Cancel}; break;
    case 4: layout.buttons = {A::Yes, A::No}; break;
    case 5: layout.buttons = {A::Retry, A::Cancel}; break;
    default: layout.buttons = {A::Ok}; break;
  }
  switch (style & 0x70) {
    case 16: layout.icon = MsgBoxIcon::Critical; break;
    case 32: layout.icon = MsgBoxIcon::Question; break;
    case 48: layout.icon = MsgBoxIcon::Exclamation; break;
    case 64: layout.icon = MsgBoxIcon::Information; break;
    default: layout.icon = MsgBoxIcon::None; break;
  }
  // A default beyond the last button falls back to the first, as the
  // classic box does.
  const std::size_t def = static_cast<std::size_t>((style & 0x300) >> 8);
  layout.defaultButton = def < layout.buttons.size() ? layout.buttons[def] : layout.buttons.front();
  // Escape gives the harmless answer: Cancel where there is one, else the No
  // of a Yes/No question.
  for (A a : layout.buttons)
    if (a == A::Cancel) layout.escape = A::Cancel;
  if (layout.buttons == std::vector<A>{A::Yes, A::No}) layout.escape = A::No;
  if (layout.buttons.size() == 1) layout.escape = A::Ok;
  return layout;
}

}  // namespace qvt
