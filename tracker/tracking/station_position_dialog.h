// The dialog of the station's exact position and the refraction settings.
// OK takes what it shows only when the latitude and longitude pass
// positionRefusal; otherwise it stays open with the reason in red.
#pragma once
#include <QDialog>

#include "shared/station_position.h"

namespace Ui {
class StationPositionDialog;
}

class StationPositionDialog : public QDialog {
  Q_OBJECT

 public:
  explicit StationPositionDialog(const StationPosition& position, QWidget* parent = nullptr);
  ~StationPositionDialog() override;

  // What the boxes hold now (the numbers as the services read them).
  StationPosition position() const;

  void accept() override;

 private:
  Ui::StationPositionDialog* ui;
};
