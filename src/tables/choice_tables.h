// The small choice tables (radio and meter types, access modes, tail messages,
// time-out resets, scheduler days, weeks and hours), their combo fillers and
// code lookups, and the fillers of plain numbered lists.
#pragma once

#include <string_view>

#include "tables/lookup_table.h"

namespace qvt {

const LookupTable& RadioTypeTable();
const LookupTable& YaesuTypeTable();
const LookupTable& MeterTypeTable();
const LookupTable& MeterAlarmTypeTable();
const LookupTable& AccessModeTable();
const LookupTable& TailMessageTable();
const LookupTable& TOTResetTable();
const LookupTable& SchedDayTable();
const LookupTable& SchedWeekTable();
const LookupTable& SchedHourTable();

// Builders, called once at start-up.  The tables are also built on first use,
// so a lookup made before them still finds its row.
void InitRemoteBaseTables();
void InitMeterTypeTable();
void InitMeterAlarmTypeTable();
void BuildAccessModeTable();
void InitTailMessageTable();
void InitTOTResetTable();
void InitSchedDayTable();
void InitSchedWeekTable();
void InitSchedHourTable();

// Table fillers: append every row (label, numeric code), never clearing first.
void FillRadioTypeCombo(ListRows& combo);
void FillYaesuTypeCombo(ListRows& combo);
void FillMeterTypeCombo(ListRows& combo);
void FillMeterAlarmTypeCombo(ListRows& combo);
void FillAccessModeCombo(ListRows& combo);
void FillTailMessageCombo(ListRows& combo);
void FillTOTResetCombo(ListRows& combo);
void FillSchedDayCombo(ListRows& combo);
void FillSchedHourCombo(ListRows& combo);
void FillSchedWeekCombo(ListRows& combo);

// Numbered fillers: the numbers themselves as texts and item data.
void FillCourtesyToneCombo(ListRows& combo);      // "1".."10"
void FillMeterNumberCombo(ListRows& combo);       // "1".."8"
void FillMeterAlarmNumberCombo(ListRows& combo);  // "1".."8"
void FillSetPointNumberCombo(ListRows& combo);    // "1".."20"
void FillMinutesCombo(ListRows& combo);           // "00".."59"

// Row of a code, compared exactly, or -1.
int FindRadioTypeIndex(std::string_view code);
int FindYaesuTypeIndex(std::string_view code);
int FindMeterTypeIndex(std::string_view code);
int FindMeterAlarmTypeIndex(std::string_view code);
int AccessModeIndexFromCode(std::string_view code);
int FindTailMessageIndex(std::string_view code);

}  // namespace qvt
