// The main window's start-up, and its place on the screen kept in qvt.ini.
#include <QMenu>
#include <QTabBar>
#include <exception>
#include <filesystem>
#include <functional>

#include "model/settings.h"
#include "model/system_error.h"
#include "platform/app_paths.h"
#include "platform/file_status.h"
#include "shell/link_options.h"
#include "shell/startup.h"
#include "shell/ui/dialog_placement.h"
#include "shell/ui/qvt_main.h"
#include "shell/window_placement.h"

namespace qvt {

namespace {

constexpr const char* kMainSection = "Main";

}  // namespace

void QVTMain::MDIForm_Load() {
  // A step that fails is reported and skipped: the rest of the start-up runs.
  auto step = [this](const std::function<void()>& run) {
    try {
      run();
    } catch (...) {
      ShowSystemError(dialogs_, CurrentRuntimeError(), "QVTMain", "MDIForm_Load", "", "");
    }
  };
  step([this] { StartupMain(s_); });
  step([this] {
    // Said once, before anything is kept: where the program's files cannot be.
    if (const std::string warning = AppPaths::FolderWarning(); !warning.empty())
      dialogs_.MsgBox(warning, style::kExclamation, "Program Files Not Kept");
  });
  // A default only: the download sets it before use.
  step([this] {
    if (const auto folder = AppPaths::dataFolderIfAny(); !folder.empty()) memFile_ = (folder / "download.mem").string();
  });
  step([this] {
    recent_.Restore([](const std::string& path) { return FileExists(path); });
    UpdateRecentFilesMenu();
  });
  step([this] {
    captionVersion_ = s_.QVTVersion;
    setWindowTitle(QString::fromStdString(captionVersion_));
  });
  step([this] { RestorePlacement(); });
  step([this] { RestoreLinkOptions(s_); });
  step([this] { UpdateLinkTicks(); });
  step([this] { ClearSettings(s_); });
  step([this] {
    mnuRTC->menuAction()->setEnabled(false);
    SSTab1->setEnabled(false);
    UpdateFileCommands();
  });
  CurrentTab = 0;
}

// Keys that are missing or no number leave the default for their value; the
// window never comes back minimised, and always wholly on the screen it
// opens on (moved and, where needed, shrunk to it).
void QVTMain::RestorePlacement() {
  const WindowPlacement p = ReadWindowPlacement(kMainSection);
  // Clamped before the conversion: a wild number in qvt.ini must not overflow.
  auto pixels = [](double twips) {
    double px = twips / kTwipsPerPixel + 0.5;
    if (!(px > -1.0e6)) px = -1.0e6;  // also catches NaN
    if (!(px < 1.0e6)) px = 1.0e6;
    return static_cast<int>(px);
  };
  QSize size = this->size();
  if (p.width && pixels(*p.width) >= minimumSizeHint().width()) size.setWidth(pixels(*p.width));
  if (p.height && pixels(*p.height) >= minimumSizeHint().height()) size.setHeight(pixels(*p.height));
  resize(size);
  if (p.top || p.left) {
    QPoint at = pos();
    if (p.left) at.setX(pixels(*p.left));
    if (p.top) at.setY(pixels(*p.top));
    move(at);
  }
  // With nothing saved (the first start) the window system places it; its
  // frame goes on the screen all the same once the window system has put it.
  if (p.width || p.height || p.top || p.left) FitOnItsScreen(this);
  KeepFrameOnScreen(this);
  if (p.state && *p.state == 2) setWindowState(windowState() | Qt::WindowMaximized);
}

// The keys hold the place of the window's frame and the size of its inside,
// in every state: a window closed maximised or minimised keeps its normal
// place and size, which mean the same as those of a window closed as it is
// (the normal geometry is the inside's, so its place is moved out by the
// frame).
std::string QVTMain::SavePlacement() {
  const bool special = isMaximized() || isMinimized();
  const QRect normal = normalGeometry();
  const QPoint frame = geometry().topLeft() - frameGeometry().topLeft();
  const QPoint at = special && normal.isValid() ? normal.topLeft() - frame : pos();
  const QSize size = special && normal.isValid() ? normal.size() : this->size();
  SavedPlacement p;
  p.width = size.width() * kTwipsPerPixel;
  p.height = size.height() * kTwipsPerPixel;
  p.top = at.y() * kTwipsPerPixel;
  p.left = at.x() * kTwipsPerPixel;
  p.state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  return WriteWindowPlacement(kMainSection, p);
}

}  // namespace qvt
