// The QVT programmer's entry point.
#include <QApplication>

#include "shell/ui/program.h"
#include "version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(qvt::version::kTitle));
  qvt::Program program;
  QObject::connect(&program, &qvt::Program::ended, &app, &QApplication::quit, Qt::QueuedConnection);
  program.Start();
  return app.exec();
}
