/*
 * Paints a polar sky plot from a SkyPlotModel in two layers: a cached pixmap with the rings, grid
 * and horizon mask, and over it the track, markers and texts drawn afresh at each paint. frame()
 * derives the geometry from the widget's size and the legend's line count; painting, text layout
 * and the change check all start from it, so they agree on where things stand. After the model
 * changes, refresh() compares a pixel-rounded snapshot with the last one asked for and calls
 * update() only when they differ.
 */
#include "sky_plot.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

const QColor kSky(250, 251, 255);
const QColor kBelowRing(228, 228, 232);
const QColor kGrid(200, 204, 214);
const QColor kHorizon(90, 90, 100);
const QColor kMask(120, 100, 70, 110);    // the hidden sky below the horizon mask
const QColor kMaskLine(110, 80, 40);
const QColor kTrack(25, 80, 200);
const QColor kTrackPast(150, 150, 165);
const QColor kCommanded(200, 0, 0);
const QColor kActual(0, 140, 0);
const QColor kText(40, 40, 50);

constexpr int kLegendLineHeight = 15;
// Lines for the Sun, the Moon and the two antenna positions. The space is kept even while some of
// these are unknown, so the plot does not change size as values come and go.
constexpr int kLegendLines = 4;

// Draws in the painter's own units around `at`, so the legend can reuse it under a scaled painter.
// The save and restore keep each kind's pen and brush from reaching what is drawn next.
void drawMarker(QPainter& p, SkyPlotModel::Kind kind, QPointF at) {
  p.save();
  switch (kind) {
    case SkyPlotModel::Kind::Sun:
      p.setPen(QPen(QColor(210, 110, 0), 1.5));
      // Eight rays 45° apart, from 7 to 10 px, clear of the disc of radius 5.5.
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(at + QPointF(7 * std::cos(a), 7 * std::sin(a)), at + QPointF(10 * std::cos(a), 10 * std::sin(a)));
      }
      p.setBrush(QColor(255, 175, 0));
      p.drawEllipse(at, 5.5, 5.5);
      break;
    case SkyPlotModel::Kind::Moon:
      p.setPen(QPen(QColor(50, 50, 60), 1.5));
      p.setBrush(QColor(235, 232, 200));
      p.drawEllipse(at, 7, 7);
      break;
    case SkyPlotModel::Kind::Target: {
      // A diamond around the place the rotator is to look at.
      p.setPen(QPen(QColor(170, 0, 170), 2));
      p.setBrush(Qt::NoBrush);
      const QPointF corners[] = {at + QPointF(0, -8), at + QPointF(8, 0), at + QPointF(0, 8), at + QPointF(-8, 0)};
      p.drawPolygon(corners, 4);
      break;
    }
    case SkyPlotModel::Kind::Commanded:
      p.setPen(QPen(kCommanded, 2));
      p.drawLine(at + QPointF(-9, 0), at + QPointF(9, 0));
      p.drawLine(at + QPointF(0, -9), at + QPointF(0, 9));
      break;
    case SkyPlotModel::Kind::Actual:
      p.setPen(QPen(kActual, 2));
      p.setBrush(Qt::NoBrush);
      // Wider than the commanded cross, whose arms reach 9 px, so both can be seen when the
      // antenna is where it was sent.
      p.drawEllipse(at, 11, 11);
      break;
  }
  p.restore();
}

}  // namespace

SkyPlot::SkyPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("skyPlot"));
  showToolTip();
  // Qt then does not erase the widget before paintEvent, which must cover every pixel itself; the
  // background pixmap does so, being filled with the window colour first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SkyPlot::showToolTip() {
  setToolTip(tr("Cielo en la estación: norte arriba, este a la derecha; "
                "horizonte en el borde, cénit en el centro. "
                "Trayectoria de la Luna (horas UTC), trazos bajo el horizonte."));
}

// The tooltip is stored already translated, so a new language needs it set again. The title and
// the legend go through tr() each time they are laid out.
void SkyPlot::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) showToolTip();
}

void SkyPlot::setNote(const QString& text) {
  if (note_ == text) return;
  note_ = text;
  update();
}

