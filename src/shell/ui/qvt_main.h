// The main window: menus, toolbar, the tab strip over the eleven editor
// windows (MDI children), the unapplied-edit guard, the caption, the file
// commands, the link and RTC options, and the two one-second counters the
// serial waits use as clocks.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "model/dat_reader.h"
#include "shell/editor_table.h"
#include "shell/recent_files.h"
#include "shell/ui/editor_window.h"
#include "shell/ui/focus_parking.h"

class QAction;
class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QTimer;
class QToolBar;

namespace qvt {

class IniFile;
struct Settings;
class UserDialogs;
class ComPortProbe;
class LinkContext;
class QtLinkDevices;

class QVTMain : public QMainWindow, public MainMenuState {
  Q_OBJECT

 public:
  QVTMain(Settings& settings, UserDialogs& dialogs, QWidget* parent = nullptr);
  ~QVTMain() override;

  // What the window works with besides the model and the dialogs: tests plug
  // in their own editors, key rules or serial port.
  void setEditorFactory(EditorFactory factory) { editorFactory_ = std::move(factory); }
  void setDatRules(DatRules rules) { rules_ = std::move(rules); }
  void setComPortProbe(ComPortProbe* port) { port_ = port; }
  // Tests hand in a link over fake devices; it must outlive the window.
  void setLinkContext(LinkContext* link) { link_ = link; }

  Settings& settings() const { return s_; }
  UserDialogs& dialogs() const { return dialogs_; }
  // The program's one controller link: every window that talks to the
  // controller uses it.  Made on the real devices when first asked for,
  // with the COM port mapping of qvt.ini at that moment.
  LinkContext& link();

  // Start-up: the version texts and tables, the recent files, the window's
  // place and the link options from qvt.ini, an empty model, and no file
  // commands that need a file.  Runs before the window is first shown.
  void MDIForm_Load();

  // ---- Operations other parts of the program use ----
  void CheckComPort();
  void fUnloadForms();
  void fShowForms();
  std::string fGetCaption() const;
  void fUpdateFilesList(const std::string& path);
  // 0 when the current tab's editor holds no unapplied edit, else 8 after
  // telling the user so (and putting the tab strip back on that tab).
  int CheckUnappliedChanges();
  // The end of every successful load: editors shown, caption, tab strip
  // enabled on tab 0, the unlock-code window when the file's lock code
  // equals its terminator, the Timers editor in front.
  void ShowLoadedFile();

  // ---- Controller operations ----
  // Held for as long as an operation with the controller runs (an upload,
  // a download, a reset, setting the clock...): every command that could
  // start another operation, change the link options or load a file is
  // disabled meanwhile, and the program cannot be closed; all come back
  // when the last guard ends, however the operation ended.
  class OperationRunning {
   public:
    explicit OperationRunning(QVTMain& main);
    ~OperationRunning();
    OperationRunning(const OperationRunning&) = delete;
    OperationRunning& operator=(const OperationRunning&) = delete;

   private:
    QVTMain& main_;
  };
  bool operationRunning() const { return operations_ > 0; }
  // Shows a tool window (keypad, manual send, unlock codes, upload) modally
  // and returns when it has closed.  Tests set a hook that drives the shown
  // window instead of waiting for a user; it is closed after the hook.
  using ModalHook = std::function<void(QDialog&)>;
  void setModalHook(ModalHook hook) { modalHook_ = std::move(hook); }
  void runModal(QDialog& window);
  // Decides from the program's state (a file loaded, an operation running)
  // which menu items, toolbar buttons and windows take commands.
  void updateMenus();

  // The RTC menu, which the DAT reader enables and ticks.
  QMenu* mnuRTC = nullptr;
  QAction* mnuRTCyes = nullptr;
  QAction* mnuRTCno = nullptr;
  // One-second tick counters for the serial waits (disabled until a wait
  // switches them on).
  QTimer* QVTMainSerialTimer = nullptr;
  QTimer* QVTMainSerialTimer2 = nullptr;

  // MainMenuState, for the DAT reader.
  void SetRtcChecks(bool yes, bool no) override;
  void EnableRtcMenu() override;

  // ---- State the tests look at ----
  int currentTab() const { return CurrentTab; }
  QTabBar* tabStrip() const { return SSTab1; }
  QMdiArea* mdiArea() const { return mdi_; }
  EditorWindow* editor(EditorId id) const;
  QMdiSubWindow* editorFrame(EditorId id) const { return frames_[static_cast<std::size_t>(id)]; }
  const RecentFiles& recentFiles() const { return recent_; }

