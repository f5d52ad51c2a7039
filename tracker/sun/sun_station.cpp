/*
 * Checks the station's figures and carries them between a SunStation and text, both Config.txt's
 * keys and the flux table as typed. Reading starts from a default SunStation and replaces a figure
 * only when its text passes, then tests gain and beam together. The one-line flux list is
 * rewritten into the typed form, so both go through parseFluxText and its rules. Saving leaves out
 * figures equal to their defaults.
 */
#include "sun_station.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "shared/config_checks.h"

namespace {

// Ten significant digits, always with a point whatever the locale, which keeps "," free to
// separate flux pairs.
QString text(double d) { return QString::number(d, 'g', 10); }

bool fluxInRange(const SolarFlux& f) {
  return f.mhz >= kSunLowestMhz && f.mhz <= kSunHighestMhz && f.sfu >= kSunLowestSfu && f.sfu <= kSunHighestSfu;
}

// A NaN fails both comparisons and so counts as outside.
bool within(double v, double lo, double hi) { return v >= lo && v <= hi; }
// 0 ("not given") or within lo..hi.
bool unsetOrWithin(double v, double lo, double hi) { return v == 0 || within(v, lo, hi); }

// A decimal number as typed: "," or "." for the point.
std::optional<double> typedNumber(QString t) {
  t.replace(u',', u'.');
  // The wide bounds only admit a number; fluxInRange sets the real limits.
  return decimalNumber(t, -1e9, 1e9);
}

}  // namespace

// Gives the first figure refused, in the order tested, so the gain is known to be in range before
// the beam is worked out from it. At 20 dBi that beam is sqrt(29000 / 100), about 17 degrees; at
// 10 dBi about 54.
std::optional<SunStationFigure> sunStationFigureRefused(const SunStation& s) {
  using F = SunStationFigure;
  if (!unsetOrWithin(s.dishM, kSunSmallestDishM, kSunLargestDishM)) return F::Dish;
  if (!within(s.efficiency, kSunLowestEfficiency, kSunHighestEfficiency)) return F::Efficiency;
  if (!within(s.gainDbi, 0, kSunHighestGainDbi)) return F::Gain;
  if (!unsetOrWithin(s.beamDeg, kSunNarrowestBeamDeg, kSunWidestBeamDeg)) return F::Beam;
  // The service's beam from the gain alone (only the gain is sent without a dish).
  if (s.dishM == 0 && s.gainDbi > 0 && s.beamDeg == 0 &&
      !(std::sqrt(29000.0 / std::pow(10.0, s.gainDbi / 10.0)) <= kSunWidestBeamDeg))
    return F::GainBeam;
  if (!unsetOrWithin(s.tsysK, kSunColdestTsysK, kSunHottestTsysK)) return F::Tsys;
  if (!within(s.nfDb, 0, kSunHighestNfDb)) return F::NoiseFigure;
  if (!within(s.lossDb, 0, kSunHighestLossDb)) return F::Loss;
  return std::nullopt;
}

bool sunStationComplete(const SunStation& s) { return (s.dishM > 0 || s.gainDbi > 0) && !s.flux.isEmpty(); }

std::optional<QList<SolarFlux>> parseFluxText(const QString& text, int* badLine) {
  QList<SolarFlux> out;
  // "\r\n" stands first so that such a break counts once and badLine matches the line the user
  // sees.
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    // Skipped lines still advance i, so they count in badLine.
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList parts = line.split(blanks);
    std::optional<double> mhz, sfu;
    if (parts.size() == 2) {
      mhz = typedNumber(parts[0]);
      sfu = typedNumber(parts[1]);
    }
    // The zeros only fill the struct when parsing failed; the test of mhz and sfu below still
    // refuses the line.
    const SolarFlux f{mhz.value_or(0), sfu.value_or(0)};
    const bool twice = std::any_of(out.begin(), out.end(), [&](const SolarFlux& o) { return o.mhz == f.mhz; });
    // The size is tested before appending, so the line after the last one allowed is the one
    // reported.
    if (!mhz || !sfu || !fluxInRange(f) || twice || out.size() == kMaxFluxValues) {
      if (badLine) *badLine = i + 1;
      return std::nullopt;
    }
    out.append(f);
  }
  std::sort(out.begin(), out.end(), [](const SolarFlux& a, const SolarFlux& b) { return a.mhz < b.mhz; });
  return out;
}

