// libFuzzer target for the DAT file's road: any bytes as a DAT file are
// loaded with every key rule; a file that loads must save, and the saved file
// must load as the same model.  Any other outcome aborts.  The file, its
// save and the error log stay in memory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/dat_layout.h"
#include "model/dat_reader.h"
#include "model/dat_rules.h"
#include "model/dat_writer.h"

namespace {

using namespace qvt;

// Answers every box so that the load goes as far as it can: a file of
// another firmware version is edited anyway, no version is typed, the RTC
// question is answered by the input's first byte, and the error log is not
// shown.
class FuzzDialogs : public UserDialogs {
 public:
  explicit FuzzDialogs(bool rtc) : rtc_(rtc) {}
  DialogAnswer MsgBox(const std::string&, int style, const std::string& title) override {
    if (title == "RTC Installed?") return rtc_ ? DialogAnswer::Yes : DialogAnswer::No;
    if (title == "VERSION DIFFERENCE" && (style & 0x10)) return (style & 0xF) == 4 ? DialogAnswer::Yes : DialogAnswer::Ok;
    if ((style & 0xF) == 4) return DialogAnswer::No;
    return DialogAnswer::Ok;
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  void Beep() override {}
  void ShowTextFile(const std::string&, const std::string&) override {}

 private:
  bool rtc_;
};

void Fail(const std::string& what) {
  std::fprintf(stderr, "DAT round trip: %s\n", what.c_str());
  std::abort();
}

// A load of the file held in file, as the program loads the file it names.
void Load(Settings& s, IniFile& file, UserDialogs& dialogs) {
  s.ProgramFirmwarePrefix = "550";
  s.QVTVersion = "5.502";
  s.DatFile = "fuzz.dat";
  ErrorLog log;
  NoMainMenu menu;
  FileLoad(s, file, log, dialogs, menu, KeyRules());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzDialogs dialogs(size > 0 && (data[0] & 1));
  IniFile file = IniFile::FromText(std::string(reinterpret_cast<const char*>(data), size));
  Settings first;
  Load(first, file, dialogs);
  if (!first.FileLoaded) return 0;

  // Saved over the file as the load left it, then read back from its bytes.
  if (!FileWrite(first, file, dialogs)) Fail("a file that loads cannot be saved");
  IniFile saved = IniFile::FromText(file.text());
  Settings second;
  Load(second, saved, dialogs);
  if (!second.FileLoaded) Fail("the saved file does not load");
  if (first.HasRTC != second.HasRTC) Fail("HasRTC changed");
  if (first.FirmwareVersion != second.FirmwareVersion)
    Fail("FirmwareVersion '" + first.FirmwareVersion + "' loads as '" + second.FirmwareVersion + "'");
  for (const FamilyInfo& f : families()) {
    const int rows = f.shape == Shape::Grid ? kPorts : (f.shape == Shape::List ? f.size : 1);
    const int cols = f.shape == Shape::Grid ? f.size : 1;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j)
        if (first.value(f.id, i, j) != second.value(f.id, i, j))
          Fail(DatKey(f, i, j) + " '" + first.value(f.id, i, j) + "' loads as '" + second.value(f.id, i, j) + "'");
  }
  return 0;
}
