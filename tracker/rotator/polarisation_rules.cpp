/*
 * Holds the arithmetic between the DX station's polarisation and the rotator, and the translation
 * of the settings to and from Config.txt. A feed angle is built from Dpol and Faraday rotation,
 * the T/R period deciding which of the two sums applies; rotatorTargetDeg() then maps it through
 * zero and sense and looks for an equivalent within the limits. The configuration reader uses that
 * same function to test the fixed angle, so reading and sending agree on what is reachable.
 * Nothing here keeps state between calls.
 */
#include "polarisation_rules.h"

#include <QCoreApplication>
#include <cmath>

#include "shared/config_checks.h"
#include "shared/port_number.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLossFloorDb = 25.0;

// The context of these texts in the catalogues.
struct PolarisationSettingsTexts {
  Q_DECLARE_TR_FUNCTIONS(PolarisationSettingsTexts)
};

// Ten significant digits keep binary rounding noise out of Config.txt: 12.5 is written as "12.5",
// and digits beyond the tenth are lost.
QString text(double d) { return QString::number(d, 'g', 10); }
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

QString modeText(PolarisationSettings::Mode m) {
  switch (m) {
    case PolarisationSettings::Mode::Off: return QStringLiteral("off");
    case PolarisationSettings::Mode::Fixed: return QStringLiteral("fixed");
    case PolarisationSettings::Mode::ToDx: return QStringLiteral("dx");
  }
  // Reached only by a value outside the enumerators. A new mode needs a case here and in
  // modeFromText(), or it is written as "off".
  return QStringLiteral("off");
}

std::optional<PolarisationSettings::Mode> modeFromText(const QString& t) {
  const QString v = t.trimmed().toLower();
  if (v == QLatin1String("off")) return PolarisationSettings::Mode::Off;
  if (v == QLatin1String("fixed")) return PolarisationSettings::Mode::Fixed;
  if (v == QLatin1String("dx")) return PolarisationSettings::Mode::ToDx;
  return std::nullopt;
}

int periodIndex(int secondOfDay, int trPeriodSecs) {
  const int period = trPeriodSecs > 0 ? trPeriodSecs : 60;
  return secondOfDay / period;
}

}  // namespace

// With Dpol 20 and Faraday 5 the feed receives at 25 and transmits at 15: the two differ by twice
// the Faraday rotation.
double rxFeedAngleDeg(double dpolDeg, double faradayDeg) { return dpolDeg + faradayDeg; }
double txFeedAngleDeg(double dpolDeg, double faradayDeg) { return dpolDeg - faradayDeg; }

bool transmitsInPeriod(int secondOfDay, int trPeriodSecs, bool txFirst) {
  // Second 75 with 60 s periods lies in period 1, which is odd, so a station with txFirst false
  // transmits then.
  const bool even = periodIndex(secondOfDay, trPeriodSecs) % 2 == 0;
  return even == txFirst;
}

bool feedPeriodTransmits(int secondOfDay, int trPeriodSecs, int moveFromSecond, bool txFirst) {
  // The same fallback as in periodIndex(), needed here as well because the modulo below would
  // otherwise divide by zero.
  const int period = trPeriodSecs > 0 ? trPeriodSecs : 60;
  // For 60 s periods and moves from second 50 the window is 10 s: second 55 counts as 115, in
  // period 1, so the feed turns early for the next period. With 15 s periods and moves from second
  // 40, the 20 s window is longer than a period and the current period decides.
  const int window = 60 - moveFromSecond;
  // A window leads into the next period only when it is shorter than a period.
  const bool leadsIn = moveFromSecond > 0 && window < period && secondOfDay % period >= period - window;
  return transmitsInPeriod(leadsIn ? secondOfDay + period : secondOfDay, period, txFirst);
}

// With zero 10 and reversed set, feed 30 becomes rotator -20; feedAngleFromRotatorDeg() undoes it
// as -20 - 10 = -30, negated to 30. Change the two together, since read-backs are shown through
// the inverse.
double rotatorAngleDeg(double feedDeg, const PolarisationSettings& s) {
  return s.zeroDeg + (s.reversed ? -feedDeg : feedDeg);
}

