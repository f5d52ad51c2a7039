// The station's figures for the Sun-noise check: antenna, system
// temperature, the day's solar flux (typed in the table or pasted as a list),
// and how the measurement runs. OK keeps them only when every flux row is
// a good pair and every figure one trackd's /sun takes; a bad row or
// figure is named and nothing is kept.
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
  // when a flux row is not a good pair or a figure is one trackd's /sun
  // refuses (sun_station.h).
  std::optional<SunStation> station();
  // Fills the flux table from a pasted list ("MHz SFU" a line); false, with
  // the bad line named, when it is not one.
  bool pasteFlux(const QString& text);

  void accept() override;

 private:
  void showFlux(const QList<SolarFlux>& flux);
  QString refusalText(SunStationFigure figure) const;

  Ui::SunStationDialog* ui;
  SunStation base_;
};
