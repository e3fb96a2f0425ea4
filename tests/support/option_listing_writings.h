// Every way an RTC or autopatch listing can have been written to a file, for
// the tests and the Import fuzz target.  Made from what the listings'
// records are and how the download and other tools write them; it shares
// nothing with the program's reader.
//
// A listing is what the controller sent: its lines in order (records,
// replies "-" and "Timeout", the echo of the request, lines of blanks), each
// without the CR LF the controller ends it with.  A message macro record
// ("T2") holds one byte a word, so its bytes may be anything: CR, LF,
// THIRTEEN TEN (CR LF), blanks, tags, "Complete", whole records.
//
// A writing of a listing is made of these choices:
// - the line end: CR LF, LF, CR, or CR CR LF (a CR LF file that went through
//   a converter to CR LF once more);
// - one line a line, as the download writes it (a line of blanks right after
//   a message is left out, as it would be the message's words, and so is
//   the echo); or each piece the controller sent (one or more of its lines
//   in a row) written whole with a line end after it, so that an empty line
//   follows each piece, or stands between pieces (a piece that begins with
//   a line the download does not write, the echo, or for the autopatch
//   "-", is in no file);
// - each CR LF inside a message written as it is, or as the file's line end
//   (converted with the rest of the file);
// - the end mark ("Complete", or tagged "T3Complete", "RIComplete") on a
//   line of its own (in pieces: after them with no empty line, as the
//   download writes it, as a piece of its own, or in the last piece), glued
//   to the last record, or none;
// - the file whole, or (where chosen) cut short before its last line end:
//   no writer named above makes such a file, but other tools may.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "download/listing_grammar.h"

namespace qvt::testing {

enum class EndMarkPlace {
  None,         // no end mark
  OwnLine,      // the end mark and a line end, after everything
  OwnPiece,     // pieces: the end mark as a piece of its own
  InLastPiece,  // pieces: the end mark as the last line of the last piece
  Glued,        // glued to the last line, which is a record
};

struct WritingShape {
  std::string lineEnd = "\r\n";  // "\r\n", "\n", "\r" or "\r\r\n"
  // Empty: one line a line.  Else one flag a line of the listing: a new
  // piece begins at it (the first line's flag is ignored).
  std::vector<bool> newPiece;
  EndMarkPlace mark = EndMarkPlace::OwnLine;
  bool taggedMark = false;
  // One flag for each CR LF inside the messages, in order: written as the
  // line end (missing flags: as it is).
  std::vector<bool> converted;
  bool cutShort = false;  // the file's last line end left off
  // Pieces: the last one closed by an empty line too (else only the pieces
  // before it are: an empty line between pieces).
  bool emptyLineAfterLastPiece = true;

  bool pieces() const { return !newPiece.empty(); }
};

// The file, or nothing where no writer makes it (a piece that begins with a
// line not written, an end mark glued to no record, a place of the end
// mark that is the pieces' in one line a line, an empty file).
std::optional<std::string> WriteListing(OptionListing listing, const std::vector<std::string>& lines,
                                        const WritingShape& shape);

// How a writing was made, in words.
std::string Describe(const WritingShape& shape);

struct ListingWriting {
  std::string text;
  WritingShape shape;
};

struct WritingChoices {
  bool pieces = true;       // every cut into pieces too
  bool taggedMarks = true;  // the tagged end mark as well as "Complete"
  // Each CR LF inside the messages written both ways, every combination, up
  // to this many of them; beyond, all as they are or all converted.
  std::size_t conversionsEachWay = 4;
  bool cutShort = false;  // each file cut short before its last line end too
};

// Calls each for every distinct writing of the listing: every line end,
// shape, cut into pieces, conversion and place of the end mark.
void ForEachWriting(OptionListing listing, const std::vector<std::string>& lines,
                    const std::function<void(const ListingWriting&)>& each, const WritingChoices& choices = {});

// The values the decoders take from these lines (lines other than records
// and end marks passed over), as one text that names each element and its
// value; nothing where a record cannot be decoded (numbered outside its
// range, or a CR, LF or NUL in a field other than a message's words).
// Records of one element overwrite each other; a message record without
// words leaves its element alone.  A record's number is 1-30 (RTC), 1-200
// (autodial), 1-100 (toll restriction).
std::optional<std::string> ListingValues(OptionListing listing, const std::vector<std::string>& lines);

// What Import may read a file of the listing with this line end as: the
// listing's values, or where a message's CR LF (or the file's own line end)
// is followed by what begins a line of the listing (a record's tag,
// "Complete", a reply), the values of the listing whose message ends there
// and whose next line that is: the bytes are the same, and no reader can
// tell them apart; and so is an end mark glued to a message right after
// such a line end (`gluedMark`, "" where none is glued): the same bytes as
// the end mark on a line of its own.  Readings that do not decode are left
// out.
std::set<std::string> ValuesReadableAs(OptionListing listing, const std::vector<std::string>& lines,
                                       std::string_view lineEnd, std::string_view gluedMark = {});

// The end mark a shape glues to the last record ("" where none is glued).
std::string_view GluedEndMark(OptionListing listing, const WritingShape& shape);

// A file that is a writing of more than one RTC listing (each named,
// the writer checked to make it of each; some may not decode): files whose
// listings part on a message's words, once read to one of them without a
// box.
struct FileOfListings {
  const char* name;
  std::string text;
  std::vector<std::vector<std::string>> listings;
};
const std::vector<FileOfListings>& FilesOfSeveralListings();

// The text with every byte outside printable ASCII as \xNN (CR as \r, LF as \n).
std::string Shown(std::string_view text);

}  // namespace qvt::testing
