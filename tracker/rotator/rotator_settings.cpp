#include "rotator_settings.h"

#include <QLocale>
#include <cmath>

namespace {

std::optional<double> number(const QMap<QString, QString>& v, const char* key) {
  bool ok = false;
  const double d = QLocale::c().toDouble(v.value(QString::fromLatin1(key)).trimmed(), &ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

void read(const QMap<QString, QString>& v, const char* key, double* out, double lo, double hi) {
  if (const auto d = number(v, key); d && *d >= lo && *d <= hi) *out = *d;
}

void read(const QMap<QString, QString>& v, const char* key, int* out, int lo, int hi) {
  if (const auto d = number(v, key); d && *d == std::floor(*d) && *d >= lo && *d <= hi) *out = static_cast<int>(*d);
}

void read(const QMap<QString, QString>& v, const char* key, bool* out) {
  const QString t = v.value(QString::fromLatin1(key)).trimmed();
  if (t == QLatin1String("1")) *out = true;
  if (t == QLatin1String("0")) *out = false;
}

QString text(double d) { return QString::number(d, 'g', 10); }
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

RotatorSettings rotatorSettingsFromConfig(const QMap<QString, QString>& v) {
  RotatorSettings s;
  PointingSettings& p = s.pointing;
  read(v, "ROTTOL", &p.toleranceDeg, 0.01, 45.0);
  PointingSettings limits = p;
  read(v, "ROTAZMIN", &limits.azMinDeg, -360.0, 720.0);
  read(v, "ROTAZMAX", &limits.azMaxDeg, -360.0, 720.0);
  read(v, "ROTELMIN", &limits.elMinDeg, -90.0, 180.0);
  read(v, "ROTELMAX", &limits.elMaxDeg, -90.0, 180.0);
  if (limits.azMinDeg < limits.azMaxDeg) {
    p.azMinDeg = limits.azMinDeg;
    p.azMaxDeg = limits.azMaxDeg;
  }
  if (limits.elMinDeg < limits.elMaxDeg) {
    p.elMinDeg = limits.elMinDeg;
    p.elMaxDeg = limits.elMaxDeg;
  }
  read(v, "ROTPREPOINT", &p.prePoint);
  read(v, "ROTTRSEC", &p.moveFromSecond, 0, 59);
  read(v, "ROTPARKAZ", &s.parkAzDeg, -360.0, 720.0);
  read(v, "ROTPARKEL", &s.parkElDeg, -90.0, 180.0);
  read(v, "ROTPARKSET", &s.parkAfterSet);
  read(v, "ROTAUTOCON", &s.connectAtStart);
  read(v, "ROTC2", &s.serialReadBack);
  if (const QString h = v.value(QStringLiteral("ROTHLA")).trimmed(); !h.isEmpty()) s.hamlibHost = h;
  if (const QString h = v.value(QStringLiteral("ROTHLP")).trimmed(); !h.isEmpty()) s.hamlibPort = h;
  read(v, "ROTDSTART", &s.startDaemon);
  read(v, "ROTDMODEL", &s.daemonModel, 1, 999999);
  s.daemonDevice = v.value(QStringLiteral("ROTDDEV")).trimmed();
  read(v, "ROTDSPEED", &s.daemonSpeed, 0, 10000000);
  return s;
}

QMap<QString, QString> rotatorSettingsToConfig(const RotatorSettings& s) {
  const PointingSettings& p = s.pointing;
  return {
      {QStringLiteral("ROTTOL"), text(p.toleranceDeg)},
      {QStringLiteral("ROTAZMIN"), text(p.azMinDeg)},
      {QStringLiteral("ROTAZMAX"), text(p.azMaxDeg)},
      {QStringLiteral("ROTELMIN"), text(p.elMinDeg)},
      {QStringLiteral("ROTELMAX"), text(p.elMaxDeg)},
      {QStringLiteral("ROTPARKAZ"), text(s.parkAzDeg)},
      {QStringLiteral("ROTPARKEL"), text(s.parkElDeg)},
      {QStringLiteral("ROTPARKSET"), flag(s.parkAfterSet)},
      {QStringLiteral("ROTPREPOINT"), flag(p.prePoint)},
      {QStringLiteral("ROTTRSEC"), QString::number(p.moveFromSecond)},
      {QStringLiteral("ROTAUTOCON"), flag(s.connectAtStart)},
      {QStringLiteral("ROTC2"), flag(s.serialReadBack)},
      {QStringLiteral("ROTHLA"), s.hamlibHost},
      {QStringLiteral("ROTHLP"), s.hamlibPort},
      {QStringLiteral("ROTDSTART"), flag(s.startDaemon)},
      {QStringLiteral("ROTDMODEL"), QString::number(s.daemonModel)},
      {QStringLiteral("ROTDDEV"), s.daemonDevice},
      {QStringLiteral("ROTDSPEED"), QString::number(s.daemonSpeed)},
  };
}
