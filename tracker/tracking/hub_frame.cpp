#include "tracking/hub_frame.h"

#include <QAction>
#include <QTimer>
#include <cmath>

#include "hub/hub_settings_dialog.h"
#include "rig/rig_link.h"
#include "rotator/rotator_link.h"
#include "shared/station_inputs.h"
#include "tracking/radio_frame.h"
#include "tracking/rotator_frame.h"
#include "tracking/target_frame.h"
#include "tracking/tracking_session.h"

namespace {

// The Doppler mode as the broadcast names it (lower case, no blanks).
QString dopplerModeName(DopplerMode mode) {
  switch (mode) {
    case DopplerMode::Off:
      return QStringLiteral("off");
    case DopplerMode::OwnEcho:
      return QStringLiteral("ownecho");
    case DopplerMode::Dx:
      return QStringLiteral("dx");
    case DopplerMode::MoonFixed:
      return QStringLiteral("moonfixed");
    case DopplerMode::FullDx:
      return QStringLiteral("fulldx");
    case DopplerMode::OnDxEcho:
      return QStringLiteral("ondxecho");
    case DopplerMode::CallDx:
      return QStringLiteral("calldx");
  }
  return QStringLiteral("off");
}

// The target as other programs read it, in no language of the window.
QString targetNameForPeers(const RotatorTarget& t) {
  switch (t.kind) {
    case RotatorTarget::Kind::Moon:
      return QStringLiteral("Moon");
    case RotatorTarget::Kind::Sun:
      return QStringLiteral("Sun");
    case RotatorTarget::Kind::Source:
      return t.sourceName;
    case RotatorTarget::Kind::RaDec:
      return QStringLiteral("RA/Dec %1,%2").arg(t.raDeg, 0, 'f', 4).arg(t.decDeg, 0, 'f', 4);
    case RotatorTarget::Kind::Manual:
      return QStringLiteral("manual");
  }
  return QString();
}

std::optional<HubAzEl> azEl(const std::optional<RotatorLink::Position>& p) {
  return p ? std::optional<HubAzEl>(HubAzEl{p->azDeg, p->elDeg}) : std::nullopt;
}

}  // namespace

HubFrame::HubFrame(const Parts& parts, std::function<void(const QString&)> log)
    : QObject(parts.window), p_(parts), log_(std::move(log)), hub_(new PointingHub(this)) {
  hub_->setCheck([this](double az, double el) { return refusal(az, el); });
  connect(hub_, &PointingHub::logLine, this, [this](const QString& line) { log_(line); });
  connect(hub_, &PointingHub::manualTargetRequested, this, &HubFrame::onPosition);
  connect(hub_, &PointingHub::manualTargetExpired, this, &HubFrame::onExpired);
  connect(hub_, &PointingHub::stopRequested, this, &HubFrame::onStop);
  connect(hub_, &PointingHub::parkRequested, this, &HubFrame::onPark);
  connect(p_.settingsAction, &QAction::triggered, this, &HubFrame::openSettings);
  connect(p_.session, &TrackingSession::ticked, this, &HubFrame::onTicked);
  // The tick's figures, once the rotator's step of the same tick is done.
  connect(p_.session, &TrackingSession::emeChanged, this, [this](const EmeFigures& f) {
    figures_ = f;
    figuresUtc_ = p_.session->instant();
    QTimer::singleShot(0, this, &HubFrame::publish);
  });
  connect(p_.session, &TrackingSession::emeFailed, this, [this] {
    figures_.reset();
    figuresUtc_ = p_.session->instant();
    QTimer::singleShot(0, this, &HubFrame::publish);
  });
  // The operator's Park or "Seguir" after a stop or park from outside: the
  // hold is his from then on.
  connect(p_.rotator->link(), &RotatorLink::framesChanged, this, [this] {
    if (!p_.rotator->link()->parked()) heldByHub_ = false;
  });
  connect(p_.session, &TrackingSession::moonChanged, this, [this] { QTimer::singleShot(0, this, &HubFrame::publish); });
  connect(p_.session, &TrackingSession::targetChanged, this, [this] { QTimer::singleShot(0, this, &HubFrame::publish); });
  // The servers answer with the newest reading between ticks too.
  connect(p_.rotator->link(), &RotatorLink::readBackChanged, this, [this] {
    HubSnapshot s = hub_->snapshot();
    s.readBack = p_.rotator->link()->linkUp() ? azEl(p_.rotator->link()->readBackOnSky()) : std::nullopt;
    s.commanded = p_.rotator->link()->linkUp() ? azEl(p_.rotator->link()->commandedOnSky()) : std::nullopt;
    hub_->setSnapshot(s);
  });
}

