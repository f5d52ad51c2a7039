/*
 * Runs a rotctld child and replaces it when the wanted arguments differ from args_, those of the
 * last start. ensureRunning() then goes through stop(), the search for the program and a start
 * that blocks for up to 3 seconds. A failure returns false with a sentence for the operator in
 * *error, which may be null.
 */
#include "rotctld_process.h"

#include <QStandardPaths>

RotctldProcess::RotctldProcess(QObject* parent) : QObject(parent) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  connect(&process_, &QProcess::readyRead, this, [this] {
    output_ += QString::fromLocal8Bit(process_.readAll());
    if (output_.size() > 2000) output_ = output_.right(2000);
  });
}

RotctldProcess::~RotctldProcess() { stop(); }

QStringList RotctldProcess::arguments(int model, const QString& device, int speed, quint16 port) {
  QStringList a{QStringLiteral("-m"), QString::number(model)};
  if (!device.isEmpty()) a << QStringLiteral("-r") << device;
  if (speed > 0) a << QStringLiteral("-s") << QString::number(speed);
  a << QStringLiteral("-T") << QStringLiteral("127.0.0.1") << QStringLiteral("-t") << QString::number(port);
  return a;
}

bool RotctldProcess::ensureRunning(int model, const QString& device, int speed, quint16 port, QString* error) {
  const QStringList args = arguments(model, device, speed, port);
  // Only the arguments are compared: changing program alone does not restart a running child.
  if (running() && args == args_) return true;
  stop();
  // A name with a slash is taken as a path and skips the PATH search.
  const QString exe = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
  if (exe.isEmpty()) {
    if (error) *error = QStringLiteral("no se encontró %1 (paquete libhamlib-utils)").arg(program);
    return false;
  }
  args_ = args;
  output_.clear();
  process_.start(exe, args);
  if (!process_.waitForStarted(3000)) {
    if (error) *error = QStringLiteral("no se pudo iniciar %1: %2").arg(exe, process_.errorString());
    return false;
  }
  return true;
}

void RotctldProcess::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();  // SIGTERM to our child's pid
  if (!process_.waitForFinished(2000)) {
    process_.kill();
    process_.waitForFinished(2000);
  }
}
