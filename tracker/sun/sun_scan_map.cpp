/*
 * Draws a grid of measured levels as coloured cells, with a cross at offset zero and a ring at the
 * fitted position. The setters only store data and ask for a repaint; paintEvent later works out
 * the scale, cell size and colour range afresh from points_ and fit_. A new scan begins with
 * setPoints, which drops the old fit, goes on with setPoint for single results, and ends with
 * setFit.
 */
#include "sun_scan_map.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// From dark blue through cyan, green and yellow to red, t in 0..1.
QColor heat(double t) {
  // Hue falls as t rises: 0 gives 0.66 (blue), 0.5 gives 0.33 (green), 1 gives 0 (red). Brightness
  // climbs from 0.55 to 1 alongside.
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromHsvF(static_cast<float>((1.0 - t) * 0.66), 0.9f, static_cast<float>(0.55 + 0.45 * t));
}

}  // namespace

SunScanMap::SunScanMap(QWidget* parent) : QWidget(parent) {
  setMinimumSize(240, 240);
  // Qt no longer clears the background, so paintEvent must cover the whole rectangle itself; its
  // first fill does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SunScanMap::setPoints(const QList<SunScanPoint>& points) {
  points_ = points;
  // A fit belongs to the points it came from, so setFit has to be called after this, not before.
  fit_.reset();
  update();
}

void SunScanMap::setPoint(int index, const SunScanPoint& point) {
  // An index outside the current grid is ignored, so a result can't enlarge the list.
  if (index < 0 || index >= points_.size()) return;
  points_[index] = point;
  update();
}

void SunScanMap::setFit(const std::optional<SunScanFit>& fit) {
  fit_ = fit;
  update();
}

void SunScanMap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Base));
  p.setRenderHint(QPainter::Antialiasing);
  const int margin = fontMetrics().height() * 2;
  // Two text lines are left free at the left and bottom for the axis captions, one at the top for
  // the level range.
  const QRectF area = QRectF(rect()).adjusted(margin, fontMetrics().height(), -fontMetrics().height(), -margin);
  if (points_.isEmpty() || area.width() < 10 || area.height() < 10) {
    p.setPen(palette().color(QPalette::Text));
    p.drawText(rect(), Qt::AlignCenter, tr("Sin barrido"));
    return;
  }
  // lo and hi start crossed over, so hi < lo still holds at the end when no point has a level yet.
  double span = 0, lo = HUGE_VAL, hi = -HUGE_VAL;
  for (const SunScanPoint& pt : points_) {
    span = std::max({span, std::abs(pt.xDeg), std::abs(pt.yDeg)});
    if (pt.levelDb) {
      lo = std::min(lo, *pt.levelDb);
      hi = std::max(hi, *pt.levelDb);
    }
  }
  // The grid is taken as square and centred on zero. With 25 points reaching 1°, side is 5, step
  // 0.5 and half 1.25, which leaves room for the outer half cells. A lone point gets a step of 1,
  // which keeps half above zero.
  const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(points_.size()))));
  const double step = side > 1 ? 2 * span / (side - 1) : 1.0;
  const double half = span + step / 2;  // the grid's edge, degrees from the Sun
  // Screen y grows downwards, hence the minus that puts positive elevation at the top.
  const auto toScreen = [&](double x, double y) {
    return QPointF(area.center().x() + x / half * area.width() / 2, area.center().y() - y / half * area.height() / 2);
  };
  const QSizeF cell(area.width() / std::max(side, 1), area.height() / std::max(side, 1));
  for (const SunScanPoint& pt : points_) {
    const QPointF c = toScreen(pt.xDeg, pt.yDeg);
    const QRectF r(c.x() - cell.width() / 2, c.y() - cell.height() / 2, cell.width(), cell.height());
    // With equal levels the ratio would be 0/0, so such cells take the top colour instead.
    const QColor fill = pt.levelDb ? heat(hi > lo ? (*pt.levelDb - lo) / (hi - lo) : 1.0) : QColor(200, 200, 200);
    p.fillRect(r.adjusted(0.5, 0.5, -0.5, -0.5), fill);
  }
  p.setPen(QPen(palette().color(QPalette::Text), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(area);
  // The Sun's centre.
  const QPointF sun = toScreen(0, 0);
  p.setPen(QPen(Qt::white, 2));
  p.drawLine(sun + QPointF(-6, 0), sun + QPointF(6, 0));
  p.drawLine(sun + QPointF(0, -6), sun + QPointF(0, 6));
  if (fit_) {
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(toScreen(fit_->xDeg, fit_->yDeg), 7, 7);
  }
  // Axes: the grid's edges in degrees.
  p.setPen(palette().color(QPalette::Text));
  const QString edge = QString::number(half, 'f', 2);
  p.drawText(QRectF(area.left(), area.bottom() + 2, area.width(), margin / 2.0), Qt::AlignLeft, u'-' + edge);
  p.drawText(QRectF(area.left(), area.bottom() + 2, area.width(), margin / 2.0), Qt::AlignRight, u'+' + edge);
  p.drawText(QRectF(area.left(), area.bottom() + 2, area.width(), margin), Qt::AlignHCenter | Qt::AlignBottom,
             tr("Desplazamiento cruzado (°)"));
  p.save();
  // The origin moves before the turn, so the text runs upwards, centred on the axis. Restoring the
  // painter afterwards keeps the level caption level.
  p.translate(area.left() - 4, area.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-area.height() / 2, -margin, area.height(), margin), Qt::AlignHCenter | Qt::AlignBottom,
             tr("Elevación (°)"));
  p.restore();
  // False while nothing is measured; a single level passes, with both ends equal.
  if (hi >= lo) {
    p.drawText(QRectF(area.left(), 0, area.width(), fontMetrics().height()), Qt::AlignRight,
               tr("%1 … %2 dB").arg(QString::number(lo, 'f', 1), QString::number(hi, 'f', 1)));
  }
}
