// The positions of a common-visibility search kept as data for its chart,
// without a window: the Moon's elevation at both stations at every step (the
// values of the report's columns, rounded to a tenth as the search keeps
// them) and the common windows exactly as the report lists them, each from
// the first step with the Moon up at both stations to the first step
// without (or, for a window still open after the last step, to the last
// step), as the report's "Duración de la ventana" lines count them.
#pragma once
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

struct VisibilityPoint {
  qint64 utcMs = 0;  // the step's instant, ms since the epoch
  double mineElDeg = 0;
  double dxElDeg = 0;
  bool operator==(const VisibilityPoint& o) const {
    return utcMs == o.utcMs && mineElDeg == o.mineElDeg && dxElDeg == o.dxElDeg;
  }
};

struct UtcSpan {
  qint64 startMs = 0;
  qint64 endMs = 0;
  bool operator==(const UtcSpan& o) const { return startMs == o.startMs && endMs == o.endMs; }
};

class VisibilityTrack {
 public:
  // The searched span: the two days from the start caption.
  static constexpr qint64 kSpanMs = 2LL * 24 * 3600 * 1000;

  // A new search from startMs (the start caption) for these stations.
  void start(const QString& myLocator, const QString& dxLocator, const QString& region, qint64 startMs);
  void addStep(qint64 utcMs, double mineElDeg, double dxElDeg);
  // A common window opens at a step, or closes at a step (its end instant).
  void openWindow(qint64 utcMs);
  void closeWindow(qint64 utcMs);

  // Whether a search has been started (the chart has something to show).
  bool started() const { return started_; }
  QString myLocator() const { return myLocator_; }
  QString dxLocator() const { return dxLocator_; }
  QString region() const { return region_; }
  qint64 startMs() const { return startMs_; }
  qint64 endMs() const { return startMs_ + kSpanMs; }
  bool isEmpty() const { return points_.isEmpty(); }
  const QList<VisibilityPoint>& points() const { return points_; }
  // The windows the report has closed with a duration line.
  const QList<UtcSpan>& windows() const { return windows_; }
  // The start of a window not yet closed (a search under way or stopped).
  std::optional<qint64> openWindowStart() const { return openStart_; }
  // What the chart shades: the closed windows and an open one up to the
  // last step so far.
  QList<UtcSpan> shadedWindows() const;

  // The step nearest to that instant; -1 without steps or farther than one
  // step away from the searched ones.
  int nearestPoint(qint64 utcMs) const;
  // "yyyy-mm-dd hh:nn:ss UTC   <mine> El 12.3°   <dx> El 25.0°" for the
  // nearest step (decimals in the locale's form), with "   ventana común"
  // when the step is one of the report's rows (in a common window); empty
  // when there is no step near.
  QString hoverText(qint64 utcMs, const QLocale& locale = QLocale()) const;

 private:
  QString myLocator_, dxLocator_, region_;
  qint64 startMs_ = 0;
  QList<VisibilityPoint> points_;
  QList<UtcSpan> windows_;
  std::optional<qint64> openStart_;
  bool started_ = false;
};
