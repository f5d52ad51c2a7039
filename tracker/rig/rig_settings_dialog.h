// The radio settings dialog (the small "Radio…" button of the Radio frame):
// connect the radio at start-up, and the rigctld the program starts itself
// (model, device, speed; it listens on loopback at the port of the frame's
// rigctld address). The frame keeps the schedule frequency, the Doppler
// mode, the step and the address.
#pragma once
#include <QDialog>

#include "hamlib/local_daemon_fields.h"
#include "rig/rig_settings.h"

class QCheckBox;

class RigSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RigSettingsDialog(const RigSettings& current, QWidget* parent = nullptr);

  // What the controls hold now, over the settings the dialog was opened with.
  RigSettings settings() const;

  // Program that lists the models, `rigctl` (tests point it elsewhere).
  static QString& listProgram();

 signals:
  // The model list has been filled (from rigctl, or the fallback).
  void modelsListed();

 private:
  RigSettings base_;
  QCheckBox* autoConnect_;
  LocalDaemonFields* daemon_;
};
