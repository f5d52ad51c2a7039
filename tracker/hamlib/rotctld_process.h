// A local rotctld started by the program: Hamlib's rotator daemon for the
// chosen model and device, listening on loopback only. Started as a child
// process without a shell (each argument passed as is) and ended by its own
// process id, never by name.
#pragma once
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class RotctldProcess : public QObject {
  Q_OBJECT

 public:
  explicit RotctldProcess(QObject* parent = nullptr);
  ~RotctldProcess() override;

  // rotctld's arguments for a model, device, speed and loopback port.
  static QStringList arguments(int model, const QString& device, int speed, quint16 port);

  // Starts rotctld unless ours is already running with the same arguments
  // (a different set restarts it). False with a reason when it cannot start.
  bool ensureRunning(int model, const QString& device, int speed, quint16 port, QString* error);
  // Ends our rotctld (SIGTERM to its pid, then SIGKILL after a moment).
  void stop();
  bool running() const { return process_.state() != QProcess::NotRunning; }
  qint64 pid() const { return process_.processId(); }
  // What rotctld said on stderr lately (for the operator when it fails).
  QString lastOutput() const { return output_; }

  // Program to run (tests point it elsewhere); default "rotctld" on PATH.
  QString program = QStringLiteral("rotctld");

 private:
  QProcess process_;
  QStringList args_;
  QString output_;
};
