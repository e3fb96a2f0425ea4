// main() for the UI tests: one QApplication for every test, offscreen.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/qt_audio_out.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int code = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    code = RUN_ALL_TESTS();
  }
  qvt::QtAudioOut::EndProgramIfSoundIsStuck(code);
  return code;
}
