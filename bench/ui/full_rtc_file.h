// The file the window benchmarks open: every setting valid and in use, with
// the RTC option, written into the benchmark's folder.
#pragma once

#include <filesystem>
#include <string>

#include "model/dat_fixture.h"
#include "model/dat_writer.h"
#include "platform/scripted_dialogs.h"

namespace qvt::bench {

// The path of the written file, or "" when it could not be written.
inline std::string WriteFullRtcFile(const std::filesystem::path& folder) {
  Settings model;
  testing::FillValid(model);
  model.HasRTC = true;
  model.DatFile = (folder / "full_rtc.dat").string();
  ScriptedDialogs quiet;
  return FileWrite(model, quiet) ? model.DatFile : std::string();
}

}  // namespace qvt::bench
