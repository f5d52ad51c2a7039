/*
 * Writes the Sun-noise request from the station, antenna and receiver settings, and reads the
 * figures that come back. In the request a value above 0 picks between two ways of describing the
 * antenna and the system temperature, so just one of each goes out. In the reply every figure is
 * required.
 */
#include "sun_reply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "query_value.h"

namespace {

// Ten significant digits; a large value takes the exponent form, and its plus sign must be
// encoded: 1e+10 goes out as "1e%2B10".
QString number(double v) { return queryValue(QString::number(v, 'g', 10)); }

// Leaves *out alone and returns false when the key is missing or not a number.
bool readNumber(const QJsonObject& object, const char* key, double* out) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isDouble()) return false;
  *out = value.toDouble();
  return true;
}

}  // namespace

QString sunRequestPath(const SunRequest& r) {
  const SunRequest& s = r;
  // The band may be typed with a decimal comma: " 1296,2 " is sent as "1296.2".
  QString path = QStringLiteral("/sun?grid=") + queryValue(r.locator) + QStringLiteral("&utc=") +
                 queryValue(r.utcText) + QStringLiteral("&alt=") + queryValue(r.height) + QStringLiteral("&mhz=") +
                 queryValue(r.bandText.trimmed().replace(u',', u'.')) + QStringLiteral("&flux=") +
                 queryValue(r.fluxList);
  // A dish diameter takes precedence, and gainDbi is then not sent.
  if (s.dishM > 0)
    path += QStringLiteral("&dish=") + number(s.dishM) + QStringLiteral("&eff=") + number(s.efficiency);
  else
    path += QStringLiteral("&gain=") + number(s.gainDbi);
  if (s.beamDeg > 0) path += QStringLiteral("&beam=") + number(s.beamDeg);
  // A given system temperature likewise replaces both nfDb and lossDb.
  if (s.tsysK > 0)
    path += QStringLiteral("&tsys=") + number(s.tsysK);
  else
    path += QStringLiteral("&nf=") + number(s.nfDb) + QStringLiteral("&loss=") + number(s.lossDb);
  return path;
}

std::optional<SunFigures> parseSunReply(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject top = doc.object();
  // A missing or wrongly typed "sun" or "moon" gives an empty object, so its first readNumber
  // fails.
  const QJsonObject sun = top.value(QLatin1String("sun")).toObject();
  const QJsonObject moon = top.value(QLatin1String("moon")).toObject();
  SunFigures f;
  const bool ok = readNumber(top, "mhz", &f.mhz) && readNumber(top, "gain_dbi", &f.gainDbi) &&
                  readNumber(top, "beam_deg", &f.beamDeg) && readNumber(top, "tsys_k", &f.tsysK) &&
                  readNumber(sun, "az_deg", &f.sunAzDeg) && readNumber(sun, "el_deg", &f.sunElDeg) &&
                  readNumber(sun, "size_deg", &f.sunSizeDeg) && readNumber(sun, "flux_sfu", &f.fluxSfu) &&
                  readNumber(sun, "bwcf", &f.bwcf) && readNumber(sun, "y", &f.sunY) &&
                  readNumber(sun, "y_db", &f.sunYDb) && readNumber(moon, "az_deg", &f.moonAzDeg) &&
                  readNumber(moon, "el_deg", &f.moonElDeg) && readNumber(moon, "brightness_k", &f.moonBrightnessK) &&
                  readNumber(moon, "fill", &f.moonFill) && readNumber(moon, "y", &f.moonY) &&
                  readNumber(moon, "y_db", &f.moonYDb);
  // The negated form refuses NaN as well as zero and negative values.
  if (!ok || !(f.beamDeg > 0) || !(f.tsysK > 0)) return std::nullopt;
  return f;
}
