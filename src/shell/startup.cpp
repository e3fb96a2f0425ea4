// Start-up: version texts and the lookup tables, in the order the tables
// expect to be built.
#include "shell/startup.h"

#include "shell/version_texts.h"
#include "tables/choice_tables.h"
#include "tables/cw_table.h"
#include "tables/macro_functions.h"
#include "tables/port_allow.h"
#include "tables/vocabulary.h"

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
  BuildAccessModeTable();
  InitTailMessageTable();
}

}  // namespace qvt
