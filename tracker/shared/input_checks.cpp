/*
 * Decides whether a typed locator or schedule frequency can be used, and words refusals through
 * InputChecks::tr(). readSkedText() works on strings of digits and whole hertz, without floating
 * point, so no hertz is lost to rounding. serviceRefusalText() matches a service's text against
 * known wordings, from the most exact to the loosest, and keyName() turns the key found into the
 * name of a box. Only the compiled patterns are kept between calls, so the functions can be called
 * in any order.
 */
#include "input_checks.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// The context of these texts in the catalogues.
struct InputChecks {
  Q_DECLARE_TR_FUNCTIONS(InputChecks)
};

// The box or the setting a service's query key comes from.
QString keyName(const QString& key) {
  if (key == QLatin1String("grid")) return InputChecks::tr("Mi Grid");
  if (key == QLatin1String("dx")) return InputChecks::tr("DX Grid");
  if (key == QLatin1String("alt") || key == QLatin1String("dxalt")) return InputChecks::tr("La altura (m)");
  if (key == QLatin1String("mhz")) return InputChecks::tr("La banda (MHz)");
  if (key == QLatin1String("beam")) return InputChecks::tr("Haz (°)");
  if (key == QLatin1String("trx")) return InputChecks::tr("Trx (K)");
  if (key == QLatin1String("utc")) return InputChecks::tr("La hora UTC");
  if (key == QLatin1String("days")) return InputChecks::tr("Días");
  // A key not listed keeps the service's own spelling, so the sentence still names something.
  return key;
}

}  // namespace

// The optional pairs are nested, so each needs the one before it: "IO91" and "IO91wm12" match, but
// "IO9112" does not, as letters must come between the digits.
bool isStationLocator(const QString& text) {
  // Both cases spelled out: a case-insensitive match would also take letters
  // outside ASCII that fold to these (the Kelvin sign for K, the long s for
  // S), which the services refuse.
  static const QRegularExpression pattern(
      QStringLiteral("^[A-Ra-r]{2}[0-9]{2}([A-Xa-x]{2}([0-9]{2}([A-Xa-x]{2})?)?)?$"));
  return pattern.match(text).hasMatch();
}

QString locatorRefusedText(const QString& box, const QString& locator) {
  return InputChecks::tr("%1 «%2» no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X)")
      .arg(box, locator);
}

QString stationLocatorRefusedText(const QString& locator) {
  return locatorRefusedText(InputChecks::tr("Mi Grid"), locator) + InputChecks::tr(": rotor y radio sin órdenes");
}

QString dxLocatorRefusedText(const QString& locator) { return locatorRefusedText(InputChecks::tr("DX Grid"), locator); }

SkedReading readSkedText(const QString& typed) {
  const QString text = typed.trimmed();
  SkedReading r;
  if (text.isEmpty()) return r;
  // Set ahead, so that each early return below needs only its reason; Frequency replaces it at the
  // end.
  r.kind = SkedReading::Kind::Refused;
  static const QRegularExpression pattern(QStringLiteral("^([0-9]+)(?:[.,]([0-9]*))?$"));
  const QRegularExpressionMatch m = pattern.match(text);
  const QString hint = InputChecks::tr("escriba MHz con decimales (1296.100) o Hz enteros (1296100000)");
  if (!m.hasMatch()) {
    // One arg() call fills both places, so a typed "%2" is shown as typed and not replaced by the
    // hint.
    r.reason = InputChecks::tr("Sked: «%1» no es una frecuencia; %2").arg(text, hint);
    return r;
  }
  // Leading zeros go so that the length counts only digits that matter to the limit below; one
  // digit always stays.
  QString whole = m.captured(1);
  while (whole.size() > 1 && whole.front() == u'0') whole.remove(0, 1);
  // The decimal mark sets the unit, not the size of the number: "1296." is 1296 MHz, while "1296"
  // is 1296 Hz and is refused as too low.
  const bool megahertz = m.capturedStart(2) >= 0 || text.contains(u'.') || text.contains(u',');
  // Zeros past the sixth decimal are dropped: "1296.10000000" keeps "100000", but "1296.1000001"
  // is refused for a part below one hertz.
  QString decimals = m.captured(2);
  while (decimals.size() > 6 && decimals.back() == u'0') decimals.chop(1);
  if (decimals.size() > 6) {
    r.reason = InputChecks::tr("Sked: «%1» tiene más de 6 decimales (la radio se ajusta al hercio)").arg(text);
    return r;
  }
  // 300 GHz has 12 digits in hertz and 6 in MHz: longer is beyond it.
  const qsizetype maxDigits = megahertz ? 6 : 12;
  qint64 hz = 0;
  // Counting digits before converting keeps a very long number from overflowing 64 bits.
  if (whole.size() <= maxDigits) {
    hz = whole.toLongLong();
    // Padded on the right to six digits, the decimals are hertz: "1296.1" gives 1296 * 1,000,000 +
    // 100,000 = 1,296,100,000.
    if (megahertz) hz = hz * 1'000'000 + decimals.leftJustified(6, u'0').toLongLong();
  }
  // With too many digits hz is still 0, so the length is tested again here; otherwise the number
  // would be refused as below 1 MHz.
  if (whole.size() > maxDigits || hz > kMaxSkedHz) {
    r.reason = InputChecks::tr("Sked: «%1» está por encima de 300 GHz").arg(text);
    return r;
  }
  if (hz < kMinSkedHz) {
    r.reason = InputChecks::tr("Sked: «%1» es menos de 1 MHz; %2").arg(text, hint);
    return r;
  }
  r.kind = SkedReading::Kind::Frequency;
  r.hz = hz;
  return r;
}

