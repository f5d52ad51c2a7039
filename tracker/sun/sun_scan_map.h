// The pointing scan as a heat map: one cell a grid point, coloured by the
// level measured there from the coldest (dark blue) to the strongest (red),
// grey while not yet measured; the Sun's centre as a cross and the fitted
// beam peak as a ring. Axes: cross-elevation offset across, elevation offset
// up, degrees.
#pragma once
#include <QList>
#include <QWidget>
#include <optional>

#include "sun/sun_check.h"

class SunScanMap : public QWidget {
  Q_OBJECT

 public:
  explicit SunScanMap(QWidget* parent = nullptr);

  void setPoints(const QList<SunScanPoint>& points);
  void setPoint(int index, const SunScanPoint& point);
  void setFit(const std::optional<SunScanFit>& fit);
  QSize sizeHint() const override { return {320, 320}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<SunScanPoint> points_;
  std::optional<SunScanFit> fit_;
};
