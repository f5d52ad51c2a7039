/*
 * Starts, finds, probes and ends local service processes, using /proc, signals and a plain HTTP
 * request. Processes are looked up by command name or by executable path, in both cases among the
 * current user's, and the ids found can go to killProcesses. Starting is detached, so success from
 * startService says only that the process was launched; probeService shows whether it answers.
 * Nothing is remembered between calls.
 */
#include "services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <algorithm>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
// The context of these texts in the catalogues.
struct Services {
  // Gives the functions below a tr() with the context "Services". The struct's name is part of the
  // catalogue lookup, so renaming it would lose the translations.
  Q_DECLARE_TR_FUNCTIONS(Services)
};
}  // namespace


namespace {

// Process ids of the current user's live processes named imageName, read
// from /proc (the short command name, which is the program file's name).
QList<pid_t> findProcesses(const QString& imageName) {
  QList<pid_t> pids;
  const uid_t me = getuid();
  const QDir proc(QStringLiteral("/proc"));
  const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool numeric = false;
    const qlonglong pid = entry.toLongLong(&numeric);
    // /proc also holds folders that are not processes, such as "sys".
    if (!numeric || pid <= 0) continue;
    const QByteArray dir = QByteArrayLiteral("/proc/") + entry.toLatin1();
    struct stat st {};
    // A process may end between the listing and this call; the failure then just skips it.
    if (::stat(dir.constData(), &st) != 0 || st.st_uid != me) continue;
    QFile stat(QString::fromLatin1(dir + "/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (comm) S ...": the name sits between the first "(" and the last ")".
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    // The name may itself contain ")". In "12 (a) b) S 1" the last one is at index 8, which gives
    // the name "a) b" and the state "S" at index 10.
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size()) continue;
    const QString comm = QString::fromLocal8Bit(line.mid(open + 1, close - open - 1));
    const char state = line.at(close + 2);
    if (state == 'Z' || state == 'X') continue;  // already ended, only not yet reaped
    // Linux cuts this name to 15 characters, so a longer imageName finds nothing.
    if (comm.compare(imageName, Qt::CaseInsensitive) == 0) pids << static_cast<pid_t>(pid);
  }
  return pids;
}

// True while the process exists and has not ended (a zombie has ended).
bool isAlive(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  // The entry disappears once the process is reaped, so a file that cannot be opened counts as
  // ended.
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0 || close + 2 >= line.size()) return false;
  const char state = line.at(close + 2);
  return state != 'Z' && state != 'X';
}

}  // namespace

bool isProcessRunning(const QString& imageName) { return !findProcesses(imageName).isEmpty(); }

bool startService(const QString& folder, const QString& imageName, QString* error) {
  return startService(ServiceLaunch{folder, folder, folder, {}}, imageName, error);
}

bool startService(const ServiceLaunch& launch, const QString& imageName, QString* error) {
  return startService(launch, imageName, error, nullptr);
}

bool startService(const ServiceLaunch& launch, const QString& imageName, QString* error, qint64* pid) {
  const QString program = QDir(launch.programFolder).filePath(imageName);
  const QFileInfo info(program);
  // Checked ahead of the start so that the operator gets a specific reason instead of a general
  // start error.
  if (!info.isFile()) {
    if (error) *error = Services::tr("no se encuentra %1").arg(QDir::toNativeSeparators(program));
    return false;
  }
  if (!info.isExecutable()) {
    if (error) *error = Services::tr("%1 no es ejecutable").arg(QDir::toNativeSeparators(program));
    return false;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(launch.arguments);
  process.setWorkingDirectory(launch.workingFolder);
  process.setStandardInputFile(QProcess::nullDevice());
  // The service outlives the program: it must not hold the terminal or the
  // pipe that started the program. What it says goes to "<image>.log" in the
  // log folder (or nowhere when that file cannot be written).
  process.setStandardOutputFile(QProcess::nullDevice());
  const QString log = QDir(launch.logFolder).filePath(imageName + QStringLiteral(".log"));
  // Opening for append creates a missing log and keeps the contents of an existing one. The folder
  // is not created here, so a missing one leads to the null device.
  QFile probe(log);
  const bool logWritable = probe.open(QIODevice::Append);
  probe.close();
  process.setStandardErrorFile(logWritable ? log : QProcess::nullDevice(), QIODevice::Append);
  if (!process.startDetached(pid)) {
    if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(program), process.errorString());
    return false;
  }
  return true;
}

