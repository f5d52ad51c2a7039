// The program's clock text and its log: the "yyyy-mm-dd hh:nn:ss" text of a
// UTC instant (Seams::utcNow gives the instant), and the line appended to
// the tracking window's log.
#pragma once
#include <QDateTime>
#include <QString>

class QListWidget;

// "yyyy-mm-dd hh:nn:ss" of a UTC date-time.
QString formatUtc(const QDateTime& utc);
// That text read back as a UTC date-time (invalid when it is not one). The
// fields are read as UTC directly: through the machine's local time, an
// instant in a daylight-saving gap of its zone would be lost.
QDateTime parseUtc(const QString& text);

// Appends a line to the log list and selects it, so the newest line shows.
void addLog(QListWidget* list, const QString& text);
