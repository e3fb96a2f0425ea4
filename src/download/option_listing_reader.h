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

// The decoders on the records a download cut on the line (RTCDownload,
// APDownload): what the controller sent is what is decoded, with no reading
// of a file in between.  Lines other than records are passed over.
int LoadRTCRecords(Settings& s, UserDialogs& dialogs, DownloadProgress& progress,
                   const std::vector<std::string>& records);
int LoadAPRecords(Settings& s, UserDialogs& dialogs, DownloadProgress& progress,
                  const std::vector<std::string>& records);

// The decoders on a listing's text already in memory: 0, or 8 after the
// system-error box (or the box that refuses the listing, naming `name`)
// with s exactly as it was.  No progress window.
int LoadRTCEramText(Settings& s, UserDialogs& dialogs, std::string_view listing,
                    const std::string& name = "the RTC listing");
int LoadAPEramText(Settings& s, UserDialogs& dialogs, std::string_view listing,
                   const std::string& name = "the autopatch listing");

// A listing file read as the download reads the line (listing_grammar.h),
// whichever way it was written: with CR LF, LF, CR or CR CR LF line ends
// (one kind ends all its lines), and one line a record as the download
// writes it, or each piece the controller sent followed by a line end (so
// that an empty line follows each record).  A UTF-8 byte-order mark is
// skipped.  Replies, echoes, empty and blank lines are lines the decoders
// pass over.  A message macro's line end ends it only where a record, the
// end mark or a reply follows, or the file ends; else the bytes are its own
// words (THIRTEEN TEN, and an empty line after it).  The end mark ends the
// listing (a record glued to it included) unless more records or another
// end mark follow it (then it is a line passed over); nothing after it is
// read.  Refused when a line is neither a record of the listing nor one it
// may hold besides (the other option's listing, the main listing), or when
// the ways the file could have been written that fit it give different
// records: badLine then names the line of the file, counting every line
// end.  A message whose THIRTEEN TEN is followed by bytes that begin a line
// of the listing cannot be told from two lines: such a file is read as the
// file of those lines.
struct OptionListingReading {
  enum class Refusal { None, WrongKind, LineEnds };
  // Every line but the empty line after each piece: the records, and the
  // lines passed over (replies, blank lines, end marks that are none).
  std::vector<std::string> lines;
  bool ended = false;              // the end mark was found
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
// reading of the copy); "" after the system-error box when the file cannot
// be read (or is empty) or the copy cannot be written, or after the box that
// refuses the listing (naming the file and its line); *outcome tells which.
std::string convert_Linux(UserDialogs& dialogs, const std::filesystem::path& path, OptionListing listing,
                          ConvertOutcome* outcome = nullptr, std::vector<std::string>* lines = nullptr);

}  // namespace qvt
