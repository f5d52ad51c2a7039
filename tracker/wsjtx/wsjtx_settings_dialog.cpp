/*
 * Shows a WsjtxSettings in a form and reads it back from the widgets. The constructor fills the
 * fields before it connects their signals, then calls kindChosen once to bring the address, its
 * label and the interface list into line. The highlight colour is the one value held outside the
 * widgets, in colour_. OK passes through accept, which closes the dialog only when
 * wsjtxSettingsProblem finds nothing.
 */
#include "wsjtx/wsjtx_settings_dialog.h"

#include <QColorDialog>
#include <QNetworkInterface>
#include <QPushButton>

#include "ui_wsjtx_settings_dialog.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

WsjtxSettingsDialog::WsjtxSettingsDialog(const WsjtxSettings& s, const QList<WsjtxListener::Sender>& heard,
                                         QWidget* parent)
    : QDialog(parent), ui(new Ui::WsjtxSettingsDialog) {
  ui->setupUi(this);
  ui->enabledCheck->setChecked(s.enabled);
  ui->unicastOption->setChecked(!s.multicast);
  ui->multicastOption->setChecked(s.multicast);
  ui->addressEdit->setText(s.address);
  ui->portSpin->setValue(s.port);
  ui->interfaceCombo->addItem(tr("(la del sistema)"), QString());
  // The readable name is what the operator sees; the system name goes along as item data, since
  // that is what the settings store and what is looked up later. An empty stored name finds the
  // first entry.
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
    if (iface.flags().testFlag(QNetworkInterface::CanMulticast) || iface.flags().testFlag(QNetworkInterface::IsLoopBack))
      ui->interfaceCombo->addItem(iface.humanReadableName(), iface.name());
  const int at = ui->interfaceCombo->findData(s.interfaceName);
  if (at >= 0) {
    ui->interfaceCombo->setCurrentIndex(at);
  } else if (!s.interfaceName.isEmpty()) {
    ui->interfaceCombo->addItem(s.interfaceName, s.interfaceName);  // gone since: shown, refused on OK
    ui->interfaceCombo->setCurrentIndex(ui->interfaceCombo->count() - 1);
  }
  ui->senderCombo->lineEdit()->setPlaceholderText(tr("el más reciente"));
  // The same limit as isWsjtxIdText, so a longer Id cannot be typed. The line edit exists only
  // while the combo is editable, which this code needs.
  ui->senderCombo->lineEdit()->setMaxLength(128);
  ui->senderCombo->addItem(QString());
  for (const WsjtxListener::Sender& sender : heard) ui->senderCombo->addItem(sender.id);
  // In an editable combo this sets the text even when no item matches, so a stored Id not heard
  // now is still shown.
  ui->senderCombo->setCurrentText(s.senderId);
  ui->followDialCheck->setChecked(s.followDial);
  ui->dialBandCheck->setChecked(s.dialChoosesBand);
  ui->dialBandCheck->setToolTip(tr("Sin esta opción, un dial fuera de la banda elegida no cambia nada: "
                                   "se dice en la línea roja de la radio y en el registro"));
  // The band follows the dial only where the dial is followed at all.
  ui->dialBandCheck->setEnabled(s.followDial);
  connect(ui->followDialCheck, &QCheckBox::toggled, ui->dialBandCheck, &QCheckBox::setEnabled);
  ui->sendDxCheck->setChecked(s.sendDx);
  colour_ = s.highlightColour;
  ui->colourButton->setEnabled(s.sendDx);
  connect(ui->sendDxCheck, &QCheckBox::toggled, ui->colourButton, &QPushButton::setEnabled);
  connect(ui->colourButton, &QPushButton::clicked, this, &WsjtxSettingsDialog::chooseColour);
  showColour();
  connect(ui->unicastOption, &QRadioButton::toggled, this, &WsjtxSettingsDialog::kindChosen);
  connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &WsjtxSettingsDialog::accept);
  connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &WsjtxSettingsDialog::reject);
  addHelpButton(ui->buttonBox, this, QLatin1String(HelpPages::kWsjtx));
  kindChosen();
}

WsjtxSettingsDialog::~WsjtxSettingsDialog() { delete ui; }

// Needed after every change of colour_: the button merely mirrors the member, and settings()
// returns the member.
void WsjtxSettingsDialog::showColour() {
  ui->colourButton->setText(colour_);
  ui->colourButton->setStyleSheet(QStringLiteral("background-color: %1; color: black;").arg(colour_));
}

void WsjtxSettingsDialog::chooseColour() {
  const QColor chosen = QColorDialog::getColor(QColor::fromString(colour_), this, ui->colourLabel->text());
  // A cancelled colour dialog gives an invalid colour, and the old one stays.
  if (!chosen.isValid()) return;
  // HexRgb drops any alpha and gives "#" with six digits, the form isHighlightColourText accepts.
  colour_ = chosen.name(QColor::HexRgb);
  showColour();
}

// The other kind's default address gives way to this kind's.
void WsjtxSettingsDialog::kindChosen() {
  const bool multicast = ui->multicastOption->isChecked();
  const QString address = ui->addressEdit->text().trimmed();
  // Only an empty field or the other kind's default is replaced, so an address the operator typed
  // survives switching back and forth. If it does not suit the new kind, OK refuses it.
  if (multicast && (address.isEmpty() || address == WsjtxSettings().address))
    ui->addressEdit->setText(QLatin1String(kDefaultMulticastGroup));
  if (!multicast && (address.isEmpty() || address == QLatin1String(kDefaultMulticastGroup)))
    ui->addressEdit->setText(WsjtxSettings().address);
  ui->interfaceCombo->setEnabled(multicast);
  ui->addressLabel->setText(multicast ? tr("Grupo") : tr("Dirección"));
}

WsjtxSettings WsjtxSettingsDialog::settings() const {
  WsjtxSettings s;
  s.enabled = ui->enabledCheck->isChecked();
  s.multicast = ui->multicastOption->isChecked();
  s.address = ui->addressEdit->text().trimmed();
  s.port = quint16(ui->portSpin->value());
  // Unicast stores no interface, so saving as unicast forgets the one chosen for multicast.
  s.interfaceName = s.multicast ? ui->interfaceCombo->currentData().toString() : QString();
  s.senderId = ui->senderCombo->currentText().trimmed();
  s.followDial = ui->followDialCheck->isChecked();
  // Read even while the box is disabled: turning off the dial following does not lose this choice,
  // so it can be true with followDial false.
  s.dialChoosesBand = ui->dialBandCheck->isChecked();
  s.sendDx = ui->sendDxCheck->isChecked();
  s.highlightColour = colour_;
  return s;
}

void WsjtxSettingsDialog::accept() {
  const WsjtxSettings s = settings();
  // The settings are judged even when the link is not enabled, so unusable values cannot be stored
  // for later. Returning without the base call keeps the dialog open with the entries intact.
  const QString problem = wsjtxSettingsProblem(s);
  if (!problem.isEmpty()) {
    ui->problemLabel->setText(problem);
    return;
  }
  QDialog::accept();
}