QString fluxListText(const QList<SolarFlux>& flux) {
  QStringList parts;
  for (const SolarFlux& f : flux) parts << text(f.mhz) + u':' + text(f.sfu);
  return parts.join(u',');
}

std::optional<QList<SolarFlux>> parseFluxList(const QString& text) {
  QString lines = text.trimmed();
  if (lines.isEmpty()) return QList<SolarFlux>{};
  // Blanks must be refused before the replacement, or "432 60" would pass as a pair.
  // "432:60,1296:95" becomes the lines "432 60" and "1296 95"; a decimal comma splits its pair and
  // is refused.
  if (lines.contains(QRegularExpression(QStringLiteral("[\\s]")))) return std::nullopt;
  lines.replace(u':', u' ').replace(u',', u'\n');
  return parseFluxText(lines);
}

SunStation sunStationFromConfig(const QMap<QString, QString>& v, QStringList* problems) {
  SunStation s;
  // A figure of 0 stands for "not given" where `unset` says so.
  const auto number = [&](const char* key, double* out, double lo, double hi, bool unset = false) {
    std::optional<double> d;
    const auto good = [&](const QString& t) {
      // With `unset` the lower bound drops to 0 to let 0 through, and unsetOrWithin then refuses
      // what lies between 0 and lo.
      d = decimalNumber(t, unset ? 0 : lo, hi);
      return d && (!unset || unsetOrWithin(*d, lo, hi));
    };
    // The predicate leaves the parsed number in d, so d is read only after it has accepted the
    // text.
    if (takeSetting(v, QLatin1String(key), text(*out), good, problems)) *out = *d;
  };
  number("SUNDISH", &s.dishM, kSunSmallestDishM, kSunLargestDishM, true);
  number("SUNEFF", &s.efficiency, kSunLowestEfficiency, kSunHighestEfficiency);
  number("SUNGAIN", &s.gainDbi, 0, kSunHighestGainDbi);
  number("SUNBEAM", &s.beamDeg, kSunNarrowestBeamDeg, kSunWidestBeamDeg, true);
  number("SUNTSYS", &s.tsysK, kSunColdestTsysK, kSunHottestTsysK, true);
  number("SUNNF", &s.nfDb, 0, kSunHighestNfDb);
  number("SUNLOSS", &s.lossDb, 0, kSunHighestLossDb);
  // A gain too low for a beam of its own when no beam is given: the gain goes.
  if (sunStationFigureRefused(s) == SunStationFigure::GainBeam) {
    if (problems) problems->append(badSettingLine(QStringLiteral("SUNGAIN"), v.value(QStringLiteral("SUNGAIN")), text(0)));
    s.gainDbi = 0;
  }
  std::optional<qint64> averageSecs;
  if (takeSetting(v, QStringLiteral("SUNAVG"), QString::number(s.averageSecs),
                  [&](const QString& t) { return (averageSecs = wholeNumber(t, 1, 120)).has_value(); }, problems))
    s.averageSecs = static_cast<int>(*averageSecs);
  number("SUNCOLDAZ", &s.coldAzOffsetDeg, 0, 180);
  std::optional<QList<SolarFlux>> flux;
  if (takeSetting(v, QStringLiteral("SUNFLUX"), QString(),
                  [&](const QString& t) { return (flux = parseFluxList(t)).has_value(); }, problems))
    s.flux = *flux;
  return s;
}

QMap<QString, QString> sunStationToConfig(const SunStation& s) {
  // The same defaults sunStationFromConfig starts from, so a key left out reads back unchanged;
  // altering a default alters what such files mean.
  const SunStation d;
  QMap<QString, QString> out;
  const auto put = [&](const char* key, double value, double fallback) {
    if (value != fallback) out.insert(QLatin1String(key), text(value));
  };
  put("SUNDISH", s.dishM, d.dishM);
  put("SUNEFF", s.efficiency, d.efficiency);
  put("SUNGAIN", s.gainDbi, d.gainDbi);
  put("SUNBEAM", s.beamDeg, d.beamDeg);
  put("SUNTSYS", s.tsysK, d.tsysK);
  put("SUNNF", s.nfDb, d.nfDb);
  put("SUNLOSS", s.lossDb, d.lossDb);
  if (!s.flux.isEmpty()) out.insert(QStringLiteral("SUNFLUX"), fluxListText(s.flux));
  put("SUNAVG", s.averageSecs, d.averageSecs);
  put("SUNCOLDAZ", s.coldAzOffsetDeg, d.coldAzOffsetDeg);
  return out;
}
