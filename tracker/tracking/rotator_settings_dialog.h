// The rotator settings dialog ("Rotor..." in the file menu and the small
// button of the rotator frame): tolerance, limits, park, pre-pointing, the
// T/R seconds, connect at start, GS-232 read-back, and Hamlib's rotctld
// (address, and the model, device and speed of a rotctld the program starts).
// The model list comes from `rotctl -l`, read without blocking; without
// rotctl the list holds the current model and the box takes a typed number.
#pragma once
#include <QDialog>
#include <QList>
#include <QProcess>

#include "tracking/rotator_settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QLabel;

class RotatorSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RotatorSettingsDialog(const RotatorSettings& current, QWidget* parent = nullptr);
  ~RotatorSettingsDialog() override;

  // What the controls hold now.
  RotatorSettings settings() const;

  struct Model {
    int number = 0;
    QString name;  // "Hamlib Dummy"
  };
  // The models of `rotctl -l` output.
  static QList<Model> parseModelList(const QString& text);

  // Program that lists the models (tests point it elsewhere).
  static QString& listProgram();

 signals:
  // The model list has been filled (from rotctl, or the fallback).
  void modelsListed();

 private:
  void fillModels(const QList<Model>& models);

  RotatorSettings base_;
  QDoubleSpinBox *tolerance_, *azMin_, *azMax_, *elMin_, *elMax_, *parkAz_, *parkEl_;
  QCheckBox *parkAfterSet_, *prePoint_, *connectAtStart_, *serialReadBack_, *startDaemon_;
  QSpinBox *trSecond_, *speed_;
  QLineEdit *host_, *port_, *device_;
  QComboBox* model_;
  QLabel* modelNote_;
  QProcess lister_;
};
