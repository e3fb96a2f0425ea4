// The main window's table of editor windows.
#include "shell/editor_table.h"

namespace qvt {

const std::array<EditorInfo, kEditorCount>& Editors() {
  // Rows must stay in EditorId order because EditorInfoOf indexes by the enum value. A row moved
  // out of place would give a tab another editor's caption, guard word and edit state. The table
  // is built once, on the first call.
  static const std::array<EditorInfo, kEditorCount> table{{
      {EditorId::Timers, "Timers", "Timers", "Timer", &Settings::TimersEditState},
      {EditorId::Courtesy, "Courtesy", "Courtesy Tones", "Courtesy Tone", &Settings::CourtesyEditState},
      {EditorId::Macros, "Macros", "Macros", "Macro", &Settings::MacrosEditState},
      {EditorId::Scheduler, "Scheduler", "Scheduler/Clock", "Scheduler", &Settings::SchedulerEditState},
      {EditorId::Analog, "Analog", "Analog", "Analog", &Settings::AnalogEditState},
      {EditorId::ID, "ID", "IDs", "ID", &Settings::IDEditState},
      {EditorId::MessageMacros, "MessageMacros", "Messages", "Messages", &Settings::MessageMacrosEditState},
      {EditorId::DTMF, "DTMF", "DTMF", "DTMF", &Settings::DTMFEditState},
      {EditorId::AlarmsRemote, "Alarms_Remote", "Logic Alarms/R Base", "Alarm/Remote Base",
       &Settings::AlarmsRemoteEditState},
      {EditorId::SpecialCodes, "SpecialCodes", "Special Codes/Autopatch", "Special Codes/Autopatch",
       &Settings::SpecialCodesEditState},
      {EditorId::PortSwitches, "PortSwitches", "Port Switches", "Port Switch", &Settings::PortSwitchesEditState},
  }};
  return table;
}

// There is no bounds check, so id must be one of the eleven enumerators.
const EditorInfo& EditorInfoOf(EditorId id) { return Editors()[static_cast<std::size_t>(id)]; }

bool EditorOfTab(int tab, EditorId& id) {
  // A tab of -1 or 11 returns false and leaves id as it was.
  if (tab < 0 || tab >= kEditorCount) return false;
  id = static_cast<EditorId>(tab);
  return true;
}

const std::array<EditorId, kEditorCount>& ShowOrder() {
  using enum EditorId;
  // This differs from tab order: Analog (tab 4) is created first and Timers (tab 0) ninth.
  static const std::array<EditorId, kEditorCount> order{
      Analog, ID, AlarmsRemote, Macros, Scheduler, Courtesy, MessageMacros, DTMF, Timers, PortSwitches, SpecialCodes};
  return order;
}

const std::array<EditorId, kEditorCount>& UnloadOrder() {
  using enum EditorId;
  // The first three match the show order; Timers moves up to fourth and DTMF goes last.
  static const std::array<EditorId, kEditorCount> order{
      Analog, ID, AlarmsRemote, Timers, Macros, Scheduler, Courtesy, MessageMacros, PortSwitches, SpecialCodes, DTMF};
  return order;
}

std::string UnappliedChangesText(EditorId id) {
  // The std::string wrap is needed because a string_view cannot be joined to a literal with +. For
  // AlarmsRemote this gives "You have unapplied Alarm/Remote Base changes, ...".
  return "You have unapplied " + std::string(EditorInfoOf(id).guardWord) +
         " changes, you must either apply them or cancel them before you can leave the form";
}

std::string UnappliedChangesTitle(EditorId id) {
  // For Courtesy this gives "Unapplied Courtesy Tone Changes".
  return "Unapplied " + std::string(EditorInfoOf(id).guardWord) + " Changes";
}

}  // namespace qvt
