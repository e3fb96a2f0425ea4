// The RTC and autopatch option listings: tagged records, one a line (CR LF),
// decoded into the model values only those options hold.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "download/download_progress.h"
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
// system-error box with s exactly as it was.  No progress window.
int LoadRTCEramText(Settings& s, UserDialogs& dialogs, std::string_view listing);
int LoadAPEramText(Settings& s, UserDialogs& dialogs, std::string_view listing);

// The records of an option listing: its lines, cut at CR LF only (a record
// may hold a byte 10 or 13 as a word number).
std::vector<std::string> ReadOptionRecords(const std::filesystem::path& path);
std::vector<std::string> OptionRecords(std::string_view text);

// Records into the model; throw on a record numbered out of range.
void DecodeRtcRecords(const std::vector<std::string>& records, Settings& s);
void DecodeApRecords(const std::vector<std::string>& records, Settings& s);

// The CR LF copy of a listing from another system (lines ended by LF, CR LF
// or CR), written to the program's folder as its name & ".win"; returns the
// copy's path, or "" after the system-error box when the file cannot be read
// (or is empty) or the copy cannot be written.  The copy holds the records
// a download of the same listing writes, each ended by CR LF: a T2 record
// may hold the bytes 10 and 13 (TEN, THIRTEEN), so a line end cuts it only
// where a record tag or the end mark follows, or at the end of the file.
std::string convert_Linux(UserDialogs& dialogs, const std::filesystem::path& path);
// The text of that copy, as the rule above makes it.
std::string ConvertedListing(std::string_view text);

}  // namespace qvt
