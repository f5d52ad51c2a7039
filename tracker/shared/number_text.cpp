/*
 * Turns doubles into display text: each value is rounded, printed with "." and then given the
 * locale's separator, while roundTenthHalfEven only rounds.
 */
#include "number_text.h"

#include <cfenv>
#include <cmath>

namespace {

QString withSeparator(QString text, const QLocale& locale) {
  text.replace(QLatin1Char('.'), locale.decimalPoint());
  return text;
}

}  // namespace

QString generalNumberText(double value, const QLocale& locale) {
  if (!std::isfinite(value)) return QString();
  // 15 significant digits first, then the shortest text of what is left.
  double v = QString::number(value, 'g', 15).toDouble();
  if (v == 0) v = 0;  // no "-0"
  return withSeparator(QString::number(v, 'f', QLocale::FloatingPointShortest), locale);
}

QString oneDecimalText(double value, const QLocale& locale) {
  if (!std::isfinite(value)) return QString();
  double v = std::round(value * 10.0) / 10.0;  // halves away from zero
  if (v == 0) v = 0;                            // no "-0.0"
  return withSeparator(QString::number(v, 'f', 1), locale);
}

QString signedOneDecimalText(double value, const QLocale& locale) {
  // The sign comes from the unrounded value: -0.04 is formatted as "0.0" and then becomes "-0.0".
  const QString text = oneDecimalText(std::fabs(value), locale);
  return (std::signbit(value) && !text.isEmpty()) ? QLatin1Char('-') + text : text;
}

double roundTenthHalfEven(double value) {
  const int mode = std::fegetround();
  // nearbyint follows the current rounding mode, so it is set for this call and then restored:
  // 0.25 gives 2.5, 2, then 0.2.
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value * 10.0) / 10.0;
  std::fesetround(mode);
  return r;
}
