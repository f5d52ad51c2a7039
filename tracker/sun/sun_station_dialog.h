// The station's figures for the Sun-noise check: antenna, system
// temperature, the day's solar flux (typed in the table or pasted as a list),
// and how the measurement runs. OK keeps them only when every flux row is
// a good pair; a bad row is named and nothing is kept.
#pragma once
#include <QDialog>
#include <optional>

#include "sun/sun_station.h"

namespace Ui {
class SunStationDialog;
}

class SunStationDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SunStationDialog(const SunStation& station, QWidget* parent = nullptr);
  ~SunStationDialog() override;

  // The figures as the dialog holds them; nothing (with the reason shown)
  // when a flux row is not a good pair.
  std::optional<SunStation> station();
  // Fills the flux table from a pasted list ("MHz SFU" a line); false, with
  // the bad line named, when it is not one.
  bool pasteFlux(const QString& text);

  void accept() override;

 private:
  void showFlux(const QList<SolarFlux>& flux);

  Ui::SunStationDialog* ui;
  SunStation base_;
};
