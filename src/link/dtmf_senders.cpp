// Playing the upload table's commands, and the senders outside it.
#include "link/dtmf_senders.h"

#include "link/dtmf_link.h"

namespace qvt {
namespace {

// These are fixed commands that need no index: each is one literal piece, played symbol by symbol
// with the terminator added.
const Command kEraseLongMacros{Ack::Full, {LiteralPiece("*400499")}};
const Command kEraseShortMacros{Ack::Full, {LiteralPiece("*400699")}};
const Command kReset{Ack::Full, {LiteralPiece("*21999")}};

// The named row is expected to exist and to send at least one command. Only its first command is
// played, with ix.code as the only index field that is set.
void PlayCodeRow(LinkContext& ctx, std::string_view rowId, std::string_view code) {
  const UploadRow* row = FindUploadRow(rowId);
  UploadIndex ix;
  ix.code = std::string(code);
  PlayCommandDtmf(ctx, row->sends()[0], ix);
}

}  // namespace

void PlayCommandDtmf(LinkContext& ctx, const Command& command, const UploadIndex& ix) {
  const Settings& s = ctx.settings;
  for (const Piece& piece : command.parts()) {
    // SerialOnly pieces exist only in the serial form of a command and play nothing here.
    switch (piece.play) {
      case Piece::Play::SerialOnly: break;
      case Piece::Play::Digits:
        // A literal "*" plays as code "11", which DtmfTonePair maps to the * pair. So "*400499"
        // plays the seven symbols 11, 4, 0, 0, 4, 9, 9.
        for (char c : piece.text) PlayDtmfDigit(ctx, c == '*' ? std::string_view("11") : std::string_view(&c, 1));
        break;
      // Text values pass through PlayDtmfString one upper-cased character at a time. Symbol values
      // are played whole, so a value of "12" plays #.
      case Piece::Play::Text: PlayDtmfString(ctx, PieceValue(s, piece, ix)); break;
      case Piece::Play::Symbol: PlayDtmfDigit(ctx, PieceValue(s, piece, ix)); break;
    }
  }
  // Every command ends with the terminator in force, also a command with no pieces.
  PlayDtmfDigit(ctx, s.Terminator);
}

void PlayRowDtmf(LinkContext& ctx, const UploadRow& row, const UploadIndex& ix) {
  // CommandsFor decides, from the settings and the index, which commands the row sends; there may
  // be none.
  for (const Command& c : CommandsFor(ctx.settings, row, ix)) PlayCommandDtmf(ctx, c, ix);
}

bool PlaySenderDtmf(LinkContext& ctx, std::string_view sender, const UploadIndex& ix) {
  const UploadRow* row = sender.empty() ? nullptr : FindUploadRow(sender);
  if (!row) return false;
  // A name that is the row's own sender plays the whole row. Otherwise the name matches individual
  // commands, and each command with that sender plays, in order.
  if (row->sender == sender) {
    PlayRowDtmf(ctx, *row, ix);
  } else {
    for (const Command& c : row->sends())
      if (c.sender == sender) PlayCommandDtmf(ctx, c, ix);
  }
  return true;
}

void SendRcvMacroDtmf(LinkContext& ctx, int port) {
  UploadIndex ix;
  ix.p = port;
  PlayRowDtmf(ctx, *FindUploadRow("SendRcvMacroDtmf"), ix);
}

void SendEraseMacros4004Dtmf(LinkContext& ctx) { PlayCommandDtmf(ctx, kEraseLongMacros, {}); }
void SendEraseMacros4006Dtmf(LinkContext& ctx) { PlayCommandDtmf(ctx, kEraseShortMacros, {}); }
void SendResetDtmf(LinkContext& ctx) { PlayCommandDtmf(ctx, kReset, {}); }

void SendPortUnlockCommandDtmf(LinkContext& ctx, std::string_view code) {
  PlayCodeRow(ctx, "SendPortUnlockCommandDtmf", code);
}
void SendLockCommandDtmf(LinkContext& ctx, std::string_view code) { PlayCodeRow(ctx, "SendLockCommandDtmf", code); }
void SendTerminatorCommandDtmf(LinkContext& ctx, std::string_view code) {
  PlayCodeRow(ctx, "SendTerminatorCommandDtmf", code);
}

}  // namespace qvt
