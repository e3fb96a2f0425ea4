// The QVT programmer's entry point.
#include <QApplication>

#include "platform/ui/qt_audio_out.h"
#include "shell/ui/program.h"
#include "version.h"

int main(int argc, char** argv) {
  int code = 0;
  {
    // The app and program live in this block, so both are destroyed before the stuck-sound check
    // below gets the exit code.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(qvt::version::kTitle));
    qvt::Program program;
    // Queued, so an end signalled during Start still quits once exec runs.
    QObject::connect(&program, &qvt::Program::ended, &app, &QApplication::quit, Qt::QueuedConnection);
    program.Start();
    code = app.exec();
  }
  qvt::QtAudioOut::EndProgramIfSoundIsStuck(code);
  return code;
}
