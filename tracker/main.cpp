#include <QApplication>

#include "shared/exit_signals.h"
#include "tracking/tracking_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvane"));
  TrackingWindow window;
  // Ctrl+C, SIGTERM or SIGHUP end the program as "Salir" answered Yes does,
  // without the question (a headless station is stopped this way).
  ExitSignals exitSignals;
  QObject::connect(&exitSignals, &ExitSignals::received, &window, &TrackingWindow::exitWithoutQuestion);
  window.startUp();
  window.show();
  exitSignals.listen();
  return app.exec();
}
