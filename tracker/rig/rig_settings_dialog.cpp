#include "rig_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

QString& RigSettingsDialog::listProgram() {
  static QString program = QStringLiteral("rigctl");
  return program;
}

RigSettingsDialog::RigSettingsDialog(const RigSettings& current, QWidget* parent)
    : QDialog(parent), base_(current) {
  setObjectName(QStringLiteral("rigSettingsDialog"));
  setWindowTitle(tr("Radio"));

  autoConnect_ = new QCheckBox(tr("Conectar la radio al iniciar"));
  autoConnect_->setObjectName(QStringLiteral("rigAutoConnectCheck"));
  autoConnect_->setChecked(current.autoConnect);
  daemon_ = new LocalDaemonFields(
      QStringLiteral("rigctld"), listProgram(),
      {current.startDaemon, current.daemonModel, current.daemonDevice, current.daemonSpeed}, this);
  connect(daemon_, &LocalDaemonFields::modelsListed, this, &RigSettingsDialog::modelsListed);
  auto* where = new QLabel(tr("El rigctld local escucha en 127.0.0.1:%1 (puerto de la dirección rigctld)")
                               .arg(current.port));
  where->setObjectName(QStringLiteral("daemonPortNote"));
  where->setWordWrap(true);

  auto* hamlib = new QGroupBox(QStringLiteral("Hamlib (rigctld)"));
  auto* hf = new QFormLayout(hamlib);
  hf->addRow(QString(), autoConnect_);
  daemon_->addRows(hf);
  hf->addRow(QString(), where);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setObjectName(QStringLiteral("buttons"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* top = new QVBoxLayout(this);
  top->addWidget(hamlib);
  top->addWidget(buttons);
}

RigSettings RigSettingsDialog::settings() const {
  RigSettings s = base_;
  s.autoConnect = autoConnect_->isChecked();
  const LocalDaemonFields::Values d = daemon_->values();
  s.startDaemon = d.start;
  s.daemonModel = d.model;
  s.daemonDevice = d.device;
  s.daemonSpeed = d.speed;
  return s;
}