QString skedClearedText() { return InputChecks::tr("Sked vacío: corrección Doppler desactivada"); }

QString dxMoonBelowHorizonText() { return InputChecks::tr("DX: Luna bajo el horizonte"); }

QString serviceRefusalText(const QString& serviceText) {
  const QString text = serviceText.trimmed();
  static const QRegularExpression range(
      QStringLiteral("^(\\w+) must be (greater than|at least) (\\S+?)(?: and at most (\\S+?))?: (.*)$"));
  static const QRegularExpression notNumber(QStringLiteral("^(\\w+) no es un numero( entero)?: (.*)$"));
  static const QRegularExpression outOfRange(QStringLiteral("^(\\w+) fuera de rango: (.*)$"));
  static const QRegularExpression missing(QStringLiteral("^(?:missing key|Falta parametro) (\\w+)$"));
  static const QRegularExpression keyed(QStringLiteral("^(\\w+): (.*)$"));
  QRegularExpressionMatch m;
  if ((m = range.match(text)).hasMatch()) {
    // "alt must be at least 0 and at most 9000: x" gives "La altura (m) debe ser al menos 0 y como
    // mucho 9000 (se escribió x)". The upper limit is optional.
    QString rule = (m.captured(2) == QLatin1String("greater than") ? InputChecks::tr("mayor que %1")
                                                                    : InputChecks::tr("al menos %1"))
                       .arg(m.captured(3));
    if (!m.captured(4).isEmpty()) rule += InputChecks::tr(" y como mucho %1").arg(m.captured(4));
    return InputChecks::tr("%1 debe ser %2 (se escribió %3)").arg(keyName(m.captured(1)), rule, m.captured(5));
  }
  if ((m = notNumber.match(text)).hasMatch())
    return (m.captured(2).isEmpty() ? InputChecks::tr("%1 debe ser un número (se escribió %2)")
                                    : InputChecks::tr("%1 debe ser un número entero (se escribió %2)"))
        .arg(keyName(m.captured(1)), m.captured(3));
  if ((m = outOfRange.match(text)).hasMatch())
    return InputChecks::tr("%1 está fuera de rango (se escribió %2)").arg(keyName(m.captured(1)), m.captured(2));
  if ((m = missing.match(text)).hasMatch())
    return InputChecks::tr("Falta %1").arg(keyName(m.captured(1)));
  const QString locatorRule = InputChecks::tr("no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X)");
  // A text that starts with its key can name the box, so it is tried before the searches below:
  // "invalid digit in grid locator: 'Z'" has no such key and gets only "El locator".
  if ((m = keyed.match(text)).hasMatch()) {
    const QString key = m.captured(1);
    if (key == QLatin1String("grid") || key == QLatin1String("dx"))
      return QStringLiteral("%1 %2").arg(keyName(key), locatorRule);
    if (m.captured(2).contains(QLatin1String("outside the ephemeris")))
      return InputChecks::tr("%1 está fuera de la efeméride del servicio").arg(keyName(key));
    // For a known form with an unknown reason, the service's detail is left out.
    return InputChecks::tr("%1 no es válido").arg(keyName(key));
  }
  if (text.contains(QLatin1String("locator"), Qt::CaseInsensitive))
    return InputChecks::tr("El locator %1").arg(locatorRule);
  if (text.contains(QLatin1String("outside the ephemeris")))
    return InputChecks::tr("La fecha está fuera de la efeméride del servicio");
  if (text.contains(QLatin1String("beyond floating point")))
    return InputChecks::tr("La banda (MHz) da cifras imposibles de calcular");
  return text;
}
