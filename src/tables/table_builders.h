// Every table builder, for the start-up procedure.  Start-up calls them once,
// before any window or DAT file uses a table, in this order:
//   InitTOTResetTable, InitRemoteBaseTables, InitSchedHourTable,
//   InitSchedDayTable, InitSchedWeekTable, BuildMacroFunctionTable,
//   BuildPortAllowTable, InitMeterTypeTable, InitMeterAlarmTypeTable,
//   BuildVocabularyTable, BuildCwTable, BuildIdExtrasTable,
//   InitDTMFDigitTable, BuildAccessModeTable, InitTailMessageTable.
// The tables are constant and also built on first use, so the order matters
// to no table; it is kept so start-up does its work in a fixed sequence.
#pragma once

#include "tables/choice_tables.h"
#include "tables/cw_table.h"
#include "tables/dtmf_codes.h"
#include "tables/macro_functions.h"
#include "tables/port_allow.h"
#include "tables/vocabulary.h"
