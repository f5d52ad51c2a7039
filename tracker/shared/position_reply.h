// Client side of the position service: the request path and the reply reading.
#pragma once
#include <QByteArray>
#include <QString>

struct MoonReply {
  double az = 0, el = 0, dist_km = 0, lat = 0, lon = 0;
};

// "/moon?grid=" + locator + "&utc=" + instant (its blank as "%20") + "&alt=" + height,
// joined as they are; nothing else is escaped.
QString PositionRequestPath(const QString& locator, const QString& utcText, const QString& height);

// Cuts the body at every "," and reads the first five fields with
// ParseDecimal. False when there are fewer than five fields.
bool ParsePositionReply(const QByteArray& body, MoonReply* out);