// --- The settings ------------------------------------------------------------------

void HubFrame::load(const QMap<QString, QString>& values, QStringList* problems) {
  const HubSettings s = hubSettingsFromConfig(values, problems);
  if (s == hub_->settings()) return;
  applySettings(s);  // a port that cannot be opened is logged by the hub
}

QMap<QString, QString> HubFrame::save() const { return hubSettingsToConfig(hub_->settings()); }

void HubFrame::openSettings() {
  HubSettingsDialog dialog(hub_->settings(), p_.window);
  if (dialog.exec() == QDialog::Accepted) applySettings(dialog.settings());
}

void HubFrame::applySettings(const HubSettings& s) {
  hub_->apply(s);
  if (!s.allowCommands) {
    targetBefore_.reset();
    hubTarget_.reset();
  }
  hub_->setSnapshot(snapshotNow());
}

// --- Out: the station's state ------------------------------------------------------

HubSnapshot HubFrame::snapshotNow() const {
  HubSnapshot s;
  s.utc = tickUtc_;
  const StationInputs& in = p_.inputs->value();
  s.targetName = targetNameForPeers(in.target);
  if (const auto moon = p_.session->moon()) s.moon = HubAzEl{moon->azDeg, moon->elDeg};
  if (in.target.isMoon()) {
    s.target = s.moon;
  } else if (in.target.kind == RotatorTarget::Kind::Manual) {
    if (in.target.manualAzDeg && in.target.manualElDeg) s.target = HubAzEl{*in.target.manualAzDeg, *in.target.manualElDeg};
  } else if (const auto t = p_.session->target()) {
    s.target = HubAzEl{t->azDeg, t->elDeg};
  }
  if (figures_ && figuresUtc_ == tickUtc_) s.eme = figures_;
  const RotatorLink* link = p_.rotator->link();
  if (link->linkUp()) {
    s.commanded = azEl(link->commandedOnSky());
    s.readBack = azEl(link->readBackOnSky());
  }
  // The directions on the sky the rotator can take: every azimuth once its
  // range spans a turn, the elevation between its limits (no more than the
  // zenith: a flip is the rotator's own business).
  const PointingSettings& lim = link->settings().pointing;
  if (lim.azMaxDeg - lim.azMinDeg >= 360 || lim.azMinDeg < 0) {
    s.azMinDeg = 0;
    s.azMaxDeg = 360;
  } else {
    s.azMinDeg = lim.azMinDeg;
    s.azMaxDeg = std::min(lim.azMaxDeg, 360.0);
  }
  s.elMinDeg = std::max(lim.elMinDeg, -90.0);
  s.elMaxDeg = std::min(lim.elMaxDeg, 90.0);
  const RigLink* rig = p_.radio->link();
  s.dopplerMode = dopplerModeName(rig->settings().mode);
  if (rig->linked()) {
    if (const auto set = rig->lastSet()) {
      if (!set->rxLeft && set->rxHz > 0) s.rxHz = double(set->rxHz);
      if (set->txHz > 0) s.txHz = double(set->txHz);
    }
    s.ptt = rig->pttOn();
  }
  s.transmitting = rig->transmitting() || p_.session->digitalTransmitting();
  s.dxGrid = in.dxLocator.trimmed();
  if (!s.dxGrid.isEmpty()) s.dxCall = dxCall_;
  return s;
}

