/*
 * Keeps one child daemon in step with the arguments last asked for. ensureRunning() returns at
 * once if the live child was started with the same list; otherwise it stops that child, finds the
 * program and starts it anew. These calls block the calling thread: up to 3 seconds to start, and
 * up to twice 2 seconds to stop.
 */
#include "hamlib_daemon_process.h"

#include <QStandardPaths>

HamlibDaemonProcess::HamlibDaemonProcess(const QString& program, QObject* parent)
    : QObject(parent), program_(program) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  connect(&process_, &QProcess::readyRead, this, [this] {
    output_ += QString::fromLocal8Bit(process_.readAll());
    // Keeps the newest 2000 characters, standard output and error together, so a talkative daemon
    // cannot grow the text without end.
    if (output_.size() > 2000) output_ = output_.right(2000);
  });
}

HamlibDaemonProcess::~HamlibDaemonProcess() { stop(); }

QStringList HamlibDaemonProcess::arguments(int model, const QString& device, int speed, quint16 port) {
  QStringList a{QStringLiteral("-m"), QString::number(model)};
  // An empty device or a speed of 0 leaves its option out, and the daemon uses its own default.
  if (!device.isEmpty()) a << QStringLiteral("-r") << device;
  if (speed > 0) a << QStringLiteral("-s") << QString::number(speed);
  a << QStringLiteral("-T") << QStringLiteral("127.0.0.1") << QStringLiteral("-t") << QString::number(port);
  return a;
}

std::optional<DaemonStartFailure> HamlibDaemonProcess::ensureRunning(int model, const QString& device, int speed,
                                                                     quint16 port) {
  const QStringList args = arguments(model, device, speed, port);
  if (running() && args == args_) return std::nullopt;
  stop();
  const QString exe = program_.contains(u'/') ? program_ : QStandardPaths::findExecutable(program_);
  if (exe.isEmpty()) return DaemonStartFailure{DaemonStartFailure::Kind::NotFound, program_, {}};
  args_ = args;
  output_.clear();
  process_.start(exe, args);
  if (!process_.waitForStarted(3000))
    return DaemonStartFailure{DaemonStartFailure::Kind::FailedToStart, exe, process_.errorString()};
  return std::nullopt;
}

void HamlibDaemonProcess::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();  // SIGTERM to our child's pid
  if (!process_.waitForFinished(2000)) {
    process_.kill();
    process_.waitForFinished(2000);
  }
}
