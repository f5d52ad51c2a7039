/*
 * Builds the JSON body of a common-windows request and turns the service's JSON reply into typed
 * windows per station. A reply is read from the outside in: the root, then each station, then its
 * windows through readWindow. A piece that fails its check drops the whole reply, so a caller gets
 * a full WindowsReply or nothing. Instants go through readReplyUtc, which tries a quick
 * fixed-position reading before the slower Qt one. No state is kept between calls.
 */
#include "windows_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "json_number.h"
#include "shared/locator_numbers.h"

namespace {

// A number that may be null or absent; false only for another type.
bool readOptional(const QJsonObject& o, const char* key, std::optional<double>* out) {
  const QJsonValue v = o.value(QLatin1String(key));
  // Absent and null leave *out as it was, so the caller's empty optional stays empty.
  if (v.isUndefined() || v.isNull()) return true;
  if (!v.isDouble()) return false;
  *out = v.toDouble();
  return true;
}

// A missing or non-string key reads as empty text, which readReplyUtc gives back as an invalid
// instant, so it fails here like a malformed one.
bool readInstant(const QJsonObject& o, const char* key, QDateTime* out) {
  *out = readReplyUtc(o.value(QLatin1String(key)).toString());
  return out->isValid();
}

std::optional<CommonWindow> readWindow(const QJsonObject& o) {
  CommonWindow w;
  double minutes = 0;
  if (!readInstant(o, "start_utc", &w.start) || !readInstant(o, "end_utc", &w.end) ||
      !readInstant(o, "mid_utc", &w.mid) || !readJsonNumber(o, "minutes", &minutes) ||
      !readJsonNumber(o, "peak_el_deg", &w.peakElDeg) || !readJsonNumber(o, "dx_doppler_hz", &w.dxDopplerHz) ||
      !readJsonNumber(o, "dpol_deg", &w.dpolDeg) || !readJsonNumber(o, "sun_moon_deg", &w.sunMoonDeg) ||
      !readOptional(o, "dx_doppler_uncertainty_hz", &w.dxDopplerUncertaintyHz) ||
      !readOptional(o, "dgrd_db", &w.dgrdDb))
    return std::nullopt;
  // An end equal to the start passes. The upper bound is 168 * 60 + 1 = 10081 minutes, and testing
  // it before the cast below keeps the double within what an int can hold; the cast then drops the
  // fraction, 42.9 giving 42.
  if (w.end < w.start || minutes < 0 || minutes > kMaxWindowsHours * 60 + 1) return std::nullopt;
  w.minutes = int(minutes);
  const QJsonValue grade = o.value(QLatin1String("grade"));
  // An absent or null grade leaves the text empty; a long one is cut to 32 characters rather than
  // refused, but another type refuses the window.
  if (grade.isString()) w.grade = grade.toString().left(32);
  else if (!grade.isNull() && !grade.isUndefined()) return std::nullopt;
  return w;
}

}  // namespace

