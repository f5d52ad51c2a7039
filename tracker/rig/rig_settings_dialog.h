// The radio settings dialog (the small "Radio…" button of the Radio frame):
// connect the radio at start-up, the rigctld the program starts itself
// (model, device, speed; it listens on loopback at the port of the frame's
// rigctld address), and the digital modes: TX following the Doppler while
// transmitting, one TX correction a transmission with its T/R period, and the azel.dat file (path, extra line). OK is
// refused, with the reason in red, while the azel.dat path cannot be used.
// The frame keeps the schedule frequency, the Doppler mode, the step and the
// address.
#pragma once
#include <QDialog>

#include "hamlib/local_daemon_fields.h"
#include "rig/rig_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class RigSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // `listProgram` lists Hamlib's radio models (`rigctl`, from the seams).
  RigSettingsDialog(const RigSettings& current, const QString& listProgram, QWidget* parent = nullptr);

  // What the controls hold now, over the settings the dialog was opened with.
  RigSettings settings() const;

  void accept() override;

 signals:
  // The model list has been filled (from rigctl, or the fallback).
  void modelsListed();

 private:
  RigSettings base_;
  void chooseAzelPath();

  QCheckBox* autoConnect_;
  LocalDaemonFields* daemon_;
  QCheckBox* txFollow_;
  QCheckBox* txOncePerPeriod_;
  QComboBox* trPeriod_;
  QLineEdit* azelPath_;
  QCheckBox* azelExtra_;
  QLabel* problem_;
};
