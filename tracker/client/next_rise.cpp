/*
 * Reads the line records of a pass reply in two ways. One scan stops at the first future rise and
 * ignores records it has no use for; the other checks the framing and the order of the passes and
 * gives up on the first contradiction. Both take the instants as UTC and pair records by carrying
 * a pending AOS from line to line.
 */
#include "next_rise.h"

#include <QTimeZone>

#include "client/pass_reply.h"

// With now at 12:00, an AOS of 11:30 leaves aos empty, so that pass's DATA lines are skipped; an
// AOS of 12:20 the next day is kept and returned with the azimuth of the DATA line after it.
std::optional<NextRise> nextRiseFromPasses(const QStringList& replyLines, const QDateTime& now) {
  std::optional<QDateTime> aos;
  for (const QString& line : replyLines) {
    const PassRecord r = readPassRecord(line);
    if (r.kind == PassRecord::Kind::Aos) {
      QDateTime t = QDateTime::fromString(r.text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      // Relabels the clock reading as UTC without shifting it; otherwise it would be compared as
      // local time.
      t.setTimeZone(QTimeZone::utc());
      aos.reset();
      if (t.isValid() && t > now) aos = t;
    } else if (r.kind == PassRecord::Kind::Data && aos) {
      return NextRise{*aos, r.azimuthDeg};
    } else if (r.kind == PassRecord::Kind::Los) {
      // The pass ended without DATA, so a later DATA line must not be paired with its rise.
      aos.reset();
    }
  }
  return std::nullopt;
}

namespace {

QDateTime replyInstant(const QString& text) {
  QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  t.setTimeZone(QTimeZone::utc());
  return t;
}

}  // namespace

std::optional<MoonPassList> readMoonPasses(const QStringList& replyLines, QString* error) {
  QStringList lines;
  for (const QString& line : replyLines)
    if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
  if (lines.isEmpty()) return std::nullopt;
  if (lines.first().startsWith(QLatin1String("ERROR|"))) {
    if (error) *error = lines.first().mid(6).trimmed();
    return std::nullopt;
  }
  if (lines.first() != QLatin1String("OK") || lines.last() != QLatin1String("END")) return std::nullopt;
  MoonPassList list;
  std::optional<QDateTime> aos;
  // Leaves out the opening OK and the closing bare END; the header's END record carries a value
  // and is read inside the loop.
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    const QString& line = lines[i];
    const QString key = line.section(u'|', 0, 0);
    const QString value = line.section(u'|', 1);
    if (key == QLatin1String("START")) {
      list.startUtc = replyInstant(value);
    } else if (key == QLatin1String("END")) {
      list.endUtc = replyInstant(value);
    } else if (key == QLatin1String("AOS")) {
      if (aos) return std::nullopt;  // a pass without its LOS
      aos = replyInstant(value);
      if (!aos->isValid()) return std::nullopt;
    } else if (key == QLatin1String("LOS")) {
      const QDateTime los = replyInstant(value);
      if (!aos || !los.isValid() || los < *aos) return std::nullopt;
      // Passes may not overlap or touch: a rise at the very instant of the previous set is
      // refused.
      if (!list.passes.isEmpty() && *aos <= list.passes.last().losUtc) return std::nullopt;
      list.passes.append({*aos, los, true});
      aos.reset();
    }
  }
  // An AOS still pending here means the last pass had no LOS.
  if (aos || !list.startUtc.isValid() || !list.endUtc.isValid() || list.endUtc <= list.startUtc) return std::nullopt;
  // The Moon still up at the end: passd gives the end itself as LOS (a set in
  // the minute after the end is a set, after it).
  if (!list.passes.isEmpty() && list.passes.last().losUtc == list.endUtc) list.passes.last().setsInWindow = false;
  return list;
}
