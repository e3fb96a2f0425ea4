// The eleven editor windows as the main window knows them: tab order, tab
// captions, the word the unapplied-edit guard names them by, the edit state
// each keeps in the model, and the orders in which they are shown and closed.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/settings.h"

namespace qvt {

// In tab order: the value is the tab index.
enum class EditorId {
  Timers = 0,
  Courtesy,
  Macros,
  Scheduler,
  Analog,
  ID,
  MessageMacros,
  DTMF,
  AlarmsRemote,
  SpecialCodes,
  PortSwitches,
};
inline constexpr int kEditorCount = 11;

struct EditorInfo {
  EditorId id;
  std::string_view windowName;  // the window's own name (Alarms_Remote, ...)
  std::string_view tabCaption;  // the tab strip's caption
  std::string_view guardWord;   // the guard's word: "You have unapplied <word> changes..."
  int Settings::*editState;     // the edit state the window keeps in the model
};

// Indexed by tab (EditorId).
const std::array<EditorInfo, kEditorCount>& Editors();
const EditorInfo& EditorInfoOf(EditorId id);
inline int TabOf(EditorId id) { return static_cast<int>(id); }
// The editor behind a tab; false for a tab outside 0-10.
bool EditorOfTab(int tab, EditorId& id);

// Editors are created in this order after every load ...
const std::array<EditorId, kEditorCount>& ShowOrder();
// ... and closed in this one before the next.
const std::array<EditorId, kEditorCount>& UnloadOrder();

// The unapplied-edit guard's box for an editor.
std::string UnappliedChangesText(EditorId id);
std::string UnappliedChangesTitle(EditorId id);

}  // namespace qvt
