/*
 * Words rotator events and failures for the operator's log, message boxes and red line, with the
 * sentences passed through tr(). Nothing is remembered between calls: each result is built from
 * the arguments alone. The failure functions first sort the failure's kind into one of three peers
 * with peerOf(), which settles the title, the layout and whether a box is used; rotctldReason()
 * and serialDescription() then supply the cause. Event texts about something below its floor share
 * their first half through moonDownText().
 */
#include "rotator_texts.h"

#include <QCoreApplication>
#include "rotator/pointing_table_editor.h"
#include "tracking/hamlib_texts.h"

namespace {
// The context of these texts in the catalogues.
struct RotatorTexts {
  // tr() looks a text up by this struct's name together with the Spanish source, so renaming the
  // struct or rewording a source string detaches its existing translations and the Spanish text is
  // shown.
  Q_DECLARE_TR_FUNCTIONS(RotatorTexts)
};
}  // namespace


namespace {

const QString kCrLf = QStringLiteral("\r\n");

enum class Peer { Serial, Tcp, Rotctld };

// The kinds are listed without a default, and one that is added to the enum but not placed here
// ends up as Rotctld: it gets that title and is kept out of the message box.
Peer peerOf(const RotatorFailure& f) {
  switch (f.kind) {
    case RotatorFailure::Kind::SerialNoDevice:
    case RotatorFailure::Kind::SerialGone:
    case RotatorFailure::Kind::SerialPort:
      return Peer::Serial;
    case RotatorFailure::Kind::TcpBadPort:
    case RotatorFailure::Kind::TcpSocket:
      return Peer::Tcp;
    case RotatorFailure::Kind::RotctldBadPort:
    case RotatorFailure::Kind::RotctldDaemonStart:
    case RotatorFailure::Kind::Rotctld:
      break;
  }
  return Peer::Rotctld;
}

// What went wrong with rotctld, without where.
QString rotctldReason(const RotatorFailure& f) {
  switch (f.kind) {
    case RotatorFailure::Kind::RotctldBadPort:
      return RotatorTexts::tr("puerto no válido: \"%1\"").arg(f.portText);
    case RotatorFailure::Kind::RotctldDaemonStart:
      return daemonStartFailureText(f.daemon);
    // Only a failure already sorted as rotctld's should come here, because any other kind, a
    // serial one included, would also be worded from f.hamlib.
    default:
      return hamlibFailureText(f.hamlib);
  }
}

// The serial port's words for a failure.
QString serialDescription(const RotatorFailure& f) {
  switch (f.kind) {
    case RotatorFailure::Kind::SerialNoDevice:
      return RotatorTexts::tr("Dispositivo no encontrado");
    case RotatorFailure::Kind::SerialGone:
      return RotatorTexts::tr("Dispositivo desconectado o no disponible");
    // SerialPort failures keep the description they came with; the two cases above ignore it.
    default:
      return f.description;
  }
}

// The first half of the line that says the Moon went down: below what.
QString moonDownText(const RotatorEvent& e) {
  // An empty target stands for the Moon. The named form already says that nothing is sent, while
  // the Moon's form leaves it to the caller to add what the antenna does. For the Moon, elevation
  // 4.26 and mask 5 give "(el 4.3°, máscara 5.0°)".
  if (!e.target.isEmpty()) {
    // Another target is not commanded below its floor.
    switch (e.floor) {
      case RotatorEvent::Floor::Mask:
        return RotatorTexts::tr("Rotor: %1 bajo la máscara del horizonte (el %2°, máscara %3°), no se envía")
            .arg(e.target)
            .arg(e.moonElDeg, 0, 'f', 1)
            .arg(e.floorDeg, 0, 'f', 1);
      case RotatorEvent::Floor::LowerLimit:
        return RotatorTexts::tr("Rotor: %1 bajo el límite inferior (el %2°, límite %3°), no se envía")
            .arg(e.target)
            .arg(e.moonElDeg, 0, 'f', 1)
            .arg(e.floorDeg, 0, 'f', 1);
      // The horizon sentence quotes no floor figure, so this case leaves the switch for the
      // shorter text below.
      case RotatorEvent::Floor::Horizon:
        break;
    }
    return RotatorTexts::tr("Rotor: %1 bajo el horizonte (el %2°), no se envía").arg(e.target).arg(e.moonElDeg, 0, 'f', 1);
  }
  switch (e.floor) {
    case RotatorEvent::Floor::Mask:
      return RotatorTexts::tr("Rotor: Luna bajo la máscara del horizonte (el %1°, máscara %2°)")
          .arg(e.moonElDeg, 0, 'f', 1)
          .arg(e.floorDeg, 0, 'f', 1);
    case RotatorEvent::Floor::LowerLimit:
      return RotatorTexts::tr("Rotor: Luna bajo el límite inferior (el %1°, límite %2°)")
          .arg(e.moonElDeg, 0, 'f', 1)
          .arg(e.floorDeg, 0, 'f', 1);
    case RotatorEvent::Floor::Horizon:
      break;
  }
  return RotatorTexts::tr("Rotor: Luna bajo el horizonte (el %1°)").arg(e.moonElDeg, 0, 'f', 1);
}

}  // namespace

