/*
 * Drives the polarisation link from the session's EME figures and shows the outcome in the EME
 * panel. Each emeChanged hands the link the transmit/receive rule and then the DX's polarisation
 * offset; the link answers with its changed signal, which rewrites the panel's line and logs
 * changes of connection. The link holds the settings, so the dialog, loading and saving all go
 * through it. A menu action opens the dialog, and an event filter on the window keeps its words in
 * the current language.
 */
#include "polarisation_frame.h"

#include <QAction>
#include <QEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <cmath>

#include "rotator/polarisation_settings_dialog.h"
#include "rotator/rotator_link.h"
#include "shared/config_file.h"
#include "tracking/eme_panel.h"
#include "tracking/tracking_session.h"

namespace {

// One decimal, with the locale's decimal mark: 12.34 gives "+12.3", or "12.3" with `sign` false.
// Zero also gets a plus; a negative value brings its own minus.
QString degrees(double value, bool sign = true) {
  QString text = QString::number(value, 'f', 1);
  if (sign && value >= 0) text.prepend(u'+');
  return text.replace(u'.', QLocale().decimalPoint());
}

}  // namespace

PolarisationFrame::PolarisationFrame(TrackingSession* session, RotatorLink* rotator, EmePanel* panel, QObject* parent)
    : QObject(parent), session_(session), rotator_(rotator), panel_(panel) {
  // The link runs on the session's instant so that its timing agrees with the figures it is fed;
  // the system's UTC stands in while the session has no valid instant.
  link_.setClock([this] {
    const QDateTime t = session_->instant();
    return t.isValid() ? t : QDateTime::currentDateTimeUtc();
  });
  connect(session_, &TrackingSession::emeChanged, this, [this](const EmeFigures& f) {
    // The rule is renewed before each step, so a change of period or of the pointing's move second
    // in the rotator settings takes effect at that step.
    link_.setTrRule(rotator_->trPeriodSecs(), rotator_->settings().pointing.moveFromSecond);
    // Without a DX the step still runs, with an empty value, so the link learns that there is no
    // angle to follow.
    link_.step(f.dx ? std::optional<double>(f.dx->dpolDeg) : std::nullopt);
  });
  connect(&link_, &PolarisationLink::changed, this, &PolarisationFrame::show);
}

void PolarisationFrame::setSettings(const PolarisationSettings& s) { link_.setSettings(s); }

void PolarisationFrame::openSettings(QWidget* parent) {
  PolarisationSettingsDialog dialog(link_.settings(), parent);
  // exec() blocks until the dialog closes; on Cancel the link keeps the settings it had.
  if (dialog.exec() == QDialog::Accepted) setSettings(dialog.settings());
}

void PolarisationFrame::addMenuAction(QWidget* window, QAction* after) {
  action_ = new QAction(tr("Rotor de polarización..."), window);
  action_->setObjectName(QStringLiteral("polarisationSettingsAction"));
  connect(action_, &QAction::triggered, this, [this, window] { openSettings(window); });
  // The menu is found by its contents: the first one in the window that holds `after` takes the
  // new action. If no menu holds it, the action exists but appears in none.
  for (QMenu* menu : window->findChildren<QMenu*>()) {
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(after);
    if (at < 0) continue;
    // insertAction() places the action before the one given, so the successor of `after` is
    // passed; when `after` is last, null appends at the end.
    menu->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, action_);
    break;
  }
  // This object is not a widget and gets no language events of its own, so it watches the
  // window's.
  window->installEventFilter(this);
}

bool PolarisationFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    if (action_) action_->setText(tr("Rotor de polarización..."));
    show();
  }
  // The base class returns false, so the event still goes on to the window.
  return QObject::eventFilter(watched, event);
}

void PolarisationFrame::load(const ConfigValues& values, QStringList* problems) {
  setSettings(polarisationSettingsFromConfig(values.polarisation, problems));
}

void PolarisationFrame::save(SavedConfig* values) const {
  values->polarisation = polarisationSettingsToConfig(link_.settings());
}

// The checks run from the broadest cause to the narrowest: mode off, link not up, command refused.
// The angles are shown only when none of these applies.
QString PolarisationFrame::feedText() const {
  using State = PolarisationLink::State;
  using Refusal = PolarisationLink::Refusal;
  const PolarisationSettings& s = link_.settings();
  if (s.mode == PolarisationSettings::Mode::Off) return {};
  switch (link_.state()) {
    case State::Off:
      return {};
    case State::Connecting:
      return tr("Polarización: conectando con el rotor");
    case State::Failed:
      return tr("Polarización: sin rotor (se reintenta)");
    case State::Up:
      break;
  }
  switch (link_.refusal()) {
    case Refusal::NoDx:
      return tr("Polarización: sin DX, el alimentador no se mueve");
    case Refusal::OutsideLimits:
      // The refused angle is signed and the limits are not given a plus: +95.0 against -90.0 and
      // 90.0.
      return tr("Polarización: %1° fuera de los límites %2°…%3°; no se envía")
          .arg(degrees(link_.refusedFeedDeg().value_or(0)), degrees(s.minDeg, false), degrees(s.maxDeg, false));
    case Refusal::ControllerRange:
      return tr("Polarización: %1° fuera del margen del controlador; no se envía")
          .arg(degrees(link_.refusedFeedDeg().value_or(0)));
    case Refusal::None:
      break;
  }
  const QString none = QStringLiteral("—");
  const auto commanded = link_.commandedFeedDeg();
  const auto readBack = link_.readBackFeedDeg();
  const auto loss = link_.residualLossDb();
  // A fixed feed has the same angle in both periods, so TX or RX is named only in the other modes.
  const QString period = s.mode == PolarisationSettings::Mode::Fixed ? QString()
                         : link_.wantedForTransmit()                  ? tr(" TX")
                                                                      : tr(" RX");
  // Each figure is optional and shows a dash until it is known, so an order without a reading yet
  // still appears.
  return tr("Alimentador%1: orden %2° leído %3° pérdida %4 dB")
      .arg(period, commanded ? degrees(*commanded) : none, readBack ? degrees(*readBack) : none,
           loss ? QString::number(*loss, 'f', 1).replace(u'.', QLocale().decimalPoint()) : none);
}

// The panel's line is rewritten on each call, but the log gets a line only when the state differs
// from the last one seen.
void PolarisationFrame::show() {
  panel_->showFeed(feedText());
  const PolarisationLink::State state = link_.state();
  if (state != lastState_ && log) {
    if (state == PolarisationLink::State::Up) log(tr("Rotor de polarización conectado"));
    if (state == PolarisationLink::State::Failed && lastState_ != PolarisationLink::State::Failed)
      log(tr("Rotor de polarización: falló la conexión"));
  }
  // Recorded even when `log` is unset, so a log attached later does not report a change that came
  // before it.
  lastState_ = state;
}
