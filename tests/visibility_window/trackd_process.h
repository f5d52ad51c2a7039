// Starts the real position service from the staged program folder on a free
// loopback port, for the end-to-end test and the benchmark.
#pragma once
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>

class TrackdProcess {
 public:
  // Empty on success, else why the service is not there.
  QString start(const QString& programDir) {
    const QString exe = programDir + QStringLiteral("/trackd");
    if (!QFileInfo(exe).isExecutable()) return QStringLiteral("trackd is not built: %1 is missing").arg(exe);
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return QStringLiteral("no free loopback port");
    const quint16 port = probe.serverPort();
    probe.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_TRACKD_PORT"), QString::number(port));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(programDir);  // it reads its kernel there
    process_.start(exe, {});
    if (!process_.waitForStarted(10000)) return QStringLiteral("trackd did not start: ") + process_.errorString();
    // Wait for its "listening on 127.0.0.1:<port>" line.
    QByteArray err;
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    for (int i = 0; i < 300; ++i) {
      process_.waitForReadyRead(100);
      err += process_.readAllStandardError();
      const auto m = listening.match(QString::fromLocal8Bit(err));
      if (m.hasMatch()) {
        base_ = QStringLiteral("http://127.0.0.1:") + m.captured(1);
        return QString();
      }
      if (process_.state() == QProcess::NotRunning)
        return QStringLiteral("trackd ended at start: ") + QString::fromLocal8Bit(err).trimmed();
    }
    return QStringLiteral("trackd did not start listening: ") + QString::fromLocal8Bit(err).trimmed();
  }
  QString base() const { return base_; }
  ~TrackdProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
      }
    }
  }

 private:
  QProcess process_;
  QString base_;
};
