// The link's Qt devices.
#include "platform/ui/qt_link_devices.h"

#include <QCoreApplication>

#include "platform/ui/qt_serial_port.h"

namespace qvt {

// The PTT line gets its own port factory at the default 9600-baud byte time; makeContext passes
// each context a new factory, not this one.
QtLinkDevices::QtLinkDevices() : ptt(QtSerialPort::factory()) {}

std::unique_ptr<LinkContext> QtLinkDevices::makeContext(Settings& settings, UserDialogs& dialogs, ComPortSource ports) {
  return std::make_unique<LinkContext>(settings, dialogs, QtSerialPort::factory(), ptt, audio, clock, &PumpEvents,
                                       std::move(ports));
}

// Runs every kind of pending event once and returns at once, so a link wait that calls this keeps
// the window responsive.
void QtLinkDevices::PumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace qvt
