#include "editors/logic/clock_set.h"

#include "link/clock_service.h"
#include "platform/user_dialogs.h"

namespace qvt {

int SetClockAndCalendar(LinkContext& ctx) {
  // Another operation is running further down the call stack: the clock
  // service refuses with a beep, and there is nothing more to say.
  const bool busy = ctx.insideEventPump();
  const int result = SetControllerClock(ctx);
  ctx.settings.PortOpenFailed = false;
  if (result == 0)
    ctx.dialogs.MsgBox("Clock and Calendar have been successfully set", style::kOk, "Done");
  else if (!busy)
    ctx.dialogs.MsgBox("Clock and Calendar have NOT been set", style::kExclamation, "Set Clock");
  return result;
}

}  // namespace qvt
