/*
 * Shows a HubSettings in form fields and builds a new one from them on request. The constructor
 * fills the widgets, settings() reads them back, and accept() runs that result through
 * hubSettingsProblem before it lets the dialog close. The settings passed in are not changed and
 * nothing is saved or opened here: the caller has to take settings() after OK.
 */
#include "shared/help_pages.h"
#include "shared/help_window.h"
#include "hub/hub_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The range must be set before the value: a new QSpinBox stops at 99 and setValue clamps, so 4535
// would turn into 99. The minimum of 1 keeps port 0 out. The box has no parent until a layout
// takes it.
QSpinBox* portSpin(quint16 value, int highest = 65535) {
  auto* s = new QSpinBox;
  s->setRange(1, highest);
  s->setValue(value);
  return s;
}
}  // namespace

HubSettingsDialog::HubSettingsDialog(const HubSettings& s, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Concentrador de apuntado"));
  auto* layout = new QVBoxLayout(this);

  auto* tcp = new QGroupBox(tr("Servidor compatible con rotctld (Hamlib, Gpredict)"));
  auto* tcpForm = new QFormLayout(tcp);
  rotctldCheck = new QCheckBox(tr("Activo"));
  rotctldCheck->setChecked(s.rotctldEnabled);
  rotctldAddressEdit = new QLineEdit(s.rotctldAddress);
  rotctldPortSpin = portSpin(s.rotctldPort);
  tcpForm->addRow(rotctldCheck);
  tcpForm->addRow(tr("Dirección:"), rotctldAddressEdit);
  tcpForm->addRow(tr("Puerto TCP:"), rotctldPortSpin);
  layout->addWidget(tcp);

  auto* udp = new QGroupBox(tr("Rotor por UDP (N1MM, PstRotator)"));
  auto* udpForm = new QFormLayout(udp);
  n1mmCheck = new QCheckBox(tr("N1MM"));
  n1mmCheck->setChecked(s.n1mmEnabled);
  n1mmPortSpin = portSpin(s.n1mmPort);
  pstCheck = new QCheckBox(tr("PstRotator (responde en el puerto siguiente)"));
  pstCheck->setChecked(s.pstEnabled);
  // One below the usual top, because the answers go to the next port: 65534 + 1 is still a port.
  pstPortSpin = portSpin(s.pstPort, 65534);
  udpAddressEdit = new QLineEdit(s.udpAddress);
  udpForm->addRow(n1mmCheck, n1mmPortSpin);
  udpForm->addRow(pstCheck, pstPortSpin);
  udpForm->addRow(tr("Dirección:"), udpAddressEdit);
  layout->addWidget(udp);

  auto* commands = new QGroupBox(tr("Órdenes de otros programas"));
  auto* commandsForm = new QFormLayout(commands);
  allowCommandsCheck = new QCheckBox(tr("Permitir que otros programas muevan el rotor"));
  allowCommandsCheck->setChecked(s.allowCommands);
  timeoutSpin = new QSpinBox;
  timeoutSpin->setRange(0, kMaxManualTimeoutSecs);
  timeoutSpin->setValue(s.manualTimeoutSecs);
  timeoutSpin->setSuffix(tr(" s"));
  // QSpinBox shows this text in place of its minimum, here 0; value() still returns 0. A different
  // minimum would move the text to that number.
  timeoutSpin->setSpecialValueText(tr("nunca"));
  rateSpin = new QSpinBox;
  rateSpin->setRange(1, kMaxCommandsPerSecond);
  rateSpin->setValue(s.commandsPerSecond);
  commandsForm->addRow(allowCommandsCheck);
  commandsForm->addRow(tr("Volver al objetivo anterior tras:"), timeoutSpin);
  commandsForm->addRow(tr("Órdenes por segundo de cada cliente:"), rateSpin);
  layout->addWidget(commands);

  auto* json = new QGroupBox(tr("Estado de la estación en JSON por UDP"));
  auto* jsonForm = new QFormLayout(json);
  jsonCheck = new QCheckBox(tr("Enviar cada segundo"));
  jsonCheck->setChecked(s.jsonEnabled);
  jsonAddressEdit = new QLineEdit(s.jsonAddress);
  jsonAddressEdit->setToolTip(tr("Una dirección de este equipo o de su red, o un grupo multicast"));
  jsonPortSpin = portSpin(s.jsonPort);
  jsonForm->addRow(jsonCheck);
  jsonForm->addRow(tr("Dirección:"), jsonAddressEdit);
  jsonForm->addRow(tr("Puerto UDP:"), jsonPortSpin);
  layout->addWidget(json);

  problemLabel = new QLabel;
  problemLabel->setWordWrap(true);
  problemLabel->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(problemLabel);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // OK goes through the override below and may leave the dialog open; Cancel closes without a
  // check.
  connect(buttons, &QDialogButtonBox::accepted, this, &HubSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &HubSettingsDialog::reject);
  addHelpButton(buttons, this, QLatin1String(HelpPages::kRotators));
  layout->addWidget(buttons);
}

// Can be called before OK too, when the result may not yet be usable. A field added to HubSettings
// must be copied here, or it silently returns to its default.
HubSettings HubSettingsDialog::settings() const {
  HubSettings s;
  s.rotctldEnabled = rotctldCheck->isChecked();
  s.rotctldAddress = rotctldAddressEdit->text().trimmed();
  s.rotctldPort = quint16(rotctldPortSpin->value());
  s.allowCommands = allowCommandsCheck->isChecked();
  s.manualTimeoutSecs = timeoutSpin->value();
  s.n1mmEnabled = n1mmCheck->isChecked();
  s.n1mmPort = quint16(n1mmPortSpin->value());
  s.pstEnabled = pstCheck->isChecked();
  s.pstPort = quint16(pstPortSpin->value());
  s.udpAddress = udpAddressEdit->text().trimmed();
  s.jsonEnabled = jsonCheck->isChecked();
  s.jsonAddress = jsonAddressEdit->text().trimmed();
  s.jsonPort = quint16(jsonPortSpin->value());
  s.commandsPerSecond = rateSpin->value();
  return s;
}

// The text is set on success too, which clears the reason of an earlier try. Whether a port is
// free is not tried here; that shows when PointingHub::apply opens it.
void HubSettingsDialog::accept() {
  const QString problem = hubSettingsProblem(settings());
  problemLabel->setText(problem);
  if (problem.isEmpty()) QDialog::accept();
}
