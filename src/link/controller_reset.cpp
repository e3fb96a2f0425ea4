// The controller reset.
#include "link/controller_reset.h"

#include "link/audio_stream.h"
#include "link/dtmf_link.h"
#include "link/dtmf_senders.h"
#include "link/serial_link.h"

namespace qvt {

// The guard is held to the end of the reset, so while another link operation runs further down the
// stack, nothing is sent and neither port is touched.
void ResetController(LinkContext& ctx) {
  const LinkOperation operation(ctx);
  if (operation.refused()) return;
  Settings& s = ctx.settings;
  if (s.ComPort != 0) {
    // The flag is cleared first so that only this call's open can stop the send. A port that is
    // already open is reused, and it is closed below in either case.
    s.PortOpenFailed = false;
    if (!SerialPortOpen(ctx)) OpenSerialPort(ctx);
    if (!s.PortOpenFailed) SendStr(ctx, "1*21999\r");
    CloseSerialPort(ctx);
    return;
  }
  KeyTransmitter(ctx, true);
  if (s.PortOpenFailed) return;
  LinkPause(ctx, s.TxDelay);
  SendUnlockDtmf(ctx, "1");
  SendResetDtmf(ctx);
  KeyTransmitter(ctx, false);
}

}  // namespace qvt
