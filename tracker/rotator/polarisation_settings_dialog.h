// The polarisation rotator's settings ("Rotor de polarización..." in the
// rotator's menu): the mode (off, a fixed angle, to the DX), the controller
// (rotctld's address, or a GS-232 controller's serial port), the feed's
// limits, tolerance, zero and sense, the Faraday rotation and the T/R
// periods this station transmits in. OK is refused, with the reason below
// the fields, for limits that make no range, a fixed angle outside them, a
// port that is no port or a host that is no host.
#pragma once
#include <QDialog>

#include "rotator/polarisation_rules.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

class PolarisationSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PolarisationSettingsDialog(const PolarisationSettings& current, QWidget* parent = nullptr);

  // What the controls hold now.
  PolarisationSettings settings() const;
  // Why the controls cannot be taken (empty: they can).
  QString problem() const;

  void accept() override;

 private:
  QComboBox *mode_, *link_, *txFirst_;
  QDoubleSpinBox *fixed_, *min_, *max_, *tolerance_, *zero_, *faraday_;
  QLineEdit *host_, *port_, *serial_;
  QCheckBox* reversed_;
  QLabel* problem_;
};
