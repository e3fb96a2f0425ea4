// Start-up: version texts and the lookup tables, in the order the tables
// expect to be built.
#include "shell/startup.h"

#include "shell/version_texts.h"
#include "tables/table_builders.h"

namespace qvt {

void StartupMain(Settings& s) {
  s.QVTVersion = ProgramVersion();
  s.ProgramFirmwarePrefix = FirmwarePrefix();
  InitTOTResetTable();
  InitRemoteBaseTables();
  InitSchedHourTable();
  InitSchedDayTable();
  InitSchedWeekTable();
  BuildMacroFunctionTable();
  BuildPortAllowTable();
  InitMeterTypeTable();
  InitMeterAlarmTypeTable();
  BuildVocabularyTable();
  BuildCwTable();
  BuildIdExtrasTable();
  InitDTMFDigitTable();
  BuildAccessModeTable();
  InitTailMessageTable();
}

}  // namespace qvt
