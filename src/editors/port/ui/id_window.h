// The ID window ("ID Messages"): three port tabs of voice IDs, CW IDs, CW
// speed and tones, ID extras and speech enable, beside them the vocabulary
// and CW pick lists with the counter, over the ID editor.
#pragma once

#include "editors/port/id_editor.h"
#include "editors/ui/editor_form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace qvt {

class ID : public EditorForm {
  Q_OBJECT

 public:
  explicit ID(const EditorContext& context, QWidget* parent = nullptr);

  IdEditor& editor() const { return static_cast<IdEditor&>(core()); }

  QTabWidget* SSTab1 = nullptr;
  QListWidget* VocabList = nullptr;
  QListWidget* CwList = nullptr;
  QLabel* VocabLabel = nullptr;
  QLabel* CwLabel = nullptr;
  QLineEdit* CharCounter = nullptr;
  QLabel* CharCounterLabel = nullptr;
  QLabel* WordCharLabel = nullptr;
  QLabel* CWCharLabel = nullptr;

  void SSTab1_Click(int tab);
  void VocabList_DblClick(const ListItem& entry);
  void CwList_DblClick(const ListItem& entry);

 private:
  QWidget* makePortPage(int port);
  QWidget* makePickPanel();
  // Shows the pick-list panel the editor asks for.
  void showPanel();
};

}  // namespace qvt
