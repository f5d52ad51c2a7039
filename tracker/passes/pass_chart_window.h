// The chart of a pass listing, in a window of its own beside the "Próximos"
// window: the Moon's elevation against time for each listed pass (passd's
// points), one curve a pass, the AOS and LOS marked and labelled with their
// time (where the listing starts or ends with the Moon up, "inicio del
// listado" or "fin del listado" instead), the 0° line, a UTC time axis over the days searched; the line under
// it gives the time, pass, elevation and azimuth under the mouse, and
// "Guardar gráfico" writes it as a PNG file beside the saved listings.
#pragma once
#include <QList>

#include "passes/pass_chart_data.h"
#include "charts/elevation_chart.h"

class QCategoryAxis;
class QLineSeries;
class QScatterSeries;

class PassChartWindow : public ElevationChartWindow {
  Q_OBJECT
 public:
  PassChartWindow(const Seams& seams, QWidget* parent = nullptr);

  void showPasses(const PassChartData& data);

  // The parts of the chart, for the tests.
  const QList<QLineSeries*>& passSeries() const { return curves_; }
  QScatterSeries* aosSeries() const { return aos_; }
  QScatterSeries* losSeries() const { return los_; }
  // Where the listing starts or ends with the Moon up (no rise or set there).
  QScatterSeries* listingEdgeSeries() const { return edge_; }
  QLineSeries* zeroLine() const { return zero_; }
  QCategoryAxis* timeAxis() const { return time_; }

  static const QColor kAosColour, kLosColour, kListingEdgeColour;

 private:
  PassChartData data_;
  QList<QLineSeries*> curves_;
  QScatterSeries* aos_ = nullptr;
  QScatterSeries* los_ = nullptr;
  QScatterSeries* edge_ = nullptr;
  QLineSeries* zero_ = nullptr;
  QCategoryAxis* time_ = nullptr;
};
