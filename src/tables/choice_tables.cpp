// The rows of the small choice tables, exactly as the controller codes them.
#include "tables/choice_tables.h"

#include <iterator>

namespace qvt {

namespace {

// There is no radio type 6.
constexpr TableRow kRadioTypes[] = {
    {"Kenwood Serial", "1"}, {"Icom", "2"},         {"Yaesu", "3"},
    {"Kenwood V7A", "4"},    {"Pelmard", "5"},      {"Kenwood G707", "7"},
    {"Kenwood TM-271/471", "8"}, {"Kenwood TM-V71/D710", "9"},
};

// Codes are kept as strings and matched as text, so a lookup of "01" finds no row.
constexpr TableRow kYaesuTypes[] = {
    {"Non-Yaesu", "0"}, {"FT-100D", "1"}, {"FT-817", "2"},
    {"FT-847", "3"},    {"FT-857", "4"},  {"FT-897", "5"},
};

// Codes run 0 to 6 in row order, so a row's index equals its code.
constexpr TableRow kMeterTypes[] = {
    {"OFF", "0"},     {"Volts", "1"}, {"Amps", "2"},    {"Watts", "3"},
    {"Degrees", "4"}, {"MPH", "5"},   {"Percent", "6"},
};

// Code 0 disables the alarm; the other two rows pick its direction.
constexpr TableRow kMeterAlarmTypes[] = {{"Disabled", "0"}, {"Low", "1"}, {"High", "2"}};

// Row order matches the codes, so AccessModeIndexFromCode("2") gives 2.
constexpr TableRow kAccessModes[] = {{"Carrier", "0"}, {"Tone & Carrier", "1"}, {"Tone Only", "2"}};

// Labels equal codes except for code 0, shown as "NONE".
constexpr TableRow kTailMessages[] = {{"NONE", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}};

// Each "After CT Seg n" row has code n, after code 0 for COS.
constexpr TableRow kTOTResets[] = {
    {"After COS", "0"},      {"After CT Seg 1", "1"}, {"After CT Seg 2", "2"},
    {"After CT Seg 3", "3"}, {"After CT Seg 4", "4"},
};

// Sunday comes first but is day 7; "Everyday" is 0.
constexpr TableRow kSchedDays[] = {
    {"Sunday", "7"},   {"Monday", "1"},   {"Tuesday", "2"},  {"Wednesday", "3"}, {"Thursday", "4"},
    {"Friday", "5"},   {"Saturday", "6"}, {"Weekdays", "8"}, {"Weekends", "9"},  {"Everyday", "0"},
};

// Labels and codes both run 1 to 5.
constexpr TableRow kSchedWeeks[] = {{"1st", "1"}, {"2nd", "2"}, {"3rd", "3"}, {"4th", "4"}, {"5th", "5"}};

// Labels on the 12-hour clock, codes the 24-hour clock in two digits.
constexpr TableRow kSchedHours[] = {
    {"Disabled", "25"}, {"Every Hour", "99"},
    {"12 AM", "00"}, {"1 AM", "01"}, {"2 AM", "02"}, {"3 AM", "03"}, {"4 AM", "04"},  {"5 AM", "05"},
    {"6 AM", "06"},  {"7 AM", "07"}, {"8 AM", "08"}, {"9 AM", "09"}, {"10 AM", "10"}, {"11 AM", "11"},
    {"12 PM", "12"}, {"1 PM", "13"}, {"2 PM", "14"}, {"3 PM", "15"}, {"4 PM", "16"},  {"5 PM", "17"},
    {"6 PM", "18"},  {"7 PM", "19"}, {"8 PM", "20"}, {"9 PM", "21"}, {"10 PM", "22"}, {"11 PM", "23"},
};

// These pin the row counts: adding or removing a row without changing its count stops the build.
static_assert(std::size(kRadioTypes) == 8 && std::size(kYaesuTypes) == 6 && std::size(kMeterTypes) == 7);
static_assert(std::size(kSchedDays) == 10 && std::size(kSchedWeeks) == 5 && std::size(kSchedHours) == 26);

}  // namespace

// Each accessor builds its table from its rows on the first call, wherever that call comes from,
// and returns the same table afterwards; C++ makes that first build thread-safe.
#define QVT_TABLE(accessor, rows)                      \
  const LookupTable& accessor() {                      \
    static const LookupTable table = MakeTable(rows);  \
    return table;                                      \
  }
QVT_TABLE(RadioTypeTable, kRadioTypes)
QVT_TABLE(YaesuTypeTable, kYaesuTypes)
QVT_TABLE(MeterTypeTable, kMeterTypes)
QVT_TABLE(MeterAlarmTypeTable, kMeterAlarmTypes)
QVT_TABLE(AccessModeTable, kAccessModes)
QVT_TABLE(TailMessageTable, kTailMessages)
QVT_TABLE(TOTResetTable, kTOTResets)
QVT_TABLE(SchedDayTable, kSchedDays)
QVT_TABLE(SchedWeekTable, kSchedWeeks)
QVT_TABLE(SchedHourTable, kSchedHours)
#undef QVT_TABLE

void InitRemoteBaseTables() {
  // Calling the accessors only forces their tables to be built now; the results are dropped.
  RadioTypeTable();
  YaesuTypeTable();
}
void InitMeterTypeTable() { MeterTypeTable(); }
void InitMeterAlarmTypeTable() { MeterAlarmTypeTable(); }
void BuildAccessModeTable() { AccessModeTable(); }
void InitTailMessageTable() { TailMessageTable(); }
void InitTOTResetTable() { TOTResetTable(); }
void InitSchedDayTable() { SchedDayTable(); }
void InitSchedWeekTable() { SchedWeekTable(); }
void InitSchedHourTable() { SchedHourTable(); }

// Rows are appended in array order, so a combo's row index matches the table row.
void FillRadioTypeCombo(ListRows& combo) { AppendTableRows(combo, RadioTypeTable()); }
void FillYaesuTypeCombo(ListRows& combo) { AppendTableRows(combo, YaesuTypeTable()); }
void FillMeterTypeCombo(ListRows& combo) { AppendTableRows(combo, MeterTypeTable()); }
void FillMeterAlarmTypeCombo(ListRows& combo) { AppendTableRows(combo, MeterAlarmTypeTable()); }
void FillAccessModeCombo(ListRows& combo) { AppendTableRows(combo, AccessModeTable()); }
void FillTailMessageCombo(ListRows& combo) { AppendTableRows(combo, TailMessageTable()); }
void FillTOTResetCombo(ListRows& combo) { AppendTableRows(combo, TOTResetTable()); }
void FillSchedDayCombo(ListRows& combo) { AppendTableRows(combo, SchedDayTable()); }
void FillSchedHourCombo(ListRows& combo) { AppendTableRows(combo, SchedHourTable()); }
void FillSchedWeekCombo(ListRows& combo) { AppendTableRows(combo, SchedWeekTable()); }

// Numbered lists have no table; AppendNumbers makes their rows from the bounds given here.
void FillCourtesyToneCombo(ListRows& combo) { AppendNumbers(combo, 1, 10); }
void FillMeterNumberCombo(ListRows& combo) { AppendNumbers(combo, 1, 8); }
void FillMeterAlarmNumberCombo(ListRows& combo) { AppendNumbers(combo, 1, 8); }
void FillSetPointNumberCombo(ListRows& combo) { AppendNumbers(combo, 1, 20); }
// The minutes start at 0, not 1, and pass 2 as a further argument.
void FillMinutesCombo(ListRows& combo) { AppendNumbers(combo, 0, 59, 2); }

// Looks up by code, not label: "7" gives row 5, "Kenwood G707", because no type has code 6. "6"
// gives -1.
int FindRadioTypeIndex(std::string_view code) { return FindRowByCode(RadioTypeTable(), code); }
int FindYaesuTypeIndex(std::string_view code) { return FindRowByCode(YaesuTypeTable(), code); }
int FindMeterTypeIndex(std::string_view code) { return FindRowByCode(MeterTypeTable(), code); }
int FindMeterAlarmTypeIndex(std::string_view code) { return FindRowByCode(MeterAlarmTypeTable(), code); }
int AccessModeIndexFromCode(std::string_view code) { return FindRowByCode(AccessModeTable(), code); }
int FindTailMessageIndex(std::string_view code) { return FindRowByCode(TailMessageTable(), code); }

}  // namespace qvt
