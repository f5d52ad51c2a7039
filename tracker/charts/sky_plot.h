// The tracking window's sky plot: a polar plot of the sky at the station
// (horizon at the rim, zenith in the centre, north up, east right) with the
// Moon's track for the pass in progress or the next one, the Moon and the
// Sun now, and the antenna's commanded and actual positions. It paints its
// SkyPlotModel and nothing else; the window fills the model.
#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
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

  // A text the plot draws: in that font and colour, placed in `box` by
  // `flags` (Qt::Alignment).
  struct PaintedText {
    QString text;
    QRectF box;
    QFont font;
    QColor colour;
    int flags = 0;
  };
  // Every text paintEvent draws for the model and note as they are now, at
  // the plot's size: the title and the note, the elevation circles'
  // degrees, the compass points, the track's hours and the legend.
  QList<PaintedText> paintedTexts() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void showToolTip();
  // Where the plot stands in the widget: the horizon's centre, its radius
  // and the outer rim's, and the top of the legend.
  struct Frame {
    QPointF centre;
    double radius = 0, outer = 0;
    int legendTop = 0;
    QPointF at(QPointF unit) const {
      return QPointF(centre.x() + unit.x() * radius, centre.y() - unit.y() * radius);
    }
  };
  Frame frame() const;

  SkyPlotModel model_;
  QString note_;
};
