/*
 * Walks the pass records in order, holding the latest AOS that is still ahead until a DATA record
 * supplies its azimuth.
 */
#include "next_rise.h"

#include <QTimeZone>

#include "client/pass_reply.h"

std::optional<NextRise> nextRiseFromPasses(const QStringList& replyLines, const QDateTime& now) {
  std::optional<QDateTime> aos;
  for (const QString& line : replyLines) {
    const PassRecord r = readPassRecord(line);
    if (r.kind == PassRecord::Kind::Aos) {
      QDateTime t = QDateTime::fromString(r.text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      // The text carries no zone and parses as local time; this keeps its clock digits and makes
      // them UTC.
      t.setTimeZone(QTimeZone::utc());
      // A past or unreadable AOS leaves this empty, so the DATA records of a pass already under
      // way are skipped.
      aos.reset();
      if (t.isValid() && t > now) aos = t;
    } else if (r.kind == PassRecord::Kind::Data && aos) {
      return NextRise{*aos, r.azimuthDeg};
    } else if (r.kind == PassRecord::Kind::Los) {
      aos.reset();
    }
  }
  return std::nullopt;
}
