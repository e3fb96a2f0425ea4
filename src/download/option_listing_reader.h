// The RTC and autopatch option listings: tagged records, decoded into the
// model values only those options hold, from the records a download cut on
// the line or from a listing file (Import).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "download/download_progress.h"
#include "download/listing_grammar.h"
#include "model/settings.h"
#include "platform/user_dialogs.h"

namespace qvt {

// RTC records: "T1" remote base memory 11-40 (number, 7-character frequency,
// 2-character CTCSS code, CTCSS mode, radio mode), "T2" message macro 41-70
// (one character per word number), "T3" DTMF memory 21-50 (the digits, the
// line's last two characters not part of them).  Records numbered outside
// 1-30 fail the decode.  0 on success; 8 after the system-error box (or the
// box that refuses the file), the model then exactly as before (records are
// decoded into a copy).
int LoadRTCEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path);

// Autopatch records: "RA" autodial 1-200, "RT" toll restriction 1-100, "RS"
// answer code, "RR" ring count, "RI" ignored; any number of records.
int LoadAPEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path);

// Where records came from, for the box of a record that fails: the file
// and the line of the file of each record (none for a download's records).
struct RecordSource {
  std::string name;
  std::vector<std::size_t> fileLines;
};

// The decoders on the records a download cut on the line (RTCDownload,
// APDownload), or that Import read from a file (with its source): what the
// controller sent is what is decoded, with no reading of a file in between.
// Lines other than records are passed over.
int LoadRTCRecords(Settings& s, UserDialogs& dialogs, DownloadProgress& progress,
                   const std::vector<std::string>& records, const RecordSource& source = {});
int LoadAPRecords(Settings& s, UserDialogs& dialogs, DownloadProgress& progress,
                  const std::vector<std::string>& records, const RecordSource& source = {});

// The decoders on a listing's text already in memory: 0, or 8 after the
// system-error box (or the box that refuses the listing, naming `name`)
// with s exactly as it was.  No progress window.
int LoadRTCEramText(Settings& s, UserDialogs& dialogs, std::string_view listing,
                    const std::string& name = "the RTC listing");
int LoadAPEramText(Settings& s, UserDialogs& dialogs, std::string_view listing,
                   const std::string& name = "the autopatch listing");

// A listing file read by one rule, whichever way it was written.
//
// Line ends: the file has one kind, CR LF, LF, CR or CR CR LF, told by the
// bytes after its first line that can hold none (a record other than a
// message, an end mark, a reply).  A file without such a line (its records
// all messages) is read with CR LF where it holds one, as the download
// writes it, else LF, else CR; it is refused where it holds a CR CR LF or a
// message ends in CR, which could be THIRTEEN or a line end.  A line end of
// the file's kind ends a line, and so does a CR LF in a message, as in the
// download's file.  A CR or LF of another kind is a byte of its line: in a
// message a word (a message that ends in THIRTEEN in a file of LF line
// ends), in any other line a refusal.  A UTF-8 byte-order mark is skipped.
//
// Lines: a record line is a record, never a message's words.  Replies,
// echoes, empty and blank lines are passed over, and so is an end mark with
// more records anywhere after it (behind a line end of another kind too, the
// file then refused there); any other end mark ends the listing (a
// record glued to it included), and nothing after it is read.  An end mark
// is followed on its line by nothing but its line end.  A line that begins
// no line of the listing (blanks included), right after a message's line,
// continues the message with the words of the line end before it.
//
// Shape, told once from the whole file: where some record other than a
// message is followed by an empty line, each piece the controller sent was
// written with a line end after it, and an empty line ends the piece.  In
// any other file an empty line right after a message's line is the
// message's, with the words of its line end (THIRTEEN TEN, as the download
// writes it), and passed over elsewhere.
//
// Refused, with badLine naming the line of the file (counting every line end
// as a text editor does): a line that is no line of the listing
// (WrongKind) or an end mark followed by more of its line (WrongKind), and a
// file with two readings that give different values
// (LineEnds): a CR or LF in a record other than a message, a reply or an end
// mark; one alone in a message right before what begins a line of the
// listing, or last in a file that ends without a line end; in the pieces'
// shape, a message with lines of its own after the empty line that ends it;
// a file that may be of that shape (every record other than a message
// followed by an empty line, a record or the end mark, and any end mark next
// to an empty line or after a message's line, to whose THIRTEEN TEN it may be
// glued) but in which only messages are followed by empty lines, which may
// be the pieces' or the messages' own THIRTEEN TEN.
//
// A message whose THIRTEEN TEN is followed by words that begin a line of the
// listing cannot be told from that message ending there and that line: it
// is read as the message ending there (the download itself is exact).
struct OptionListingReading {
  enum class Refusal { None, WrongKind, LineEnds };
  // The records, and the lines passed over that the listing holds besides
  // (replies, blank lines, end marks that are none); no empty lines.
  std::vector<std::string> lines;
  std::vector<std::size_t> fileLines;  // the line of the file each of them begins on
  bool ended = false;                  // the end mark was found
  Refusal refusal = Refusal::None;
  std::size_t badLine = 0;
  std::string badText;  // the start of that line
};
OptionListingReading ReadOptionListing(OptionListing listing, std::string_view text);

// Records into the model; throw on a record numbered out of range.
void DecodeRtcRecords(const std::vector<std::string>& records, Settings& s);
void DecodeApRecords(const std::vector<std::string>& records, Settings& s);

// What convert_Linux made of a listing.
enum class ConvertOutcome {
  Converted,
  Unreadable,   // the file could not be read, or is empty
  Refused,      // no listing of its kind, or line ends that cannot be read without guessing
  CopyNotMade,  // the copy could not be written
};

// The CR LF copy of an option listing from another system, written to the
// program's folder as its name & ".win": the lines ReadOptionListing reads,
// each ended by CR LF, and "Complete" when the listing has its end mark
// (what a download of the same listing writes).  Returns the copy's path,
// and in *lines the lines read, for the decoder (what the file held, not a
// reading of the copy), with in *fileLines the line of the file of each; "" after the system-error box when the file cannot
// be read (or is empty) or the copy cannot be written, or after the box that
// refuses the listing (naming the file and its line); *outcome tells which.
std::string convert_Linux(UserDialogs& dialogs, const std::filesystem::path& path, OptionListing listing,
                          ConvertOutcome* outcome = nullptr, std::vector<std::string>* lines = nullptr,
                          std::vector<std::size_t>* fileLines = nullptr);

}  // namespace qvt
