// A local Hamlib daemon started by the program: rotctld for the rotator or
// rigctld for the radio, for the chosen model and device, listening on
// loopback only. Started as a child process without a shell (each argument
// passed as is) and ended by its own process id, never by name.
#pragma once
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

#include "hamlib/hamlib_failure.h"

class HamlibDaemonProcess : public QObject {
  Q_OBJECT

 public:
  // `program`: the daemon, "rotctld" or "rigctld" on PATH, or a path.
  explicit HamlibDaemonProcess(const QString& program, QObject* parent = nullptr);
  ~HamlibDaemonProcess() override;

  // The daemon's arguments for a model, device, speed and loopback port.
  static QStringList arguments(int model, const QString& device, int speed, quint16 port);

  // Starts the daemon unless ours is already running with the same arguments
  // (a different set restarts it). Nothing when it runs; else why not.
  std::optional<DaemonStartFailure> ensureRunning(int model, const QString& device, int speed, quint16 port);
  // Ends our daemon (SIGTERM to its pid, then SIGKILL after a moment).
  void stop();
  bool running() const { return process_.state() != QProcess::NotRunning; }
  qint64 pid() const { return process_.processId(); }
  // What the daemon said lately (for the operator when it fails).
  QString lastOutput() const { return output_; }
  const QString& program() const { return program_; }

 private:
  QString program_;
  QProcess process_;
  QStringList args_;
  QString output_;
};
