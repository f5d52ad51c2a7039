/*
 * Keeps the radio panel, the radio link and the station's inputs in step, and decides what the
 * panel's single red line says. Edits in the panel go to the link first and from there to the
 * inputs; a sked or band changed in the inputs comes back through their changed signal. The link's
 * own signals update the panel, the log and the red line. `shown_` remembers which cause holds the
 * line, so that a cause that ends removes its own message and not another's.
 */
#include "tracking/radio_frame.h"

#include <QPushButton>

#include "rig/rig_settings_dialog.h"
#include "shared/config_checks.h"
#include "shared/input_checks.h"
#include "shared/locator_numbers.h"
#include "tracking/rig_panel.h"
#include "tracking/rig_texts.h"

RadioFrame::RadioFrame(RigPanel* panel, StationInputsOwner* inputs, std::function<void(const QString&)> log,
                       QString listProgram, QWidget* window)
    : QObject(window),
      panel_(panel),
      inputs_(inputs),
      log_(std::move(log)),
      listProgram_(std::move(listProgram)),
      window_(window) {
  // The link is a child of this object and is destroyed with it.
  link_ = new RigLink(this);
  link_->setBandMhz(inputs_->value().bandMhz);
  panel_->setSettings(link_->settings());
  panel_->showLink(*link_);
  connect(panel_->connectButton(), &QPushButton::clicked, this, &RadioFrame::toggle);
  connect(panel_->settingsButton(), &QPushButton::clicked, this, &RadioFrame::openSettings);
  connect(panel_, &RigPanel::edited, this, &RadioFrame::settingsEdited);
  connect(inputs_, &StationInputsOwner::changed, this, [this](const StationInputs& before) {
    const StationInputs& now = inputs_->value();
    // The second comparison stops an echo: shareSked() writes the link's sked to the inputs, and
    // when that change returns here the link already has it. Only a sked from elsewhere goes on to
    // takeSked().
    if (now.skedHz != before.skedHz && now.skedHz != link_->settings().skedHz) takeSked(now.skedHz);
    if (now.bandMhz != before.bandMhz) {
      link_->setBandMhz(now.bandMhz);
      checkSkedBand();
    }
    // A DX grid has come (typed, from WSJT-X, from the stations window): the
    // DX modes no longer lack one, whatever the figures of the old one said.
    if (isMaidenheadLocator(now.dxLocator)) clearProblem(Problem::DxNeeded);
  });
  connect(link_, &RigLink::changed, this, [this] {
    panel_->showLink(*link_);
    // Back after a loss: the red line about rigctld goes.
    if (link_->linked()) clearProblem(Problem::Link);
    // The link's state is enough to tell that these two causes are over, so any change of the link
    // may take their messages back.
    if (!link_->dialIssue()) clearProblem(Problem::CallDxDial);
    if (link_->settings().txFollowWhileTransmitting) clearProblem(Problem::TxFollow);
  });
  connect(link_, &RigLink::lost, this, [this](const RigFailure& f) {
    log_(rigLostLogText(f));
    showProblem(Problem::Link, rigLostText(f));
  });
  connect(link_, &RigLink::logged, this, [this](const RigEvent& e) {
    log_(rigEventText(e));
    if (e.kind == RigEvent::Kind::TxFollowRefused) showProblem(Problem::TxFollow, rigTxFollowRefusedText(e));
    if (e.kind == RigEvent::Kind::DialRefused) showProblem(Problem::CallDxDial, rigDialIssueText(e));
  });
  connect(link_, &RigLink::failed, this, [this](const RigFailure& f) {
    log_(rigFailureLogText(f));
    showProblem(Problem::Link, rigFailureText(f));
  });
}

// A sked that is not a frequency is none: nothing goes to the radio, the red
// line says why. An emptied sked turns the correction off (said in the log).
void RadioFrame::settingsEdited() {
  const SkedReading sked = panel_->skedReading();
  const qint64 before = link_->settings().skedHz;
  // The link's settings are the base and the panel's values go over them, so what the panel has no
  // box for is kept.
  link_->setSettings(panel_->settings(link_->settings()));
  shareSked();
  // A refused text has already reached the link and the inputs as sked 0. The early return keeps
  // the reason on the red line.
  if (sked.kind == SkedReading::Kind::Refused) {
    showProblem(Problem::Sked, sked.reason);
    return;
  }
  clearProblem(Problem::Sked);
  // `before` was read ahead of setSettings(), so the log speaks only when there was a sked to
  // clear, not each time an empty box is left.
  if (sked.kind == SkedReading::Kind::Empty && before > 0) log_(skedClearedText());
  checkSkedBand();
}

// The link is changed directly and the box rewritten; the inputs already hold this value, so
// shareSked() is not needed.
void RadioFrame::takeSked(qint64 hz) {
  RigSettings s = link_->settings();
  s.skedHz = hz;
  link_->setSettings(s);
  panel_->showSked(hz);
  clearProblem(Problem::Sked);
  checkSkedBand();
}

