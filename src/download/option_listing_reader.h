// The RTC and autopatch option listings: tagged records, one a line (CR LF),
// decoded into the model values only those options hold.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "download/download_progress.h"
#include "download/option_record_splitter.h"
#include "model/settings.h"
#include "platform/user_dialogs.h"

namespace qvt {

// RTC records: "T1" remote base memory 11-40 (number, 7-character frequency,
// 2-character CTCSS code, CTCSS mode, radio mode), "T2" message macro 41-70
// (one character per word number), "T3" DTMF memory 21-50 (the digits, the
// line's last two characters not part of them).  Records numbered outside
// 1-30 fail the decode.  0 on success; 8 after the system-error box, the
// model then exactly as before (records are decoded into a copy).
int LoadRTCEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path);

// Autopatch records: "RA" autodial 1-200, "RT" toll restriction 1-100, "RS"
// answer code, "RR" ring count, "RI" ignored; any number of records.
int LoadAPEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path);

// The decoders on a listing's text already in memory: 0, or 8 after the
// system-error box (or the box that refuses the listing, naming `name`)
// with s exactly as it was.  No progress window.
int LoadRTCEramText(Settings& s, UserDialogs& dialogs, std::string_view listing,
                    const std::string& name = "the RTC listing");
int LoadAPEramText(Settings& s, UserDialogs& dialogs, std::string_view listing,
                   const std::string& name = "the autopatch listing");

// The lines of a listing file as they stand, cut at CR LF only (a look at
// what a download wrote, its "Complete" included).
std::vector<std::string> ReadOptionRecords(const std::filesystem::path& path);
std::vector<std::string> OptionRecords(std::string_view text);

// A listing's text read with the download's reading of where records end
// (option_record_splitter.h), whatever its line ends: CR LF, LF or CR, the
// one kind that ends its other lines.  A UTF-8 byte-order mark is skipped.
// The lines before the end mark count (a record glued to it included);
// nothing after it does.  Refused when a line is neither a record of the
// listing nor one of the replies it may hold (the other option's listing,
// the main listing), or when its line ends can be read in more than one way
// that gives different values (mixed line ends around a message macro
// record): badLine then names the line of the file, counting every line end.
struct OptionListingReading {
  enum class Refusal { None, WrongKind, LineEnds };
  std::vector<std::string> lines;
  bool ended = false;  // the end mark was found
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
// (what a download of the same listing writes).  Returns the copy's path;
// "" after the system-error box when the file cannot be read (or is empty)
// or the copy cannot be written, or after the box that refuses the listing
// (naming the file and its line); *outcome tells which.
std::string convert_Linux(UserDialogs& dialogs, const std::filesystem::path& path, OptionListing listing,
                          ConvertOutcome* outcome = nullptr);

}  // namespace qvt
