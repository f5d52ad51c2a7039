// The program's clock and its log: the UTC instant in whole seconds, its
// "yyyy-mm-dd hh:nn:ss" text, and the line appended to the tracking window's log.
#pragma once
#include <QDateTime>
#include <QString>

class QListWidget;

// The current UTC instant in whole seconds (milliseconds dropped, never
// rounded), from the replaceable clock of Seams.
QDateTime utcNow();

// "yyyy-mm-dd hh:nn:ss" of a UTC date-time.
QString formatUtc(const QDateTime& utc);

// Appends a line to the log list and selects it, so the newest line shows.
void addLog(QListWidget* list, const QString& text);
