/*
 * Turns a noise measurement setup into a query and reads back the figures computed from it. Where
 * the setup can be described in two ways, the builder sends just one, chosen by which fields are
 * set. The parser requires the Sun and Moon figures in full and treats the source as an optional
 * block that must be sound once it appears. A failed check discards everything read so far.
 */
#include "sun_reply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "json_number.h"
#include "query_value.h"

namespace {

// Encoding matters even for numbers: 1e10 is written as "1e+10", and its plus sign must not go out
// bare.
QString number(double v) { return queryValue(QString::number(v, 'g', 10)); }

}  // namespace

QString sunRequestPath(const SunRequest& r) {
  const SunRequest& s = r;
  // The band may be typed with a decimal comma; "1296,1" is sent as 1296.1.
  QString path = QStringLiteral("/sun?grid=") + queryValue(r.locator) + QStringLiteral("&utc=") +
                 queryValue(r.utcText) + QStringLiteral("&alt=") + queryValue(r.height) + QStringLiteral("&mhz=") +
                 queryValue(r.bandText.trimmed().replace(u',', u'.')) + QStringLiteral("&flux=") +
                 queryValue(r.fluxList);
  // A dish diameter wins over the gain: 3 m at 0.55 gives "&dish=3&eff=0.55" and gainDbi is not
  // sent.
  if (s.dishM > 0)
    path += QStringLiteral("&dish=") + number(s.dishM) + QStringLiteral("&eff=") + number(s.efficiency);
  else
    path += QStringLiteral("&gain=") + number(s.gainDbi);
  if (s.beamDeg > 0) path += QStringLiteral("&beam=") + number(s.beamDeg);
  // A positive system temperature likewise replaces the noise figure and loss, which are then left
  // out.
  if (s.tsysK > 0)
    path += QStringLiteral("&tsys=") + number(s.tsysK);
  else
    path += QStringLiteral("&nf=") + number(s.nfDb) + QStringLiteral("&loss=") + number(s.lossDb);
  // A name takes precedence over a position, and a position goes out only when both coordinates
  // are set; half of one adds nothing.
  if (!s.sourceName.isEmpty())
    path += QStringLiteral("&source=") + queryValue(s.sourceName);
  else if (s.raDeg && s.decDeg)
    path += QStringLiteral("&ra=") + number(*s.raDeg) + QStringLiteral("&dec=") + number(*s.decDeg);
  // Tested for presence, not size, so a flux of zero is sent too.
  if (s.fluxJy) path += QStringLiteral("&jy=") + number(*s.fluxJy);
  return path;
}

std::optional<SunFigures> parseSunReply(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject top = doc.object();
  // A missing "sun" or "moon" becomes an empty object, and the reads from it below then fail.
  const QJsonObject sun = top.value(QLatin1String("sun")).toObject();
  const QJsonObject moon = top.value(QLatin1String("moon")).toObject();
  SunFigures f;
  // The chain stops at the first missing number; the half-filled figures never leave this
  // function.
  const bool ok = readJsonNumber(top, "mhz", &f.mhz) && readJsonNumber(top, "gain_dbi", &f.gainDbi) &&
                  readJsonNumber(top, "beam_deg", &f.beamDeg) && readJsonNumber(top, "tsys_k", &f.tsysK) &&
                  readJsonNumber(sun, "az_deg", &f.sunAzDeg) && readJsonNumber(sun, "el_deg", &f.sunElDeg) &&
                  readJsonNumber(sun, "size_deg", &f.sunSizeDeg) && readJsonNumber(sun, "flux_sfu", &f.fluxSfu) &&
                  readJsonNumber(sun, "bwcf", &f.bwcf) && readJsonNumber(sun, "y", &f.sunY) &&
                  readJsonNumber(sun, "y_db", &f.sunYDb) && readJsonNumber(moon, "az_deg", &f.moonAzDeg) &&
                  readJsonNumber(moon, "el_deg", &f.moonElDeg) && readJsonNumber(moon, "brightness_k", &f.moonBrightnessK) &&
                  readJsonNumber(moon, "fill", &f.moonFill) && readJsonNumber(moon, "y", &f.moonY) &&
                  readJsonNumber(moon, "y_db", &f.moonYDb);
  // Beam width and system temperature must be strictly positive, so a zero in either refuses the
  // reply.
  if (!ok || !(f.beamDeg > 0) || !(f.tsysK > 0)) return std::nullopt;
  // A reply without the key leaves f.source empty, but a key holding null counts as present and is
  // refused.
  if (top.contains(QLatin1String("source"))) {
    const QJsonValue value = top.value(QLatin1String("source"));
    if (!value.isObject()) return std::nullopt;
    const QJsonObject source = value.toObject();
    SourceFigures s;
    s.name = source.value(QLatin1String("name")).toString();
    const QJsonValue size = source.value(QLatin1String("size_deg"));
    // Unlike the other source figures, the size may be missing or null, which leaves it unset; a
    // given size may be zero but not negative.
    if (!size.isNull() && !size.isUndefined()) {
      double d = 0;
      if (!readJsonNumber(source, "size_deg", &d) || !(d >= 0)) return std::nullopt;
      s.sizeDeg = d;
    }
    const bool sourceOk = readJsonNumber(source, "az_deg", &s.azDeg) && readJsonNumber(source, "el_deg", &s.elDeg) &&
                          readJsonNumber(source, "flux_jy", &s.fluxJy) && readJsonNumber(source, "bwcf", &s.bwcf) &&
                          readJsonNumber(source, "y", &s.y) && readJsonNumber(source, "y_db", &s.yDb);
    // Every one of these six must be in the reply, so the struct's defaults of 1 for bwcf and y
    // never stand in for a missing value.
    if (!sourceOk || !(s.fluxJy > 0) || !(s.bwcf > 0)) return std::nullopt;
    f.source = s;
  }
  return f;
}
