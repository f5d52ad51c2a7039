/*
 * Shows the radio's settings and the link's state in a form, and reads the typed values back as
 * settings. Finished edits and a change of mode come out as the edited signal; the panel itself
 * changes no link. The owner then calls settings(), which lays the boxes over a base it supplies,
 * and showLink() draws the state, frequencies and correction. The link last shown is remembered so
 * that its words can be made again when the language changes.
 */
#include "rig_panel.h"

#include <QEvent>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "shared/input_checks.h"
#include "shared/port_number.h"
#include "shared/window_common.h"
#include "ui_rig_panel.h"

// The captions, the controls and their places are the form's; the captions
// and the connect button are 8.25 pt, the boxes 9.75 pt, the settings
// button 7.5 pt.
RigPanel::RigPanel(QWidget* parent) : QGroupBox(parent), ui(new Ui::RigPanel) {
  ui->setupUi(this);
  for (QWidget* caption : std::initializer_list<QWidget*>{ui->rigSkedLabel, ui->rigModeLabel, ui->rigStepLabel,
                                                          ui->rigAddressLabel, ui->rigRxLabel, ui->rigTxLabel,
                                                          ui->rigCorrectionLabel, ui->rigConnectButton})
    setPointSize(caption, 8.25);
  for (QWidget* box : std::initializer_list<QWidget*>{ui->rigSkedEdit, ui->rigModeCombo, ui->rigStepEdit,
                                                      ui->rigAddressEdit, ui->rigRxEdit, ui->rigTxEdit,
                                                      ui->rigCorrectionEdit})
    setPointSize(box, 9.75);
  setPointSize(ui->rigSettingsButton, 7.5);
  // The sked is read when typing ends (MHz with decimals or whole hertz) and
  // refused with a reason; no key is dropped on the way.
  ui->rigSkedEdit->setMaxLength(24);
  showTips();
  // Up to six digits, or nothing: an empty step is allowed because settings() gives it a meaning
  // of its own.
  ui->rigStepEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,6}$")), ui->rigStepEdit));

  // editingFinished comes from the user leaving the box or pressing Enter and not from setText(),
  // so filling these boxes from code does not raise edited.
  for (QLineEdit* edit : {ui->rigSkedEdit, ui->rigStepEdit, ui->rigAddressEdit})
    connect(edit, &QLineEdit::editingFinished, this, &RigPanel::edited);
  // Connected after the form is set up, so filling the list there does not count as an edit.
  connect(ui->rigModeCombo, &QComboBox::currentIndexChanged, this, &RigPanel::edited);
}

// Frees the form's structure only; the widgets are children of this box and go with it.
RigPanel::~RigPanel() { delete ui; }

QPushButton* RigPanel::connectButton() const { return ui->rigConnectButton; }
QPushButton* RigPanel::settingsButton() const { return ui->rigSettingsButton; }

SkedReading RigPanel::skedReading() const { return readSkedText(ui->rigSkedEdit->text()); }

// Fields without a box here keep the value of `base`, as do the host and port when the address
// cannot be used.
RigSettings RigPanel::settings(const RigSettings& base) const {
  RigSettings s = base;
  const SkedReading sked = skedReading();
  // An empty sked and a refused one both become 0; a caller that must tell them apart asks
  // skedReading().
  s.skedHz = sked.kind == SkedReading::Kind::Frequency ? sked.hz : 0;
  // The list's position is the mode's number, so the order of the form's entries must match
  // dopplerModeFromNumber() and dopplerModeNumber().
  s.mode = dopplerModeFromNumber(ui->rigModeCombo->currentIndex());
  // -1 stands for no step typed, distinct from a typed 0; setSettings() turns it back into an
  // empty box.
  s.stepHz = ui->rigStepEdit->text().isEmpty() ? -1 : ui->rigStepEdit->text().toInt();
  const QString address = ui->rigAddressEdit->text().trimmed();
  const qsizetype colon = address.lastIndexOf(u':');
  // The text is split at the last colon: "radio:4533" has it at 5, giving host "radio" and port
  // 4533. A colon in first place leaves no host, so no port is read.
  const std::optional<quint16> port = colon > 0 ? parsePortNumber(address.mid(colon + 1)) : std::nullopt;
  // Host and port change together or not at all: "radio:abc" keeps both from `base`.
  if (port) {
    s.host = address.left(colon);
    s.port = *port;
  } else if (!address.isEmpty() && colon < 0) {
    // A name without a colon replaces the host and leaves the port of `base`.
    s.host = address;
  }
  return s;
}

void RigPanel::showSked(qint64 hz) { ui->rigSkedEdit->setText(hz > 0 ? QString::number(hz) : QString()); }

