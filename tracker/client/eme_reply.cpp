/*
 * Builds the query path of an EME request from typed texts and reads the JSON reply into
 * EmeFigures. The two halves share no state and do no network work. Reading is strict about the
 * core figures, where one bad number rejects the whole reply, and lenient about the others, which
 * keep their defaults.
 */
#include "eme_reply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "json_number.h"
#include "shared/locator_numbers.h"
#include "query_value.h"

namespace {

// A number the operator typed, as the service reads it: "." for the point.
QString numberValue(const QString& text) {
  // Ten significant digits without trailing zeros: "1296,50" goes out as "1296.5".
  return queryValue(QString::number(parseDecimal(text), 'g', 10));
}

}  // namespace

QString emeRequestPath(const EmeRequest& r) {
  QString path = QStringLiteral("/eme?") + stationQuery({r.locator, r.latText, r.lonText}) + QStringLiteral("&utc=") +
                 queryValue(r.utcText) + QStringLiteral("&alt=") + queryValue(r.height) +
                 QStringLiteral("&mhz=") + numberValue(r.bandText);
  // Blank optional fields are left out altogether, so the service applies its own defaults instead
  // of receiving an empty value.
  if (!r.dxLocator.trimmed().isEmpty()) path += QStringLiteral("&dx=") + queryValue(r.dxLocator.trimmed());
  if (!r.beamText.trimmed().isEmpty()) path += QStringLiteral("&beam=") + numberValue(r.beamText);
  if (!r.trxText.trimmed().isEmpty()) path += QStringLiteral("&trx=") + numberValue(r.trxText);
  if (r.uncertainty) path += QStringLiteral("&uncertainty=1");
  if (r.refraction) path += QStringLiteral("&refraction=1");
  return path;
}

std::optional<EmeFigures> parseEmeReply(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return std::nullopt;
  // A missing or mistyped "home" becomes an empty object, so the required reads below fail and the
  // reply is rejected.
  const QJsonObject home = doc.object().value(QLatin1String("home")).toObject();
  EmeFigures f;
  // Stops at the first figure that cannot be read; the partly filled f is then dropped.
  const bool ok = readJsonNumber(home, "doppler_hz", &f.dopplerHz) &&
                  readJsonNumber(home, "doppler_rate_hz_min", &f.dopplerRateHzMin) &&
                  readJsonNumber(home, "echo_delay_s", &f.echoDelayS) && readJsonNumber(home, "spread_hz", &f.spreadHz) &&
                  readJsonNumber(home, "pol_angle_deg", &f.polAngleDeg) && readJsonNumber(home, "sun_az_deg", &f.sunAzDeg) &&
                  readJsonNumber(home, "sun_el_deg", &f.sunElDeg) && readJsonNumber(home, "sun_moon_deg", &f.sunMoonDeg) &&
                  readJsonNumber(home, "dec_deg", &f.decDeg);
  if (!ok) return std::nullopt;
  // Shared by the optional reads; it is copied only after a successful one, so a number left from
  // an earlier key never ends up in another field.
  double value = 0;
  if (readJsonNumber(home, "tsky_k", &value)) f.tskyK = value;
  if (readJsonNumber(home, "dgrd_db", &value)) f.dgrdDb = value;
  // A negative half-width makes no sense, so it is treated as absent and does not fail the reply.
  if (readJsonNumber(home, "doppler_uncertainty_hz", &value) && value >= 0) f.dopplerUncertaintyHz = value;
  // Read from the top level, not from "home"; without it f.mhz stays 0.
  if (readJsonNumber(doc.object(), "mhz", &value)) f.mhz = value;
  if (readJsonNumber(home, "az_deg", &value)) f.moonAzDeg = value;
  if (readJsonNumber(home, "el_deg", &value)) f.moonElDeg = value;
  if (readJsonNumber(home, "el_apparent_deg", &value)) f.apparentElDeg = value;
  const QJsonValue dxValue = doc.object().value(QLatin1String("dx"));
  // No "dx" object, or a null one, is a valid reply that leaves f.dx empty. Once the object is
  // there its seven main figures are required, and one missing rejects the home figures too, so a
  // caller never sees a half-filled Dx.
  if (dxValue.isObject()) {
    const QJsonObject dx = dxValue.toObject();
    EmeFigures::Dx d;
    if (!readJsonNumber(dx, "az_deg", &d.azDeg) || !readJsonNumber(dx, "el_deg", &d.elDeg) ||
        !readJsonNumber(dx, "doppler_hz", &d.dopplerHz) || !readJsonNumber(dx, "doppler_rate_hz_min", &d.dopplerRateHzMin) ||
        !readJsonNumber(dx, "spread_hz", &d.spreadHz) || !readJsonNumber(dx, "dpol_deg", &d.dpolDeg) ||
        !readJsonNumber(dx, "dpol_loss_db", &d.dpolLossDb))
      return std::nullopt;
    if (readJsonNumber(dx, "doppler_uncertainty_hz", &value) && value >= 0) d.dopplerUncertaintyHz = value;
    if (readJsonNumber(dx, "mnr_db", &value)) d.mnrDb = value;
    f.dx = d;
  }
  return f;
}
