/*
 * Converts UTC instants to and from a fixed 19-character text and appends lines to the log list.
 */
#include "clock_log.h"

#include <QListWidget>
#include <QTimeZone>


QString formatUtc(const QDateTime& utc) { return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QDateTime parseUtc(const QString& text) {
  // Ten date characters, one space, eight time characters: the fixed offsets below rely on it.
  // 2023-02-30 has the right shape but fails isValid().
  if (text.size() != 19 || text.at(10) != u' ') return QDateTime();
  const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
  if (!date.isValid() || !time.isValid()) return QDateTime();
  return QDateTime(date, time, QTimeZone::utc());
}

void addLog(QListWidget* list, const QString& text) {
  if (!list) return;
  list->addItem(text);
  list->setCurrentRow(list->count() - 1);
  list->scrollToItem(list->item(list->count() - 1));
}
