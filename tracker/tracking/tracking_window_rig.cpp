// The tracking window's radio panel and the Doppler step of each tick.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "shared/clock_log.h"
#include "shared/locator_numbers.h"
#include "shared/seams.h"
#include "tracking/eme_panel.h"
#include "rig/rig_link.h"
#include "tracking/rig_panel.h"
#include "tracking/rig_texts.h"
#include "rig/rig_settings_dialog.h"
#include "tracking/tracking_window.h"
#include "ui_tracking_window.h"

// Below the EME panel (its place is the form's).
void TrackingWindow::createRigPanel() {
  rig_ = new RigLink(this);
  rigPanel_ = ui->rigPanel;
  rigPanel_->setSettings(rig_->settings());
  rigPanel_->showLink(*rig_);
  session_->setRig(rig_);
  connect(rigPanel_->connectButton(), &QPushButton::clicked, this, &TrackingWindow::toggleRigLink);
  connect(rigPanel_->settingsButton(), &QPushButton::clicked, this, &TrackingWindow::openRigSettings);
  connect(rigPanel_, &RigPanel::edited, this, &TrackingWindow::rigSettingsEdited);
  connect(rig_, &RigLink::changed, this, [this] { rigPanel_->showLink(*rig_); });
  connect(rig_, &RigLink::logged, this,
          [this](const RigEvent& e) { addLog(ui->logList, formatUtc(utcNow()) + u' ' + rigEventText(e)); });
  connect(rig_, &RigLink::failed, this, [this](const RigFailure& f) {
    addLog(ui->logList, formatUtc(utcNow()) + u' ' + rigFailureLogText(f));
    rigPanel_->showProblem(rigFailureText(f));
  });
  connect(ui->bandCombo, &QComboBox::currentTextChanged, this, &TrackingWindow::checkSkedBand);
}

void TrackingWindow::rigSettingsEdited() {
  rig_->setSettings(rigPanel_->settings(rig_->settings()));
  checkSkedBand();
}

// The dialog opens on what the frame holds now (typed or not); OK gives the
// link the lot, Cancel leaves everything as it was.
void TrackingWindow::openRigSettings() {
  RigSettingsDialog dialog(rigPanel_->settings(rig_->settings()), this);
  if (dialog.exec() != QDialog::Accepted) return;
  rig_->setSettings(dialog.settings());
  checkSkedBand();
}

// The sked frequency against the band chosen above: said in the panel's red
// line, and taken back when either changes so that they agree again.
void TrackingWindow::checkSkedBand() {
  const RigSettings& s = rig_->settings();
  if (s.mode != DopplerMode::Off && s.skedHz > 0 && !skedInBand(s.skedHz, parseDecimal(ui->bandCombo->currentText())))
    rigPanel_->showProblem(QStringLiteral("La frecuencia del sked (%1 MHz) no está en la banda elegida (%2 MHz)")
                               .arg(s.skedHz / 1e6, 0, 'f', 3)
                               .arg(ui->bandCombo->currentText()));
  else if (rigPanel_->problem().startsWith(QStringLiteral("La frecuencia")))
    rigPanel_->showProblem(QString());
}

void TrackingWindow::toggleRigLink() {
  if (rig_->state() != RigLink::State::Idle) {
    rig_->disconnectRig();
    return;
  }
  rigPanel_->showProblem(QString());
  rigSettingsEdited();
  rig_->connectRig();
}

void TrackingWindow::showDopplerProblem(TrackingSession::DopplerProblem problem) {
  rigPanel_->showProblem(problem == TrackingSession::DopplerProblem::DxNeeded
                             ? QStringLiteral("Radio: el modo DX necesita el DX Grid del panel EME")
                             : QStringLiteral("Radio: sin Doppler de trackd; la corrección no cambia"));
}
