// The Moon's frame of the tracking window and the clock above it: the clock
// caption, the sub-lunar point and its locator, azimuth, elevation (green up,
// dark red down), distance, this window's path loss at the band chosen, and
// the band list. While a listing window is open the display is held: the
// caption and the boxes stand still at the instant the listing reads.
#pragma once
#include <QObject>
#include <QStringList>
#include <optional>

#include "shared/station_inputs.h"
#include "tracking/tracking_session.h"

class QComboBox;
class QLabel;
class QLineEdit;

class MoonFrame : public QObject {
  Q_OBJECT

 public:
  struct Controls {
    QLabel *clockLabel, *utcLabel;
    QLineEdit *moonLocatorEdit, *latitudeEdit, *longitudeEdit, *azimuthEdit, *elevationEdit,
        *distanceEdit, *pathLossEdit;
    QComboBox* bandCombo;
  };
  // The path loss is at the band of `inputs`; the Moon's locator is shown
  // when the station has one.
  MoonFrame(const Controls& controls, const StationInputsOwner* inputs, QObject* parent);

  // False while held: nothing shown.
  bool showClock(const QDateTime& utc);
  bool showMoon(const TrackingSession::Moon& moon);
  void setHeld(bool held) { held_ = held; }
  // Config.txt's BAND=: a band the list does not hold leaves it as it was
  // and is named in `problems`.
  void loadBand(const std::optional<QString>& band, QStringList* problems);
  bool held() const { return held_; }
  // The path loss's and the band's tooltips, in the language of the moment.
  void showTips();

 private:
  void fillBands();
  void colourElevation();

  Controls ui_;
  const StationInputsOwner* inputs_;
  bool held_ = false;
};