void RigPanel::setSettings(const RigSettings& s) {
  // Choosing the mode would raise edited, and the panel would be read back while the step and
  // address boxes still hold old values. The text boxes need no such guard.
  const QSignalBlocker block(ui->rigModeCombo);
  ui->rigSkedEdit->setText(s.skedHz > 0 ? QString::number(s.skedHz) : QString());
  ui->rigModeCombo->setCurrentIndex(dopplerModeNumber(s.mode));
  // A step of 0 is shown as "0"; only a negative one leaves the box empty.
  ui->rigStepEdit->setText(s.stepHz >= 0 ? QString::number(s.stepHz) : QString());
  ui->rigAddressEdit->setText(QStringLiteral("%1:%2").arg(s.host).arg(s.port));
}

void RigPanel::showLink(const RigLink& link) {
  // The pointer is kept but not owned: the link must still exist when a change of language uses
  // it.
  shownLink_ = &link;
  // Without a link to the radio nothing is set nor corrected there: the
  // boxes empty rather than keep the last figures.
  const auto set = link.linked() ? link.lastSet() : std::nullopt;
  const auto computed = link.linked() ? link.lastComputed() : std::nullopt;
  // When the receive frequency is left to the operator the box says so in place of a figure; with
  // nothing set yet it is empty.
  ui->rigRxEdit->setText(set && set->rxLeft ? tr("a mano") : set ? QString::number(set->rxHz) : QString());
  // Without split there is no separate transmit frequency to show, so the box says that once
  // something has been set.
  ui->rigTxEdit->setText(set && link.split() ? QString::number(set->txHz) : set ? tr("sin split") : QString());
  ui->rigCorrectionEdit->setText(computed ? QString::number(computed->correctionHz, 'f', 0) : QString());
  QString state;
  switch (link.state()) {
    case RigLink::State::Idle: state = tr("Radio: desconectada"); break;
    case RigLink::State::Connecting: state = tr("Radio: conectando…"); break;
    case RigLink::State::Retrying: state = tr("Radio: reconectando…"); break;
    case RigLink::State::Linked:
      // Which transmission holds the correction: the radio's PTT, or the
      // digital-mode program transmitting.
      if (link.transmitting() && link.followingWhileTransmitting())
        state = link.pttOn() ? tr("Radio: PTT de la radio, TX sigue el Doppler")
                             : tr("Radio: WSJT-X transmite, TX sigue el Doppler");
      else
        state = link.pttOn()         ? tr("Radio: PTT de la radio, corrección congelada")
                : link.transmitting() ? tr("Radio: WSJT-X transmite, corrección congelada")
                                      : tr("Radio: conectada");
      break;
  }
  ui->rigStateLabel->setText(state);
  // Any state but Idle offers to disconnect, matching RadioFrame::toggle(), which drops the link
  // in those same states.
  ui->rigConnectButton->setText(link.state() == RigLink::State::Idle ? tr("Conectar") : tr("Desconectar"));
}

void RigPanel::showProblem(const QString& text) { ui->rigProblemLabel->setText(text); }
QString RigPanel::problem() const { return ui->rigProblemLabel->text(); }

// What the sked box takes (again when the language changes).
void RigPanel::showTips() {
  ui->rigSkedEdit->setToolTip(tr("Frecuencia del sked: MHz con decimales (1296.100) o Hz enteros (1296100000); "
                                 "vacío: sin corrección"));
  ui->rigModeCombo->setToolTip(
      tr("Eco propio: RX = sked + D_eco, TX = sked\n"
         "DX: RX = sked + D_dx, TX = sked (el DX no corrige)\n"
         "Constante en la Luna: RX = sked + D_eco/2, TX = sked − D_eco/2\n"
         "Completo al DX: RX = sked + D_dx, TX = sked − D_dx (el DX se queda en el sked)\n"
         "En el eco del DX: RX = sked + D_dx, TX = sked + E − D_dx, E = 2·(D_dx − D_eco/2) fijado al elegirlo "
         "o al cambiar de DX\n"
         "Llamar al DX: RX a mano, TX = dial − D_eco (el dial se lee cada segundo)"));
}

void RigPanel::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() != QEvent::LanguageChange) return;
  // retranslateUi() may put the form's own captions back, so the problem text is saved across it.
  // It returns in the language it was written in, as the panel does not know its cause.
  const QString problem = ui->rigProblemLabel->text();
  ui->retranslateUi(this);
  showTips();
  ui->rigProblemLabel->setText(problem);
  // The state and the connect button are worded by showLink() and not by the form, so they are
  // made again here once a link has been shown.
  if (shownLink_) showLink(*shownLink_);
}
