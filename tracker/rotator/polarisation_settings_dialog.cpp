/*
 * Lets the operator edit the polarisation settings in a form and keeps it open until they can be
 * used. The constructor fills the widgets from the given settings, and settings() builds a fresh
 * value from them. On OK, accept() asks problem() for the first fault, shows it in the label and
 * closes the dialog only when there is none. The reachability test is the one the link applies
 * when sending, so both judge a fixed angle alike.
 */
#include "shared/help_pages.h"
#include "shared/help_window.h"
#include "polarisation_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shared/config_checks.h"
#include "shared/port_number.h"

namespace {

QDoubleSpinBox* angleBox(double lo, double hi, double value, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  // Range and decimals come before the value, because a spin box clamps and rounds what it is
  // given: with the initial range of 0 to 99.99, -90 would turn into 0. One decimal also means
  // that a finer configured value comes back rounded.
  box->setRange(lo, hi);
  box->setDecimals(1);
  box->setSuffix(QStringLiteral(" °"));
  box->setValue(value);
  return box;
}

}  // namespace

PolarisationSettingsDialog::PolarisationSettingsDialog(const PolarisationSettings& s, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("Rotor de polarización"));
  auto* form = new QFormLayout;
  mode_ = new QComboBox(this);
  mode_->addItem(tr("Apagado"), int(PolarisationSettings::Mode::Off));
  mode_->addItem(tr("Ángulo fijo"), int(PolarisationSettings::Mode::Fixed));
  mode_->addItem(tr("Hacia el DX (Dpol)"), int(PolarisationSettings::Mode::ToDx));
  // Rows are found and read back by the enum value stored with them, so they can be reordered or
  // translated freely.
  mode_->setCurrentIndex(mode_->findData(int(s.mode)));
  mode_->setObjectName(QStringLiteral("polModeCombo"));
  form->addRow(tr("Modo"), mode_);
  // The bounds repeat those polarisationSettingsFromConfig() accepts for POLFIXED, as the other
  // angle boxes do for their keys; widen both together, or a value accepted here is refused when
  // read back.
  fixed_ = angleBox(-360, 450, s.fixedDeg, this);
  fixed_->setObjectName(QStringLiteral("polFixedSpin"));
  form->addRow(tr("Ángulo fijo del alimentador"), fixed_);
  link_ = new QComboBox(this);
  link_->addItem(tr("rotctld (Hamlib)"), int(PolarisationSettings::Link::Rotctld));
  link_->addItem(tr("GS-232 por puerto serie"), int(PolarisationSettings::Link::Gs232));
  link_->setCurrentIndex(link_->findData(int(s.link)));
  form->addRow(tr("Controlador"), link_);
  host_ = new QLineEdit(s.host, this);
  form->addRow(tr("Dirección de rotctld"), host_);
  port_ = new QLineEdit(s.port, this);
  port_->setObjectName(QStringLiteral("polPortEdit"));
  form->addRow(tr("Puerto de rotctld"), port_);
  serial_ = new QLineEdit(s.serialPort, this);
  // A placeholder is a hint and not text: left untouched, the field is empty and problem() reports
  // it as missing for a GS-232 link.
  serial_->setPlaceholderText(QStringLiteral("ttyUSB1"));
  form->addRow(tr("Puerto serie GS-232"), serial_);
  min_ = angleBox(-360, 450, s.minDeg, this);
  min_->setObjectName(QStringLiteral("polMinSpin"));
  max_ = angleBox(-360, 450, s.maxDeg, this);
  max_->setObjectName(QStringLiteral("polMaxSpin"));
  form->addRow(tr("Límite inferior del rotor"), min_);
  form->addRow(tr("Límite superior del rotor"), max_);
  tolerance_ = angleBox(0.1, 45, s.toleranceDeg, this);
  form->addRow(tr("Tolerancia"), tolerance_);
  zero_ = angleBox(-360, 450, s.zeroDeg, this);
  form->addRow(tr("Ángulo del rotor con el alimentador en su referencia"), zero_);
  reversed_ = new QCheckBox(tr("El ángulo del rotor crece en sentido antihorario visto desde detrás de la antena"), this);
  reversed_->setChecked(s.reversed);
  form->addRow(reversed_);
  faraday_ = angleBox(-180, 180, s.faradayDeg, this);
  faraday_->setToolTip(tr("Rotación de Faraday en un sentido del trayecto, horaria positiva; con 0 los ángulos de "
                          "recepción y transmisión coinciden"));
  form->addRow(tr("Rotación de Faraday"), faraday_);
  txFirst_ = new QComboBox(this);
  txFirst_->addItem(tr("Primeros (pares)"), true);
  txFirst_->addItem(tr("Segundos (impares)"), false);
  // Unlike the other lists this one is preselected by position, so the two rows above must keep
  // their order.
  txFirst_->setCurrentIndex(s.txFirst ? 0 : 1);
  form->addRow(tr("Transmito en los periodos T/R"), txFirst_);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("polProblemLabel"));
  problem_->setStyleSheet(QStringLiteral("color: #a00000"));
  problem_->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  addHelpButton(buttons, this, QLatin1String(HelpPages::kRotators));
  // accept() is virtual, so this connection reaches the override below and OK cannot skip the
  // check.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
}

