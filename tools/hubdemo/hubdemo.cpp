// The pointing hub on its own, for demonstrations with real clients
// (Gpredict, rotctl -m 2, a logger): a fake owner whose rotator reads back
// where it was last asked to go, limits 0..360 and 0..90, commanding allowed.
//   hubdemo [rotctld port, default 4535] [azimuth] [elevation] [readonly]
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdio>

#include "hub/pointing_hub.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  HubSettings s;
  s.rotctldEnabled = true;
  s.allowCommands = true;
  if (args.size() > 1) s.rotctldPort = quint16(args[1].toUInt());
  if (args.size() > 4 && args[4] == QLatin1String("readonly")) s.allowCommands = false;
  HubSnapshot snap;
  snap.utc = QDateTime::currentDateTimeUtc();
  snap.readBack = HubAzEl{args.size() > 2 ? args[2].toDouble() : 123.4, args.size() > 3 ? args[3].toDouble() : 21.5};
  PointingHub hub;
  hub.setSnapshot(snap);
  hub.setCheck([](double az, double el) {
    return az < 0 || az > 360 || el < 0 || el > 90 ? QStringLiteral("fuera de los límites") : QString();
  });
  QObject::connect(&hub, &PointingHub::logLine, [](const QString& l) { std::printf("%s\n", qPrintable(l)); std::fflush(stdout); });
  QObject::connect(&hub, &PointingHub::manualTargetRequested, [&](double az, double el, const QString&) {
    HubSnapshot next = hub.snapshot();
    next.readBack = next.commanded = HubAzEl{az, el};
    hub.setSnapshot(next);
  });
  if (!hub.apply(s).isEmpty()) return 1;
  return app.exec();
}
