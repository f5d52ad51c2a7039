/*
 * Turns the radio link's events and failures into translated text, keeping nothing between calls.
 * The failure texts share reason(), which picks the cause; the panel's lines add the address
 * around it where there is one to name.
 */
#include "rig_texts.h"

#include <QCoreApplication>
#include "tracking/hamlib_texts.h"

namespace {
// The context of these texts in the catalogues.
struct RigTexts {
  Q_DECLARE_TR_FUNCTIONS(RigTexts)
};
}  // namespace


namespace {

// What went wrong, without where.
QString reason(const RigFailure& f) {
  // The kind decides which member is read: `daemon` for a failed start of the daemon, `hamlib` for
  // the rest.
  return f.kind == RigFailure::Kind::DaemonStart ? daemonStartFailureText(f.daemon) : hamlibFailureText(f.hamlib);
}

}  // namespace

QString rigEventText(const RigEvent& e) {
  switch (e.kind) {
    case RigEvent::Kind::Connected:
      return RigTexts::tr("Conectado a rigctld %1 (dial %2 Hz)").arg(e.address).arg(e.dialHz);
    case RigEvent::Kind::Disconnected:
      return RigTexts::tr("Desconectado de rigctld %1").arg(e.address);
    case RigEvent::Kind::NoSplit:
      return RigTexts::tr("La radio no tiene split (RPRT %1: %2): solo se ajusta RX")
          .arg(e.code)
          .arg(hamlibErrorText(e.code));
    case RigEvent::Kind::PttOn:
      return RigTexts::tr("PTT: corrección congelada");
    case RigEvent::Kind::PttOff:
      return RigTexts::tr("PTT libre");
    case RigEvent::Kind::FrequenciesSet:
      return RigTexts::tr("Radio: %1").arg(e.sent);
  }
  // A kind not named in the switch gives an empty string.
  return {};
}

QString rigFailureText(const RigFailure& f) {
  // A failed daemon start is shown without an address, unlike the other failures.
  if (f.kind == RigFailure::Kind::DaemonStart) return QStringLiteral("rigctld: ") + reason(f);
  // Both values go in with one arg call, so a percent sign and digit inside the address or the
  // reason is not taken for a placeholder.
  return QStringLiteral("rigctld %1: %2").arg(f.address, reason(f));
}

QString rigFailureLogText(const RigFailure& f) { return RigTexts::tr("Error rigctld: %1").arg(reason(f)); }

QString rigLostText(const RigFailure& f) {
  return RigTexts::tr("rigctld %1 perdido: se reconecta solo").arg(f.address);
}

QString rigLostLogText(const RigFailure& f) {
  return RigTexts::tr("Enlace con rigctld %1 perdido (%2); se reintenta cada 5 s, hasta cada 60 s")
      .arg(f.address, reason(f));
}