int killProcessesByName(const QString& imageName, int timeoutMs) {
  QList<qint64> pids;
  for (pid_t pid : findProcesses(imageName)) pids << pid;
  return killProcesses(pids, timeoutMs);
}

int killProcesses(const QList<qint64>& pids, int timeoutMs) {
  int signalled = 0;
  // Ids of zero or below are skipped because kill() would take them as process groups. Only
  // signals that were delivered are counted.
  for (qint64 pid : pids)
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0) ++signalled;
  QElapsedTimer clock;
  // One clock serves the whole list, so timeoutMs limits the total wait and not the wait for each
  // process. The return value does not tell whether the time ran out.
  clock.start();
  for (qint64 pid : pids) {
    while (pid > 0 && isAlive(static_cast<pid_t>(pid)) && clock.elapsed() < timeoutMs) QThread::msleep(10);
  }
  return signalled;
}

bool isProcessAlive(qint64 pid) { return pid > 0 && isAlive(static_cast<pid_t>(pid)); }

QList<qint64> processesOfProgram(const QString& programFile) {
  QList<qint64> pids;
  // The exe link in /proc holds a resolved path, so the wanted path has its symbolic links
  // resolved too. The result is empty when the file does not exist, and then no process matches.
  const QString wanted = QFileInfo(programFile).canonicalFilePath();
  if (wanted.isEmpty()) return pids;
  const uid_t me = getuid();
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool numeric = false;
    const qlonglong pid = entry.toLongLong(&numeric);
    // The calling process is left out, so a program can ask about its own file without getting
    // itself back.
    if (!numeric || pid <= 0 || pid == getpid()) continue;
    const QByteArray dir = QByteArrayLiteral("/proc/") + entry.toLatin1();
    struct stat st {};
    if (::stat(dir.constData(), &st) != 0 || st.st_uid != me) continue;
    const QString exe = QFile::symLinkTarget(QString::fromLatin1(dir + "/exe"));
    if (exe == wanted && isAlive(static_cast<pid_t>(pid))) pids << pid;
  }
  return pids;
}

ServiceProbe probeService(const QString& base, const QString& target, int timeoutMs) {
  ServiceProbe probe;
  const QUrl url(base);
  if (!url.isValid() || url.port() <= 0) return probe;
  QElapsedTimer clock;
  clock.start();
  // Connecting and reading share one time budget. The floor of 1 matters because Qt takes a wait
  // of -1 as unlimited.
  const auto left = [&] { return std::max<qint64>(1, timeoutMs - clock.elapsed()); };
  QTcpSocket socket;
  socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
  if (!socket.waitForConnected(static_cast<int>(left()))) return probe;
  // With HTTP/1.0 and "Connection: close" the server closes after the body, so the loop below can
  // take the disconnection as the end without reading a length.
  socket.write("GET " + target.toLatin1() + " HTTP/1.0\r\nHost: " + url.host().toLatin1() +
               "\r\nConnection: close\r\n\r\n");
  QByteArray all;
  constexpr qsizetype kMaxProbeBytes = 256 * 1024;
  while (clock.elapsed() < timeoutMs && all.size() < kMaxProbeBytes) {
    // A closed connection may still have unread bytes, so the loop ends only when both are gone.
    if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) break;
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(left()))) {
      if (socket.state() != QAbstractSocket::ConnectedState) break;
      continue;
    }
    all += socket.readAll();
  }
  // Collects what was still buffered when the loop stopped.
  all += socket.readAll();
  const qsizetype headEnd = all.indexOf("\r\n\r\n");
  // Without a complete head the status stays 0, even if some bytes arrived.
  if (headEnd < 0 || !all.startsWith("HTTP/1.")) return probe;
  const QList<QByteArray> statusLine = all.left(all.indexOf("\r\n")).split(' ');
  if (statusLine.size() < 2) return probe;
  // "HTTP/1.0 200 OK" has "200" at index 1; a part that is not a number gives 0.
  probe.status = statusLine.at(1).toInt();
  probe.body = all.mid(headEnd + 4);
  return probe;
}
