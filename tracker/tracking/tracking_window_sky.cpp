// The tracking window's sky plot: where it sits, and what fills it. The
// Moon and the Sun now come from the tick's own position and EME replies;
// the Moon's track is asked from trackd's /moontrack every few minutes on a
// connection of its own, so the tick never waits for it.
#include <QDockWidget>
#include <QLineEdit>
#include <QStyle>
#include <QTimeZone>

#include "shared/clock_log.h"
#include "client/moon_track_reply.h"
#include "shared/seams.h"
#include "rotator/rotator_link.h"
#include "charts/sky_plot.h"
#include "tracking/tracking_window.h"
#include "ui_tracking_window.h"

namespace {

constexpr qint64 kMaxTrackReplyBytes = 1024 * 1024;
constexpr int kTrackTimeoutMs = 5000;
// From 12 hours back to 24 hours ahead in 10-minute steps: the pass in
// progress (or the next one) whole, with its margins.
constexpr int kTrackStepMinutes = 10;
constexpr int kTrackHoursBack = 12;
constexpr int kTrackPoints = 36 * 6 + 1;
constexpr qint64 kTrackRefreshSecs = 10 * 60;
constexpr qint64 kTrackRetrySecs = 60;

std::optional<SkyPlotModel::AzEl> azEl(const std::optional<RotatorLink::Position>& p) {
  if (!p) return std::nullopt;
  return SkyPlotModel::AzEl{p->azDeg, p->elDeg};
}

}  // namespace

// To the right of the client area, in a fixed dock of the main window: the
// client area and every control in it keep their places and sizes; the
// window grows by the plot's width.
void TrackingWindow::createSkyPlot() {
  skyPlot_ = new SkyPlot;
  skyPlot_->setFixedSize(SkyPlot::kWidth, kClientHeight);
  auto* dock = new QDockWidget(this);
  dock->setObjectName(QStringLiteral("skyDock"));
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock->setAllowedAreas(Qt::RightDockWidgetArea);
  dock->setTitleBarWidget(new QWidget(dock));
  dock->setWidget(skyPlot_);
  addDockWidget(Qt::RightDockWidgetArea, dock);
  skyHttp_ = new LoopbackHttpClient(this);
  connect(ui->myLocatorEdit, &QLineEdit::textChanged, this, [this] {
    skyPlot_->model().clearTrack();
    skyPlot_->model().setMoon(std::nullopt);
    skyPlot_->model().setSun(std::nullopt);
    skyTrackAskedUtc_ = QDateTime();
    skyPlot_->update();
  });
}

int TrackingWindow::skyPlotWidth() const {
  return SkyPlot::kWidth + style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
}

void TrackingWindow::refreshSkyTrack() {
  const QDateTime now = utcNow();
  skyPlot_->model().setNow(now);
  skyPlot_->update();
  if (skyHttp_->busy()) return;
  const qint64 wait = skyPlot_->model().hasTrack() ? kTrackRefreshSecs : kTrackRetrySecs;
  if (skyTrackAskedUtc_.isValid() && skyTrackAskedUtc_ <= now && skyTrackAskedUtc_.secsTo(now) < wait) return;
  skyTrackAskedUtc_ = now;
  // Whole 10 minutes, so that the whole hours are points of the track.
  const qint64 step = kTrackStepMinutes * 60;
  const qint64 back = now.toSecsSinceEpoch() - kTrackHoursBack * 3600;
  const QDateTime from = QDateTime::fromSecsSinceEpoch(back - ((back % step) + step) % step, QTimeZone::utc());
  const QString locator = ui->myLocatorEdit->text();
  const QString path =
      moonTrackRequestPath(locator, formatUtc(from), ui->heightEdit->text(), kTrackStepMinutes, kTrackPoints);
  skyHttp_->get(Seams::trackdBase + path, kMaxTrackReplyBytes, kTrackTimeoutMs,
                [this, locator](const LoopbackHttpClient::Reply& reply) {
                  if (locator != ui->myLocatorEdit->text()) return;  // asked for another station
                  const auto points = reply.complete && reply.status == 200 ? parseMoonTrackReply(reply.body)
                                                                            : std::nullopt;
                  if (!points || points->isEmpty()) {
                    skyPlot_->setNote(QStringLiteral("sin trayectoria de trackd"));
                    return;
                  }
                  skyPlot_->model().setTrack(*points);
                  skyPlot_->setNote(QString());
                  skyPlot_->update();
                });
}

void TrackingWindow::showRotatorOnSky() {
  if (!skyPlot_) return;
  skyPlot_->model().setCommanded(azEl(rotator_->commanded()));
  skyPlot_->model().setActual(azEl(rotator_->readBack()));
  skyPlot_->update();
}

void TrackingWindow::showMoonOnSky() {
  skyPlot_->model().setMoon(SkyPlotModel::AzEl{moonAzimuth, moonElevation});
  skyPlot_->update();
}

void TrackingWindow::showSunOnSky(double azDeg, double elDeg) {
  skyPlot_->model().setSun(SkyPlotModel::AzEl{azDeg, elDeg});
  skyPlot_->update();
}
