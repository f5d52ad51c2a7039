/*
 * Feeds the sky plot's model and decides when the plot is refreshed. The constructor connects the
 * signals of the station inputs and the session to handlers that write into the model, while
 * showTarget() and showRotator() are called from outside for the rotator's side. Changes to the
 * model are followed by refreshSoon(), which merges a burst of them into one refresh.
 */
#include "tracking/sky_view.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QStyle>
#include <QTimer>

#include "charts/sky_plot.h"
#include "rotator/rotator_link.h"
#include "shared/station_inputs.h"
#include "tracking/tracking_session.h"

namespace {

std::optional<SkyPlotModel::AzEl> azEl(const std::optional<RotatorLink::Position>& p) {
  if (!p) return std::nullopt;
  return SkyPlotModel::AzEl{p->azDeg, p->elDeg};
}

}  // namespace

SkyView::SkyView(SkyPlot* plot, QDockWidget* dock, const StationInputsOwner* inputs, TrackingSession* session,
                 QObject* parent)
    : QObject(parent), plot_(plot) {
  dock->setTitleBarWidget(new QWidget(dock));  // an empty one: a form cannot say "no title bar"
  connect(inputs, &StationInputsOwner::changed, this, [this, inputs](const StationInputs& before) {
    // The signal brings the values before the change, and value() must already hold the new ones.
    // Other input changes keep the Moon, the Sun and the track, which are dropped only for a new
    // locator.
    if (inputs->value().locator == before.locator) return;
    plot_->model().clearTrack();
    plot_->model().setMoon(std::nullopt);
    plot_->model().setSun(std::nullopt);
    refreshSoon();
  });
  connect(session, &TrackingSession::ticked, this, [this](const QDateTime& utc) {
    plot_->model().setNow(utc);
    refreshSoon();
  });
  connect(session, &TrackingSession::moonChanged, this, [this](const TrackingSession::Moon& moon) {
    plot_->model().setMoon(SkyPlotModel::AzEl{moon.azDeg, moon.elDeg});
    refreshSoon();
  });
  connect(session, &TrackingSession::emeChanged, this, [this](const EmeFigures& figures) {
    plot_->model().setSun(SkyPlotModel::AzEl{figures.sunAzDeg, figures.sunElDeg});
    refreshSoon();
  });
  connect(session, &TrackingSession::skyTrackChanged, this, [this](const QList<MoonTrackPoint>& points) {
    plot_->model().setTrack(points);
    // The empty note removes the text an earlier skyTrackFailed may have left.
    plot_->setNote(QString());
    refreshSoon();
  });
  connect(session, &TrackingSession::skyTrackFailed, this, [this] {
    plot_->setNote(QCoreApplication::translate("TrackingWindow", "sin trayectoria de trackd"));
  });
}

// The tick's replies come one after another: the plot looks once at what
// they changed, when they are all in.
void SkyView::refreshSoon() {
  if (refreshDue_) return;
  refreshDue_ = true;
  QTimer::singleShot(0, this, [this] {
    // The flag drops before refresh(), so a change made during the refresh can schedule another.
    // Three signals handled before the event loop reaches the timer give one refresh.
    refreshDue_ = false;
    plot_->refresh();
  });
}

int SkyView::dockWidth(const QWidget* window) {
  // The separator beside the dock takes width too, as many pixels as the window's style gives it.
  return SkyPlot::kWidth + window->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, window);
}

void SkyView::showTarget(std::optional<std::pair<double, double>> azElDeg, const QString& name) {
  if (azElDeg)
    plot_->model().setTarget(SkyPlotModel::AzEl{azElDeg->first, azElDeg->second}, name);
  else
    plot_->model().setTarget(std::nullopt);
  refreshSoon();
}

void SkyView::showRotator(const RotatorLink& link) {
  // A position the link does not have is passed on as nullopt rather than skipped.
  plot_->model().setCommanded(azEl(link.commandedOnSky()));
  plot_->model().setActual(azEl(link.readBackOnSky()));
  plot_->model().setHorizonMask(link.settings().mask);
  refreshSoon();
}
