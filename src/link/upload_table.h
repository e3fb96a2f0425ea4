// The controller's command vocabulary for an upload, declared once: every
// group of settings in the order the controller takes them, each row with its
// command(s), changed flag(s), acknowledgement text, DTMF form, steps and
// special cases.  The upload walk (upload_engine.h), the DTMF senders
// (dtmf_senders.h) and the step totals all read this one table.
//
// A command is a list of pieces.  Over serial it goes out as the port digit
// followed by every piece's text; as DTMF, "*" and the literal digits are
// played one symbol each, a Text value with PlayDtmfString, a Symbol value as
// one symbol, and the terminator ends it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "model/settings.h"

namespace qvt {

// Where a loop stands while a row is sent: port p, item i, courtesy tone t,
// and the code being programmed (rows of the terminator, unlock and lock
// codes).
struct UploadIndex {
  int p = 1;
  int i = 1;
  int t = 1;
  std::string code;
};

using UploadGetter = std::string (*)(const Settings&, const UploadIndex&);

// Which element of a family or flag: the loop's port, item, (port, tone),
// the one scalar, or a fixed element.
enum class At : std::uint8_t { Port, Item, PortTone, Whole, Fixed };

struct Piece {
  enum class Play : std::uint8_t {
    Digits,      // literal: sent as it is; in DTMF one symbol per character
    SerialOnly,  // literal sent over serial only
    Text,        // value: sent as it is; in DTMF every character a symbol
    Symbol,      // value: sent as it is; in DTMF played as one symbol
  };
  enum class Src : std::uint8_t { Literal, Value, Port, Item, Tone, Code, Getter };
  enum class Conv : std::uint8_t { None, NoBlanks, ZeroIfEmpty, Voice, Cw };

  Play play = Play::Digits;
  Src src = Src::Literal;
  std::string_view text;  // Literal
  FamilyId family{};      // Value
  At at = At::Port;       // Value
  int arg = 0;            // Value At::Fixed element; Item offset
  int width = 0;          // Item, Tone: digits with leading zeros (0 = plain)
  Conv conv = Conv::None;
  UploadGetter get = nullptr;
};

// A literal piece: "*" and digits.
constexpr Piece LiteralPiece(std::string_view digits) {
  Piece p;
  p.text = digits;
  return p;
}

// What CheckInput is given for its error box: the serial text, the text
// without the port digit, or without the port digit and the two stars of a
// remote-base command.
enum class Ack : std::uint8_t { Full, NoPort, NoPortStars };

inline constexpr int kMaxPieces = 13;

struct Command {
  Ack ack = Ack::Full;
  std::array<Piece, kMaxPieces> pieces{};
  int count = 0;
  // The DTMF sender of this command alone, where a row's commands have
  // senders of their own ("" otherwise).
  std::string_view sender;

  constexpr Command() = default;
  constexpr Command(Ack a, std::initializer_list<Piece> ps) : ack(a) {
    for (const Piece& p : ps) pieces[static_cast<std::size_t>(count++)] = p;
  }
  constexpr Command(Ack a, std::string_view senderName, std::initializer_list<Piece> ps) : Command(a, ps) {
    sender = senderName;
  }
  std::span<const Piece> parts() const { return {pieces.data(), static_cast<std::size_t>(count)}; }
};

struct FlagRef {
  FlagId id = FlagId::None;
  At at = At::Whole;
  int arg = 0;
};

// How often a row runs inside its group: once, per item 1..count (fewer
// without the RTC option when countWithoutRtc is set), or per port.
enum class Range : std::uint8_t { Once, Items, Ports };

// Items the walk leaves alone: nothing is sent and the flag stays raised.
enum class Skip : std::uint8_t {
  Never,
  IfZero,        // the row's first value is "0" (logic alarm macros)
  IfNoneStored,  // the row's first value is "NONE STORED" (DTMF memories)
  IfAnyNone,     // a remote-base memory with any field "NONE"
};

enum class Special : std::uint8_t {
  None,
  EraseIfNoneStored,   // macros: the second command erases a "NONE STORED" macro
  EmptyIfNoneStored,   // message macros: "NONE STORED" becomes "" in the model first
  ProgramCode,         // terminator, unlock and lock codes: an unlock block of
                       // their own; swapped and written to the DAT file when taken
};

enum class ClearFlag : std::uint8_t {
  AfterItem,  // once the controller took the item
  Never,      // another row clears it
  AfterLoop,  // one flag for the whole range, cleared when the range is done
};

// The code a ProgramCode row programs: the new value's family, the one in
// force, and their DAT keys in section "Unlock" ("(p)" is added per port).
struct CodeSpec {
  FamilyId newCode{};
  FamilyId current{};
  std::string_view newKey;
  std::string_view currentKey;
  bool perPort = false;
};

inline constexpr int kMaxCommands = 4;

struct UploadRow {
  std::string_view id;      // "B.1"
  std::string_view sender;  // the DTMF sender's name
  std::array<FlagRef, 2> flags{};  // due when either is raised
  Range range = Range::Once;
  int count = 0;
  int countWithoutRtc = 0;
  std::array<Command, kMaxCommands> commands{};
  int commandCount = 0;
  Skip skip = Skip::Never;
  Special special = Special::None;
  ClearFlag clear = ClearFlag::AfterItem;
  long pauseMs = 0;             // after each item sent
  bool pauseSerialOnly = false;  // the pause only over serial
  bool stepPerRange = false;     // one step after the whole range, not per item
  CodeSpec code{};

