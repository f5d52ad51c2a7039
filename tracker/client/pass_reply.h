// Client side of the pass service: the request path and the reading of its
// reply records, as the pass listing window shows them.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The largest pass reply the listing takes (a three-day reply is about
// 20 KB); a larger one is refused.
inline constexpr qint64 kMaxPassReplyBytes = 16 * 1024 * 1024;

// "/moonpasses?grid=" + locator + "&utc=" + start + "&dias=" + days +
// "&alt=" + height + "&banda=" + band, each value as queryValue writes it;
// "&refraction=1" when rise and set are to be found on the apparent elevation.
QString passRequestPath(const QString& locator, const QString& startInstant, int days, const QString& height,
                        const QString& band, bool refraction = false);

// The reply's lines: CR LF, a lone CR and a lone LF each end a line.
QStringList passReplyLines(const QByteArray& body);

// One line of the reply as the listing reads it. The kind is field 0 trimmed
// and upper-cased; PASS, AOS and LOS need field 1, DATA needs eight fields.
// Anything else (the header records, blank lines, unknown kinds, short
// records) is kind None.
struct PassRecord {
  enum class Kind { None, Pass, Aos, Los, Data };
  Kind kind = Kind::None;
  QString text;            // field 1 as sent: the pass number or the instant
  double azimuthDeg = 0;   // DATA: fields 2, 3 and 4 read with parseDecimal
  double elevationDeg = 0;
  double distanceKm = 0;
};
PassRecord readPassRecord(const QString& line);
