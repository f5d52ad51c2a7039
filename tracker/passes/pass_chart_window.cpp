/*
 * Draws the passes of a listing as curves of elevation against UTC time. showPasses keeps a copy
 * of the data, empties the chart, then builds axes, curves, markers and labels again from nothing.
 * The copy also serves the hover line and the file name, worked out later by callbacks set in the
 * constructor. The kept pointers to series and time axis hold good until the next showPasses,
 * which deletes what they point to.
 */
#include "pass_chart_window.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include "shared/seams.h"
#include "shared/clock_log.h"
#include "shared/listing_file.h"
#include "shared/help_pages.h"

const QColor PassChartWindow::kAosColour(0, 150, 0);
const QColor PassChartWindow::kLosColour(200, 0, 0);
const QColor PassChartWindow::kListingEdgeColour(100, 100, 100);

namespace {

constexpr double kElLow = -10, kElHigh = 90;

// Curves of neighbouring passes in colours told apart at a glance.
const QColor kPassColours[] = {QColor(0, 70, 200), QColor(210, 90, 0), QColor(130, 0, 160), QColor(0, 140, 140),
                               QColor(150, 110, 0)};

// Skips the eleven characters of date and space and takes five: "2031-03-04 18:42:57" gives
// "18:42", the seconds cut off, not rounded.
QString hourMinute(qint64 ms) { return utcInstantText(ms).mid(11, 5); }

// The series has no parent here; the chart takes ownership when the caller adds it. darker(150)
// divides the brightness by 1.5, so the AOS green of 150 gets a border of 100.
QScatterSeries* markerSeries(const QString& objectName, const QString& name, QScatterSeries::MarkerShape shape,
                             const QColor& colour, const QList<QPointF>& points) {
  auto* series = new QScatterSeries;
  series->setObjectName(objectName);
  series->setName(name);
  series->setMarkerShape(shape);
  series->setMarkerSize(12);
  series->setColor(colour);
  series->setBorderColor(colour.darker(150));
  series->append(points);
  return series;
}

}  // namespace

PassChartWindow::PassChartWindow(const Seams& seams, QWidget* parent)
    : ElevationChartWindow(seams, tr("Próximos: elevación de la Luna"), parent) {
  setHelpPage(QLatin1String(HelpPages::kPasses));
  setObjectName(QStringLiteral("PassChartWindow"));
  setHoverText([this](qint64 ms) { return data_.isEmpty() ? QString() : data_.hoverText(ms, QLocale()); });
  // Worked out at each call, so the stamp is the time of that call. It says this->seams() because
  // plain seams would name the constructor's parameter, which the lambda does not capture.
  setFileName([this] {
    const QString stamp = fileStamp(this->seams().utcNow().toLocalTime(), QLocale());
    return QStringLiteral("Moon_") + safeNamePart(data_.locator()) + u'_' + stamp + QStringLiteral(".png");
  });
  setRestingText(tr("Sin lista: pulse Buscar en la ventana Próximos."));
  chart()->setTitle(tr("Elevación de la Luna"));
}

