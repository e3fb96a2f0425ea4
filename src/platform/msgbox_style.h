// What a message box style number asks for: which buttons, which icon, which
// button is the default and which answer Escape gives.  Shared by the Qt
// message box and the scripted test dialogs so both read styles alike.
#pragma once

#include <optional>
#include <vector>

#include "platform/user_dialogs.h"

namespace qvt {

enum class MsgBoxIcon { None, Critical, Question, Exclamation, Information };

struct MsgBoxLayout {
  std::vector<DialogAnswer> buttons;  // left to right
  MsgBoxIcon icon = MsgBoxIcon::None;
  DialogAnswer defaultButton = DialogAnswer::Ok;
  // The answer Escape or the window's close button gives: Cancel, No, or the
  // lone OK; none for Abort/Retry/Ignore, which insists on a choice.
  std::optional<DialogAnswer> escape;
};

// Style = buttons (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel,
// 4 Yes/No, 5 Retry/Cancel) + icon (16, 32, 48, 64) + default button (0 the
// first, 256 the second, 512 the third).  Bits beyond these (modality and the
// like) do not change the layout.
MsgBoxLayout LayoutOfStyle(int style);

}  // namespace qvt