double feedAngleFromRotatorDeg(double rotatorDeg, const PolarisationSettings& s) {
  const double d = rotatorDeg - s.zeroDeg;
  return s.reversed ? -d : d;
}

std::optional<double> rotatorTargetDeg(double feedDeg, bool fold, const PolarisationSettings& s,
                                       std::optional<double> lastRotatorDeg) {
  // The small margin keeps rounding in the sums from refusing an angle that sits exactly on a
  // limit.
  const auto inside = [&s](double r) { return r >= s.minDeg - 1e-9 && r <= s.maxDeg + 1e-9; };
  if (!std::isfinite(feedDeg)) return std::nullopt;
  if (!fold) {
    const double r = rotatorAngleDeg(feedDeg, s);
    return inside(r) ? std::optional<double>(r) : std::nullopt;
  }
  // Staying near the last angle avoids needless half turns: with limits -180 to 180, zero 0 and
  // 170 last sent, feed -20 has the equivalents -20 and 160, and 160 is chosen.
  const double near = lastRotatorDeg.value_or((s.minDeg + s.maxDeg) / 2);
  // Folding first bounds the base to 90 degrees either side of zeroDeg. With zero and limits
  // between -360 and 450, the steps below then reach the whole range.
  const double base = rotatorAngleDeg(foldPolarisationDeg(feedDeg), s);
  std::optional<double> best;
  // Equivalents 180 degrees apart over the widest limits Config.txt takes.
  for (int k = -6; k <= 6; ++k) {
    const double r = base + 180.0 * k;
    if (!inside(r)) continue;
    // On a tie the strict comparison keeps the lower angle, found first: feed 90 with limits -90
    // to 90, zero 0 and nothing sent yet gives -90.
    if (!best || std::fabs(r - near) < std::fabs(*best - near)) best = r;
  }
  return best;
}

double foldPolarisationDeg(double deg) {
  // fmod keeps the sign of its argument, hence a correction on either side: 170 becomes -10 and
  // -100 becomes 80. The uneven comparisons make -90 come out as 90, so each direction has one
  // value.
  double d = std::fmod(deg, 180.0);  // (-180, 180)
  if (d > 90.0) d -= 180.0;
  if (d <= -90.0) d += 180.0;
  return d;
}

double residualLossDb(double misalignmentDeg) {
  const double c = std::cos(misalignmentDeg * kPi / 180.0);
  // The floor keeps log10 away from zero at 90 degrees, where the result is 25 dB; 45 degrees
  // gives a squared cosine of 0.5, about 3 dB.
  const double loss = -10.0 * std::log10(std::max(c * c, std::pow(10.0, -kLossFloorDb / 10.0)));
  return loss + 0.0;  // no "-0"
}

