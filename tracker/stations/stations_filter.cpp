/*
 * Decides row by row which stations stay in view: a row must pass every condition that is set,
 * while an empty text, zero or false leaves its condition out. The figures come from roles of the
 * row's Call cell, and times are measured against the member now, not the system clock.
 */
#include "stations_filter.h"

#include <QRegularExpression>

#include "stations/stations_table_model.h"

bool StationsFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
  const QModelIndex first = sourceModel()->index(row, StationsTableModel::Call, parent);
  const QString call = first.data(Qt::DisplayRole).toString();
  if (!callPattern.isEmpty()) {
    const QString pattern = callPattern.toUpper();
    if (pattern.contains(u'*') || pattern.contains(u'?')) {
      // The wildcard expression must match the whole call, whereas plain text may stand anywhere
      // in it: "K1" also finds "DK1AB".
      const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                  QRegularExpression::CaseInsensitiveOption);
      if (!re.match(call).hasMatch()) return false;
    } else if (!call.contains(pattern, Qt::CaseInsensitive)) {
      return false;
    }
  }
  const bool upNow = first.data(StationsTableModel::UpNowRole).toBool();
  if (nowOnly && !upNow) return false;
  // A station already up passes whatever its next start; otherwise a negative start is refused.
  if (withinHours > 0 && !upNow) {
    const qint64 start = first.data(StationsTableModel::NextStartRole).toLongLong();
    if (start < 0 || start > now.toSecsSinceEpoch() + qint64(withinHours) * 3600) return false;
  }
  if (heardWithinMin > 0) {
    const qint64 heard = first.data(StationsTableModel::HeardRole).toLongLong();
    if (heard < 0 || heard < now.toSecsSinceEpoch() - qint64(heardWithinMin) * 60) return false;
  }
  if (!band.isEmpty()) {
    // Bands are compared as whole numbers: in "144 432 1296", "432" is found but "43" is not.
    static const QRegularExpression separators(QStringLiteral("[^0-9.]+"));
    if (!first.data(StationsTableModel::BandsRole).toString().split(separators, Qt::SkipEmptyParts).contains(band))
      return false;
  }
  return true;
}
