// The one place that knows which editor windows exist.
#include <stdexcept>
#include <string>

#include "shell/ui/editor_window.h"

#include "editors/logic/ui/alarms_remote_window.h"
#include "editors/logic/ui/analog_window.h"
#include "editors/logic/ui/scheduler_window.h"
#include "editors/logic/ui/dtmf_window.h"
#include "editors/logic/ui/macros_window.h"
#include "editors/logic/ui/special_codes_window.h"
#include "editors/port/ui/courtesy_window.h"
#include "editors/port/ui/id_window.h"
#include "editors/port/ui/port_switches_window.h"
#include "editors/port/ui/message_macros_window.h"
#include "editors/port/ui/timers_window.h"

// Every editor has its case: one left out does not compile.
#pragma GCC diagnostic error "-Wswitch"

namespace qvt {

std::unique_ptr<EditorWindow> CreateEditorWindow(EditorId id, const EditorContext& context) {
  switch (id) {
    case EditorId::Timers:
      return std::make_unique<Timers>(context);
    case EditorId::Courtesy:
      return std::make_unique<Courtesy>(context);
    case EditorId::PortSwitches:
      return std::make_unique<PortSwitches>(context);
    case EditorId::ID:
      return std::make_unique<ID>(context);
    case EditorId::Scheduler:
      return std::make_unique<Scheduler>(context);
    case EditorId::Analog:
      return std::make_unique<Analog>(context);
    case EditorId::AlarmsRemote:
      return std::make_unique<Alarms_Remote>(context);
    case EditorId::Macros:
      return std::make_unique<Macros>(context);
    case EditorId::DTMF:
      return std::make_unique<DTMF>(context);
    case EditorId::SpecialCodes:
      return std::make_unique<SpecialCodes>(context);
    case EditorId::MessageMacros:
      return std::make_unique<MessageMacros>(context);
  }
  // Reached only with a value outside the enumerators, such as an integer cast to EditorId. The
  // message gives the id as a number, so an id of 42 reads "no editor window 42".
  throw std::logic_error("no editor window " + std::to_string(static_cast<int>(id)));
}

}  // namespace qvt
