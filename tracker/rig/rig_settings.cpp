#include "rig_settings.h"

#include <algorithm>

#include "shared/port_number.h"

RigSettings rigSettingsFromConfig(const QMap<QString, QString>& v) {
  RigSettings s;
  bool ok = false;
  const auto number = [&](const char* key, qint64 fallback) {
    const qint64 n = v.value(QLatin1String(key)).trimmed().toLongLong(&ok);
    return ok ? n : fallback;
  };
  s.mode = dopplerModeFromNumber(static_cast<int>(number("RIGMODE", 0)));
  s.skedHz = std::max<qint64>(0, number("RIGSKED", 0));
  s.stepHz = static_cast<int>(std::clamp<qint64>(number("RIGSTEP", -1), -1, 1000000));
  if (const QString host = v.value(QStringLiteral("RIGHOST")).trimmed(); !host.isEmpty()) s.host = host;
  s.port = parsePortNumber(v.value(QStringLiteral("RIGPORT"))).value_or(4532);
  s.startDaemon = number("RIGDSTART", 0) != 0;
  s.daemonModel = static_cast<int>(number("RIGDMODEL", 1));
  s.daemonDevice = v.value(QStringLiteral("RIGDDEV")).trimmed();
  s.daemonSpeed = static_cast<int>(number("RIGDSPEED", 9600));
  s.autoConnect = number("RIGAUTOCON", 0) != 0;
  return s;
}

QMap<QString, QString> rigSettingsToConfig(const RigSettings& s) {
  return {
      {QStringLiteral("RIGMODE"), QString::number(dopplerModeNumber(s.mode))},
      {QStringLiteral("RIGSKED"), QString::number(s.skedHz)},
      {QStringLiteral("RIGSTEP"), s.stepHz < 0 ? QString() : QString::number(s.stepHz)},
      {QStringLiteral("RIGHOST"), s.host},
      {QStringLiteral("RIGPORT"), QString::number(s.port)},
      {QStringLiteral("RIGDSTART"), s.startDaemon ? QStringLiteral("1") : QStringLiteral("0")},
      {QStringLiteral("RIGDMODEL"), QString::number(s.daemonModel)},
      {QStringLiteral("RIGDDEV"), s.daemonDevice},
      {QStringLiteral("RIGDSPEED"), QString::number(s.daemonSpeed)},
      {QStringLiteral("RIGAUTOCON"), s.autoConnect ? QStringLiteral("1") : QStringLiteral("0")},
  };
}
