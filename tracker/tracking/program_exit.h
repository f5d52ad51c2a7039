// How the program ends from the tracking window: "Salir" or the window's
// close asks "Sale de Orvane …?"; a signal (SIGINT, SIGTERM, SIGHUP) ends it
// without the question. A confirmed exit saves the settings (a failure said
// in a message box when asked, on stderr otherwise), stops the tick, the
// rotator and the services; the window then ends the program. Nothing once an exit is
// under way.
#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QWidget;
struct Seams;

class ProgramExit : public QObject {
  Q_OBJECT

 public:
  struct Steps {
    std::function<void()> stopTick;
    std::function<bool(QString* error)> saveSettings;
    std::function<void()> stopServices;  // the rotator port and the services
  };
  ProgramExit(QWidget* window, const Seams& seams, const QString& version, Steps steps);

  bool confirmed() const { return confirmed_; }
  // The window asked to close: asks the question (once at a time); true when
  // the exit ran and the program may end.
  bool askAndRun();
  // False when an exit was already under way.
  bool runWithoutQuestion();

 private:
  void run(bool interactive);

  QWidget* window_;
  const Seams& seams_;
  QString version_;
  Steps steps_;
  bool asking_ = false;
  bool confirmed_ = false;
};
