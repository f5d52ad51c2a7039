#include "rotator_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shared/port_number.h"

namespace {

QDoubleSpinBox* degrees(const char* name, double lo, double hi, double value, double step = 1.0, int decimals = 1) {
  auto* box = new QDoubleSpinBox;
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(lo, hi);
  box->setDecimals(decimals);
  box->setSingleStep(step);
  box->setSuffix(QStringLiteral(" °"));
  box->setValue(value);
  return box;
}

QCheckBox* check(const char* name, const QString& text, bool value) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(value);
  return box;
}

QWidget* pair(QWidget* a, QWidget* b) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(a);
  row->addWidget(new QLabel(QStringLiteral("–")));
  row->addWidget(b);
  return w;
}

}  // namespace

QString& RotatorSettingsDialog::listProgram() {
  static QString program = QStringLiteral("rotctl");
  return program;
}

RotatorSettingsDialog::RotatorSettingsDialog(const RotatorSettings& current, QWidget* parent)
    : QDialog(parent), base_(current) {
  setObjectName(QStringLiteral("rotatorSettingsDialog"));
  setWindowTitle(tr("Rotor"));
  const PointingSettings& p = current.pointing;

  tolerance_ = degrees("toleranceSpin", 0.1, 45.0, p.toleranceDeg, 0.1, 2);
  tolerance_->setToolTip(tr("Una posición nueva sale cuando cambia la celda de este tamaño (1 = grado entero)"));
  azMin_ = degrees("azMinSpin", -360, 720, p.azMinDeg);
  azMax_ = degrees("azMaxSpin", -360, 720, p.azMaxDeg);
  elMin_ = degrees("elMinSpin", -90, 180, p.elMinDeg);
  elMax_ = degrees("elMaxSpin", -90, 180, p.elMaxDeg);
  parkAz_ = degrees("parkAzSpin", -360, 720, current.parkAzDeg);
  parkEl_ = degrees("parkElSpin", -90, 180, current.parkElDeg);
  parkAfterSet_ = check("parkAfterSetCheck", tr("Aparcar al ponerse la Luna"), current.parkAfterSet);
  prePoint_ = check("prePointCheck", tr("Preapuntar al próximo orto (Luna bajo el horizonte)"), p.prePoint);
  trSecond_ = new QSpinBox;
  trSecond_->setObjectName(QStringLiteral("trSecondSpin"));
  trSecond_->setRange(0, 59);
  trSecond_->setSpecialValueText(tr("siempre"));
  trSecond_->setPrefix(tr("segundos "));
  trSecond_->setSuffix(QStringLiteral("–59"));
  trSecond_->setValue(p.moveFromSecond);
  connectAtStart_ = check("connectAtStartCheck", tr("Conectar el rotor al iniciar"), current.connectAtStart);
  serialReadBack_ = check("serialReadBackCheck", tr("Leer la posición del GS-232 (C2)"), current.serialReadBack);

  host_ = new QLineEdit(current.hamlibHost);
  host_->setObjectName(QStringLiteral("hamlibHostEdit"));
  port_ = new QLineEdit(current.hamlibPort);
  port_->setObjectName(QStringLiteral("hamlibPortEdit"));
  port_->setValidator(new QIntValidator(kLowestPort, kHighestPort, port_));
  daemon_ = new LocalDaemonFields(
      QStringLiteral("rotctld"), listProgram(),
      {current.startDaemon, current.daemonModel, current.daemonDevice, current.daemonSpeed}, this);
  connect(daemon_, &LocalDaemonFields::modelsListed, this, &RotatorSettingsDialog::modelsListed);

  auto* pointing = new QGroupBox(tr("Apuntado"));
  auto* pf = new QFormLayout(pointing);
  pf->addRow(tr("Tolerancia"), tolerance_);
  pf->addRow(tr("Azimut"), pair(azMin_, azMax_));
  pf->addRow(tr("Elevación"), pair(elMin_, elMax_));
  pf->addRow(tr("Aparcar en"), pair(parkAz_, parkEl_));
  pf->addRow(QString(), parkAfterSet_);
  pf->addRow(QString(), prePoint_);
  pf->addRow(tr("Mover en"), trSecond_);
  pf->addRow(QString(), connectAtStart_);
  pf->addRow(QString(), serialReadBack_);

  auto* hamlib = new QGroupBox(QStringLiteral("Hamlib (rotctld)"));
  auto* hf = new QFormLayout(hamlib);
  hf->addRow(tr("Dirección"), host_);
  hf->addRow(tr("Puerto"), port_);
  daemon_->addRows(hf);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setObjectName(QStringLiteral("buttons"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* columns = new QHBoxLayout;
  columns->addWidget(pointing);
  columns->addWidget(hamlib);
  auto* top = new QVBoxLayout(this);
  top->addLayout(columns);
  top->addWidget(buttons);
}

RotatorSettings RotatorSettingsDialog::settings() const {
  RotatorSettings s = base_;
  PointingSettings& p = s.pointing;
  p.toleranceDeg = tolerance_->value();
  if (azMin_->value() < azMax_->value()) {
    p.azMinDeg = azMin_->value();
    p.azMaxDeg = azMax_->value();
  }
  if (elMin_->value() < elMax_->value()) {
    p.elMinDeg = elMin_->value();
    p.elMaxDeg = elMax_->value();
  }
  p.prePoint = prePoint_->isChecked();
  p.moveFromSecond = trSecond_->value();
  s.parkAzDeg = parkAz_->value();
  s.parkElDeg = parkEl_->value();
  s.parkAfterSet = parkAfterSet_->isChecked();
  s.connectAtStart = connectAtStart_->isChecked();
  s.serialReadBack = serialReadBack_->isChecked();
  if (!host_->text().trimmed().isEmpty()) s.hamlibHost = host_->text().trimmed();
  if (parsePortNumber(port_->text())) s.hamlibPort = port_->text().trimmed();
  const LocalDaemonFields::Values d = daemon_->values();
  s.startDaemon = d.start;
  s.daemonModel = d.model;
  s.daemonDevice = d.device;
  s.daemonSpeed = d.speed;
  return s;
}
