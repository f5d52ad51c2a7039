// SIGINT, SIGTERM and SIGHUP (Ctrl+C, a service manager's stop, a closed
// terminal) delivered as a Qt signal in the main thread, so that the program
// can end in order. The handler only writes the signal's number into a pipe
// (all that is safe in a signal handler); a socket notifier reads it in the
// event loop.
#pragma once
#include <QObject>

class QSocketNotifier;

class ExitSignals : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers; one object per program. On failure (no pipe) the
  // signals keep their default action and a line goes to stderr. A signal
  // waits in the pipe until listen().
  explicit ExitSignals(QObject* parent = nullptr);
  ~ExitSignals() override;
  // Delivers the signals from the next pass of the event loop on (call it
  // right before the main loop starts: an exit asked for earlier, in
  // start-up's own event processing, could not end a loop not yet running).
  void listen();

 signals:
  // One of the signals arrived (its number); later ones are ignored.
  void received(int signo);

 private:
  void readPipe();
  QSocketNotifier* notifier_ = nullptr;
  bool delivered_ = false;
};