SkyPlot::Scene SkyPlot::scene() const {
  const Frame f = frame();
  Scene s;
  s.size = size();
  // Rounding to whole pixels is what makes small moves compare equal. With a horizon radius of 158
  // px, one degree of elevation is about 1.75 px, so a step of 0.1° often changes nothing.
  const auto pixel = [&](QPointF unit) { return f.at(unit).toPoint(); };
  // A tag before each group of places, so that a place moved from one
  // group to the next is a change too.
  const auto tag = [&](int kind, int count) { s.places.append(QPoint(kind, count)); };
  for (const SkyPlotModel::Segment& seg : model_.trackSegments()) {
    // Track tags are 1, 3, 5 or 7 (past and above the horizon: 1 + 2 + 4 = 7). They stay apart
    // from 8 for hours, 16 to 20 for markers and 32 for the mask.
    tag(1 + (seg.aboveHorizon ? 2 : 0) + (seg.past ? 4 : 0), int(seg.points.size()));
    for (const QPointF& u : seg.points) s.places.append(pixel(u));
  }
  for (const SkyPlotModel::HourMark& h : model_.hourMarks()) {
    tag(8, 1);
    s.places.append(pixel(h.at));
    s.texts.append(h.label);
  }
  for (const SkyPlotModel::Marker& m : model_.markers()) {
    tag(16 + int(m.kind), 1);
    s.places.append(pixel(m.at));
  }
  const QList<QPointF> mask = model_.maskOutline();
  tag(32, int(mask.size()));
  for (const QPointF& u : mask) s.places.append(pixel(u));
  s.texts << tr("Cielo (horas UTC)") << note_;
  // The kind goes in front of the text because it chooses the marker drawn beside the line.
  for (const SkyPlotModel::LegendLine& line : model_.legend())
    s.legend.append(QString::number(int(line.kind)) + u' ' + line.text);
  return s;
}

bool SkyPlot::refresh() {
  Scene now = scene();
  // Before the first request asked_ is empty, so the first call gets past this.
  if (asked_ && *asked_ == now) return false;
  // The number of legend lines must match too: a target that comes or goes moves legendTop and can
  // change the radius, even when it is too low to have a marker.
  const bool legendOnly = asked_ && asked_->size == now.size && asked_->places == now.places &&
                          asked_->texts == now.texts && asked_->legend.size() == now.legend.size();
  asked_ = std::move(now);
  if (legendOnly) {
    const int top = frame().legendTop;
    // paintEvent still runs in full, but Qt clips it to this strip.
    update(QRect(0, top, width(), height() - top));
  } else {
    update();
  }
  return true;
}

SkyPlot::Frame SkyPlot::frame() const {
  Frame f;
  // One line more for a target other than the Moon.
  const int lines = kLegendLines + (model_.hasTarget() ? 1 : 0);
  f.legendTop = height() - lines * kLegendLineHeight - 6;
  // The 16 px margin leaves room for the compass letters outside the rim. At 400 by 466 px without
  // a target, legendTop is 466 - 60 - 6 = 400, outer is 200 - 16 = 184 and radius is 184 / (105 /
  // 90), about 157.7.
  f.outer = std::min(width() / 2.0, f.legendTop / 2.0) - 16;
  f.radius = f.outer / SkyPlotModel::outerRadius();  // the horizon
  f.centre = QPointF(width() / 2.0, f.outer + 16);
  return f;
}

