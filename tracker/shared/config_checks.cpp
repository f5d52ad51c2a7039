/*
 * Decides whether texts read from Config.txt can be used, and swaps a bad one for its default. The
 * small checks answer yes or no, or return the number only when it is finite and in range, bounds
 * included. checkConfigValues() runs them key by key over the parsed values and collects a
 * badSettingLine() for each one it replaces, so a caller should use the values only after it has
 * run.
 */
#include "config_checks.h"

#include "shared/input_checks.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "port_number.h"

namespace {

// The context of these texts in the catalogues.
struct ConfigChecks {
  Q_DECLARE_TR_FUNCTIONS(ConfigChecks)
};

// The ranges 0x00-0x1F and 0x7F-0x9F, so DEL and the C1 controls count too.
bool isControl(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0); }

QString withoutOuterSpaces(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  return text.mid(b, e - b);
}

}  // namespace

bool isMaidenheadLocator(const QString& text) { return isStationLocator(withoutOuterSpaces(text)); }

bool hasNoControlCharacters(const QString& text) {
  for (const QChar c : text)
    if (isControl(c)) return false;
  return true;
}

bool isHostText(const QString& text) {
  // A text of blanks alone fails; the length limit counts outer blanks, which stay in the value.
  return !text.trimmed().isEmpty() && text.size() <= 255 && hasNoControlCharacters(text);
}

std::optional<double> panelNumber(const QString& text, double lo, double hi) {
  // Takes "12,5" as 12.5 and also "5.", but refuses ".5", signs, exponents and blanks.
  static const QRegularExpression form(QStringLiteral("^[0-9]{1,5}([.,][0-9]{0,2})?$"));
  if (!form.match(text).hasMatch()) return std::nullopt;
  QString dotted = text;
  dotted.replace(u',', u'.');
  bool ok = false;
  const double d = QLocale::c().toDouble(dotted, &ok);
  if (!ok || !std::isfinite(d) || d < lo || d > hi) return std::nullopt;
  return d;
}

std::optional<qint64> wholeNumber(const QString& text, qint64 lo, qint64 hi) {
  // Eighteen digits always fit in a qint64, so the conversion cannot overflow before the range
  // test.
  static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]{1,18}$"));
  const QString t = text.trimmed();
  if (!form.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 n = t.toLongLong(&ok, 10);
  if (!ok || n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<double> decimalNumber(const QString& text, double lo, double hi) {
  bool ok = false;
  const double d = QLocale::c().toDouble(text.trimmed(), &ok);
  // isfinite() is needed for NaN, which compares false with both bounds.
  if (!ok || !std::isfinite(d) || d < lo || d > hi) return std::nullopt;
  return d;
}

QString badSettingLine(const QString& key, const QString& value, const QString& used) {
  QString shown;
  for (const QChar c : value.left(40)) shown += isControl(c) ? QChar(u'?') : c;
  if (value.size() > 40) shown += QStringLiteral("…");
  if (used.isEmpty()) return ConfigChecks::tr("Config.txt: %1=%2 no es válido; se deja vacío").arg(key, shown);
  return ConfigChecks::tr("Config.txt: %1=%2 no es válido; se usa %3").arg(key, shown, used);
}

void checkConfigValues(ConfigValues* v, QStringList* problems) {
  const auto check = [problems](std::optional<QString>& value, const char* key, const char* fallback, auto good) {
    // An absent key is no error and stays absent.
    if (!value || good(*value)) return;
    const QString name = QString::fromLatin1(key).chopped(1);
    // The line is made before the value is overwritten, since it quotes the bad text.
    problems->append(badSettingLine(name, *value, QString::fromLatin1(fallback)));
    value = QString::fromLatin1(fallback);
  };
  const auto locatorOrEmpty = [](const QString& t) { return t.isEmpty() || isMaidenheadLocator(t); };
  check(v->gridLoc, kKeyGridLoc, kDefaultGridLoc, locatorOrEmpty);
  check(v->rotTcpA, kKeyRotTcpA, kDefaultRotTcpA, isHostText);
  check(v->rotTcpP, kKeyRotTcpP, kDefaultRotTcpP, [](const QString& t) { return parsePortNumber(t).has_value(); });
  check(v->dxGrid, kKeyDxGrid, "", locatorOrEmpty);
  // An empty beam is valid and not reported; "0,5" is below 1.0 and becomes empty.
  check(v->emeBeam, kKeyEmeBeam, "", [](const QString& t) { return t.isEmpty() || panelNumber(t, 1.0, 90.0); });
  check(v->emeTrx, kKeyEmeTrx, kDefaultEmeTrx,
        [](const QString& t) { return t.isEmpty() || panelNumber(t, 1.0, 10000.0); });
  if (v->saveDir && !hasNoControlCharacters(*v->saveDir)) {
    problems->append(badSettingLine(QStringLiteral("SAVEDIR"), *v->saveDir, QString()));
    v->saveDir = QString();
  }
}
