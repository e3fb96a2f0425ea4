// How an editor window plugs into the main window.
//
// The main window creates the eleven editors after every load (in ShowOrder),
// shows each as an MDI child, brings one to the front per tab, and deletes
// them all before the next load (in UnloadOrder).  An editor:
//   - fills its working copy from the model in its constructor (the model is
//     freshly loaded then), and shows every control black;
//   - keeps its edit state in the model (EditorInfo::editState: -1 nothing
//     unapplied, 0 a click control changed, n text box n changed); the main
//     window's unapplied-edit guard only reads it;
//   - applies with DoApply (its Apply button does the same).
// Every editor has its case in CreateEditorWindow (editor_factory.cpp).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "shell/editor_table.h"

namespace qvt {

struct Settings;
class UserDialogs;
class QVTMain;
class LinkContext;

// What the main window hands to every editor it creates.
struct EditorContext {
  Settings& settings;
  UserDialogs& dialogs;
  QVTMain* main = nullptr;  // the main window; null when an editor is made on its own (tests)
  // The program's one controller link (the main window's); null when an
  // editor is made on its own without one (tests).
  LinkContext* link = nullptr;
};

class EditorWindow : public QWidget {
  Q_OBJECT

 public:
  // Titles the window with the editor's tab caption.
  EditorWindow(EditorId id, const EditorContext& context, QWidget* parent = nullptr);
  ~EditorWindow() override;

  EditorId editorId() const { return id_; }
  const EditorInfo& info() const { return EditorInfoOf(id_); }

  // The edit state in the model.
  int editState() const;

  // The window's Apply with its checks and messages: 0 when the working copy
  // is in the model (or there was nothing to apply), 8 when refused.
  virtual int DoApply() = 0;

  // Gives the keyboard focus to the window as it is brought to the front (a
  // tab chosen, the unapplied-edit guard sending the user back): to the
  // control the user was working in.  The base gives it to the window.
  virtual void takeFocus();

 protected:
  void setEditState(int state);
  Settings& settings() const { return context_.settings; }
  UserDialogs& dialogs() const { return context_.dialogs; }
  QVTMain* mainWindow() const { return context_.main; }
  LinkContext* link() const { return context_.link; }
  const EditorContext& context() const { return context_; }

 private:
  EditorId id_;
  EditorContext context_;
};

// Creates one editor window (the main window takes ownership).
using EditorFactory = std::function<std::unique_ptr<EditorWindow>(EditorId, const EditorContext&)>;

// The program's editor window for the id.
std::unique_ptr<EditorWindow> CreateEditorWindow(EditorId id, const EditorContext& context);

}  // namespace qvt