PolarisationSettings PolarisationSettingsDialog::settings() const {
  // Starts from the defaults and then overwrites each field. A field added to PolarisationSettings
  // needs a line here too, or pressing OK would quietly reset it. The values are not checked, so
  // while the form is being edited they may contradict each other.
  PolarisationSettings s;
  s.mode = PolarisationSettings::Mode(mode_->currentData().toInt());
  s.fixedDeg = fixed_->value();
  s.link = PolarisationSettings::Link(link_->currentData().toInt());
  s.host = host_->text().trimmed();
  s.port = port_->text().trimmed();
  s.serialPort = serial_->text().trimmed();
  s.minDeg = min_->value();
  s.maxDeg = max_->value();
  s.toleranceDeg = tolerance_->value();
  s.zeroDeg = zero_->value();
  s.reversed = reversed_->isChecked();
  s.faradayDeg = faraday_->value();
  s.txFirst = txFirst_->currentData().toBool();
  return s;
}

QString PolarisationSettingsDialog::problem() const {
  const PolarisationSettings s = settings();
  // Comes first because the fixed-angle test below means little without a real range; equal limits
  // are refused as well.
  if (s.minDeg >= s.maxDeg)
    return tr("Los límites %1° y %2° no forman un margen").arg(s.minDeg).arg(s.maxDeg);
  // The limits are the rotator's and not the feed's, so the message gives the converted angle:
  // zero -80 and fixed -20 lead to -100, outside -90. In the other modes the fixed angle is not
  // used and does not hold up the dialog.
  if (s.mode == PolarisationSettings::Mode::Fixed && !rotatorTargetDeg(s.fixedDeg, false, s, std::nullopt))
    return tr("El ángulo fijo %1° lleva el rotor a %2°, fuera de sus límites %3°…%4°")
        .arg(s.fixedDeg)
        .arg(rotatorAngleDeg(s.fixedDeg, s))
        .arg(s.minDeg)
        .arg(s.maxDeg);
  // Only the chosen link's fields are checked, so an unfinished rotctld address does not block a
  // GS-232 setup; settings() still returns it.
  if (s.link == PolarisationSettings::Link::Rotctld) {
    if (!isHostText(s.host)) return tr("La dirección de rotctld no es válida");
    if (!parsePortNumber(s.port)) return tr("El puerto de rotctld «%1» no es un número de puerto").arg(s.port);
  } else if (s.serialPort.isEmpty() || !hasNoControlCharacters(s.serialPort)) {
    return tr("Falta el puerto serie del controlador GS-232");
  }
  return {};
}

void PolarisationSettingsDialog::accept() {
  const QString why = problem();
  // Set even when the text is empty, which clears the message of an earlier attempt.
  problem_->setText(why);
  if (why.isEmpty()) QDialog::accept();
}
