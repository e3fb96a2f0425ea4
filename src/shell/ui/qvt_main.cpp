// The main window's frame: menus, toolbar, tab strip, MDI area, editor
// windows, the unapplied-edit guard and the caption.
#include "shell/ui/qvt_main.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "model/dat_rules.h"
#include "model/settings.h"
#include "platform/user_dialogs.h"
#include "platform/com_ports.h"
#include "shell/caption.h"
#include "shell/option_file.h"
#include "link/ui/unlock_window.h"
#include "shell/ui/about_window.h"
#include "shell/ui/bare_x_keyboard.h"
#include "shell/ui/enter_presses_button.h"
#include "shell/ui/mnemonic_presses.h"
#include "shell/ui/serial_port_probe.h"
#include "link/link_context.h"
#include "platform/ui/qt_link_devices.h"

namespace qvt {

namespace {

// Uses the view's explicit length, so the text need not end in a null character.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// A theme icon, or the style's own when the desktop theme has none.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

}  // namespace

// editorFactory_ starts as CreateEditorWindow, and tests or other callers may swap it. The build
// order matters. The tab strip is added to the layout before the MDI area, so it sits above it.
// connectCommands runs after buildMenus and buildToolbar because it reads the actions they create.
QVTMain::QVTMain(Settings& settings, UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), s_(settings), dialogs_(dialogs), editorFactory_(CreateEditorWindow), rules_(KeyRules()) {
  setObjectName(QStringLiteral("QVTMain"));
  EnterPressesFocusedButton();
  MnemonicsPressAtOnce();
  // port_ is the pointer the rest of the window uses. Here it points at the probe the window owns,
  // built over ComPortDevice.
  ownPort_ = std::make_unique<SerialPortProbe>(ComPortDevice);
  port_ = ownPort_.get();
  // A starting size, widened just below when the tab strip needs more width.
  resize(900, 650);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  buildTabStrip();
  layout->addWidget(SSTab1);
  // Wide enough at first start for all eleven tabs to show whole.
  resize(std::max(width(), SSTab1->sizeHint().width()), height());
  mdi_ = new QMdiArea(central);
  mdi_->setObjectName(QStringLiteral("MDIArea"));
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Stretch factor 1 gives the MDI area all the height the tab strip does not take.
  layout->addWidget(mdi_, 1);
  setCentralWidget(central);
  // Every editor activation goes through onSubWindowActivated. It ignores those the program causes
  // itself and sends those the user makes through the unapplied-edit guard.
  connect(mdi_, &QMdiArea::subWindowActivated, this, &QVTMain::onSubWindowActivated);
  mdi_->viewport()->installEventFilter(this);  // its resizes refit the editors

  buildMenus();
  buildToolbar();
  connectCommands();
  updateMenus();

  // Two one-second timers that only add ticks to model counters. Their interval is set and they
  // are connected here, but they are not started here.
  QVTMainSerialTimer = new QTimer(this);
  QVTMainSerialTimer->setObjectName(QStringLiteral("QVTMainSerialTimer"));
  QVTMainSerialTimer->setInterval(1000);
  connect(QVTMainSerialTimer, &QTimer::timeout, this, &QVTMain::QVTMainSerialTimer_Timer);
  QVTMainSerialTimer2 = new QTimer(this);
  QVTMainSerialTimer2->setObjectName(QStringLiteral("QVTMainSerialTimer2"));
  QVTMainSerialTimer2->setInterval(1000);
  connect(QVTMainSerialTimer2, &QTimer::timeout, this, &QVTMain::QVTMainSerialTimer2_Timer);
  GiveTheKeyboardWithoutWindowManager(this);
}

QVTMain::~QVTMain() {
  // The editors go first, while the model and the link they point at are
  // still there.
  for (auto*& frame : frames_) {
    // Deleting the MDI frame also deletes the editor inside it. Nulling the slot keeps editor()
    // from returning a dangling pointer for the rest of the teardown.
    delete frame;
    frame = nullptr;
  }
}

// Builds the link on first use and keeps it for the window's life, so later calls return the same
// context. devices_ owns the device layer, ownLink_ owns the context made from it, and link_ is
// the pointer that callers read.
LinkContext& QVTMain::link() {
  if (!link_) {
    devices_ = std::make_unique<QtLinkDevices>();
    // Every port open reads the map as qvt.ini holds it then, as the port
    // menus do.
    ownLink_ = devices_->makeContext(s_, dialogs_, ComPortSource(&ReadPortMap));
    link_ = ownLink_.get();
  }
  return *link_;
}

// Every action gets an object name it can be found by. The numbered items pass an empty name, and
// their callers replace it right after.
QAction* QVTMain::addAction(QMenu* menu, const char* name, const QString& caption) {
  auto* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// Runs again each time the Configure menu opens, so a port map changed in qvt.ini shows at once.
// For example, port 3 on device ttyS2 reads "Com3 (ttyS2)" and "Use Com3 (ttyS2) for PTT". Only
// indices 1 to 8 are touched.
void QVTMain::labelPortMenus() {
  const ComPortMap ports = ReadPortMap();
  for (int i = 1; i <= 8; ++i) {
    const QString device = Q(ports.device(i));
    mnuCom[i]->setText(QStringLiteral("Com%1 (%2)").arg(i).arg(device));
    mnuDTMFCom[i]->setText(QStringLiteral("Use Com%1 (%2) for PTT").arg(i).arg(device));
  }
}

void QVTMain::buildMenus() {
  QMenuBar* bar = menuBar();

  mnuFile = bar->addMenu(QStringLiteral("&File"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  mnuFileOpen = addAction(mnuFile, "mnuFileOpen", QStringLiteral("&Open"));
  mnuFileOpen->setIcon(ThemeIcon("document-open", QStyle::SP_DialogOpenButton));
  mnuFile->addSeparator()->setObjectName(QStringLiteral("dash1"));
  mnuFileSave = addAction(mnuFile, "mnuFileSave", QStringLiteral("&Save"));
  mnuFileSave->setIcon(ThemeIcon("document-save", QStyle::SP_DialogSaveButton));
  mnuFileSaveAs = addAction(mnuFile, "mnuFileSaveAs", QStringLiteral("Save &As"));
  mnuFileSaveAs->setIcon(ThemeIcon("document-save-as", QStyle::SP_DialogSaveButton));
  mnuFile->addSeparator()->setObjectName(QStringLiteral("dash3"));
  mnuErrorLog = addAction(mnuFile, "mnuErrorLog", QStringLiteral("View Error Log"));
  mnuErrorLog->setIcon(ThemeIcon("text-x-generic", QStyle::SP_FileIcon));
  mnuFile->addSeparator()->setObjectName(QStringLiteral("dash2"));
  mnuFileExit = addAction(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));
  // The desktop's own keys for the four file commands.
  const auto standardKeys = [](QKeySequence::StandardKey key, const char* otherwise) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty()) keys << QKeySequence(QString::fromLatin1(otherwise));
    return keys;
  };
  mnuFileOpen->setShortcuts(standardKeys(QKeySequence::Open, "Ctrl+O"));
  mnuFileSave->setShortcuts(standardKeys(QKeySequence::Save, "Ctrl+S"));
  mnuFileSaveAs->setShortcuts(standardKeys(QKeySequence::SaveAs, "Ctrl+Shift+S"));
  mnuFileExit->setShortcuts(standardKeys(QKeySequence::Quit, "Ctrl+Q"));
  mnuFileExit->setIcon(ThemeIcon("application-exit", QStyle::SP_DialogCloseButton));
  // Slot 0 of the recent-file list is the separator above the files. Slots 1 to 4 are the file
  // items. All five start hidden, and the file items start with no caption.
  mnuFilesList[0] = mnuFile->addSeparator();
  mnuFilesList[0]->setObjectName(QStringLiteral("mnuFilesList0"));
  mnuFilesList[0]->setVisible(false);
  for (int i = 1; i <= 4; ++i) {
    mnuFilesList[i] = addAction(mnuFile, "", QString());
    mnuFilesList[i]->setObjectName(QStringLiteral("mnuFilesList%1").arg(i));
    mnuFilesList[i]->setVisible(false);
  }

  // Its own access key: Alt+F is File's, and Alt+C is Cancel Changes in the
  // editor windows (as Alt+A is Apply), which share the main window's keys.
  mnuFileConfig = bar->addMenu(QStringLiteral("C&onfigure QVT"));
  mnuFileConfig->setObjectName(QStringLiteral("mnuFileConfig"));
  mnuConfigSerialPort = mnuFileConfig->addMenu(QStringLiteral("&Use Serial Port"));
  mnuConfigSerialPort->setObjectName(QStringLiteral("mnuConfigSerialPort"));
  mnuSerialDelay = addAction(mnuConfigSerialPort, "mnuSerialDelay", QStringLiteral("DelayTime"));
  // Port items are numbered from 1 to match the Com number. Slot 0 of mnuCom and mnuDTMFCom is
  // never set here.
  for (int i = 1; i <= 8; ++i) {
    mnuCom[i] = addAction(mnuConfigSerialPort, "", QStringLiteral("Com%1").arg(i));
    mnuCom[i]->setObjectName(QStringLiteral("mnuCom%1").arg(i));
    mnuCom[i]->setCheckable(true);
  }
  mnuConfigDTMF = mnuFileConfig->addMenu(QStringLiteral("&Use DTMF"));
  mnuConfigDTMF->setObjectName(QStringLiteral("mnuConfigDTMF"));
  mnuDTMFDelay = addAction(mnuConfigDTMF, "mnuDTMFDelay", QStringLiteral("Set Interdigit Delay"));
  mnuConfigureTXDelay = addAction(mnuConfigDTMF, "mnuConfigureTXDelay", QStringLiteral("Set KeyUp Delay"));
  for (int i = 1; i <= 8; ++i) {
    mnuDTMFCom[i] = addAction(mnuConfigDTMF, "", QStringLiteral("Use Com%1 for PTT").arg(i));
    mnuDTMFCom[i]->setObjectName(QStringLiteral("mnuDTMFCom%1").arg(i));
    mnuDTMFCom[i]->setCheckable(true);
  }
  mnuUseDTMFRTS = addAction(mnuConfigDTMF, "mnuUseDTMFRTS", QStringLiteral("RTS for PTT"));
  mnuUseDTMFRTS->setCheckable(true);
  mnuUseDTMFDTR = addAction(mnuConfigDTMF, "mnuUseDTMFDTR", QStringLiteral("DTR for PTT"));
  mnuUseDTMFDTR->setCheckable(true);
  // Labelled once now, so the port items carry device names before the menu is first opened.
  labelPortMenus();
  connect(mnuFileConfig, &QMenu::aboutToShow, this, &QVTMain::labelPortMenus);
  MnuTestPad = addAction(mnuFileConfig, "MnuTestPad", QStringLiteral("&DTMF Test Pad"));
  MnuManualData = addAction(mnuFileConfig, "MnuManualData", QStringLiteral("&Manual Data Send"));

  mnuVX863 = bar->addMenu(QStringLiteral("&VX863"));
  mnuVX863->setObjectName(QStringLiteral("mnuVX863"));
  mnuVX863Upload = addAction(mnuVX863, "mnuVX863Upload", QStringLiteral("Upload to VX863"));
  mnuVX863Upload->setIcon(ThemeIcon("go-up", QStyle::SP_ArrowUp));
  mnuVX863Download = addAction(mnuVX863, "mnuVX863Download", QStringLiteral("Download from VX863"));
  mnuVX863Download->setIcon(ThemeIcon("go-down", QStyle::SP_ArrowDown));
  mnuImportLinux = addAction(mnuVX863, "mnuImportLinux", QStringLiteral("Import a Linux Download File"));

  mnuRTC = bar->addMenu(QStringLiteral("R&TC"));
  mnuRTC->setObjectName(QStringLiteral("mnuRTC"));
  mnuRTCyes = addAction(mnuRTC, "mnuRTCyes", QStringLiteral("RTC-YES"));
  mnuRTCyes->setCheckable(true);
  mnuRTCno = addAction(mnuRTC, "mnuRTCno", QStringLiteral("RTC-NO"));
  mnuRTCno->setCheckable(true);

  mnuHelp = bar->addMenu(QStringLiteral("&Help"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  mnuAbout = addAction(mnuHelp, "mnuAbout", QStringLiteral("&About"));
  mnuAbout->setIcon(ThemeIcon("help-about", QStyle::SP_MessageBoxInformation));
  mnuCompany = addAction(mnuHelp, "mnuCompany", QStringLiteral("&Company Information"));
}

void QVTMain::connectCommands() {
  // Connects an action's triggered signal to a member function that takes no arguments. handler is
  // a pointer to member, called on this.
  auto on = [this](QAction* action, auto handler) {
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  // Each menu item and its toolbar button share one handler, so both run the same command.
  on(mnuFileOpen, &QVTMain::mnuFileOpen_Click);
  on(tbOpen, &QVTMain::mnuFileOpen_Click);
  on(mnuFileSave, &QVTMain::mnuFileSave_Click);
  on(tbSave, &QVTMain::mnuFileSave_Click);
  connect(mnuFileSaveAs, &QAction::triggered, this, [this] { mnuFileSaveAs_Click(); });
  on(mnuErrorLog, &QVTMain::mnuErrorLog_Click);
  connect(mnuFileExit, &QAction::triggered, this, [this] { mnuFileExit_Click(); });
  // Each recent-file item and each port item passes its 1-based index to a shared handler.
  for (int i = 1; i <= 4; ++i)
    connect(mnuFilesList[i], &QAction::triggered, this, [this, i] { mnuFilesList_Click(i); });
  on(mnuSerialDelay, &QVTMain::mnuSerialDelay_Click);
  for (int i = 1; i <= 8; ++i) {
    connect(mnuCom[i], &QAction::triggered, this, [this, i] { mnuCom_Click(i); });
    connect(mnuDTMFCom[i], &QAction::triggered, this, [this, i] { mnuDTMFCom_Click(i); });
  }
  on(mnuDTMFDelay, &QVTMain::mnuDTMFDelay_Click);
  on(mnuConfigureTXDelay, &QVTMain::mnuConfigureTXDelay_Click);
  on(mnuUseDTMFRTS, &QVTMain::mnuUseDTMFRTS_Click);
  on(mnuUseDTMFDTR, &QVTMain::mnuUseDTMFDTR_Click);
  on(mnuRTCyes, &QVTMain::mnuRTCyes_Click);
  on(mnuRTCno, &QVTMain::mnuRTCno_Click);
  on(mnuAbout, &QVTMain::mnuAbout_Click);
  on(mnuCompany, &QVTMain::mnuCompany_Click);
  on(MnuTestPad, &QVTMain::MnuTestPad_Click);
  on(MnuManualData, &QVTMain::MnuManualData_Click);
  on(tbReset, &QVTMain::tbReset_Click);
  on(tbClock, &QVTMain::mnuSetClock_Click);
  on(mnuVX863Upload, &QVTMain::mnuVX863Upload_Click);
  on(tbUpload, &QVTMain::mnuVX863Upload_Click);
  on(mnuVX863Download, &QVTMain::mnuVX863Download_Click);
  on(tbDownload, &QVTMain::mnuVX863Download_Click);
  on(mnuImportLinux, &QVTMain::mnuImportLinux_Click);
}

void QVTMain::buildToolbar() {
  Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The toolbar is fixed in place, and its buttons show their text under the icon.
  Toolbar1->setMovable(false);
  auto button = [this](const char* name, const QString& caption, const QString& tip, const QIcon& icon) {
    auto* action = Toolbar1->addAction(icon, caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(tip);
    return action;
  };
  tbOpen = button("tbOpen", QStringLiteral("Open"), QStringLiteral("Open DAT File"),
                  ThemeIcon("document-open", QStyle::SP_DialogOpenButton));
  tbSave = button("tbSave", QStringLiteral("Save"), QStringLiteral("Save DAT File"),
                  ThemeIcon("document-save", QStyle::SP_DialogSaveButton));
  Toolbar1->addSeparator();
  tbDownload = button("tbDownload", QStringLiteral("Download"), QStringLiteral("Download from Controller"),
                      ThemeIcon("go-down", QStyle::SP_ArrowDown));
  tbUpload = button("tbUpload", QStringLiteral("Upload"), QStringLiteral("Upload to Controller"),
                    ThemeIcon("go-up", QStyle::SP_ArrowUp));
  Toolbar1->addSeparator();
  tbReset = button("tbReset", QStringLiteral("Reset 863"), QStringLiteral("Reset VX863"),
                   ThemeIcon("view-refresh", QStyle::SP_BrowserReload));
  tbClock = button("tbClock", QStringLiteral("Set Clock"), QStringLiteral("Set Clock/Calendar"),
                   ThemeIcon("x-office-calendar", QStyle::SP_FileDialogInfoView));
}

void QVTMain::buildTabStrip() {
  SSTab1 = new QTabBar(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->setExpanding(false);
  SSTab1->setDrawBase(true);
  // One tab per entry of Editors(), in that order, each captioned from the editor table.
  for (const EditorInfo& info : Editors()) SSTab1->addTab(Q(info.tabCaption));
  SSTab1->setCurrentIndex(0);
  connect(SSTab1, &QTabBar::currentChanged, this, &QVTMain::onTabChanged);

  // The next and the previous editor in tab order from anywhere in the
  // window, as a tab click (through the unapplied-edit guard).
  const struct {
    QKeySequence keys;
    int step;
  } moves[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
               {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
               {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
  for (const auto& move : moves) {
    auto* shortcut = new QShortcut(move.keys, this);
    // The shortcut works wherever the focus is inside the main window, including inside an editor,
    // but not in other top-level windows.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, step = move.step] { StepTab(step); });
  }
}

// The index wraps around both ends, and adding count keeps the sum non-negative for a step of -1.
// With 11 tabs, step 1 from tab 10 gives (10+1+11)%11 = 0, and step -1 from tab 0 gives
// (0-1+11)%11 = 10. Setting the index emits currentChanged, so the move goes through onTabChanged
// and the guard. A disabled strip ignores the keys.
void QVTMain::StepTab(int step) {
  if (!SSTab1->isEnabled()) return;
  const int count = SSTab1->count();
  SSTab1->setCurrentIndex((CurrentTab + step + count) % count);
}

// ---------------------------------------------------------------------------
// Editors

EditorWindow* QVTMain::editor(EditorId id) const {
  // frames_ is indexed by the EditorId's value. A slot is null while that editor has not been
  // made.
  QMdiSubWindow* frame = frames_[static_cast<std::size_t>(id)];
  return frame ? static_cast<EditorWindow*>(frame->widget()) : nullptr;
}

// Creates each missing editor, in ShowOrder, through editorFactory_ and wraps it in an MDI frame.
// Filled slots are skipped, so a repeated call adds nothing.
void QVTMain::fShowForms() {
  // One context is shared by all the editors. Calling link() here builds the link if it does not
  // exist yet.
  const EditorContext context{s_, dialogs_, this, &link()};
  // Adding and showing frames activates them. With activating_ set, onSubWindowActivated returns
  // early, so these activations do not count as the user's.
  activating_ = true;
  for (EditorId id : ShowOrder()) {
    auto& frame = frames_[static_cast<std::size_t>(id)];
    if (frame) continue;
    std::unique_ptr<EditorWindow> window = editorFactory_(id, context);
    // An editor is closed only by the program (before the next load); the
    // user keeps all eleven for as long as a file is loaded.
    frame = mdi_->addSubWindow(window.release(), Qt::SubWindow | Qt::WindowTitleHint |
                                                     Qt::WindowMinMaxButtonsHint | Qt::CustomizeWindowHint);
    // With this off, a close only hides the frame, so the pointer in frames_ stays valid.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->move(0, 0);  // stacked, so the one in front shows whole
    frame->show();
  }
  activating_ = false;
  // Sizes all frames to the viewport once, after every frame is shown.
  fitEditorFrames();
}

// Each editor's frame is as large as its window asks, but never larger than
// the work area: what does not fit scrolls inside the editor, whose buttons
// stay in view, and the work area itself never needs scrolling.
void QVTMain::fitEditorFrames() {
  // Worked example: room 800x500, scroll bar 16, and a frame wanting 600x700. The height
  // overflows, so the width becomes 616. 616 fits, so the height stays 700. The result is bounded
  // to 616x500, but never below the frame's minimum size hint. The position is then clamped into
  // the room, here x in 0..184 and y at 0. If the minimum is larger than the room, the max keeps
  // the frame at 0.
  const QSize room = mdi_->viewport()->size();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (QMdiSubWindow* frame : frames_) {
    // Minimised and maximised frames keep the size the MDI area gives them.
    if (!frame || frame->isMinimized() || frame->isMaximized()) continue;
    QSize wanted = frame->sizeHint();
    // A side that does not fit gets a scroll bar, which takes room across it.
    if (wanted.height() > room.height()) wanted.rwidth() += bar;
    if (wanted.width() > room.width()) wanted.rheight() += bar;
    frame->resize(wanted.boundedTo(room).expandedTo(frame->minimumSizeHint()));
    const QPoint place(std::clamp(frame->x(), 0, std::max(0, room.width() - frame->width())),
                       std::clamp(frame->y(), 0, std::max(0, room.height() - frame->height())));
    frame->move(place);
  }
}

bool QVTMain::eventFilter(QObject* watched, QEvent* event) {
  // Passes the event on to the base class, so the viewport still handles its own resize.
  if (event->type() == QEvent::Resize && mdi_ && watched == mdi_->viewport()) fitEditorFrames();
  return QMainWindow::eventFilter(watched, event);
}

void QVTMain::ShowLoadedFile() {
  // The editors are made first, so the caption, the tab strip and the menus that follow see the
  // freshly loaded model.
  fShowForms();
  setWindowTitle(QString::fromStdString(fGetCaption()));
  SSTab1->setEnabled(true);
  {
    // Selecting tab 0 is no leaving of a tab: the editors are fresh.
    const QSignalBlocker block(SSTab1);
    SSTab1->setCurrentIndex(0);
  }
  // Set by hand because the blocked signal never reached onTabChanged.
  CurrentTab = 0;
  updateMenus();
  if (s_.LockEqualsTerminator) {
    // The controller cannot be locked with such codes: the user mends them.
    ShowUnlockWindow(*this);
    // Cleared right after the window is shown, so the same flag does not show it again.
    s_.LockEqualsTerminator = false;
  }
  // Brings the Timers editor to the front and gives it the focus.
  activateEditor(TabOf(EditorId::Timers));
}

// Deletes the editors in UnloadOrder while the model they point at is still intact. Only then does
// it clear the model. activating_ keeps the activations these removals cause from counting as the
// user's.
void QVTMain::fUnloadForms() {
  unsavedDownload_.clear();
  activating_ = true;
  for (EditorId id : UnloadOrder()) {
    auto& frame = frames_[static_cast<std::size_t>(id)];
    if (!frame) continue;
    // Taken out of the MDI area before the frame and its editor are deleted.
    mdi_->removeSubWindow(frame);
    delete frame;
    frame = nullptr;
  }
  activating_ = false;
  ClearSettings(s_);
}

// Tabs with no editor, or whose frame is not made yet, are ignored. Otherwise it restores a
// minimised frame and makes it active and on top. It then gives the focus through the editor's
// takeFocus, or through plain setFocus for any other widget. activating_ marks all of this as the
// program's own doing.
void QVTMain::activateEditor(int tab) {
  EditorId id;
  if (!EditorOfTab(tab, id)) return;
  QMdiSubWindow* frame = frames_[static_cast<std::size_t>(id)];
  if (!frame) return;
  activating_ = true;
  if (frame->isMinimized()) frame->showNormal();
  mdi_->setActiveSubWindow(frame);
  frame->raise();
  if (auto* editor = qobject_cast<EditorWindow*>(frame->widget()))
    editor->takeFocus();
  else if (QWidget* widget = frame->widget())
    widget->setFocus(Qt::OtherFocusReason);
  activating_ = false;
}

// ---------------------------------------------------------------------------
// Tab strip and the unapplied-edit guard

int QVTMain::CheckUnappliedChanges() {
  // The guard judges the tab in CurrentTab, so callers set CurrentTab to the tab being left first.
  // It returns 0 when that tab has no editor or its edit state is -1. Otherwise it warns, puts the
  // strip back, fronts that editor and returns 8, the same refusal code as DoApply.
  EditorId id;
  if (!EditorOfTab(CurrentTab, id)) return 0;
  if (s_.*EditorInfoOf(id).editState == -1) return 0;
  dialogs_.MsgBox(UnappliedChangesText(id), style::kExclamation, UnappliedChangesTitle(id));
  // The strip may already show the tab the user clicked. It is put back without signals, so no new
  // tab change starts.
  if (SSTab1->currentIndex() != CurrentTab) {
    const QSignalBlocker block(SSTab1);
    SSTab1->setCurrentIndex(CurrentTab);
  }
  // Back into the box that holds the edit, so the user can go on typing.
  activateEditor(CurrentTab);
  return 8;
}

void QVTMain::onTabChanged(int index) {
  const int previous = CurrentTab;
  // currentChanged has already moved the strip, while CurrentTab still holds the tab being left,
  // which SSTab1_Click hands to the guard.
  if (index == previous) return;
  SSTab1_Click(previous);
}

void QVTMain::SSTab1_Click(int previousTab) {
  // Worked example: on tab 2 with unapplied edits, a click on tab 5 leaves CurrentTab at 2. The
  // guard sets the strip back to 2 and fronts editor 2. Only when the guard passes does CurrentTab
  // take the strip's new index.
  CurrentTab = previousTab;
  if (CheckUnappliedChanges() != 0) return;
  CurrentTab = SSTab1->currentIndex();
  activateEditor(CurrentTab);
}

void QVTMain::onSubWindowActivated(QMdiSubWindow* window) {
  // While an operation runs the editors take no clicks: whatever activates
  // one then is not the user, and the editor in front is put back after.
  if (activating_ || !window || operationRunning()) return;
  // The frame's slot index is used as the tab. A window not among the editors leaves the tab at -1
  // and is ignored.
  int tab = -1;
  for (int i = 0; i < kEditorCount; ++i)
    if (frames_[static_cast<std::size_t>(i)] == window) tab = i;
  if (tab < 0 || tab == CurrentTab) return;
  // Leave the mouse press that activated the window before asking anything.
  QMetaObject::invokeMethod(this, [this, tab] { activatedByUser(tab); }, Qt::QueuedConnection);
}

// The user brought another editor to the front: that is leaving the current
// tab, so it goes through the guard like a tab click.
void QVTMain::activatedByUser(int tab) {
  // Checked again because an operation may have started, or the tab may have changed, between the
  // queueing and this call.
  if (tab == CurrentTab || operationRunning()) return;
  if (CheckUnappliedChanges() != 0) {
    activateEditor(CurrentTab);
    return;
  }
  // The guard passed. The strip follows with its signals blocked, since the change has already
  // been checked here.
  CurrentTab = tab;
  {
    const QSignalBlocker block(SSTab1);
    SSTab1->setCurrentIndex(tab);
  }
  activateEditor(tab);
}

// ---------------------------------------------------------------------------
// Caption, timers, Help

std::string QVTMain::fGetCaption() const { return MainCaption(captionVersion_, s_.DatFile); }

// Each tick adds one to the model's counter and does nothing else.
void QVTMain::QVTMainSerialTimer_Timer() { s_.SerialTimerTicks += 1; }
void QVTMain::QVTMainSerialTimer2_Timer() { s_.SerialTimer2Ticks += 1; }

void QVTMain::SetRtcChecks(bool yes, bool no) {
  mnuRTCyes->setChecked(yes);
  mnuRTCno->setChecked(no);
}

// The whole RTC menu is enabled through its menu-bar action.
void QVTMain::EnableRtcMenu() { mnuRTC->menuAction()->setEnabled(true); }

void QVTMain::mnuAbout_Click() {
  // The window is built on the stack and run modally. It is destroyed when the handler returns.
  AboutWindow about(this);
  runModal(about);
}

void QVTMain::mnuCompany_Click() {
  CompanyWindow company(this);
  runModal(company);
}

}  // namespace qvt
