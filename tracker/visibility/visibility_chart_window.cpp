/*
 * Draws a visibility search as two elevation curves over shaded common windows. showTrack() is the
 * way in: it keeps a copy of the track, has build() make new axes and series when the search start
 * or a locator differs from what is drawn, and otherwise only replaces the points. The hover text
 * and the file name are worked out from that copy on demand. shadedSpans() recovers the windows
 * from the drawn edge, so it depends on the point layout that showTrack() writes.
 */
#include "visibility_chart_window.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>

#include "shared/seams.h"
#include "shared/clock_log.h"
#include "shared/listing_file.h"
#include "visibility/report_text.h"
#include "shared/help_pages.h"

const QColor VisibilityChartWindow::kMineColour(0, 70, 200);
const QColor VisibilityChartWindow::kDxColour(210, 90, 0);
const QColor VisibilityChartWindow::kWindowColour(0, 190, 0, 60);

namespace {
// Besides limiting the axis, these are the two levels of the shading's edge, and shadedSpans()
// compares against the upper one.
constexpr double kElLow = -90, kElHigh = 90;
}

VisibilityChartWindow::VisibilityChartWindow(const Seams& seams, QWidget* parent)
    : ElevationChartWindow(seams, tr("Ventanas: elevación de la Luna"), parent) {
  setHelpPage(QLatin1String(HelpPages::kWindows));
  setObjectName(QStringLiteral("VisibilityChartWindow"));
  // Reads track_ at the time of the call, so storing a new track is enough to update the hover
  // text.
  setHoverText([this](qint64 ms) { return track_.hoverText(ms, QLocale()); });
  setFileName([this] {
    // "this->" is needed because the constructor's parameter of the same name hides the member
    // function. The stamp is in local time, although the chart's axis is in UTC.
    const QString stamp = fileStamp(this->seams().utcNow().toLocalTime(), QLocale());
    return VisibilityReport::chartFileName(track_.myLocator(), track_.dxLocator(), track_.region(), stamp);
  });
  setRestingText(tr("Sin búsqueda: pulse Buscar en la ventana Ventanas."));
  chart()->setTitle(tr("Elevación de la Luna"));
}

void VisibilityChartWindow::build(const VisibilityTrack& track) {
  QChart* c = chart();
  // This deletes the old series, leaving the member pointers to them dangling until they are
  // reassigned further down; nothing may use them in between.
  c->removeAllSeries();
  for (QAbstractAxis* axis : c->axes()) {
    c->removeAxis(axis);
    // removeAxis() hands ownership back to the caller, so each axis has to be deleted here.
    delete axis;
  }
  c->setTitle(tr("Elevación de la Luna en %1 y %2, próximos 2 días (UTC)")
                  .arg(track.myLocator(), track.dxLocator()));
  time_ = makeUtcTimeAxis(track.startMs(), track.endMs());
  elevation_ = makeElevationAxis(kElLow, kElHigh, 30);
  c->addAxis(time_, Qt::AlignBottom);
  c->addAxis(elevation_, Qt::AlignLeft);

  // The common windows: one area whose upper edge rises to the top of the
  // chart over each window and lies on the bottom elsewhere. Added first, so
  // that the curves are drawn over it.
  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  lower->append(double(track.startMs()), kElLow);
  lower->append(double(track.endMs()), kElLow);
  windows_ = new QAreaSeries(upper, lower);
  // As children of the area, both edge lines are destroyed with it when the next build() removes
  // the series.
  upper->setParent(windows_);
  lower->setParent(windows_);
  windows_->setObjectName(QStringLiteral("windowArea"));
  windows_->setName(tr("Ventana común"));
  windows_->setBrush(kWindowColour);
  windows_->setPen(Qt::NoPen);

  zero_ = new QLineSeries;
  zero_->setObjectName(QStringLiteral("zeroLine"));
  zero_->setName(QStringLiteral("0°"));
  zero_->setPen(QPen(QColor(40, 40, 40), 1.5));
  zero_->append(double(track.startMs()), 0);
  zero_->append(double(track.endMs()), 0);

  mine_ = new QLineSeries;
  mine_->setObjectName(QStringLiteral("mineSeries"));
  mine_->setName(track.myLocator() + u' ' + tr("(Mi QTH)"));
  mine_->setPen(QPen(kMineColour, 2.2));
  dx_ = new QLineSeries;
  dx_->setObjectName(QStringLiteral("dxSeries"));
  dx_->setName(track.dxLocator() + QStringLiteral(" (DX)"));
  dx_->setPen(QPen(kDxColour, 2.2));

  for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{windows_, zero_, mine_, dx_}) {
    // A series has to be in the chart before an axis can be attached to it, and the axes were
    // added above for the same reason.
    c->addSeries(s);
    s->attachAxis(time_);
    s->attachAxis(elevation_);
  }
  // Legend markers exist only once the series has been added, so the zero line's entry can't be
  // hidden any earlier.
  c->legend()->markers(zero_).first()->setVisible(false);
  builtStartMs_ = track.startMs();
  // The line break keeps the two locators apart, so different pairs cannot join into the same
  // text. showTrack() must compose its key identically, or it would rebuild on every call.
  builtStations_ = track.myLocator() + u'\n' + track.dxLocator();
}

