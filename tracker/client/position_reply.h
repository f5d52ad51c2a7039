// Client side of the position service: the request path and the reply reading.
#pragma once
#include <QByteArray>
#include <QString>

// A position reply is a few dozen bytes; anything larger than this is not one.
inline constexpr qint64 kMaxPositionReplyBytes = 64 * 1024;

struct PositionReply {
  double az = 0, el = 0, distKm = 0, lat = 0, lon = 0;
};

// "/moon?grid=" + locator + "&utc=" + instant (its blank as "%20") + "&alt=" + height,
// each value as queryValue writes it.
QString positionRequestPath(const QString& locator, const QString& utcText, const QString& height);

// Cuts the body at every "," and reads the first five fields with
// parseDecimal. False when there are fewer than five fields.
bool parsePositionReply(const QByteArray& body, PositionReply* out);
