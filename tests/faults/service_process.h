// One of the real services (passd or trackd) from the staged program folder,
// started by the test on a loopback port and controlled by its process id
// only: killed outright, frozen and thawed, started again on the same port.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

class ServiceProcess {
 public:
  // name: "passd" or "trackd".
  ServiceProcess(const QString& programDir, const QString& name) : dir_(programDir), name_(name) {}
  ~ServiceProcess() { kill(); }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // Starts the service on `port` (0: a free one) with the program folder as
  // its working folder. Empty on success, else why it is not running.
  QString start(quint16 port = 0) {
    kill();
    const QString exe = dir_ + u'/' + name_;
    if (!QFileInfo(exe).isExecutable()) return QStringLiteral("%1 is not built: %2 is missing").arg(name_, exe);
    if (!logs_.isValid()) return QStringLiteral("no temporary folder for the service's log");
    // The log goes to a file: a pipe nobody reads could fill and stop the service.
    const QString log = logs_.filePath(QStringLiteral("%1-%2.log").arg(name_).arg(++starts_));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_%1_PORT").arg(name_.toUpper()), QString::number(port));
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(env);
    process_->setWorkingDirectory(dir_);  // the ephemeris is read from there
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(log);
    process_->start(exe, {});
    if (!process_->waitForStarted(10000)) return name_ + QStringLiteral(" did not start: ") + process_->errorString();
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QElapsedTimer waited;
    waited.start();
    QString text;
    while (waited.elapsed() < 30000) {
      QFile f(log);
      if (f.open(QIODevice::ReadOnly)) text = QString::fromLocal8Bit(f.readAll());
      const auto m = listening.match(text);
      if (m.hasMatch()) {
        port_ = static_cast<quint16>(m.captured(1).toUInt());
        return QString();
      }
      if (process_->state() == QProcess::NotRunning || process_->waitForFinished(50))
        return name_ + QStringLiteral(" ended at start: ") + text.trimmed();
    }
    return name_ + QStringLiteral(" did not start listening: ") + text.trimmed();
  }

  quint16 port() const { return port_; }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  bool running() const { return process_ && process_->state() != QProcess::NotRunning; }

  // SIGKILL to this process only, and wait until it is gone.
  void kill() {
    if (!running()) return;
    ::kill(static_cast<pid_t>(process_->processId()), SIGCONT);  // a frozen process must be able to die
    process_->kill();
    process_->waitForFinished(10000);
  }
  // SIGSTOP: the port still takes connections, nothing answers.
  void freeze() {
    if (running()) ::kill(static_cast<pid_t>(process_->processId()), SIGSTOP);
  }
  void thaw() {
    if (running()) ::kill(static_cast<pid_t>(process_->processId()), SIGCONT);
  }

 private:
  QString dir_, name_;
  QTemporaryDir logs_;
  int starts_ = 0;
  quint16 port_ = 0;
  std::unique_ptr<QProcess> process_;
};
