#include "model/dat_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "model/dat_layout.h"
#include "model/system_error.h"
#include "platform/ini_file.h"

namespace qvt {

namespace {

bool IsTailMessageNumber(FamilyId id) {
  return id == FamilyId::P1MessageNum || id == FamilyId::P2MessageNum || id == FamilyId::P3MessageNum;
}

bool IsNewCode(FamilyId id) {
  return id == FamilyId::NewPortUnlock || id == FamilyId::NewLock || id == FamilyId::NewTerminator;
}

std::string Trim(const std::string& v) {
  const auto b = v.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return v.substr(b, v.find_last_not_of(' ') - b + 1);
}

void Write(IniFile& file, std::string_view section, const std::string& key, std::string_view value) {
  if (!WriteSetting(file, section, key, value))
    throw std::runtime_error("The value of " + key + " holds a line break and cannot be stored");
}

std::string_view Written(const Settings& s, const FamilyInfo& f, int i, int j) {
  const std::string& v = s.value(f.id, i, j);
  if (IsTailMessageNumber(f.id) && v == "0") return "90";
  if (f.id == FamilyId::Hours && v == "99") return "0A";
  if (f.id == FamilyId::MessageMacro && v.empty()) return "NONE STORED";
  if (IsNewCode(f.id)) return "";
  return v;
}

// The model takes the values written, as a later load would give them.
void KeepWrittenValues(Settings& s) {
  ForEachKey(WriteSteps(), s.HasRTC, [&](const FamilyInfo& f, int i, int j) {
    if (IsTailMessageNumber(f.id) || f.id == FamilyId::MessageMacro || IsNewCode(f.id))
      s.value(f.id, i, j) = WrittenValue(s, f, i, j);
  });
}

void ReportWriteFailure(const Settings& s, UserDialogs& dialogs, const std::exception& error) {
  ShowSystemError(dialogs, error, "Declarations", "FileWrite", "", "");
  dialogs.MsgBox("An error occurred while writing data to dat file:\r\n\r\n" + s.DatFile +
                     "\r\n\r\n"
                     "THE SETTINGS HAVE NOT BEEN SAVED.  The dat file has been left as it was.\r\n"
                     "Please check the file and its folder and save again, or save to another file.\r\n"
                     "If the error continues, please notify Velkor and make sure you give them the information above.",
                 style::kOk + style::kCritical, kSystemErrorTitle);
}

}  // namespace

std::string WrittenValue(const Settings& s, const FamilyInfo& f, int i, int j) {
  return std::string(Written(s, f, i, j));
}

bool SaveDatFile(IniFile& file, std::string& error) {
  if (file.path().empty()) return true;
  struct stat st {};
  if (::stat(file.path().c_str(), &st) == 0) {
    if ((st.st_mode & 0222) == 0) {
      error = "Cannot save " + file.path() + ": the file is read-only";
      return false;
    }
    // The system's own reason: a file system mounted read-only, a file of
    // another user's.
    if (::access(file.path().c_str(), W_OK) != 0) {
      error = "Cannot save " + file.path() + ": " + std::strerror(errno);
      return false;
    }
  }
  if (file.save()) return true;
  error = file.error();
  // The old file stays whole; the settings can still be kept elsewhere.
  if (file.saveFailure().folderRefused()) error += ".  Save As can keep the settings in another folder";
  return false;
}

bool FileWrite(Settings& s, IniFile& file, UserDialogs& dialogs) {
  try {
    if (s.DatFile.empty()) throw std::runtime_error("No file name was given for the dat file");
    // Where the file could not be read, the save says whether its path
    // stands in the way or the file's bytes could not be read.
    if (const std::string refusal = file.saveRefusal(); !refusal.empty()) throw std::runtime_error(refusal);

    Write(file, kVersionSection, "QVTVersion", s.QVTVersion);
    Write(file, kVersionSection, "FirmwareVersion", Trim(s.FirmwareVersion));
    Write(file, kVersionSection, "HasRTC", s.HasRTC ? "1" : "0");
    ForEachKey(WriteSteps(), s.HasRTC, [&](const FamilyInfo& f, int i, int j) {
      Write(file, f.section, DatKeyName(f, i, j), Written(s, f, i, j));
    });
    if (std::string error; !SaveDatFile(file, error)) throw std::runtime_error(error);
  } catch (const std::exception& e) {
    s.DataSaved = false;
    ReportWriteFailure(s, dialogs, e);
    return false;
  }
  KeepWrittenValues(s);
  s.DataSaved = true;
  return true;
}

bool FileWrite(Settings& s, UserDialogs& dialogs) {
  // An existing file is read first so that the keys the program does not
  // write survive the save.
  IniFile file = s.DatFile.empty() ? IniFile() : IniFile(s.DatFile);
  return FileWrite(s, file, dialogs);
}

}  // namespace qvt
