// The Courtesy Tones window: one tab per port, each with its courtesy tone
// selector and the four segments of the chosen tone; beside the tabs Apply
// and Cancel Changes (for all ports and tones) and Preview, which plays the
// tone on screen through the program's link and, while it plays, stops it.
#pragma once

#include "editors/port/courtesy_editor.h"
#include "editors/ui/editor_form.h"

class QPushButton;
class QTabWidget;

namespace qvt {

class Courtesy : public EditorForm {
  Q_OBJECT

 public:
  explicit Courtesy(const EditorContext& context, QWidget* parent = nullptr);
  ~Courtesy() override;

  CourtesyEditor& editor() const { return static_cast<CourtesyEditor&>(core()); }

  QTabWidget* SSTab1 = nullptr;
  QPushButton* Preview = nullptr;
  void SSTab1_Click(int tab);
  // Plays the courtesy tone on screen from the working copy; pressed while
  // a preview plays, it stops that one.
  void Preview_Click();
  bool previewing() const { return previewing_; }

 protected:
  // A window going out of sight (the program closing, say) stops its preview.
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* makePortPage(int port);
  QWidget* makeButtonColumn();
  void stopPreview();

  bool previewing_ = false;
  bool stopRequested_ = false;
};

}  // namespace qvt