QList<SkyPlot::PaintedText> SkyPlot::paintedTexts() const {
  const Frame f = frame();
  QList<PaintedText> out;
  QFont small = font();
  small.setPointSizeF(7.5);
  const QFontMetricsF smallMetrics(small);
  // A text written from a point (its baseline's left end) a little above
  // and right of it.
  const auto beside = [&](QPointF q, const QString& text, const QColor& colour) {
    // The box starts one ascent above the baseline, so drawing with AlignTop puts the baseline
    // back on `base`.
    const QPointF base = q + QPointF(3, -2);
    out.append({text, QRectF(base.x(), base.y() - smallMetrics.ascent(), smallMetrics.horizontalAdvance(text) + 1,
                             smallMetrics.height()),
                small, colour, Qt::AlignLeft | Qt::AlignTop});
  };
  // Both degrees lie above kLowestElDeg, so place() has a value here; azimuth 0 puts the labels
  // along the north spoke.
  for (const double el : {30.0, 60.0})
    beside(f.at(*SkyPlotModel::place(0, el)), QStringLiteral("%1°").arg(el, 0, 'f', 0), QColor(110, 110, 120));

  QFont bold = font();
  bold.setPointSizeF(9);
  bold.setBold(true);
  const struct {
    double az;
    const char* name;
  } compass[] = {{0, "N"}, {90, "E"}, {180, "S"}, {270, "W"}};
  for (const auto& c : compass) {
    // Scaling the rim's place moves it 9 px outwards whatever the plot's size: with outer at 184,
    // 184 * (1 + 9 / 184) = 193 px from the centre.
    const QPointF q = f.at(*SkyPlotModel::place(c.az, SkyPlotModel::kLowestElDeg) * (1.0 + 9.0 / f.outer));
    out.append({QLatin1String(c.name), QRectF(q.x() - 10, q.y() - 9, 20, 18), bold, kText, Qt::AlignCenter});
  }

  // Where the Moon moves slowly across the plot its hours come closer than
  // their labels are wide: a label that would cover an earlier one is left
  // out (its mark stays), so that every hour written can be read.
  const qsizetype firstHour = out.size();
  for (const SkyPlotModel::HourMark& h : model_.hourMarks()) {
    beside(f.at(h.at) + QPointF(1, -1), h.label, QColor(60, 70, 110));
    // Two pixels more on either side, so that neighbouring labels keep a gap.
    const QRectF placed = out.last().box.adjusted(-2, 0, 2, 0);
    // The new label is already the last entry, and i + 1 keeps it from being compared with itself.
    // A label removed here no longer blocks later ones.
    for (qsizetype i = firstHour; i + 1 < out.size(); ++i)
      if (out[i].box.intersects(placed)) {
        out.removeLast();
        break;
      }
  }

  QFont legendFont = font();
  legendFont.setPointSizeF(8.25);
  int y = f.legendTop;
  for (const SkyPlotModel::LegendLine& line : model_.legend()) {
    // The text starts at x = 30 to clear the small marker that paintEvent centres at x = 16.
    out.append({line.text, QRectF(30, y, width() - 34, kLegendLineHeight), legendFont, kText,
                Qt::AlignLeft | Qt::AlignVCenter});
    y += kLegendLineHeight;
  }
  out.append({tr("Cielo (horas UTC)"), QRectF(6, 2, width() - 12, 14), small, QColor(110, 110, 120),
              Qt::AlignLeft | Qt::AlignVCenter});
  // The note shares the title's box and is aligned to its other end.
  if (!note_.isEmpty())
    out.append({note_, QRectF(6, 2, width() - 12, 14), small, QColor(160, 0, 0), Qt::AlignRight | Qt::AlignVCenter});
  return out;
}