QString rotatorButtonCaption(RotatorLink::State state) {
  return state == RotatorLink::State::Up || state == RotatorLink::State::Retrying ? RotatorTexts::tr("Desconectar")
                                                                                 : RotatorTexts::tr("Conectar");
}

QString rotatorEventText(const RotatorEvent& e) {
  switch (e.kind) {
    case RotatorEvent::Kind::Connected:
      return RotatorTexts::tr("Conectado a %1").arg(e.text);
    case RotatorEvent::Kind::Disconnected:
      return RotatorTexts::tr("Desconectado de %1").arg(e.text);
    // The event's text goes to the log unchanged and untranslated.
    case RotatorEvent::Kind::Sent:
      return e.text;
    case RotatorEvent::Kind::Resumed:
      return RotatorTexts::tr("Seguimiento reanudado");
    case RotatorEvent::Kind::DaemonStarted:
      return RotatorTexts::tr("%1 iniciado (pid %2)").arg(e.text).arg(e.pid);
    case RotatorEvent::Kind::OutOfRange:
      return RotatorTexts::tr("Rotor: %1 está fuera de lo que el controlador acepta; no se envía").arg(e.text);
    // The values must follow the order of the markers: azimuth minimum and maximum, then
    // elevation. Limits 0, 360, 0 and 90 read "azimut 0.0…360.0° y elevación 0.0…90.0°".
    case RotatorEvent::Kind::ControllerRange:
      return RotatorTexts::tr("Rotor: el controlador acepta azimut %1…%2° y elevación %3…%4°, menos que los límites "
                              "de los ajustes; lo que quede fuera no se envía")
          .arg(e.range.minAzDeg, 0, 'f', 1)
          .arg(e.range.maxAzDeg, 0, 'f', 1)
          .arg(e.range.minElDeg, 0, 'f', 1)
          .arg(e.range.maxElDeg, 0, 'f', 1);
    // The ending depends on whether a target is named and whether a held position is known. The
    // Moon at -0.53 with the antenna held at 180, 30 gives "Rotor: Luna bajo el horizonte (el
    // -0.5°); la antena se queda en az 180.0° el 30.0° hasta que salga". A named target loses the
    // "hasta que salga", and without a held position its sentence gets no ending.
    case RotatorEvent::Kind::WaitHolding:
      if (!e.target.isEmpty() && e.heldAt)
        return moonDownText(e) + RotatorTexts::tr("; la antena se queda en az %1° el %2°")
                                     .arg(e.heldAt->azDeg, 0, 'f', 1)
                                     .arg(e.heldAt->elDeg, 0, 'f', 1);
      if (!e.target.isEmpty()) return moonDownText(e);
      if (e.heldAt)
        return moonDownText(e) + RotatorTexts::tr("; la antena se queda en az %1° el %2° hasta que salga")
                                     .arg(e.heldAt->azDeg, 0, 'f', 1)
                                     .arg(e.heldAt->elDeg, 0, 'f', 1);
      return moonDownText(e) + RotatorTexts::tr("; la antena se queda donde está hasta que salga");
    case RotatorEvent::Kind::WaitPrePointing:
      return moonDownText(e) + RotatorTexts::tr("; preapuntando al próximo orto, az %1°").arg(e.riseAzDeg, 0, 'f', 1);
    case RotatorEvent::Kind::WaitParked:
      return moonDownText(e) + RotatorTexts::tr("; aparcado hasta que salga");
    case RotatorEvent::Kind::MoonUp:
      // One arg(e.target) fills both places marked %1, so the name appears twice and the elevation
      // goes to %2.
      if (!e.target.isEmpty())
        return RotatorTexts::tr("Rotor: %1 sobre el suelo (el %2°); siguiendo %1").arg(e.target).arg(e.moonElDeg, 0, 'f', 1);
      return RotatorTexts::tr("Rotor: la Luna sale (el %1°); siguiendo la Luna").arg(e.moonElDeg, 0, 'f', 1);
  }
  return {};
}

QString rotatorFailureTitle(const RotatorFailure& f) {
  switch (peerOf(f)) {
    case Peer::Serial:
      return QStringLiteral("MSComm Error");
    case Peer::Tcp:
      return QStringLiteral("KTR TCP/IP");
    case Peer::Rotctld:
      break;
  }
  return QStringLiteral("Hamlib rotctld");
}