QByteArray windowsRequestBody(const WindowsRequest& r) {
  QJsonArray stations;
  for (const WindowsRequest::Station& s : r.stations) {
    QJsonObject o{{QStringLiteral("call"), s.call}, {QStringLiteral("grid"), s.grid}};
    // Sent only when set: a station without its own limit carries no min_el key, and the choice
    // stays with the service.
    if (s.minElDeg) o.insert(QStringLiteral("min_el"), *s.minElDeg);
    stations.append(o);
  }
  QJsonObject body{{QStringLiteral("alt"), parseDecimal(r.height)},
                   {QStringLiteral("utc"), r.utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                   {QStringLiteral("hours"), r.hours},
                   {QStringLiteral("mhz"), parseDecimal(r.bandText)},
                   {QStringLiteral("min_el"), r.minElDeg},
                   {QStringLiteral("stations"), stations}};
  if (!r.mask.isEmpty()) {
    QJsonArray mask;
    for (const WindowsRequest::HorizonPoint& p : r.mask) mask.append(QJsonArray{p.azDeg, p.minElDeg});
    body.insert(QStringLiteral("mask"), mask);
  }
  // The station by its exact position when it has one (as every other request).
  if (!r.latText.isEmpty() && !r.lonText.isEmpty()) {
    body.insert(QStringLiteral("lat"), parseDecimal(r.latText));
    body.insert(QStringLiteral("lon"), parseDecimal(r.lonText));
  } else {
    body.insert(QStringLiteral("grid"), r.locator);
  }
  return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

namespace {

// The service's own form, "yyyy-mm-dd hh:nn:ss" or "yyyy-mm-ddThh:nn:ssZ",
// read digit by digit (a long reply holds thousands of instants; Qt's format
// parser takes some microseconds each). Anything else, or a date or time
// that does not exist, is left to the general reading below.
std::optional<QDateTime> readCanonicalUtc(const QString& text) {
  const qsizetype n = text.size();
  // The length test comes first because the fixed positions below, up to index 18, are read
  // without further bounds checks.
  if (n != 19 && !(n == 20 && text.at(19) == u'Z')) return std::nullopt;
  const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
  const auto digits = [c](int from, int count, int* out) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
      if (c[i] < u'0' || c[i] > u'9') return false;
      v = v * 10 + (c[i] - u'0');
    }
    *out = v;
    return true;
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (c[4] != u'-' || c[7] != u'-' || (c[10] != u' ' && c[10] != u'T') || c[13] != u':' || c[16] != u':' ||
      (n == 20 && c[10] != u'T') || !digits(0, 4, &y) || !digits(5, 2, &mo) || !digits(8, 2, &d) ||
      !digits(11, 2, &h) || !digits(14, 2, &mi) || !digits(17, 2, &s))
    return std::nullopt;
  // Digits alone do not make a date: month 13 or hour 25 gets this far and is turned away here.
  const QDate date(y, mo, d);
  const QTime time(h, mi, s);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return QDateTime(date, time, Qt::UTC);
}

}  // namespace

QDateTime readReplyUtc(const QString& text) {
  if (const std::optional<QDateTime> canonical = readCanonicalUtc(text)) return *canonical;
  QString t = text.trimmed();
  // Both forms are brought to one: "yyyy-mm-ddT12:34Z" becomes "yyyy-mm-dd 12:34", whose 16
  // characters are the least accepted, and its time is read by the HH:mm attempt.
  if (t.endsWith(u'Z')) t.chop(1);
  t.replace(u'T', u' ');
  // Read as date and time apart: a local-time reading could fall in a
  // daylight-saving gap.
  const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
  if (!time.isValid()) time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm"));
  if (t.size() < 16 || t.at(10) != u' ' || !date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time, Qt::UTC);
}

std::optional<WindowsReply> parseWindowsReply(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject root = doc.object();
  WindowsReply reply;
  if (!readInstant(root, "from_utc", &reply.from) || !readInstant(root, "to_utc", &reply.to)) return std::nullopt;
  const QJsonValue list = root.value(QLatin1String("stations"));
  if (!list.isArray()) return std::nullopt;
  for (const QJsonValue& v : list.toArray()) {
    if (!v.isObject()) return std::nullopt;
    const QJsonObject o = v.toObject();
    StationWindows s;
    // The call and the windows are required with their types; grid and up_now fall back to empty
    // text and false.
    if (!o.value(QLatin1String("call")).isString() || !o.value(QLatin1String("windows")).isArray())
      return std::nullopt;
    s.call = o.value(QLatin1String("call")).toString();
    s.grid = o.value(QLatin1String("grid")).toString();
    s.upNow = o.value(QLatin1String("up_now")).toBool();
    // Absent from an older service; when there, a number.
    bool numbers = true;
    // Unlike readOptional, this refuses null: only an absent key gives an empty optional. A wrong
    // type clears numbers, which is tested once after the three reads.
    const auto number = [&o, &numbers](const char* key) -> std::optional<double> {
      const QJsonValue v = o.value(QLatin1String(key));
      if (v.isUndefined()) return std::nullopt;
      numbers = numbers && v.isDouble();
      return v.toDouble();
    };
    s.distanceKm = number("distance_km");
    s.moonAzDeg = number("moon_az_deg");
    s.moonElDeg = number("moon_el_deg");
    if (!numbers) return std::nullopt;
    for (const QJsonValue& w : o.value(QLatin1String("windows")).toArray()) {
      if (!w.isObject()) return std::nullopt;
      const auto window = readWindow(w.toObject());
      if (!window) return std::nullopt;
      s.windows << *window;
    }
    reply.stations << s;
  }
  return reply;
}
