#include "position_reply.h"

#include <QStringList>

#include "shared/locator_numbers.h"

QString queryValue(const QString& text) {
  QString out;
  const QByteArray utf8 = text.toUtf8();
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                       u == '-' || u == '.' || u == '_' || u == '~' || u == '/' || u == ':';
    if (plain)
      out += QChar(u);
    else
      out += QStringLiteral("%%1").arg(u, 2, 16, QChar(u'0')).toUpper();
  }
  return out;
}

QString positionRequestPath(const QString& locator, const QString& utcText, const QString& height) {
  return QStringLiteral("/moon?grid=") + queryValue(locator) + QStringLiteral("&utc=") + queryValue(utcText) +
         QStringLiteral("&alt=") + queryValue(height);
}

bool parsePositionReply(const QByteArray& body, PositionReply* out) {
  const QStringList fields = QString::fromUtf8(body).split(QLatin1Char(','));
  if (fields.size() < 5) return false;
  out->az = parseDecimal(fields[0]);
  out->el = parseDecimal(fields[1]);
  out->distKm = parseDecimal(fields[2]);
  out->lat = parseDecimal(fields[3]);
  out->lon = parseDecimal(fields[4]);
  return true;
}
