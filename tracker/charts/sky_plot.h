// The tracking window's sky plot: a polar plot of the sky at the station
// (horizon at the rim, zenith in the centre, north up, east right) with the
// Moon's track for the pass in progress or the next one, the Moon and the
// Sun now, and the antenna's commanded and actual positions. It paints its
// SkyPlotModel and nothing else; the window fills the model.
#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <optional>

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
  // Asks for a repaint after the model changed, only when what is drawn
  // changed since the last repaint asked: a mark, the track or its split at
  // the clock moved by a pixel, a text changed, the plot was resized. Only
  // the legend is repainted when nothing else changed. True when a repaint
  // was asked.
  bool refresh();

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
  // What a repaint would draw, to the pixel: the plot's own part (the track,
  // the marks, the mask, the frame) and the legend's lines.
  struct Scene {
    QSize size;
    QList<QPoint> places;  // each preceded by a tag of what is there
    QStringList texts;
    QStringList legend;
    bool operator==(const Scene&) const = default;
  };
  Scene scene() const;
  // The parts that do not move with the Moon (the rings, the grid, the
  // horizon and its mask), drawn again only when they change.
  const QPixmap& background(const Frame& f);

  SkyPlotModel model_;
  QString note_;
  std::optional<Scene> asked_;  // the scene of the newest repaint asked
  QPixmap background_;
  QList<QPointF> backgroundMask_;
  QSize backgroundSize_;
  double backgroundOuter_ = 0;
  QColor backgroundWindow_;
};
