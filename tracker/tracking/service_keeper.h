// The two local services as the tracking window keeps them: at start-up a
// service counts as running when it answers its own request on its port (a
// process of that name proves nothing); the missing ones are started from
// the program folder and remembered by process id. While the program runs, a
// service it started that ends is started again (at most once a minute,
// logged). At exit it ends the services it started and any left running
// from its own program files (a crashed run's), nothing else.
#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "shared/seams.h"
#include "shared/services.h"

class QTimer;

class ServiceKeeper : public QObject {
  Q_OBJECT

 public:
  struct Service {
    QString image;                                      // program file name in the program folder
    QString Seams::* base;                              // where it listens: &Seams::trackdBase
    QString probeTarget;                                 // a request only this service answers
    std::function<bool(const QByteArray&)> ownAnswer;  // whether a 200 body is its answer
  };

  // The services' addresses come from `seams` (which must outlive the
  // keeper); `log` adds a line (after the clock) to the window's log.
  ServiceKeeper(const Seams& seams, std::function<void(const QString&)> log, QObject* parent = nullptr);

  void setServices(const QList<Service>& services);
  // Starts each service that does not answer; from then on watches those it started.
  void startMissing(const ServiceLaunch& launch);
  // Ends the services started and those running from the program folder's own files.
  void stopOwn();
  // One watch step: a started service that ended is started again when due.
  void watch();
  // Process ids of the services this program started (0: none running).
  QList<qint64> startedPids() const;

  static constexpr qint64 kRestartGapMs = 60 * 1000;
  // trackd's and passd's roles for the images given (trackd's first), each
  // known by a request only it answers correctly.
  static QList<Service> byRole(const QStringList& serviceImages);
  static constexpr int kWatchIntervalMs = 2000;
  static constexpr int kProbeTimeoutMs = 3000;

 private:
  struct Kept {
    Service service;
    qint64 pid = 0;
    QElapsedTimer restarted{};  // since the last restart (invalid before the first)
    bool endedLogged = false;
  };
  bool start(Kept& kept);

  const Seams& seams_;
  std::function<void(const QString&)> log_;
  QList<Kept> kept_;
  ServiceLaunch launch_;
  QTimer* timer_ = nullptr;
  bool stopping_ = false;
};
