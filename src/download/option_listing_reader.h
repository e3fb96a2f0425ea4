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

// A listing file, read only where every way a listing can have been written
// to it gives the same records.
//
// A writing of a listing (the lines the controller sent: records, replies,
// lines of blanks, each without its CR LF) has one line end, CR LF, LF, CR
// or CR CR LF; writes one line a line (as the download does, leaving out a
// line of blanks right after a message, which would be its words) or each
// piece the controller sent whole, an empty line between pieces; writes
// each CR LF in a message as it is or as its line end; and puts the end
// mark on a line of its own (or a piece of its own), glued to the last
// record, or nowhere.  No line of a listing is empty or holds a CR or LF,
// but a message's, whose bytes are words.
//
// Where a line end in a message (the file's own, or a CR LF) is followed by
// what begins a line of the listing (a record's tag, "Complete", a reply)
// and that line decodes, the file is read as that line, as the download
// reads it: the message that held those bytes cannot be told from one that
// ends there.  Passed over: replies, echoes, lines of blanks, empty lines,
// an end mark with a record after it; after the end mark (followed on its
// line by nothing but its line end, and then by nothing but empty lines or
// text) nothing is read.  A UTF-8 byte-order mark is skipped.
//
// Refused, with badLine the line of the file (counting every line end as a
// text editor does): where two writings give different records, LineEnds at
// the first line where they part: a message followed by an empty line (its
// THIRTEEN TEN, or the end of its piece) or by a line of blanks (its words,
// or a line of its piece); the last message, whose words may end in the end
// mark; a message holding the line end of a file of LF, CR or CR CR LF line
// ends (its TEN, THIRTEEN or THIRTEEN THIRTEEN TEN, or a THIRTEEN TEN made
// that line end); a file read with two kinds of line end.  Where no writing
// gives the file, the line where the reading that went furthest stops:
// WrongKind, a line that is none of the listing's (or an end mark followed
// by more of its line), or LineEnds, a line with a line end of another kind
// in it, or a message with no line end after it.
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
