// Base of the editor windows.
#include "shell/ui/editor_window.h"

#include "model/settings.h"
#include "shell/ui/enter_presses_button.h"
#include "shell/ui/mnemonic_presses.h"

namespace qvt {

EditorWindow::EditorWindow(EditorId id, const EditorContext& context, QWidget* parent)
    : QWidget(parent), id_(id), context_(context) {
  // Both calls install their filter on the application once. Every later editor finds the filter
  // already there, and its call does nothing.
  EnterPressesFocusedButton();
  MnemonicsPressAtOnce();
  setObjectName(QString::fromUtf8(info().windowName.data(), static_cast<int>(info().windowName.size())));
  setWindowTitle(QString::fromUtf8(info().tabCaption.data(), static_cast<int>(info().tabCaption.size())));
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::takeFocus() { setFocus(Qt::OtherFocusReason); }

// The state is a Settings field reached through the editor's pointer to member, so it lives in the
// shared model and not in the window. setEditState writes the same field.
int EditorWindow::editState() const { return context_.settings.*info().editState; }

void EditorWindow::setEditState(int state) { context_.settings.*info().editState = state; }

}  // namespace qvt
