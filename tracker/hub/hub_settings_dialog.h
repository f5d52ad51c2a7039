// The pointing hub's settings dialog: the rotctld-compatible server, the
// rotor datagrams in, the state broadcast, and whether other programs may
// command the rotator. OK is taken only for settings that can be used; the
// reason shows under the fields otherwise.
#pragma once
#include <QDialog>

#include "hub/hub_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class HubSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit HubSettingsDialog(const HubSettings& s, QWidget* parent = nullptr);
  HubSettings settings() const;
  void accept() override;

  QCheckBox* rotctldCheck;
  QLineEdit* rotctldAddressEdit;
  QSpinBox* rotctldPortSpin;
  QCheckBox* allowCommandsCheck;
  QSpinBox* timeoutSpin;
  QCheckBox* n1mmCheck;
  QSpinBox* n1mmPortSpin;
  QCheckBox* pstCheck;
  QSpinBox* pstPortSpin;
  QLineEdit* udpAddressEdit;
  QCheckBox* jsonCheck;
  QLineEdit* jsonAddressEdit;
  QSpinBox* jsonPortSpin;
  QSpinBox* rateSpin;
  QLabel* problemLabel;
};
