// The one place that knows which editor windows exist.
#include "shell/ui/editor_window.h"

#include "editors/port/ui/timers_window.h"

namespace qvt {

std::unique_ptr<EditorWindow> CreateEditorWindow(EditorId id, const EditorContext& context) {
  switch (id) {
    case EditorId::Timers:
      return std::make_unique<Timers>(context);
    default:
      return std::make_unique<PlaceholderEditor>(id, context);
  }
}

}  // namespace qvt
