/*
 * Builds the widgets for a daemon's settings and fills the model box from a child process run with
 * -l. When the lister ends, its output goes through parseModelList() to fillModels(); if that
 * yields nothing, a fallback makes the box editable instead, and both ways emit modelsListed().
 * values() lays the widgets' contents over base_, so it also works while the list is still being
 * read. The widgets start without a parent, and addRows() hands them to the form.
 */
#include "local_daemon_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>

#include "shared/config_checks.h"

LocalDaemonFields::LocalDaemonFields(const QString& daemon, const QString& lister, const Values& current,
                                     QObject* owner)
    : QObject(owner), base_(current), lister_(QFileInfo(lister).fileName()) {
  start_ = new QCheckBox(tr("Iniciar %1 local").arg(daemon));
  start_->setObjectName(QStringLiteral("startDaemonCheck"));
  start_->setChecked(current.start);
  model_ = new QComboBox;
  model_->setObjectName(QStringLiteral("daemonModelCombo"));
  // The current model is the only entry until the list arrives, so values() has a model to return
  // meanwhile.
  model_->addItem(QString::number(current.model), current.model);
  modelNote_ = new QLabel(tr("leyendo %1 -l…").arg(lister_));
  modelNote_->setObjectName(QStringLiteral("daemonModelNote"));
  device_ = new QLineEdit(current.device);
  device_->setObjectName(QStringLiteral("daemonDeviceEdit"));
  device_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
  speed_ = new QSpinBox;
  speed_->setObjectName(QStringLiteral("daemonSpeedSpin"));
  speed_->setRange(0, kHighestSerialSpeed);
  // The text stands in for the lowest value of the range, so 0 must remain the minimum for it to
  // mean the default speed.
  speed_->setSpecialValueText(tr("por defecto"));
  speed_->setValue(current.speed);

  // The model list, read without holding the window.
  auto fallback = [this] {
    model_->setEditable(true);
    model_->setValidator(new QIntValidator(kLowestHamlibModel, kHighestHamlibModel, model_));
    modelNote_->setText(tr("%1 no disponible: escriba el número del modelo").arg(lister_));
    emit modelsListed();
  };
  connect(&process_, &QProcess::finished, this, [this, fallback](int code, QProcess::ExitStatus status) {
    const QList<Model> models = parseModelList(QString::fromLocal8Bit(process_.readAllStandardOutput()));
    // A crash, an error code and a listing without a readable row all count as no list.
    if (status != QProcess::NormalExit || code != 0 || models.isEmpty()) {
      fallback();
      return;
    }
    fillModels(models);
  });
  connect(&process_, &QProcess::errorOccurred, this, [fallback](QProcess::ProcessError e) {
    // A process that fails to start does not emit finished, so it is handled here. A crash emits
    // both signals, and running the fallback for it here too would announce the list twice.
    if (e == QProcess::FailedToStart) fallback();
  });
  const QString exe = lister.contains(u'/') ? lister : QStandardPaths::findExecutable(lister);
  // Queued because nobody can have connected to modelsListed() while the constructor still runs.
  if (exe.isEmpty())
    QMetaObject::invokeMethod(this, fallback, Qt::QueuedConnection);
  else
    process_.start(exe, {QStringLiteral("-l")});
}

LocalDaemonFields::~LocalDaemonFields() {
  // The dialog's boxes may be gone already: the list still being read
  // reaches nothing now.
  process_.disconnect(this);
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(1000);
  }
}

void LocalDaemonFields::addRows(QFormLayout* form) {
  form->addRow(QString(), start_);
  form->addRow(tr("Modelo"), model_);
  form->addRow(QString(), modelNote_);
  form->addRow(tr("Dispositivo"), device_);
  form->addRow(tr("Velocidad"), speed_);
}

QList<LocalDaemonFields::Model> LocalDaemonFields::parseModelList(const QString& text) {
  // " Rot #  Mfg    Model    Version    Status    Macro" (or "Rig #"), then
  // one row a model, the columns apart by two or more spaces or tabs.
  static const QRegularExpression gap(QStringLiteral("\\s{2,}|\\t"));
  QList<Model> models;
  for (const QString& line : text.split(u'\n')) {
    // A single space does not split, so names of several words stay whole.
    const QStringList f = line.trimmed().split(gap, Qt::SkipEmptyParts);
    if (f.size() < 3) continue;
    bool ok = false;
    const int number = f[0].toInt(&ok);
    // Drops the heading row too, whose first column is not a number.
    if (!ok || number <= 0) continue;
    models << Model{number, f[1] + u' ' + f[2]};
  }
  return models;
}

void LocalDaemonFields::fillModels(const QList<Model>& models) {
  // Read before clear(), which discards the entry's data.
  const int current = model_->currentData().toInt();
  model_->clear();
  for (const Model& m : models) model_->addItem(QStringLiteral("%1  %2").arg(m.number).arg(m.name), m.number);
  int index = model_->findData(current);
  // A model the lister does not know is added as a bare number, so filling the box never changes
  // the choice. The count in the note leaves it out.
  if (index < 0) {
    model_->addItem(QString::number(current), current);
    index = model_->count() - 1;
  }
  model_->setCurrentIndex(index);
  modelNote_->setText(tr("%1 modelos (%2 -l)").arg(models.size()).arg(lister_));
  emit modelsListed();
}

LocalDaemonFields::Values LocalDaemonFields::values() const {
  Values v = base_;
  v.start = start_->isChecked();
  bool ok = false;
  int model = model_->currentData().toInt(&ok);
  // Typed text does not change the data of the selected entry, so an editable box is read by its
  // text. If that is no positive number, base_'s model stays.
  if (model_->isEditable()) model = model_->currentText().trimmed().toInt(&ok);
  if (ok && model > 0) v.model = model;
  v.device = device_->text().trimmed();
  v.speed = speed_->value();
  return v;
}
