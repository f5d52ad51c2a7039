/*
 * Writes the pass request, cuts the reply into lines and reads each line as one record on its own.
 * Which pass a DATA record belongs to follows only from the order of the lines, so callers must
 * keep that order.
 */
#include "pass_reply.h"

#include "shared/locator_numbers.h"
#include "query_value.h"

QString passRequestPath(const QString& locator, const QString& startInstant, int days, const QString& height,
                        const QString& band, bool refraction) {
  return QStringLiteral("/moonpasses?grid=") + queryValue(locator) + QStringLiteral("&utc=") +
         queryValue(startInstant) + QStringLiteral("&dias=") + QString::number(days) + QStringLiteral("&alt=") +
         queryValue(height) + QStringLiteral("&banda=") + queryValue(band) +
         (refraction ? QStringLiteral("&refraction=1") : QString());
}

QStringList passReplyLines(const QByteArray& body) {
  QString text = QString::fromUtf8(body);
  // CR LF must go first: with the lone CR replaced before it, each CR LF would become two line
  // ends and add a blank line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text.split(u'\n');
}

PassRecord readPassRecord(const QString& line) {
  PassRecord record;
  if (line.trimmed().isEmpty()) return record;
  const QStringList fields = line.split(u'|');
  const QString kind = fields.at(0).trimmed().toUpper();
  if (kind == QLatin1String("DATA")) {
    // Returning before the kind is set leaves a short record as None with its numbers at 0.
    if (fields.size() < 8) return record;
    record.kind = PassRecord::Kind::Data;
    record.azimuthDeg = parseDecimal(fields.at(2));
    record.elevationDeg = parseDecimal(fields.at(3));
    record.distanceKm = parseDecimal(fields.at(4));
  } else if (fields.size() < 2) {
    return record;
  } else if (kind == QLatin1String("PASS")) {
    record.kind = PassRecord::Kind::Pass;
  } else if (kind == QLatin1String("AOS")) {
    record.kind = PassRecord::Kind::Aos;
  } else if (kind == QLatin1String("LOS")) {
    record.kind = PassRecord::Kind::Los;
  } else {
    return record;
  }
  // DATA records get here too, so their text is field 1 as well.
  record.text = fields.at(1);
  return record;
}
