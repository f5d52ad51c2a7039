// The tracking window's sky plot: where it sits, and what fills it. The
// Moon and the Sun now come from the tick's own position and EME replies;
// the Moon's track is asked from trackd's /moontrack every few minutes on a
// connection of its own, so the tick never waits for it.
#include <QDockWidget>
#include <QLineEdit>
#include <QStyle>
#include <QTimeZone>

#include "shared/clock_log.h"
#include "shared/seams.h"
#include "rotator/rotator_link.h"
#include "charts/sky_plot.h"
#include "tracking/tracking_window.h"
#include "ui_tracking_window.h"

namespace {

std::optional<SkyPlotModel::AzEl> azEl(const std::optional<RotatorLink::Position>& p) {
  if (!p) return std::nullopt;
  return SkyPlotModel::AzEl{p->azDeg, p->elDeg};
}

}  // namespace

// To the right of the client area, in the form's fixed dock of the main
// window: the client area and every control in it keep their places and
// sizes; the window grows by the plot's width. The dock has no title bar (an
// empty widget stands in for it, which a form cannot say).
void TrackingWindow::createSkyPlot() {
  skyPlot_ = ui->skyPlot;
  ui->skyDock->setTitleBarWidget(new QWidget(ui->skyDock));
  connect(ui->myLocatorEdit, &QLineEdit::textChanged, this, [this] {
    skyPlot_->model().clearTrack();
    skyPlot_->model().setMoon(std::nullopt);
    skyPlot_->model().setSun(std::nullopt);
    skyPlot_->update();
  });
}

int TrackingWindow::skyPlotWidth() const {
  return SkyPlot::kWidth + style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
}

void TrackingWindow::showSkyTrack(const QList<MoonTrackPoint>& points) {
  skyPlot_->model().setTrack(points);
  skyPlot_->setNote(QString());
  skyPlot_->update();
}

void TrackingWindow::showRotatorOnSky() {
  if (!skyPlot_) return;
  skyPlot_->model().setCommanded(azEl(rotatorLink()->commanded()));
  skyPlot_->model().setActual(azEl(rotatorLink()->readBack()));
  skyPlot_->update();
}
