// libFuzzer target for the DAT file's road: any bytes as a DAT file are
// loaded with every key rule; a file that loads must save, and the saved file
// must load as the same model.  Any other outcome aborts.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/dat_layout.h"
#include "model/dat_reader.h"
#include "model/dat_rules.h"
#include "model/dat_writer.h"
#include "platform/app_paths.h"

namespace {

namespace fs = std::filesystem;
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

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string templ = (fs::temp_directory_path() / "qvt-dat-fuzz-XXXXXX").string();
    if (!::mkdtemp(templ.data())) std::abort();
    AppPaths::setProgramFolder(templ);
    return fs::path(templ);
  }();
  return folder;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "DAT round trip: %s\n", what.c_str());
  std::abort();
}

}  // namespace

// Durability is not under test: saves skip the wait for the disk, which
// would otherwise take most of every run.
extern "C" int fsync(int) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path path = Folder() / "fuzz.dat";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  FuzzDialogs dialogs(size > 0 && (data[0] & 1));
  NoMainMenu menu;
  const DatRules& rules = KeyRules();

  Settings first;
  first.ProgramFirmwarePrefix = "550";
  first.QVTVersion = "5.502";
  first.DatFile = path.string();
  FileLoad(first, dialogs, menu, rules);
  if (!first.FileLoaded) return 0;

  if (!FileWrite(first, dialogs)) Fail("a file that loads cannot be saved");

  Settings second;
  second.ProgramFirmwarePrefix = first.ProgramFirmwarePrefix;
  second.QVTVersion = first.QVTVersion;
  second.DatFile = first.DatFile;
  FileLoad(second, dialogs, menu, rules);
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
