/*
 * Turns the radio link's events and failures, handed over as plain values, into the Spanish source
 * sentences the operator reads, each passed through translation. An event's kind picks its
 * sentence, and a refused dial goes on to a second choice by its issue. Failures share one helper
 * for the cause, while each caller adds its own frame with or without rigctld's address. Nothing
 * is kept between calls, so a text depends only on its argument and the language in use.
 */
#include "rig_texts.h"

#include <QCoreApplication>
#include "tracking/hamlib_texts.h"

namespace {
// The context of these texts in the catalogues.
struct RigTexts {
  // Gives the struct a static tr(), which the free functions below need because they belong to no
  // QObject class.
  Q_DECLARE_TR_FUNCTIONS(RigTexts)
};
}  // namespace


namespace {

// What went wrong, without where.
QString reason(const RigFailure& f) {
  // The kind says which member holds the cause: daemon for a failed start, hamlib for the rest.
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
      // The event's following flag decides the wording: TX keeps moving during the transmission,
      // or the correction stays frozen.
      return e.following ? RigTexts::tr("PTT: TX sigue el Doppler durante la transmisión")
                         : RigTexts::tr("PTT: corrección congelada");
    case RigEvent::Kind::PttOff:
      return RigTexts::tr("PTT libre");
    case RigEvent::Kind::FrequenciesSet:
      return RigTexts::tr("Radio: %1").arg(e.sent);
    case RigEvent::Kind::TxFollowRefused:
      return RigTexts::tr("La radio rechazó \"%1\" durante la transmisión (RPRT %2: %3): TX ya no sigue el Doppler "
                          "al transmitir; una sola corrección por transmisión")
          .arg(e.sent)
          .arg(e.code)
          .arg(hamlibErrorText(e.code));
    case RigEvent::Kind::DialRefused:
      return rigDialIssueText(e);
    case RigEvent::Kind::DialBack:
      return RigTexts::tr("Llamar al DX: dial %1 Hz leído de nuevo; TX lo sigue").arg(e.dialHz);
  }
  // Reached only by a kind without a case above; the caller then gets an empty string.
  return {};
}

QString rigDialIssueText(const RigEvent& e) {
  // Six decimals keep single hertz visible: 144118500 Hz reads "144.118500".
  const auto mhz = [](qint64 hz) { return QString::number(double(hz) / 1e6, 'f', 6); };
  switch (e.issue) {
    case RigEvent::DialIssue::Unreadable:
      return RigTexts::tr("Llamar al DX: no se puede leer el dial (RPRT %1: %2); TX no cambia")
          .arg(e.code)
          .arg(hamlibErrorText(e.code));
    case RigEvent::DialIssue::OnTxVfo:
      return RigTexts::tr("Llamar al DX: el VFO actual es %1, el de TX; vuelva al VFO de RX. TX no cambia").arg(e.vfo);
    case RigEvent::DialIssue::DialOutOfBand:
      return RigTexts::tr("Llamar al DX: el dial (%1 MHz) no está en la banda elegida (%2 MHz); TX no cambia")
          .arg(mhz(e.dialHz))
          .arg(e.bandMhz);
    case RigEvent::DialIssue::TxOutOfBand:
      return RigTexts::tr("Llamar al DX: TX (%1 MHz) quedaría fuera de la banda elegida (%2 MHz); TX no cambia")
          .arg(mhz(e.txHz))
          .arg(e.bandMhz);
  }
  return {};
}

QString rigTxFollowRefusedText(const RigEvent& e) {
  return RigTexts::tr("La radio no acepta cambios al transmitir (RPRT %1): \"TX sigue el Doppler\" desactivado")
      .arg(e.code);
}

QString rigFailureText(const RigFailure& f) {
  // A daemon that did not start is named without an address; other failures say which address was
  // in use.
  if (f.kind == RigFailure::Kind::DaemonStart) return QStringLiteral("rigctld: ") + reason(f);
  // The two-string arg() fills both places in one pass, so a "%1" inside the address or the reason
  // stays as text.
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