void PassChartWindow::showPasses(const PassChartData& data) {
  data_ = data;
  QChart* c = chart();
  view()->clearPinnedLabels();
  // This deletes the series, so the pointers kept to them are cleared below before the early
  // return.
  c->removeAllSeries();
  curves_.clear();
  // removeAxis hands the axis back to the caller, hence the delete. axes() returns a list of its
  // own, so removing axes does not disturb the loop.
  for (QAbstractAxis* axis : c->axes()) {
    c->removeAxis(axis);
    delete axis;
  }
  zero_ = nullptr;
  aos_ = los_ = edge_ = nullptr;
  time_ = nullptr;
  setSaveEnabled(false);
  if (!data.started()) return;  // no search yet: an empty chart and the resting line
  c->setTitle(tr("Elevación de la Luna en %1, pasos listados (UTC)").arg(data.locator().trimmed()));
  time_ = makeUtcTimeAxis(data.startMs(), data.endMs());
  QValueAxis* elevation = makeElevationAxis(kElLow, kElHigh, 10);
  c->addAxis(time_, Qt::AlignBottom);
  c->addAxis(elevation, Qt::AlignLeft);

  zero_ = new QLineSeries;
  zero_->setObjectName(QStringLiteral("zeroLine"));
  zero_->setPen(QPen(QColor(40, 40, 40), 1.5));
  zero_->append(double(data.startMs()), 0);
  zero_->append(double(data.endMs()), 0);
  c->addSeries(zero_);

  // Counts drawn curves, so a pass without points uses up no colour. With five colours the sixth
  // curve takes index 5 % 5 = 0, the first again.
  int n = 0;
  for (const PassCurve& pass : data.passes()) {
    if (pass.points.isEmpty()) continue;
    auto* curve = new QLineSeries;
    curve->setName(pass.number.isEmpty() ? tr("Paso") : tr("Paso %1").arg(pass.number));
    curve->setPen(QPen(kPassColours[n++ % std::size(kPassColours)], 2.2));
    curve->append(pass.points);
    c->addSeries(curve);
    curves_.append(curve);
  }

  aos_ = markerSeries(QStringLiteral("aosMarkers"), QStringLiteral("AOS"), QScatterSeries::MarkerShapeTriangle,
                      kAosColour, data.aosMarkers());
  los_ = markerSeries(QStringLiteral("losMarkers"), QStringLiteral("LOS"),
                      QScatterSeries::MarkerShapeRotatedRectangle, kLosColour, data.losMarkers());
  edge_ = markerSeries(QStringLiteral("listingEdgeMarkers"), tr("Inicio/fin del listado"),
                       QScatterSeries::MarkerShapeRectangle, kListingEdgeColour, data.listingEdgeMarkers());
  c->addSeries(aos_);
  c->addSeries(los_);
  c->addSeries(edge_);

  // Series and axes must both be in the chart before they can be attached. Sharing the two axes
  // puts curves, markers and zero line on one scale.
  for (QAbstractSeries* s : c->series()) {
    s->attachAxis(time_);
    s->attachAxis(elevation);
  }
  // Legend entries exist once a series has been added. The zero line has no name, so its entry
  // would stand there blank.
  c->legend()->markers(zero_).first()->setVisible(false);
  if (edge_->count() == 0) c->legend()->markers(edge_).first()->setVisible(false);

  // The AOS times above and before their markers, the LOS times below and
  // after theirs: clear of the curve, which rises after an AOS and comes
  // down before a LOS, and of each other when a setting and the next rising
  // are a few hours apart.
  // The edges of the listing are said as such: the Moon neither rises nor
  // sets there.
  for (const PassCurve& pass : data.passes()) {
    const QString aosTime = hourMinute(qint64(pass.aos.at.x())), losTime = hourMinute(qint64(pass.los.at.x()));
    // Edge labels lean into the chart: to the right at the listing's start, to the left at its
    // end.
    if (pass.aos.set && pass.aos.listingEdge)
      view()->addPinnedLabel(pass.aos.at, tr("inicio del listado %1").arg(aosTime), kListingEdgeColour,
                             Qt::AlignTop | Qt::AlignRight);
    else if (pass.aos.set)
      view()->addPinnedLabel(pass.aos.at, QStringLiteral("AOS ") + aosTime, kAosColour, Qt::AlignTop | Qt::AlignLeft);
    if (pass.los.set && pass.los.listingEdge)
      view()->addPinnedLabel(pass.los.at, tr("fin del listado %1").arg(losTime), kListingEdgeColour,
                             Qt::AlignTop | Qt::AlignLeft);
    else if (pass.los.set)
      view()->addPinnedLabel(pass.los.at, QStringLiteral("LOS ") + losTime, kLosColour,
                             Qt::AlignBottom | Qt::AlignRight);
  }

  setSaveEnabled(!data.isEmpty());
  // The number is that of the curves drawn, so passes without points are not counted.
  setRestingText(data.isEmpty() ? tr("Sin pasos en los días buscados.")
                                : tr("%n paso(s). Pase el ratón sobre el gráfico.", nullptr, int(curves_.size())));
}
