/*
 * Encodes the UTF-8 bytes of a value one by one, so a character outside ASCII becomes several
 * escapes: "é" gives "%C3%A9".
 */
#include "query_value.h"

#include <QByteArray>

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
