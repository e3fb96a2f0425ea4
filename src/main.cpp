// The QVT programmer's entry point.
#include <QApplication>
#include <QMainWindow>

#include "version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(qvt::version::kTitle);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("%1 Version %2.%3.%4")
                            .arg(qvt::version::kTitle)
                            .arg(qvt::version::kMajor)
                            .arg(qvt::version::kMinor)
                            .arg(qvt::version::kRevision));
  window.resize(900, 650);
  window.show();
  return app.exec();
}
