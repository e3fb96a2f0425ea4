// The one place that knows which editor windows exist.
#include "shell/ui/editor_window.h"

#include "editors/port/ui/courtesy_window.h"
#include "editors/port/ui/port_switches_window.h"
#include "editors/port/ui/id_window.h"
#include "editors/port/ui/timers_window.h"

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
    default:
      return std::make_unique<PlaceholderEditor>(id, context);
  }
}

}  // namespace qvt
