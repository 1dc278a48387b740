// The program: the application and its one window.
#include <csignal>

#include "Unit1.h"
#include "application.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write with a message instead of killing
  // the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // The window opens at a fixed place, which only X lets a program choose.
  const QByteArray platform = TApplication::PlatformFor(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
  if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform);

  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(BLOTTERWISP_APP_ID));
  TApplication application(argc, argv);
  TForm1 form;
  form.show();
  return application.exec();
}
