// Helpers shared by the visibility window's tests: a fake tracking window and
// a reader of the coloured report.
#pragma once
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextEdit>

#include "shared/tracking_source.h"

class FakeTracking : public TrackingSource {
 public:
  QString grid = QStringLiteral("JJ00AA");
  QString alt = QStringLiteral("10");
  QString clock = QStringLiteral("2026-08-07 11:50:30");
  QString band = QStringLiteral("144");
  QString locator() const override { return grid; }
  QString heightText() const override { return alt; }
  QString clockCaption() const override { return clock; }
  QString bandText() const override { return band; }
};

struct ReportLines {
  QStringList text;
  QList<QColor> colour;
};

// Every line of the report with the colour of its text (the empty block
// after the last line ending is not a line).
inline ReportLines ReadReport(const QTextEdit* edit) {
  ReportLines out;
  for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
    if (!b.next().isValid() && b.text().isEmpty()) break;
    out.text << b.text();
    QColor c;
    if (b.begin() != b.end()) c = b.begin().fragment().charFormat().foreground().color();
    out.colour << c;
  }
  return out;
}

// Step index of an instant: 0 at the start, 1 at start + 5 minutes, ...
inline int StepOf(const QString& startCaption, const std::string& utc) {
  const QDateTime start = QDateTime::fromString(startCaption, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QDateTime at = QDateTime::fromString(QString::fromStdString(utc), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!start.isValid() || !at.isValid()) return -1;
  return static_cast<int>(start.secsTo(at) / 300);
}
