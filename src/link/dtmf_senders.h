// The DTMF command senders: each plays one setting's command as DTMF symbols
// ended by the terminator, inside a transmission its caller has keyed and
// unlocked (see dtmf_link.h).  The senders neither key nor unlock.  The
// commands of the uploaded settings are the rows of the upload table
// (upload_table.h); the few senders other windows call are named here.
#pragma once

#include <string_view>

#include "link/link_context.h"
#include "link/upload_table.h"

namespace qvt {

// Plays one command: "*" and literal digits one symbol each, text values
// character by character, one-symbol values whole, then the terminator.
void PlayCommandDtmf(LinkContext& ctx, const Command& command, const UploadIndex& ix);

// Plays what the row sends for the index (nothing for an item the upload
// leaves alone, such as a remote-base memory with a field "NONE").
void PlayRowDtmf(LinkContext& ctx, const UploadRow& row, const UploadIndex& ix);

// Plays the row whose sender has this name (for example "SendHangTimeDtmf"
// with ix.p = 2); false when no row has that sender.
bool PlaySenderDtmf(LinkContext& ctx, std::string_view sender, const UploadIndex& ix);

// Receiver macros of a port: *21131 [active] T, then *21130 [inactive] T.
void SendRcvMacroDtmf(LinkContext& ctx, int port);
// *400499 T: erases the long macros.
void SendEraseMacros4004Dtmf(LinkContext& ctx);
// *400699 T: erases the short macros.
void SendEraseMacros4006Dtmf(LinkContext& ctx);
// *21999 T: resets the controller.
void SendResetDtmf(LinkContext& ctx);
// *9000 [code] T: the new unlock code of the port the transmission unlocked.
void SendPortUnlockCommandDtmf(LinkContext& ctx, std::string_view code);
// *9010 [code] T: the new lock code.
void SendLockCommandDtmf(LinkContext& ctx, std::string_view code);
// *9020 [code] T: the new terminator, ended by the terminator in force.
void SendTerminatorCommandDtmf(LinkContext& ctx, std::string_view code);

}  // namespace qvt