PolarisationSettings polarisationSettingsFromConfig(const QMap<QString, QString>& v, QStringList* problems) {
  PolarisationSettings s;
  const auto take = [&](const char* key, const QString& used, auto good) {
    return takeSetting(v, QLatin1String(key), used, good, problems);
  };
  const auto number = [&](const char* key, double* out, double lo, double hi) {
    std::optional<double> d;
    // The check leaves its parsed number in d, so the assignment relies on takeSetting() having
    // run it before returning true.
    if (take(key, text(*out), [&](const QString& t) { return (d = decimalNumber(t, lo, hi)).has_value(); })) *out = *d;
  };
  const auto boolean = [&](const char* key, bool* out) {
    const auto isFlag = [](const QString& t) {
      return t.trimmed() == QLatin1String("1") || t.trimmed() == QLatin1String("0");
    };
    if (take(key, flag(*out), isFlag)) *out = v.value(QLatin1String(key)).trimmed() == QLatin1String("1");
  };
  if (take("POLMODE", modeText(s.mode), [](const QString& t) { return modeFromText(t).has_value(); }))
    s.mode = *modeFromText(v.value(QStringLiteral("POLMODE")));
  if (take("POLLINK", QStringLiteral("rotctld"), [](const QString& t) {
        return t.trimmed() == QLatin1String("rotctld") || t.trimmed() == QLatin1String("gs232");
      }))
    s.link = v.value(QStringLiteral("POLLINK")).trimmed() == QLatin1String("gs232") ? PolarisationSettings::Link::Gs232
                                                                                 : PolarisationSettings::Link::Rotctld;
  if (take("POLHOST", s.host, [](const QString& t) { return isHostText(t.trimmed()); }))
    s.host = v.value(QStringLiteral("POLHOST")).trimmed();
  if (take("POLPORT", s.port, [](const QString& t) { return parsePortNumber(t.trimmed()).has_value(); }))
    s.port = v.value(QStringLiteral("POLPORT")).trimmed();
  if (take("POLCOM", s.serialPort, [](const QString& t) { return hasNoControlCharacters(t); }))
    s.serialPort = v.value(QStringLiteral("POLCOM")).trimmed();
  // The limits are read into locals so that they are adopted or dropped as a pair: POLMIN=100
  // alone meets the default maximum of 90, and both defaults stay.
  double lo = s.minDeg, hi = s.maxDeg;
  number("POLMIN", &lo, -360.0, 450.0);
  number("POLMAX", &hi, -360.0, 450.0);
  if (lo < hi) {
    s.minDeg = lo;
    s.maxDeg = hi;
  } else if (problems) {
    problems->append(PolarisationSettingsTexts::tr("Config.txt: POLMIN=%1 y POLMAX=%2 no forman un margen; se usan %3 y %4")
                         .arg(v.value(QStringLiteral("POLMIN")), v.value(QStringLiteral("POLMAX")), text(s.minDeg),
                              text(s.maxDeg)));
  }
  number("POLTOL", &s.toleranceDeg, 0.1, 45.0);
  number("POLZERO", &s.zeroDeg, -360.0, 450.0);
  boolean("POLREVERSE", &s.reversed);
  number("POLFARADAY", &s.faradayDeg, -180.0, 180.0);
  boolean("POLTXFIRST", &s.txFirst);
  // Tested after limits, zero and sense, because it depends on them: with POLZERO=60 and default
  // limits, POLFIXED=40 would put the rotator at 100 and is not adopted.
  double fixed = s.fixedDeg;
  number("POLFIXED", &fixed, -360.0, 450.0);
  if (rotatorTargetDeg(fixed, false, s, std::nullopt)) {
    s.fixedDeg = fixed;
  } else if (problems) {
    problems->append(badSettingLine(QStringLiteral("POLFIXED"), v.value(QStringLiteral("POLFIXED")), text(s.fixedDeg)));
  }
  return s;
}

QMap<QString, QString> polarisationSettingsToConfig(const PolarisationSettings& s) {
  // A key left out reads back as its default, so a caller merging these values into existing ones
  // has to drop the keys missing here.
  const PolarisationSettings d;
  QMap<QString, QString> values;
  if (s.mode != d.mode) values.insert(QStringLiteral("POLMODE"), modeText(s.mode));
  if (s.fixedDeg != d.fixedDeg) values.insert(QStringLiteral("POLFIXED"), text(s.fixedDeg));
  // The literal holds while the link has two kinds and rotctld is the default; a third kind would
  // need its own text.
  if (s.link != d.link) values.insert(QStringLiteral("POLLINK"), QStringLiteral("gs232"));
  if (s.host != d.host) values.insert(QStringLiteral("POLHOST"), s.host);
  if (s.port != d.port) values.insert(QStringLiteral("POLPORT"), s.port);
  if (s.serialPort != d.serialPort) values.insert(QStringLiteral("POLCOM"), s.serialPort);
  if (s.minDeg != d.minDeg) values.insert(QStringLiteral("POLMIN"), text(s.minDeg));
  if (s.maxDeg != d.maxDeg) values.insert(QStringLiteral("POLMAX"), text(s.maxDeg));
  if (s.toleranceDeg != d.toleranceDeg) values.insert(QStringLiteral("POLTOL"), text(s.toleranceDeg));
  if (s.zeroDeg != d.zeroDeg) values.insert(QStringLiteral("POLZERO"), text(s.zeroDeg));
  if (s.reversed != d.reversed) values.insert(QStringLiteral("POLREVERSE"), flag(s.reversed));
  if (s.faradayDeg != d.faradayDeg) values.insert(QStringLiteral("POLFARADAY"), text(s.faradayDeg));
  if (s.txFirst != d.txFirst) values.insert(QStringLiteral("POLTXFIRST"), flag(s.txFirst));
  return values;
}
