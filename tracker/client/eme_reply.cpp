/*
 * Builds the EME request path from the operator's texts and reads the service's JSON reply into
 * EmeFigures. Parsing is strict about the figures the window relies on and lenient about the rest:
 * a missing required number rejects the whole reply, a missing optional one leaves its field
 * unset.
 */
#include "eme_reply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "shared/locator_numbers.h"
#include "query_value.h"

namespace {

// A number the operator typed, as the service reads it: "." for the point.
QString numberValue(const QString& text) {
  // Ten significant digits keep a frequency such as 10368.125 whole; the default six would send
  // 10368.1.
  return queryValue(QString::number(parseDecimal(text), 'g', 10));
}

// The object's number at key; false when it is missing or not a number.
bool readNumber(const QJsonObject& object, const char* key, double* out) {
  // A number written as a JSON string is refused too, and *out keeps its old value on failure.
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isDouble()) return false;
  *out = value.toDouble();
  return true;
}

}  // namespace

QString emeRequestPath(const EmeRequest& r) {
  QString path = QStringLiteral("/eme?") + stationQuery({r.locator, r.latText, r.lonText}) + QStringLiteral("&utc=") +
                 queryValue(r.utcText) + QStringLiteral("&alt=") + queryValue(r.height) +
                 QStringLiteral("&mhz=") + numberValue(r.bandText);
  // A blank optional field is left out of the path altogether, so the service applies its own
  // default instead of receiving an empty value.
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
  // A missing "home" becomes an empty object, which the required reads below then reject.
  const QJsonObject home = doc.object().value(QLatin1String("home")).toObject();
  EmeFigures f;
  const bool ok = readNumber(home, "doppler_hz", &f.dopplerHz) &&
                  readNumber(home, "doppler_rate_hz_min", &f.dopplerRateHzMin) &&
                  readNumber(home, "echo_delay_s", &f.echoDelayS) && readNumber(home, "spread_hz", &f.spreadHz) &&
                  readNumber(home, "pol_angle_deg", &f.polAngleDeg) && readNumber(home, "sun_az_deg", &f.sunAzDeg) &&
                  readNumber(home, "sun_el_deg", &f.sunElDeg) && readNumber(home, "sun_moon_deg", &f.sunMoonDeg) &&
                  readNumber(home, "dec_deg", &f.decDeg);
  if (!ok) return std::nullopt;
  double value = 0;
  // `value` is shared by the optional reads, so it is used only where readNumber() has just
  // succeeded; otherwise it still holds an earlier figure.
  if (readNumber(home, "tsky_k", &value)) f.tskyK = value;
  if (readNumber(home, "dgrd_db", &value)) f.dgrdDb = value;
  // A negative spread has no meaning as ± Hz and is treated as absent.
  if (readNumber(home, "doppler_uncertainty_hz", &value) && value >= 0) f.dopplerUncertaintyHz = value;
  if (readNumber(doc.object(), "mhz", &value)) f.mhz = value;
  if (readNumber(home, "az_deg", &value)) f.moonAzDeg = value;
  if (readNumber(home, "el_deg", &value)) f.moonElDeg = value;
  if (readNumber(home, "el_apparent_deg", &value)) f.apparentElDeg = value;
  const QJsonValue dxValue = doc.object().value(QLatin1String("dx"));
  // No "dx", or a null one, means no DX station and the reply stands. Once the object is there,
  // one missing required number rejects the whole reply, home figures included.
  if (dxValue.isObject()) {
    const QJsonObject dx = dxValue.toObject();
    EmeFigures::Dx d;
    if (!readNumber(dx, "az_deg", &d.azDeg) || !readNumber(dx, "el_deg", &d.elDeg) ||
        !readNumber(dx, "doppler_hz", &d.dopplerHz) || !readNumber(dx, "doppler_rate_hz_min", &d.dopplerRateHzMin) ||
        !readNumber(dx, "spread_hz", &d.spreadHz) || !readNumber(dx, "dpol_deg", &d.dpolDeg) ||
        !readNumber(dx, "dpol_loss_db", &d.dpolLossDb))
      return std::nullopt;
    if (readNumber(dx, "doppler_uncertainty_hz", &value) && value >= 0) d.dopplerUncertaintyHz = value;
    if (readNumber(dx, "mnr_db", &value)) d.mnrDb = value;
    f.dx = d;
  }
  return f;
}