// The reference is to the member pixmap, which a later call may repaint. Whatever the drawing
// below depends on must also be in the cache test.
const QPixmap& SkyPlot::background(const Frame& f) {
  const QList<QPointF> mask = model_.maskOutline();
  const qreal ratio = devicePixelRatioF();
  const QColor window = palette().color(QPalette::Window);
  // Radius and centre are not compared because they follow from the outer radius and the size.
  if (!background_.isNull() && backgroundSize_ == size() && background_.devicePixelRatio() == ratio &&
      backgroundOuter_ == f.outer && backgroundMask_ == mask && backgroundWindow_ == window)
    return background_;
  backgroundSize_ = size();
  backgroundOuter_ = f.outer;
  backgroundMask_ = mask;
  backgroundWindow_ = window;
  // Sized in device pixels, then given the ratio so that painting goes on in widget coordinates:
  // 400 by 466 at ratio 2 is an 800 by 932 pixmap.
  background_ = QPixmap(size() * ratio);
  background_.setDevicePixelRatio(ratio);
  QPainter p(&background_);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().window());

  const double outer = f.outer, radius = f.radius;
  const QPointF centre = f.centre;
  const auto at = [&](QPointF unit) { return f.at(unit); };

  // The ring below the horizon, the sky, the elevation circles and the azimuth spokes.
  p.setPen(Qt::NoPen);
  p.setBrush(kBelowRing);
  p.drawEllipse(centre, outer, outer);
  p.setBrush(kSky);
  p.drawEllipse(centre, radius, radius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kGrid, 1));
  for (const double el : {30.0, 60.0}) {
    // The same linear scale as the model's places: 60° falls at a third of the horizon's radius,
    // 30° at two thirds.
    const double r = radius * (90.0 - el) / 90.0;
    p.drawEllipse(centre, r, r);
  }
  for (int az = 0; az < 360; az += 30) {
    p.drawLine(at(*SkyPlotModel::place(az, 90)), at(*SkyPlotModel::place(az, SkyPlotModel::kLowestElDeg)));
  }
  // Drawn again after the spokes, which run across it to the rim.
  p.setPen(QPen(kHorizon, 1.3));
  p.drawEllipse(centre, radius, radius);

  // The horizon mask: what trees and roofs hide, shaded between the horizon
  // and the mask's line.
  if (!mask.isEmpty()) {
    QPainterPath hidden;
    // Inside both the circle and the mask's polygon the count is two and nothing is filled;
    // between the two lines it is one and the shade shows. A mask at 10° lies at 0.89 of the
    // radius, which leaves a narrow band.
    hidden.setFillRule(Qt::OddEvenFill);
    hidden.addEllipse(centre, radius, radius);
    QPolygonF line;
    for (const QPointF& q : mask) line << at(q);
    hidden.addPolygon(line);
    p.setPen(Qt::NoPen);
    p.setBrush(kMask);
    p.drawPath(hidden);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kMaskLine, 1.2));
    p.drawPolyline(line);
  }
  p.end();
  return background_;
}

void SkyPlot::paintEvent(QPaintEvent*) {
  const Frame f = frame();
  const QPixmap& still = background(f);
  QPainter p(this);
  p.drawPixmap(0, 0, still);
  p.setRenderHint(QPainter::Antialiasing);
  const auto at = [&](QPointF unit) { return f.at(unit); };

  // The Moon's track: solid above the horizon, dashed below, lighter before now.
  for (const SkyPlotModel::Segment& s : model_.trackSegments()) {
    QPen pen(s.past ? kTrackPast : kTrack, s.aboveHorizon ? (s.past ? 1.6 : 2.2) : 1.3);
    if (!s.aboveHorizon) pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    QPolygonF line;
    for (const QPointF& u : s.points) line << at(u);
    p.drawPolyline(line);
  }
  for (const SkyPlotModel::HourMark& h : model_.hourMarks()) {
    p.setPen(Qt::NoPen);
    p.setBrush(kTrack);
    p.drawEllipse(at(h.at), 2.2, 2.2);
  }

  // The model's order puts the antenna's marks last, on top of the Moon and the Sun.
  for (const SkyPlotModel::Marker& m : model_.markers()) drawMarker(p, m.kind, at(m.at));

  // The legend's markers below the plot; every text over all of it.
  int y = f.legendTop;
  // This must step down from legendTop just as paintedTexts() does, or markers and texts drift
  // apart.
  for (const SkyPlotModel::LegendLine& line : model_.legend()) {
    p.save();
    // Moving the origin to the marker's place first makes the scaling shrink it about its own
    // centre; the ring of radius 11 becomes about 7 px, to suit a 15 px line.
    p.translate(16, y + kLegendLineHeight / 2.0);
    p.scale(0.65, 0.65);
    drawMarker(p, line.kind, QPointF(0, 0));
    p.restore();
    y += kLegendLineHeight;
  }
  for (const PaintedText& t : paintedTexts()) {
    p.setFont(t.font);
    p.setPen(t.colour);
    p.drawText(t.box, t.flags, t.text);
  }
}
