// The tracking window's sky plot and what fills it, in the form's fixed dock
// to the right of the client area (no title bar): the Moon and the Sun now
// from the tick's own position and EME replies, the Moon's track the session
// asks every few minutes, the clock, and the rotator's commanded and
// reported positions. Another locator clears it until the session reports
// again.
#pragma once
#include <QObject>
#include <QString>
#include <optional>
#include <utility>

class QDockWidget;
class StationInputsOwner;
class QWidget;
class RotatorLink;
class SkyPlot;
class TrackingSession;

class SkyView : public QObject {
  Q_OBJECT

 public:
  SkyView(SkyPlot* plot, QDockWidget* dock, const StationInputsOwner* inputs, TrackingSession* session, QObject* parent);

  // The width the dock adds to the window beside its client area.
  static int dockWidth(const QWidget* window);

  // The rotator's target when it is not the Moon (none: no marker), with
  // the name its legend line gives it.
  void showTarget(std::optional<std::pair<double, double>> azElDeg, const QString& name);

  // The rotator's positions, each time they may have moved.
  void showRotator(const RotatorLink& link);

 private:
  void refreshSoon();

  SkyPlot* plot_;
  bool refreshDue_ = false;
};
