#include <QApplication>

#include "tracking/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvane"));
  Form1 window;
  window.Load();
  window.show();
  return app.exec();
}
