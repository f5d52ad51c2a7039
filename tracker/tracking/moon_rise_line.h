// The line of the tracking window's Moon frame that counts down to the next
// moonrise or moonset: "Luna abajo · Sale en 2 h 14 min (18:32:41 UTC)". It
// shows what the session knows at each tick (the text changes once a minute,
// as the count does), says plainly when the service does not answer, and
// never shows a count from an answer that is not the current one.
#pragma once
#include <QDateTime>
#include <QFont>
#include <QLabel>

#include "tracking/rise_set_timeline.h"

class TrackingSession;

class MoonRiseLine : public QLabel {
  Q_OBJECT

 public:
  // A label in `frame` (the Moon's frame), beside its title.
  MoonRiseLine(QWidget* frame, const TrackingSession* session);

  // The line's words for what is known at `now`.
  static QString words(const RiseSetOutlook& outlook, const QDateTime& now);
  // The time left, whole minutes (rounded down): "2 h 05 min", "14 min",
  // "menos de 1 min".
  static QString countdown(qint64 secs);

  // Shows the session's outlook at its latest tick.
  void refresh();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  const TrackingSession* session_;
  // The line as last cut to the label's width (cutting shapes the text: done
  // again only when the words, the width or the face change).
  QString cutFrom_, cut_;
  int cutWidth_ = -1;
  QFont cutFont_;
};