  // ---- Event procedures ----
  void SSTab1_Click(int previousTab);
  void mnuFileOpen_Click();
  void mnuFilesList_Click(int index);
  void mnuFileSave_Click();
  // True when the model was written to the chosen file.
  bool mnuFileSaveAs_Click();
  void mnuErrorLog_Click();
  // True when the program ends.
  bool mnuFileExit_Click();
  void mnuCom_Click(int index);
  void mnuDTMFCom_Click(int index);
  void mnuUseDTMFDTR_Click();
  void mnuUseDTMFRTS_Click();
  void mnuDTMFDelay_Click();
  void mnuConfigureTXDelay_Click();
  void mnuSerialDelay_Click();
  void mnuRTCyes_Click();
  void mnuRTCno_Click();
  void mnuAbout_Click();
  void mnuCompany_Click();
  void MnuTestPad_Click();
  void MnuManualData_Click();
  void mnuVX863Upload_Click();
  // Download (menu and toolbar) and Import of listings saved on disk.
  void mnuVX863Download_Click();
  void mnuImportLinux_Click();
  // The clock that names downloaded DAT files (tests fix it).
  void setDownloadClock(LocalClock clock) { downloadClock_ = std::move(clock); }
  // Toolbar "Reset 863".
  void tbReset_Click();
  // Toolbar "Set Clock" and the Scheduler window's button: the controller's
  // clock and calendar from the PC's, with or without a file loaded.
  void mnuSetClock_Click();
  void QVTMainSerialTimer_Timer();
  void QVTMainSerialTimer2_Timer();

 signals:
  // Exit has written qvt.ini: the program ends now.
  void programEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  // Names each COM port's device in the port menus (qvt.ini may map them anew).
  void labelPortMenus();
  void buildToolbar();
  void buildTabStrip();
  void connectCommands();
  QAction* addAction(QMenu* menu, const char* name, const QString& caption);

  // Sizes the editor frames to the work area.
  void fitEditorFrames();
  // Brings an editor to the front without going through the guard.
  void activateEditor(int tab);
  // After an operation: the current tab's editor in front again, with the
  // focus back where the operation found it.
  void restoreFrontEditor();
  void onTabChanged(int index);
  // Moves the tab strip on by step tabs, round from the last to the first.
  void StepTab(int step);
  void onSubWindowActivated(QMdiSubWindow* window);
  void activatedByUser(int tab);

  // Asks whether to save unsaved changes before the model is replaced; false
  // when the command must stop (Cancel, or a Save As that did not save).
  bool SaveBeforeReplacing(const std::string& lastLine);
  // The folder the DAT file dialogs start in.
  std::string DatFolder() const;
  // Unloads the editors, loads DatFile and shows it when the load succeeded;
  // procedure names the command in a system-error box.  The file as read
  // already, when given, is the one loaded.
  void LoadDatFile(const char* procedure, IniFile* read = nullptr);
  // File > Open and a recent file, once the path is chosen and found: the
  // file is read, and only a file that may be loaded replaces the one on
  // screen and goes to the top of the recent files.
  void OpenChosenFile(const std::string& path, const char* procedure);
  // Writes the model to path, around the "Saving Database" window; DatFile
  // and DataSaved change only when the write succeeded.
  bool WriteDatFile(const std::string& path);
  // The RTC option of the loaded file, reloaded from disk.
  void ChangeRtcOption(bool hasRtc);
  // Menu items and ticks that follow the program's state.
  void UpdateFileCommands();
  void UpdateLinkTicks();
  void UpdateRecentFilesMenu();
  void RestorePlacement();
  // "" when qvt.ini took the window's place, else why it did not.
  std::string SavePlacement();
  // Download and Import: the new DAT file's name and the chain's end: the
  // model written to DatFile, then loaded from it.
  std::string DownloadDatName(std::string& stamp) const;
  void SaveAndLoadDownload(const std::string& stamp);
  void LoadDownloadedFile(std::string stamp);

  Settings& s_;
  UserDialogs& dialogs_;
  EditorFactory editorFactory_;
  DatRules rules_;
  std::unique_ptr<ComPortProbe> ownPort_;  // the real serial port, unless one is set
  ComPortProbe* port_ = nullptr;
  std::unique_ptr<QtLinkDevices> devices_;  // the real link devices, once needed
  std::unique_ptr<LinkContext> ownLink_;
  LinkContext* link_ = nullptr;
  int operations_ = 0;  // OperationRunning guards alive
  ModalHook modalHook_;

  int CurrentTab = 0;
  std::string captionVersion_;  // the caption's version part
  std::string memFile_;         // the main memory listing of a download
  // The date-time text of a download or import whose settings are held in
  // the model without a file (its Dwnld file could not be written): Save As
  // may still write them elsewhere.  Empty otherwise.
  std::string unsavedDownload_;
  LocalClock downloadClock_ = LocalNow;
  RecentFiles recent_;
  bool ending_ = false;  // Exit has run: the window may close

  QMdiArea* mdi_ = nullptr;
  QTabBar* SSTab1 = nullptr;
  QToolBar* Toolbar1 = nullptr;
  std::array<QMdiSubWindow*, kEditorCount> frames_{};
  bool activating_ = false;  // the program itself is changing the active editor
  FocusParking parkedFocus_;       // the focus an operation took out of the window
  bool parkedInEditors_ = false;   // and it was in an editor

  // Menu items, named as in the menus; toolbar buttons 1, 2, 6, 7, 9, 10.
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
  QAction* tbOpen = nullptr;
  QAction* tbSave = nullptr;
  QAction* tbDownload = nullptr;
  QAction* tbUpload = nullptr;
  QAction* tbReset = nullptr;
  QAction* tbClock = nullptr;
};

}  // namespace qvt
