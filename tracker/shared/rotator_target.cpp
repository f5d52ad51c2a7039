/*
 * Turns typed angles and saved settings into checked rotator targets, and targets back into the
 * two settings texts. Typed angles pass through one number reader and one range check, which
 * return either a finite value in range or nothing plus a translated reason. targetFromConfig
 * reuses the right ascension and declination readers, but reports the settings key at fault
 * instead of their wording. Nothing is kept between calls.
 */
#include "shared/rotator_target.h"

#include <QCoreApplication>
#include <QStringList>
#include <cmath>

namespace {

struct RotatorTargetTexts {
  Q_DECLARE_TR_FUNCTIONS(RotatorTarget)
};

// A plain decimal number ("12", "-12,5", " 12.5 "); nothing else.
std::optional<double> plainNumber(const QString& text) {
  QString t = text.trimmed();
  t.replace(u',', u'.');
  if (t.isEmpty()) return std::nullopt;
  for (const QChar c : t)
    if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+')) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The lower bound is always included, the upper one only with hiIncluded; why may be null and is
// written only on failure.
std::optional<double> ranged(const QString& text, double lo, double hi, bool hiIncluded, const QString& range,
                             QString* why) {
  const std::optional<double> v = plainNumber(text);
  if (!v) {
    if (why) *why = RotatorTargetTexts::tr("«%1» no es un número").arg(text.trimmed());
    return std::nullopt;
  }
  if (*v < lo || (hiIncluded ? *v > hi : *v >= hi)) {
    if (why) *why = RotatorTargetTexts::tr("%1 está fuera de %2").arg(text.trimmed(), range);
    return std::nullopt;
  }
  return v;
}

}  // namespace

std::optional<double> raFromText(const QString& text, QString* why) {
  return ranged(text, 0, 360, false, RotatorTargetTexts::tr("AR 0…360°"), why);
}

std::optional<double> decFromText(const QString& text, QString* why) {
  return ranged(text, -90, 90, true, RotatorTargetTexts::tr("Dec −90…90°"), why);
}

std::optional<double> manualAzFromText(const QString& text, QString* why) {
  const std::optional<double> az = ranged(text, 0, 360, true, RotatorTargetTexts::tr("azimut 0…360°"), why);
  // The inclusive bound lets 360 through and it becomes 0 here, so a returned azimuth is always
  // below 360.
  if (az && *az == 360) return 0.0;
  return az;
}

std::optional<double> manualElFromText(const QString& text, QString* why) {
  return ranged(text, -90, 90, true, RotatorTargetTexts::tr("elevación −90…90°"), why);
}

QString targetKindText(const RotatorTarget& t) {
  switch (t.kind) {
    case RotatorTarget::Kind::Moon:
      return QStringLiteral("moon");
    case RotatorTarget::Kind::Sun:
      return QStringLiteral("sun");
    // Both kinds share one word; on reading, targetFromConfig tells them apart by the form of the
    // source text.
    case RotatorTarget::Kind::Source:
    case RotatorTarget::Kind::RaDec:
      return QStringLiteral("source");
    case RotatorTarget::Kind::Manual:
      return QStringLiteral("manual");
  }
  return QStringLiteral("moon");
}

QString targetSourceText(const RotatorTarget& t) {
  if (t.kind == RotatorTarget::Kind::Source) return t.sourceName;
  if (t.kind == RotatorTarget::Kind::RaDec)
    return QString::number(t.raDeg, 'g', 12) + u',' + QString::number(t.decDeg, 'g', 12);
  return QString();
}

std::optional<RotatorTarget> targetFromConfig(const std::optional<QString>& kindText,
                                              const std::optional<QString>& sourceText, QString* why) {
  RotatorTarget t;
  const QString kind = kindText.value_or(QStringLiteral("moon")).trimmed().toLower();
  const QString source = sourceText.value_or(QString()).trimmed();
  // An absent or blank kind means the Moon, and the source text is then ignored, even a malformed
  // one.
  if (kind == QLatin1String("moon") || kind.isEmpty()) return t;
  if (kind == QLatin1String("sun")) {
    t.kind = RotatorTarget::Kind::Sun;
    return t;
  }
  if (kind == QLatin1String("manual")) {
    // The position itself is never kept: nothing moves before the operator's "Ir".
    t.kind = RotatorTarget::Kind::Manual;
    return t;
  }
  if (kind != QLatin1String("source")) {
    if (why) *why = QStringLiteral("ROTTARGET");
    return std::nullopt;
  }
  if (source.isEmpty()) {
    if (why) *why = QStringLiteral("ROTSOURCE");
    return std::nullopt;
  }
  // "ra,dec" in degrees, else a source's name.
  const QStringList parts = source.split(u',');
  // "83.6,22" splits in two and starts with a digit, so it is read as coordinates. "+83.6,22" does
  // not, and is then refused as a name because of its comma.
  if (parts.size() == 2 && !parts[0].trimmed().isEmpty() && (parts[0].trimmed()[0].isDigit())) {
    const std::optional<double> ra = raFromText(parts[0]);
    const std::optional<double> dec = ra ? decFromText(parts[1]) : std::nullopt;
    if (!ra || !dec) {
      if (why) *why = QStringLiteral("ROTSOURCE");
      return std::nullopt;
    }
    t.kind = RotatorTarget::Kind::RaDec;
    t.raDeg = *ra;
    t.decDeg = *dec;
    return t;
  }
  // A name: letters, digits, blanks and the catalogue's signs, at most 40 characters.
  bool plain = source.size() <= 40;
  // A comma is not allowed in a name, which keeps names distinct from coordinate pairs.
  for (const QChar c : source)
    if (!(c.isLetterOrNumber() || c == u' ' || c == u'+' || c == u'-' || c == u'.' || c == u'_')) plain = false;
  if (!plain) {
    if (why) *why = QStringLiteral("ROTSOURCE");
    return std::nullopt;
  }
  t.kind = RotatorTarget::Kind::Source;
  t.sourceName = source;
  return t;
}