void RadioFrame::shareSked() {
  inputs_->update([this](StationInputs& s) { s.skedHz = link_->settings().skedHz; });
}

// Kept apart as well: the red line goes back to it when another cause is
// taken back (a link that connects clears the line), as long as the dial
// stays refused.
void RadioFrame::showDialRefusal(const QString& text) {
  // Stored before the line is touched: with an empty text, showProblem() would otherwise find the
  // old refusal and put it back.
  dialRefusal_ = text;
  if (text.isEmpty())
    clearProblem(Problem::Dial);
  else
    showProblem(Problem::Dial, text);
}

void RadioFrame::openSettings() {
  // The dialog starts from the panel's typed values over the link's, so text not yet taken by the
  // link is not lost.
  RigSettingsDialog dialog(panel_->settings(link_->settings()), listProgram_, window_);
  if (dialog.exec() != QDialog::Accepted) return;
  link_->setSettings(dialog.settings());
  shareSked();
  checkSkedBand();
}

void RadioFrame::checkSkedBand() {
  const RigSettings& s = link_->settings();
  const int bandMhz = inputs_->value().bandMhz;
  // With the correction off or no sked there is nothing to compare, and an earlier band message is
  // taken back. The sked is shown in MHz with three decimals: 1296100000 Hz reads 1296.100.
  if (s.mode != DopplerMode::Off && s.skedHz > 0 && !skedInBand(s.skedHz, bandMhz))
    showProblem(Problem::SkedBand, tr("La frecuencia del sked (%1 MHz) no está en la banda elegida (%2 MHz)")
                            .arg(s.skedHz / 1e6, 0, 'f', 3)
                            .arg(bandMhz));
  else
    clearProblem(Problem::SkedBand);
}

void RadioFrame::toggle() {
  // Connecting and retrying count as not idle, so the button also abandons an attempt under way.
  if (link_->state() != RigLink::State::Idle) {
    link_->disconnectRig();
    return;
  }
  // A new attempt starts with old messages gone, except a dial refusal, which showProblem() brings
  // back. settingsEdited() then gives the link what the boxes hold now, before it connects.
  showProblem(Problem::None, QString());
  settingsEdited();
  link_->connectRig();
}

void RadioFrame::load(const QMap<QString, QString>& values, QStringList* problems) {
  link_->setSettings(rigSettingsFromConfig(values, problems));
  panel_->setSettings(link_->settings());
  shareSked();
  // Queued, so the connection starts from the event loop after load() has returned and not in the
  // middle of loading.
  if (link_->settings().autoConnect && link_->state() == RigLink::State::Idle)
    QMetaObject::invokeMethod(this, &RadioFrame::toggle, Qt::QueuedConnection);
}

// Saves what the boxes show, even if the link has not been given it yet.
QMap<QString, QString> RadioFrame::save() const { return rigSettingsToConfig(panel_->settings(link_->settings())); }

void RadioFrame::showDopplerApplied() {
  // Both causes are tried, as either may hold the line; clearProblem() ignores the one that does
  // not.
  clearProblem(Problem::Doppler);
  clearProblem(Problem::DxNeeded);
}

void RadioFrame::showDopplerProblem(TrackingSession::DopplerProblem problem) {
  switch (problem) {
    case TrackingSession::DopplerProblem::DxNeeded:
      showProblem(Problem::DxNeeded, tr("Radio: el modo DX necesita el DX Grid del panel EME"));
      return;
    case TrackingSession::DopplerProblem::StalePosition:
      showProblem(Problem::Doppler, tr("Radio: la posición de la Luna tiene más de %1 s; no se envía nada")
                                        .arg(TrackingSession::kStalePositionSecs));
      return;
    case TrackingSession::DopplerProblem::NoFigures:
      break;
  }
  showProblem(Problem::Doppler, tr("Radio: sin Doppler de trackd; la corrección no cambia"));
}

void RadioFrame::showAzelFailure(const QString& reason) {
  log_(tr("No se pudo escribir azel.dat (%1); se sigue intentando cada segundo").arg(reason));
}

void RadioFrame::showProblem(Problem kind, const QString& text) {
  // Emptying the line for another cause falls back to a standing dial refusal. A non-empty text
  // still replaces it, and the refusal returns when that text is cleared.
  if (text.isEmpty() && !dialRefusal_.isEmpty() && kind != Problem::Dial) {
    shown_ = Problem::Dial;
    panel_->showProblem(dialRefusal_);
    return;
  }
  shown_ = text.isEmpty() ? Problem::None : kind;
  panel_->showProblem(text);
}

void RadioFrame::clearProblem(Problem kind) {
  // A cause that ends while another message is shown leaves that message alone.
  if (shown_ == kind) showProblem(Problem::None, QString());
}
