// Hamlib's rotctld as a test peer: the dummy rotator (-m 1) on a free
// loopback port, started by fork/exec and ended by its process id. The same
// for rigctld's dummy radio: RotctldPeer("rigctld", {"-P", "RIG"}).
#pragma once
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <string>
#include <vector>

// Starts args (args[0] the executable) by fork/exec and waits, generously (a
// loaded two-core machine may take a while), until it accepts connections on
// 127.0.0.1:port. *pid is its process id, or -1 once it has ended; false when
// it ended or never listened.
inline bool spawnListening(std::vector<std::string> args, quint16 port, pid_t* pid) {
  *pid = fork();
  if (*pid < 0) return false;
  if (*pid == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 20000) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (s.waitForConnected(500)) return true;
    if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
      *pid = -1;
      return false;
    }
    QTest::qWait(50);
  }
  return false;
}

class RotctldPeer {
 public:
  explicit RotctldPeer(const QString& program = QStringLiteral("rotctld"), std::vector<std::string> extra = {})
      : program_(program), extra_(std::move(extra)) {}

  // Starts the daemon with -m 1 on a free port and waits until it accepts connections.
  bool start() {
    if (port_ == 0) {
      QTcpServer probe;  // a port that was free a moment ago
      if (!probe.listen(QHostAddress::LocalHost)) return false;
      port_ = probe.serverPort();
    }
    const QString exe = QStandardPaths::findExecutable(program_);
    if (exe.isEmpty()) return false;
    std::vector<std::string> args{exe.toStdString(), "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port_)};
    args.insert(args.end(), extra_.begin(), extra_.end());
    return spawnListening(std::move(args), port_, &pid_);
  }
  // Ends it by its pid (SIGTERM, then SIGKILL) and reaps it.
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      usleep(20000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  ~RotctldPeer() { stop(); }

  quint16 port() const { return port_; }
  QString portText() const { return QString::number(port_); }
  bool running() const { return pid_ > 0; }

  // One exchange with the daemon as another client would: the reply lines
  // up to "RPRT n".
  // rigctld 4.5 now and then resets a connection that a short-lived client
  // just opened, so a try that got no "RPRT" is made again.
  QStringList ask(const QByteArray& command) const {
    QStringList lines;
    for (int attempt = 0; attempt < 5; ++attempt) {
      lines = askOnce(command);
      if (!lines.filter(QStringLiteral("RPRT")).isEmpty()) break;
    }
    return lines;
  }
  QStringList askOnce(const QByteArray& command) const {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port_);
    if (!s.waitForConnected(3000)) return {};
    s.write(command + "\n");
    QByteArray got;
    QElapsedTimer t;
    t.start();
    // The daemon now and then drops a new connection at its first command:
    // that is an answer too (ask() tries again), not five seconds of waiting
    // with the caller's event loop held.
    while (!got.contains("RPRT") && t.elapsed() < 5000) {
      if (s.waitForReadyRead(200))
        got += s.readAll();
      else if (s.state() != QAbstractSocket::ConnectedState)
        break;
    }
    while (!got.endsWith('\n') && s.waitForReadyRead(200)) got += s.readAll();
    return QString::fromLatin1(got).split(u'\n', Qt::SkipEmptyParts);
  }
  // The dummy rotator's position, as `rotctl -m 2 ... p` would read it.
  std::pair<double, double> position() const {
    const QStringList lines = ask("+p");
    double az = -999, el = -999;
    for (const QString& l : lines) {
      if (l.startsWith("Azimuth:")) az = l.mid(8).trimmed().toDouble();
      if (l.startsWith("Elevation:")) el = l.mid(10).trimmed().toDouble();
    }
    return {az, el};
  }

 private:
  QString program_;
  std::vector<std::string> extra_;
  pid_t pid_ = -1;
  quint16 port_ = 0;
};
