// The tracking window's sky plot: a polar plot of the sky at the station
// (horizon at the rim, zenith in the centre, north up, east right) with the
// Moon's track for the pass in progress or the next one, the Moon and the
// Sun now, and the antenna's commanded and actual positions. It paints its
// SkyPlotModel and nothing else; the window fills the model.
#pragma once
#include <QWidget>

#include "charts/sky_plot_model.h"

class SkyPlot : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 400;

  explicit SkyPlot(QWidget* parent = nullptr);

  SkyPlotModel& model() { return model_; }
  const SkyPlotModel& model() const { return model_; }
  // Says why there is no track (empty: nothing to say).
  void setNote(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void showToolTip();

 protected:

 private:
  SkyPlotModel model_;
  QString note_;
};
