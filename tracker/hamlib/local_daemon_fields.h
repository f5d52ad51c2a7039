// The fields of a Hamlib daemon the program starts itself (rotctld for the
// rotator, rigctld for the radio): start it or not, the model, the device
// and the speed. The model list comes from the matching lister (`rotctl -l`,
// `rigctl -l`), read without blocking; without the lister the list holds the
// current model and the box takes a typed number.
#pragma once
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

class LocalDaemonFields : public QObject {
  Q_OBJECT

 public:
  struct Values {
    bool start = false;
    int model = 1;
    QString device;
    int speed = 0;  // 0: the daemon's default
  };
  struct Model {
    int number = 0;
    QString name;  // "Hamlib Dummy"
  };

  // `daemon` names the check box ("Iniciar rotctld local"); `lister` is the
  // program run with -l for the models. The widgets are made for `owner`.
  LocalDaemonFields(const QString& daemon, const QString& lister, const Values& current, QObject* owner);
  ~LocalDaemonFields() override;

  // The rows (check box, model, its note, device, speed) at the end of `form`.
  void addRows(QFormLayout* form);
  // What the fields hold now; a model that does not read keeps the current one.
  Values values() const;

  // The models of a `rotctl -l` or `rigctl -l` listing.
  static QList<Model> parseModelList(const QString& text);

 signals:
  // The model list has been filled (from the lister, or the fallback).
  void modelsListed();

 private:
  void fillModels(const QList<Model>& models);

  Values base_;
  QString lister_;
  QCheckBox* start_;
  QComboBox* model_;
  QLabel* modelNote_;
  QLineEdit* device_;
  QSpinBox* speed_;
  QProcess process_;
};