// The number and the cause share a line. A SerialNoDevice failure on COM3 with number 5 reads
// "Error abriendo puerto COM3", then "5 - Dispositivo no encontrado" on the next line.
QString rotatorFailureText(const RotatorFailure& f) {
  switch (peerOf(f)) {
    case Peer::Serial:
      return RotatorTexts::tr("Error abriendo puerto %1").arg(f.where) + kCrLf + QString::number(f.number) +
             QStringLiteral(" - ") + serialDescription(f);
    case Peer::Tcp:
      // A bad port quotes the refused port text in place of f.description, and leaves the address
      // out.
      if (f.kind == RotatorFailure::Kind::TcpBadPort)
        return RotatorTexts::tr("Error conectando al KTR") + kCrLf + QString::number(f.number) + QStringLiteral(" - ") +
               RotatorTexts::tr("Puerto no válido: \"%1\"").arg(f.portText);
      return RotatorTexts::tr("No se pudo conectar al controlador KTR.") + kCrLf + kCrLf + QStringLiteral("IP: ") +
             f.where + kCrLf + RotatorTexts::tr("Puerto: %1").arg(f.portText) + kCrLf + kCrLf + RotatorTexts::tr("Error") + u' ' +
             QString::number(f.number) + QStringLiteral(" - ") + f.description;
    case Peer::Rotctld:
      break;
  }
  QString detail = rotctldReason(f);
  // The daemon's output is added only if something remains after trimming, and then only its last
  // 300 characters: of 1000 characters the first 700 are dropped, so the quote may begin in
  // mid-line.
  if (const QString output = f.daemonOutput.trimmed(); !output.isEmpty())
    detail += kCrLf + kCrLf + QStringLiteral("rotctld: ") + output.right(300);
  return QStringLiteral("rotctld ") + f.where + u':' + f.portText + kCrLf + kCrLf + detail;
}

QString rotatorFailureLogText(const RotatorFailure& f) {
  switch (peerOf(f)) {
    case Peer::Serial:
      return RotatorTexts::tr("ErrorDePuerto");
    case Peer::Tcp:
      return {};
    case Peer::Rotctld:
      break;
  }
  return RotatorTexts::tr("Error rotctld: %1").arg(rotctldReason(f));
}

bool rotatorFailureInBox(const RotatorFailure& f) { return peerOf(f) != Peer::Rotctld; }

QString rotatorFailureLine(const RotatorFailure& f) {
  // The three-argument arg() replaces the markers in one pass, so a "%2" inside the host, the port
  // text or the reason stays as it is instead of being filled with a later value.
  return RotatorTexts::tr("rotctld %1:%2: %3").arg(f.where, f.portText, rotctldReason(f));
}

// The red line leaves out the reason; rotatorLostLogText() gives it.
QString rotatorLostLine(const RotatorFailure& f) {
  return RotatorTexts::tr("rotctld %1:%2 perdido: se reconecta solo").arg(f.where, f.portText);
}

QString rotatorLostLogText(const RotatorFailure& f) {
  // The 5 s and 60 s are plain words in the text, not values read from the link, so a change of
  // the retry timing must be repeated here and in the translations.
  return RotatorTexts::tr("Enlace con rotctld %1:%2 perdido (%3); se reintenta cada 5 s, hasta cada 60 s")
      .arg(f.where, f.portText, rotctldReason(f));
}

QString rotatorStaleLine(qint64 ageSecs) {
  return RotatorTexts::tr("Posición de la Luna de hace %1 s: no se envía nada").arg(ageSecs);
}

QString rotatorTargetStaleLine(const QString& target, qint64 ageSecs) {
  return RotatorTexts::tr("Posición de %1 de hace %2 s: no se envía nada").arg(target).arg(ageSecs);
}

QString rotatorTableRefusedText(const char* file, const TableProblem& problem, const QString& readError) {
  // A read error wins and problem is then not looked at. An empty readError means the file was
  // read and its content refused.
  if (!readError.isEmpty()) return RotatorTexts::tr("%1 no se pudo leer (%2); no se usa").arg(QLatin1String(file), readError);
  return RotatorTexts::tr("%1 rechazado, %2; no se usa").arg(QLatin1String(file), tableProblemText(problem));
}

QString rotatorTableNotSavedText(const char* file, const QString& reason) {
  // The text promises that the earlier table stays in use, so it fits only a caller that has not
  // replaced that table.
  return RotatorTexts::tr("%1 no se pudo guardar: %2. Se sigue usando la tabla anterior.").arg(QLatin1String(file), reason);
}
