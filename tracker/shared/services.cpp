#include "services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
// The context of these texts in the catalogues.
struct Services {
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
    if (!numeric || pid <= 0) continue;
    const QByteArray dir = QByteArrayLiteral("/proc/") + entry.toLatin1();
    struct stat st {};
    if (::stat(dir.constData(), &st) != 0 || st.st_uid != me) continue;
    QFile stat(QString::fromLatin1(dir + "/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (comm) S ...": the name sits between the first "(" and the last ")".
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size()) continue;
    const QString comm = QString::fromLocal8Bit(line.mid(open + 1, close - open - 1));
    const char state = line.at(close + 2);
    if (state == 'Z' || state == 'X') continue;  // already ended, only not yet reaped
    if (comm.compare(imageName, Qt::CaseInsensitive) == 0) pids << static_cast<pid_t>(pid);
  }
  return pids;
}

// True while the process exists and has not ended (a zombie has ended).
bool isAlive(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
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
  const QString program = QDir(launch.programFolder).filePath(imageName);
  const QFileInfo info(program);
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
  QFile probe(log);
  const bool logWritable = probe.open(QIODevice::Append);
  probe.close();
  process.setStandardErrorFile(logWritable ? log : QProcess::nullDevice(), QIODevice::Append);
  if (!process.startDetached()) {
    if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(program), process.errorString());
    return false;
  }
  return true;
}

int killProcessesByName(const QString& imageName, int timeoutMs) {
  const QList<pid_t> pids = findProcesses(imageName);
  for (pid_t pid : pids) ::kill(pid, SIGKILL);
  QElapsedTimer clock;
  clock.start();
  for (pid_t pid : pids) {
    while (isAlive(pid) && clock.elapsed() < timeoutMs) QThread::msleep(10);
  }
  return static_cast<int>(pids.size());
}