void VisibilityChartWindow::showTrack(const VisibilityTrack& track) {
  // Stored before the early return, so the hover text and file name follow even a track that has
  // not started.
  track_ = track;
  if (!track.started()) return;  // no search yet: an empty chart and the resting line
  if (!mine_ || builtStartMs_ != track.startMs() ||
      builtStations_ != track.myLocator() + u'\n' + track.dxLocator())
    build(track);

  QList<QPointF> mine, dx;
  mine.reserve(track.points().size());
  dx.reserve(track.points().size());
  for (const VisibilityPoint& p : track.points()) {
    mine.append(QPointF(double(p.utcMs), p.mineElDeg));
    dx.append(QPointF(double(p.utcMs), p.dxElDeg));
  }
  // Replacing the whole list updates the curve once, instead of once per appended point.
  mine_->replace(mine);
  dx_->replace(dx);

  const QList<UtcSpan> spans = track.shadedWindows();
  QList<QPointF> edge;
  for (const UtcSpan& w : spans) {
    // Four points per window: a window from 10:00 to 11:00 gives (10:00, -90), (10:00, 90),
    // (11:00, 90), (11:00, -90). Between windows the edge then runs along the bottom.
    edge << QPointF(double(w.startMs), kElLow) << QPointF(double(w.startMs), kElHigh)
         << QPointF(double(w.endMs), kElHigh) << QPointF(double(w.endMs), kElLow);
  }
  windows_->upperSeries()->replace(edge);

  setSaveEnabled(!track.isEmpty());
  if (track.isEmpty()) {
    setRestingText(tr("Buscando..."));
  } else {
    setRestingText(tr("%1 de %2 pasos; %n ventana(s) común(es). Pase el ratón sobre el gráfico.", nullptr,
                      int(spans.size()))
                       .arg(track.points().size())
                       .arg(VisibilityReport::kSteps));
  }
}

QList<UtcSpan> VisibilityChartWindow::shadedSpans() const {
  // Read back from the drawn edge: each window is a rise to the top and a
  // fall from it.
  QList<UtcSpan> out;
  // Null until the first build(), when nothing has been drawn.
  if (!windows_) return out;
  const QList<QPointF> edge = windows_->upperSeries()->points();
  // Steps by the four points written per window; two windows give 8 points, read at i = 0 and 4.
  // The bound skips an incomplete last group.
  for (int i = 0; i + 3 < edge.size(); i += 4) {
    // Exact comparison works because the edge holds the same constant, stored without any
    // arithmetic.
    if (edge[i + 1].y() == kElHigh && edge[i + 2].y() == kElHigh)
      out.append({qint64(edge[i + 1].x()), qint64(edge[i + 2].x())});
  }
  return out;
}
