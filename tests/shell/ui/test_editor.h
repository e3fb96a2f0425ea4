// An editor window for the main window's tests: it holds an unapplied edit
// when told to, and applies by clearing it.
#pragma once

#include <memory>

#include "shell/ui/editor_window.h"

namespace qvt {

class TestEditor : public EditorWindow {
 public:
  TestEditor(EditorId id, const EditorContext& context) : EditorWindow(id, context) {
    setMinimumSize(200, 120);
    setEditState(-1);
  }
  // 0: a click control changed; n: text box n changed.
  void edit(int state) { setEditState(state); }
  int DoApply() override {
    setEditState(-1);
    ++applies;
    return 0;
  }
  int applies = 0;
};

inline EditorFactory TestEditorFactory() {
  return [](EditorId id, const EditorContext& context) { return std::make_unique<TestEditor>(id, context); };
}

}  // namespace qvt
