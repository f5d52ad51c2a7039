#include "clock_log.h"

#include <QListWidget>

#include "seams.h"

QDateTime utcNow() {
  QDateTime now = Seams::clock().toUTC();
  const QTime t = now.time();
  now.setTime(QTime(t.hour(), t.minute(), t.second()));
  return now;
}

QString formatUtc(const QDateTime& utc) { return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

void addLog(QListWidget* list, const QString& text) {
  if (!list) return;
  list->addItem(text);
  list->setCurrentRow(list->count() - 1);
  list->scrollToItem(list->item(list->count() - 1));
}
