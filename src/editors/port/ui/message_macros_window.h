// The Message Macros window: seven tabs of ten macro boxes (the last three
// only with the RTC option), the vocabulary list with the word counter, and
// the "DVR Wave Record" frame that records a WAV file into a voice track of
// the controller over the program's link.
#pragma once

#include <string>

#include "editors/port/message_macros_editor.h"
#include "editors/ui/editor_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace qvt {

class MessageMacros : public EditorForm {
  Q_OBJECT

 public:
  static constexpr int kTabs = 7;
  static constexpr int kBoxesPerTab = 10;

  explicit MessageMacros(const EditorContext& context, QWidget* parent = nullptr);

  MessageMacrosEditor& editor() const { return static_cast<MessageMacrosEditor&>(core()); }

  QTabWidget* SSTab1 = nullptr;
  QListWidget* VocabList = nullptr;
  QLabel* VocabListLabel = nullptr;
  QLineEdit* CharCounter = nullptr;
  QComboBox* DVRTrackSet = nullptr;
  QPushButton* GetFile = nullptr;
  QPushButton* SendTo863 = nullptr;

  void VocabList_DblClick(const ListItem& entry);
  // The voice-track recording.
  void DVRTrackSet_Click(int row);
  void GetFile_Click();
  // 0 when the file was recorded into the track, 8 otherwise.
  int SendTo863_Click();

  int selectedDvrTrack() const { return selectedDvrTrack_; }
  const std::string& wavFile() const { return wavFile_; }

 private:
  QWidget* makePage(int tab);
  QWidget* makeSidePanel();

  int selectedDvrTrack_ = 1;
  std::string wavFile_;
};

}  // namespace qvt
