// The main window: menus, toolbar, the tab strip over the eleven editor
// windows (MDI children), the unapplied-edit guard, the caption and the two
// one-second counters the serial waits use as clocks.
#pragma once

#include <QMainWindow>
#include <array>
#include <string>

#include "shell/editor_table.h"
#include "shell/ui/editor_window.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QTimer;
class QToolBar;

namespace qvt {

struct Settings;
class UserDialogs;

class QVTMain : public QMainWindow {
  Q_OBJECT

 public:
  QVTMain(Settings& settings, UserDialogs& dialogs, QWidget* parent = nullptr);
  ~QVTMain() override;

  // Tests plug in their own editors.
  void setEditorFactory(EditorFactory factory) { editorFactory_ = std::move(factory); }

  Settings& settings() const { return s_; }
  UserDialogs& dialogs() const { return dialogs_; }

  // ---- Operations other parts of the program use ----
  void fUnloadForms();
  void fShowForms();
  // The end of every successful load: editors shown, caption, tab strip
  // enabled on tab 0, the Timers editor in front.
  void ShowLoadedFile();
  std::string fGetCaption() const;
  // 0 when the current tab's editor holds no unapplied edit, else 8 after
  // telling the user so (and putting the tab strip back on that tab).
  int CheckUnappliedChanges();

  // The RTC menu, which the DAT reader enables and ticks.
  QMenu* mnuRTC = nullptr;
  QAction* mnuRTCyes = nullptr;
  QAction* mnuRTCno = nullptr;
  // One-second tick counters for the serial waits (disabled until a wait
  // switches them on).
  QTimer* QVTMainSerialTimer = nullptr;
  QTimer* QVTMainSerialTimer2 = nullptr;

  // ---- State the tests look at ----
  int currentTab() const { return CurrentTab; }
  QTabBar* tabStrip() const { return SSTab1; }
  QMdiArea* mdiArea() const { return mdi_; }
  EditorWindow* editor(EditorId id) const;
  QMdiSubWindow* editorFrame(EditorId id) const { return frames_[static_cast<std::size_t>(id)]; }

  // ---- Event procedures ----
  void SSTab1_Click(int previousTab);
  void mnuAbout_Click();
  void mnuCompany_Click();
  void QVTMainSerialTimer_Timer();
  void QVTMainSerialTimer2_Timer();

 private:
  void buildMenus();
  void buildToolbar();
  void buildTabStrip();
  QAction* addAction(QMenu* menu, const char* name, const QString& caption);
  // Brings an editor to the front without going through the guard.
  void activateEditor(int tab);
  void onTabChanged(int index);
  void onSubWindowActivated(QMdiSubWindow* window);
  void activatedByUser(int tab);

  Settings& s_;
  UserDialogs& dialogs_;
  EditorFactory editorFactory_;

  int CurrentTab = 0;
  std::string captionVersion_;  // the caption's version part

  QMdiArea* mdi_ = nullptr;
  QTabBar* SSTab1 = nullptr;
  QToolBar* Toolbar1 = nullptr;
  std::array<QMdiSubWindow*, kEditorCount> frames_{};
  bool activating_ = false;  // the program itself is changing the active editor

 protected:
  // Menu items and toolbar buttons, named as in the menus.
  QMenu* mnuFile = nullptr;
  QAction* mnuFileOpen = nullptr;
  QAction* mnuFileSave = nullptr;
  QAction* mnuFileSaveAs = nullptr;
  QAction* mnuErrorLog = nullptr;
  QAction* mnuFileExit = nullptr;
  std::array<QAction*, 5> mnuFilesList{};  // 0 is the separator above the recent files
  QMenu* mnuFileConfig = nullptr;
  QMenu* mnuConfigSerialPort = nullptr;
  QAction* mnuSerialDelay = nullptr;
  std::array<QAction*, 9> mnuCom{};  // 1-8
  QMenu* mnuConfigDTMF = nullptr;
  QAction* mnuDTMFDelay = nullptr;
  QAction* mnuConfigureTXDelay = nullptr;
  std::array<QAction*, 9> mnuDTMFCom{};  // 1-8
  QAction* mnuUseDTMFRTS = nullptr;
  QAction* mnuUseDTMFDTR = nullptr;
  QAction* MnuTestPad = nullptr;
  QAction* MnuManualData = nullptr;
  QMenu* mnuVX863 = nullptr;
  QAction* mnuVX863Upload = nullptr;
  QAction* mnuVX863Download = nullptr;
  QAction* mnuImportLinux = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuAbout = nullptr;
  QAction* mnuCompany = nullptr;
  // Toolbar buttons 1, 2, 6, 7, 9, 10.
  QAction* tbOpen = nullptr;
  QAction* tbSave = nullptr;
  QAction* tbDownload = nullptr;
  QAction* tbUpload = nullptr;
  QAction* tbReset = nullptr;
  QAction* tbClock = nullptr;
};

}  // namespace qvt
