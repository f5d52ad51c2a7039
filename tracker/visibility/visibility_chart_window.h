// The chart of a common-visibility search, in a window of its own beside
// the "Ventanas" window: the Moon's elevation at both stations over the two
// searched days (from the search's own steps), the common windows shaded
// (the intervals the report lists), the 0° line, a UTC time axis; the line
// under it gives the time and both elevations under the mouse, and
// "Guardar gráfico" writes it as a PNG file beside the saved reports.
#pragma once
#include <QList>
#include <QString>

#include "charts/elevation_chart.h"
#include "visibility/visibility_track.h"

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;

class VisibilityChartWindow : public ElevationChartWindow {
  Q_OBJECT
 public:
  VisibilityChartWindow(const Seams& seams, QWidget* parent = nullptr);

  // Draws the track as it is now (a search under way shows what it has).
  void showTrack(const VisibilityTrack& track);

  // The parts of the chart, for the tests.
  QLineSeries* mineSeries() const { return mine_; }
  QLineSeries* dxSeries() const { return dx_; }
  QLineSeries* zeroLine() const { return zero_; }
  QAreaSeries* windowArea() const { return windows_; }
  QCategoryAxis* timeAxis() const { return time_; }
  // The shaded intervals as drawn, read back from the area's edge.
  QList<UtcSpan> shadedSpans() const;

  // The chart's colours.
  static const QColor kMineColour, kDxColour, kWindowColour;

 private:
  void build(const VisibilityTrack& track);

  VisibilityTrack track_;
  qint64 builtStartMs_ = -1;
  QString builtStations_;
  QLineSeries* mine_ = nullptr;
  QLineSeries* dx_ = nullptr;
  QLineSeries* zero_ = nullptr;
  QAreaSeries* windows_ = nullptr;
  QCategoryAxis* time_ = nullptr;
  QAbstractAxis* elevation_ = nullptr;
};