void HubFrame::onTicked(const QDateTime& utc) {
  // A second whose figures or positions never came goes out as it stands.
  if (tickUtc_.isValid() && utc != tickUtc_ && tickUtc_ != publishedUtc_) {
    publishedUtc_ = tickUtc_;
    hub_->publish(snapshotNow());
  }
  tickUtc_ = utc;
  QTimer::singleShot(0, this, &HubFrame::publish);
}

// The tick's snapshot once its figures (or their failure), the Moon's
// position and the target's of its second have come.
void HubFrame::publish() {
  if (!tickUtc_.isValid()) return;
  const auto moon = p_.session->moon();
  const RotatorTarget& target = p_.inputs->value().target;
  const auto place = p_.session->target();
  const bool complete = figuresUtc_ == tickUtc_ && moon && moon->utc == tickUtc_ &&
                        (!target.asksTrackd() || (place && place->utc == tickUtc_));
  if (!complete) {
    // The servers' reading; the datagram waits (its second stays the last one sent).
    HubSnapshot s = snapshotNow();
    s.utc = publishedUtc_;
    hub_->setSnapshot(s);
    return;
  }
  if (publishedUtc_ == tickUtc_) return;
  publishedUtc_ = tickUtc_;
  hub_->publish(snapshotNow());
}

// --- In: what other programs ask ---------------------------------------------------

QString HubFrame::refusal(double azDeg, double elDeg) const {
  const RotatorLink* link = p_.rotator->link();
  if (!link->linkUp()) return tr("el rotor no está conectado");
  if (link->parked() && !heldByHub_) return tr("el operador tiene el rotor aparcado o parado");
  double az = std::fmod(std::round(azDeg * 10) / 10, 360.0);
  if (az < 0) az += 360;
  if (az >= 360) az = 0;
  return p_.target->manualRefusal(az, std::round(elDeg * 10) / 10);
}

void HubFrame::onPosition(double azDeg, double elDeg, const QString& client) {
  const RotatorTarget now = p_.inputs->value().target;
  // The first position from outside (or one after the operator chose a
  // target himself) keeps the target to come back to.
  if (!targetBefore_ || !hubTarget_ || now != *hubTarget_) targetBefore_ = now;
  RotatorLink* link = p_.rotator->link();
  if (heldByHub_ && link->parked()) link->parkOrResume();  // a stop or park from outside ends
  heldByHub_ = false;
  if (!p_.target->goManualAt(azDeg, elDeg)) return;  // refused: the reason is in the log
  hubTarget_ = p_.inputs->value().target;
  log_(tr("Objetivo: posición manual %1° %2° pedida por %3")
           .arg(*hubTarget_->manualAzDeg, 0, 'f', 1)
           .arg(*hubTarget_->manualElDeg, 0, 'f', 1)
           .arg(client));
}

void HubFrame::onExpired(const QString& client) {
  const std::optional<RotatorTarget> before = targetBefore_;
  const bool stillOurs = hubTarget_ && p_.inputs->value().target == *hubTarget_;
  targetBefore_.reset();
  hubTarget_.reset();
  if (!before || !stillOurs) return;  // the operator chose another target meanwhile: his stays
  p_.target->setTarget(*before);
  p_.rotator->link()->sendAfresh();
  log_(tr("Objetivo: vuelve %1 (terminó la posición de %2)").arg(p_.target->targetName(), client));
}

void HubFrame::onStop(const QString&) {
  RotatorLink* link = p_.rotator->link();
  if (!link->linkUp()) return;
  link->halt();
  heldByHub_ = true;
}

void HubFrame::onPark(const QString&) {
  RotatorLink* link = p_.rotator->link();
  if (!link->linkUp()) return;
  link->park();
  heldByHub_ = true;
}