  std::span<const Command> sends() const { return {commands.data(), static_cast<std::size_t>(commandCount)}; }
  int items(bool hasRtc) const {
    if (range == Range::Ports) return kPorts;
    if (range == Range::Once) return 1;
    return hasRtc || countWithoutRtc == 0 ? count : countWithoutRtc;
  }
};

// The loop a group runs its rows in: once (rows bring their own ranges), per
// port, per port and courtesy tone, or per item.
enum class GroupLoop : std::uint8_t { Once, Ports, PortTones, Items };

// Where a group's DTMF unlock block is locked.
enum class LockAt : std::uint8_t {
  EachPort,   // after the last item of each port
  EachItem,   // after each item of the group's loop
  Group,      // after the group
  StaysOpen,  // the next group goes on in the same block
  OwnBlocks,  // every item is a block of its own (code rows)
  NoDtmf,     // the group is sent over serial only
};

struct UploadGroup {
  char letter;
  std::string_view name;
  GroupLoop loop;
  int count;            // GroupLoop::Items
  int countWithoutRtc;  // 0: count
  LockAt lock;
  bool completeOnly;
  std::span<const UploadRow> rows;

  int passes(bool hasRtc) const {
    switch (loop) {
      case GroupLoop::Once: return 1;
      case GroupLoop::Ports: return kPorts;
      case GroupLoop::PortTones: return kPorts * kCourtesyTones;
      case GroupLoop::Items: return hasRtc || countWithoutRtc == 0 ? count : countWithoutRtc;
    }
    return 1;
  }
};

// The walk, groups A to V in the controller's order.
std::span<const UploadGroup> UploadGroups();

// Where pass `pass` (1..passes) of the group stands.
UploadIndex PassIndex(const UploadGroup& group, int pass);
// Item k (1..items) of a row within a pass: ix moves to it.
void MoveToItem(const UploadRow& row, int k, UploadIndex& ix);

// The progress steps of one walk (every row item takes its steps whether or
// not it is sent).
int UploadStepTotal(bool hasRtc);

// A row by its id ("J.4") or by its DTMF sender's name (also the sender of
// one of its commands); nullptr if none.
const UploadRow* FindUploadRow(std::string_view idOrSender);

// The commands the row sends for the index: none for an item the upload
// leaves alone (Skip), the erase command alone for a macro "NONE STORED",
// the store command alone otherwise.  The skip and erase tests look at the
// first value of the row's first command.
std::span<const Command> CommandsFor(const Settings& s, const UploadRow& row, const UploadIndex& ix);

// The value of a piece at the index ("" for a literal).
std::string PieceValue(const Settings& s, const Piece& piece, const UploadIndex& ix);

// The serial text of a command (without CR) and the text CheckInput is given.
std::string SerialCommandText(const Settings& s, const Command& command, const UploadIndex& ix);
std::string AckText(const Command& command, const std::string& serialText);

// The value of a flag reference at the index.
bool* FlagAt(Settings& s, const FlagRef& flag, const UploadIndex& ix);

}  // namespace qvt
