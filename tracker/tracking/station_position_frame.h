// The station-position frame of the tracking window, beside the Moon's
// locator: the Moon's apparent elevation (radio refraction at the station's
// height), and the station's exact position with its "Posición…" button,
// which opens StationPositionDialog. It keeps the position settings, reads
// and writes them in Config.txt; the station's inputs take them from it.
#pragma once
#include <QFrame>
#include <QStringList>

#include "shared/station_position.h"
#include "tracking/tracking_session.h"

class QLabel;

namespace Ui {
class StationPositionFrame;
}

class StationPositionFrame : public QFrame {
  Q_OBJECT

 public:
  explicit StationPositionFrame(QWidget* parent = nullptr);
  ~StationPositionFrame() override;

  const StationPosition& position() const { return position_; }
  void setPosition(const StationPosition& position);

  void load(const ConfigValues& values, QStringList* problems);
  void save(SavedConfig* values) const;

  // The apparent elevation of the newest EME figures ("" when they had none,
  // or when they could not be had).
  void showEme(const EmeFigures& figures);
  void clearApparent();
  // Opens the dialog; what it accepts replaces the settings.
  void edit();
  // The line that says where the station is (its locator's centre or the
  // exact position); the window places it under the locator and height.
  QLabel* placeLabel() const;

 signals:
  void changed();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void showPlace();

  Ui::StationPositionFrame* ui;
  StationPosition position_;
};
