/*
 * Turns a map of key texts into RotatorSettings and back, and works out the lowest elevation
 * allowed at an azimuth. Reading starts from default-built settings, and Reader overwrites a field
 * only when its text passes the check. The four limits take a detour through a scratch copy,
 * because they count only as pairs. Writing formats numbers and switches with the same two helpers
 * that give Reader the text of the value in use. The correction table and the horizon mask do not
 * pass through the map.
 */
#include "rotator_settings.h"

#include <QCoreApplication>
#include <algorithm>

#include "shared/config_checks.h"
#include "shared/port_number.h"

namespace {

// The context of these texts in the catalogues.
struct RotatorSettingsTexts {
  Q_DECLARE_TR_FUNCTIONS(RotatorSettingsTexts)
};

// Ten significant digits without trailing zeros: 450.0 becomes "450" and 0.05 stays "0.05".
// QString::number writes a decimal point whatever the system's locale, so the file does not change
// with the language.
QString text(double d) { return QString::number(d, 'g', 10); }
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Reads the keys present; a value that fails its check keeps the default and
// is named in *problems.
class Reader {
 public:
  // Keeps a reference to the map and does not copy it, so the map has to outlive the Reader. With
  // a null problems pointer pairProblem reports nothing.
  Reader(const QMap<QString, QString>& v, QStringList* problems) : v_(v), problems_(problems) {}

  // The check stores the parsed number in d while it tests it, so the text is parsed once. Reading
  // *d relies on take returning true only after the check has run and passed. The text of *out is
  // made before the assignment, so it names the default.
  void read(const char* key, double* out, double lo, double hi) {
    std::optional<double> d;
    if (take(key, text(*out), [&](const QString& t) { return (d = decimalNumber(t, lo, hi)).has_value(); })) *out = *d;
  }
  void read(const char* key, int* out, int lo, int hi) {
    std::optional<qint64> n;
    if (take(key, QString::number(*out), [&](const QString& t) { return (n = wholeNumber(t, lo, hi)).has_value(); }))
      *out = static_cast<int>(*n);
  }
  void read(const char* key, bool* out) {
    // Only "1" and "0" count, with blanks around them allowed; "true" or "01" fails the check and
    // the default stays.
    const auto isFlag = [](const QString& t) {
      return t.trimmed() == QLatin1String("1") || t.trimmed() == QLatin1String("0");
    };
    if (take(key, flag(*out), isFlag)) *out = value(key).trimmed() == QLatin1String("1");
  }
  // Text that passes `good` (kept trimmed).
  template <typename Check>
  void read(const char* key, QString* out, Check good) {
    // The check sees the trimmed text, so the same trimmed text has to be stored.
    if (take(key, *out, [&](const QString& t) { return good(t.trimmed()); })) *out = value(key).trimmed();
  }
  // A pair of limits that does not make a range: both keep the defaults.
  void pairProblem(const char* lowKey, const char* highKey, double low, double high) {
    if (!problems_) return;
    problems_->append(RotatorSettingsTexts::tr("Config.txt: %1=%2 y %3=%4 no forman un margen; se usan %5 y %6")
                          .arg(QLatin1String(lowKey), shown(lowKey), QLatin1String(highKey), shown(highKey), text(low),
                               text(high)));
  }

 private:
  bool has(const char* key) const { return v_.contains(QLatin1String(key)); }
  QString value(const char* key) const { return v_.value(QLatin1String(key)); }
  QString shown(const char* key) const { return has(key) ? value(key) : RotatorSettingsTexts::tr("(falta)"); }
  template <typename Check>
  bool take(const char* key, const QString& used, Check good) {
    return takeSetting(v_, QLatin1String(key), used, good, problems_);
  }

  const QMap<QString, QString>& v_;
  QStringList* problems_;
};

}  // namespace

