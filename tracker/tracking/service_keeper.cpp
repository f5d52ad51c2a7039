/*
 * Keeps the local services running. setServices() must come first; startMissing() then probes each
 * service, launches those without a proper answer and starts the timer, whose watch() relaunches
 * launched processes that have ended. The pid in each entry ties these steps together: 0 means
 * there is nothing to watch, be it a service that answered by itself or a launch that failed.
 * stopOwn() ends the cycle until the next startMissing().
 */
#include "tracking/service_keeper.h"

#include "client/pass_reply.h"
#include "client/position_reply.h"

#include <QDir>
#include <QTimer>

ServiceKeeper::ServiceKeeper(const Seams& seams, std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), seams_(seams), log_(std::move(log)) {
  timer_ = new QTimer(this);
  timer_->setInterval(kWatchIntervalMs);
  connect(timer_, &QTimer::timeout, this, &ServiceKeeper::watch);
}

void ServiceKeeper::setServices(const QList<Service>& services) {
  // Fresh entries forget the pids and restart times of the former list.
  kept_.clear();
  for (const Service& s : services) kept_.append(Kept{s});
}

void ServiceKeeper::startMissing(const ServiceLaunch& launch) {
  launch_ = launch;
  stopping_ = false;
  for (Kept& k : kept_) {
    const ServiceProbe probe = probeService(seams_.*k.service.base, k.service.probeTarget, kProbeTimeoutMs);
    // Status 200 is not enough, since another program could hold the port; the body must pass the
    // service's own check too.
    if (probe.status == 200 && k.service.ownAnswer(probe.body)) continue;
    start(k);
  }
  timer_->start();
}

bool ServiceKeeper::start(Kept& k) {
  QString error;
  qint64 pid = 0;
  k.endedLogged = false;
  if (!startService(launch_, k.service.image, &error, &pid)) {
    // With pid 0 watch() passes over this service, so a failed launch is not repeated on every
    // tick.
    k.pid = 0;
    log_(tr("No se pudo iniciar %1: %2").arg(k.service.image, error));
    return false;
  }
  k.pid = pid;
  return true;
}

void ServiceKeeper::watch() {
  if (stopping_) return;
  for (Kept& k : kept_) {
    if (k.pid == 0 || isProcessAlive(k.pid)) continue;
    // The first restart comes at once; the next ones at most once a minute.
    const qint64 since = k.restarted.isValid() ? k.restarted.elapsed() : kRestartGapMs;
    // The wait is rounded up to whole seconds: with 15 500 ms gone, 44 500 are left and the log
    // says 45. endedLogged keeps later ticks from repeating the line.
    if (since < kRestartGapMs) {
      if (!k.endedLogged)
        log_(tr("%1 terminó (pid %2); se reinicia en %3 s")
                 .arg(k.service.image)
                 .arg(k.pid)
                 .arg((kRestartGapMs - since + 999) / 1000));
      k.endedLogged = true;
      continue;
    }
    const qint64 ended = k.pid;
    if (!k.endedLogged) log_(tr("%1 terminó (pid %2)").arg(k.service.image).arg(ended));
    k.restarted.start();
    if (start(k)) log_(tr("%1 reiniciado (pid %2)").arg(k.service.image).arg(k.pid));
  }
}

void ServiceKeeper::stopOwn() {
  stopping_ = true;
  timer_->stop();
  QList<qint64> pids;
  for (Kept& k : kept_) {
    if (k.pid > 0 && isProcessAlive(k.pid)) pids << k.pid;
    k.pid = 0;
    // Catches processes this object did not launch but which run from the program folder, also a
    // service that startMissing() found answering. Without a folder there is no path to match.
    if (!launch_.programFolder.isEmpty())
      for (qint64 pid : processesOfProgram(QDir(launch_.programFolder).filePath(k.service.image)))
        if (!pids.contains(pid)) pids << pid;
  }
  killProcesses(pids);
}

QList<qint64> ServiceKeeper::startedPids() const {
  QList<qint64> pids;
  for (const Kept& k : kept_) pids << k.pid;
  return pids;
}

// The services by their role: the first image is trackd's, the second passd's.
// Each is known by a request only it answers correctly.
QList<ServiceKeeper::Service> ServiceKeeper::byRole(const QStringList& serviceImages) {
  QList<ServiceKeeper::Service> list;
  // Images after the second are ignored.
  for (qsizetype i = 0; i < serviceImages.size() && i < 2; ++i) {
    if (i == 0)
      list.append({serviceImages[i], &Seams::trackdBase,
                   positionRequestPath(QStringLiteral("JJ00AA"), QStringLiteral("2000-01-01 00:00:00"), QStringLiteral("0")),
                   [](const QByteArray& body) {
                     // The parsed reply is thrown away; only whether it parses counts.
                     PositionReply r;
                     return parsePositionReply(body, &r);
                   }});
    else
      list.append({serviceImages[i], &Seams::passdBase,
                   passRequestPath(QStringLiteral("JJ00AA"), QStringLiteral("2000-01-01 00:00:00"), 2, QStringLiteral("0"),
                                   QStringLiteral("144")),
                   [](const QByteArray& body) {
                     for (const QString& line : passReplyLines(body))
                       if (line.startsWith(QLatin1String("DATA|")) || line.startsWith(QLatin1String("INFO|"))) return true;
                     return false;
                   }});
  }
  return list;
}
