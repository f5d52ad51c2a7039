// The rotator settings dialog ("Rotor..." in the file menu and the small
// button of the rotator frame): tolerance, limits, park, pre-pointing, the
// T/R seconds, connect at start, GS-232 read-back, and Hamlib's rotctld
// (address, and the fields of a rotctld the program starts, shared with the
// radio's dialog: see local_daemon_fields.h).
#pragma once
#include <QDialog>
#include <functional>

#include "hamlib/local_daemon_fields.h"
#include "rotator/rotator_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

class RotatorSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // `listProgram` lists Hamlib's rotator models (`rotctl`, from the seams).
  RotatorSettingsDialog(const RotatorSettings& current, const QString& listProgram, QWidget* parent = nullptr);

  // What the controls hold now.
  RotatorSettings settings() const;

  // The table editors, as they open (tests fill them in); a null editor is
  // not shown.
  std::function<void(class PointingTableEditor*)> editorOpened;

 signals:
  // The model list has been filled (from rotctl, or the fallback).
  void modelsListed();

 private:
  RotatorSettings base_;
  QDoubleSpinBox *tolerance_, *azMin_, *azMax_, *elMin_, *elMax_, *parkAz_, *parkEl_;
  QCheckBox *parkAfterSet_, *prePoint_, *connectAtStart_, *serialReadBack_;
  QSpinBox* trSecond_;
  // Corrections, horizon mask, azimuth range and flip.
  QDoubleSpinBox *azOffset_, *elOffset_, *keyhole_;
  QCheckBox *flip_, *maskInVisibility_, *riseSetByFloor_;
  QComboBox* range_;
  QLabel *tableSummary_, *maskSummary_;
  CorrectionTable table_;
  HorizonMask mask_;
  void showTableSummaries();
  void editTable(bool mask);
  void chooseRange(int index);
  QLineEdit *host_, *port_;
  LocalDaemonFields* daemon_;
};