RotatorSettings rotatorSettingsFromConfig(const QMap<QString, QString>& v, QStringList* problems) {
  RotatorSettings s;
  Reader r(v, problems);
  PointingSettings& p = s.pointing;
  r.read("ROTTOL", &p.toleranceDeg, 0.01, 45.0);
  // Starts as a copy of the defaults, so a limit given alone is compared with the default of its
  // partner. With ROTAZMIN=200 and ROTAZMAX=100 each number is within its own range, but 200 < 100
  // fails, so neither reaches p. Equal limits fail too.
  PointingSettings limits = p;
  r.read("ROTAZMIN", &limits.azMinDeg, -360.0, 720.0);
  r.read("ROTAZMAX", &limits.azMaxDeg, -360.0, 720.0);
  r.read("ROTELMIN", &limits.elMinDeg, -90.0, 180.0);
  r.read("ROTELMAX", &limits.elMaxDeg, -90.0, 180.0);
  if (limits.azMinDeg < limits.azMaxDeg) {
    p.azMinDeg = limits.azMinDeg;
    p.azMaxDeg = limits.azMaxDeg;
  } else {
    r.pairProblem("ROTAZMIN", "ROTAZMAX", p.azMinDeg, p.azMaxDeg);
  }
  if (limits.elMinDeg < limits.elMaxDeg) {
    p.elMinDeg = limits.elMinDeg;
    p.elMaxDeg = limits.elMaxDeg;
  } else {
    r.pairProblem("ROTELMIN", "ROTELMAX", p.elMinDeg, p.elMaxDeg);
  }
  r.read("ROTPREPOINT", &p.prePoint);
  r.read("ROTTRSEC", &p.moveFromSecond, 0, 59);
  r.read("ROTPARKAZ", &s.parkAzDeg, -360.0, 720.0);
  r.read("ROTPARKEL", &s.parkElDeg, -90.0, 180.0);
  r.read("ROTPARKSET", &s.parkAfterSet);
  r.read("ROTAUTOCON", &s.connectAtStart);
  r.read("ROTC2", &s.serialReadBack);
  r.read("ROTHLA", &s.hamlibHost, isHostText);
  // The port stays text in the settings; parsing it here serves only as the check.
  r.read("ROTHLP", &s.hamlibPort, [](const QString& t) { return parsePortNumber(t).has_value(); });
  r.read("ROTDSTART", &s.startDaemon);
  r.read("ROTDMODEL", &s.daemonModel, kLowestHamlibModel, kHighestHamlibModel);
  r.read("ROTDDEV", &s.daemonDevice, hasNoControlCharacters);
  r.read("ROTDSPEED", &s.daemonSpeed, 0, kHighestSerialSpeed);
  r.read("AZOFFSET", &s.correction.azOffsetDeg, -kMaxCorrectionDeg, kMaxCorrectionDeg);
  r.read("ELOFFSET", &s.correction.elOffsetDeg, -kMaxCorrectionDeg, kMaxCorrectionDeg);
  r.read("ROTFLIP", &s.flip);
  r.read("ROTKEYHOLE", &s.keyholeElDeg, 45.0, 90.0);
  r.read("ROTMASKVIS", &s.maskInVisibility);
  r.read("ROTMASKRISE", &s.riseSetByFloor);
  return s;
}

QMap<QString, QString> rotatorSettingsToConfig(const RotatorSettings& s) {
  const PointingSettings& p = s.pointing;
  QMap<QString, QString> values{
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
  // The keys below are left out while they hold their default, which a later read restores for a
  // missing key. The keyhole is the one whose default is not zero or false, so it needs this
  // object: 80 is left out, 75 is written, even with the flip off.
  const RotatorSettings defaults;
  if (s.correction.azOffsetDeg != 0) values.insert(QStringLiteral("AZOFFSET"), text(s.correction.azOffsetDeg));
  if (s.correction.elOffsetDeg != 0) values.insert(QStringLiteral("ELOFFSET"), text(s.correction.elOffsetDeg));
  if (s.flip) values.insert(QStringLiteral("ROTFLIP"), flag(s.flip));
  if (s.keyholeElDeg != defaults.keyholeElDeg) values.insert(QStringLiteral("ROTKEYHOLE"), text(s.keyholeElDeg));
  if (s.maskInVisibility) values.insert(QStringLiteral("ROTMASKVIS"), flag(s.maskInVisibility));
  if (s.riseSetByFloor) values.insert(QStringLiteral("ROTMASKRISE"), flag(s.riseSetByFloor));
  return values;
}

double elevationFloorDeg(const RotatorSettings& s, double azDeg) {
  const double lower = s.pointing.elMinDeg;
  // The mask can only raise the floor: with a lower limit of 0°, a mask of 12° gives 12° and one
  // of −2° gives 0°.
  const std::optional<double> mask = s.mask.minElevationAt(azDeg);
  return mask ? std::max(lower, *mask) : lower;
}
