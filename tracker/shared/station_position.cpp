/*
 * Checks a latitude and longitude given as text and carries them, with two on/off settings,
 * between the configuration values and a StationPosition. Loading applies the same refusal test
 * that positionRefusal offers for typed input, so a loaded position holds both texts or neither.
 * The numbers stay text, normalised to a decimal point, and saving hands that text on without
 * rounding.
 */
#include "station_position.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

struct PositionTexts {
  Q_DECLARE_TR_FUNCTIONS(PositionTexts)
};

// A sign, up to three whole digits and up to nine decimals.
bool plainDecimal(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,3}([.][0-9]{1,9})?$"));
  return pattern.match(text).hasMatch();
}

bool within(const QString& text, double limit) {
  if (!plainDecimal(text)) return false;
  const double v = text.toDouble();
  return v >= -limit && v <= limit;
}

}  // namespace

QString positionNumberText(const QString& text) {
  QString t = text.trimmed();
  t.replace(u',', u'.');
  return t;
}

QString positionRefusal(const QString& latText, const QString& lonText) {
  const QString lat = positionNumberText(latText), lon = positionNumberText(lonText);
  // Two empty texts are valid and mean no exact position.
  if (lat.isEmpty() && lon.isEmpty()) return {};
  if (lat.isEmpty() || lon.isEmpty())
    return PositionTexts::tr("la posición exacta necesita latitud y longitud (o ninguna de las dos)");
  if (!within(lat, 90.0)) return PositionTexts::tr("latitud «%1» no válida: grados decimales de -90 a 90").arg(latText);
  if (!within(lon, 180.0))
    return PositionTexts::tr("longitud «%1» no válida: grados decimales de -180 a 180").arg(lonText);
  return {};
}

StationPosition loadStationPosition(const ConfigValues& values, QStringList* problems) {
  // Starts from the defaults, so a refused pair leaves both texts empty, not one of them filled.
  StationPosition p;
  const QString lat = values.stationLat.value_or(QString()), lon = values.stationLon.value_or(QString());
  const QString why = positionRefusal(lat, lon);
  if (why.isEmpty()) {
    p.latText = positionNumberText(lat);
    p.lonText = positionNumberText(lon);
  } else if (problems) {
    problems->append(PositionTexts::tr("Config.txt: %1; se usa el centro del locator").arg(why));
  }
  // An absent setting and "0" are off without a message; "yes" is also off, but is reported.
  const auto flag = [problems](const std::optional<QString>& text, const char* key) {
    if (!text || *text == QLatin1String("0")) return false;
    if (*text == QLatin1String("1")) return true;
    if (problems)
      problems->append(PositionTexts::tr("Config.txt: %1%2 no es válido; se usa 0").arg(QLatin1String(key), *text));
    return false;
  };
  p.rotatorApparent = flag(values.rotApparent, kKeyRotApparent);
  p.riseSetRefraction = flag(values.riseSetRefraction, kKeyRiseSetRefraction);
  return p;
}

void saveStationPosition(const StationPosition& position, SavedConfig* values) {
  values->stationLat = position.latText;
  values->stationLon = position.lonText;
  values->rotApparent = position.rotatorApparent;
  values->riseSetRefraction = position.riseSetRefraction;
}
