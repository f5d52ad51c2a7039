#include <QApplication>

#include "tracking/tracking_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvane"));
  TrackingWindow window;
  window.startUp();
  window.show();
  return app.exec();
}
