/*
 * Turns the session's rise and set outlook into one line of text and keeps that line current in a
 * label. The session's tick and its rise/set signal both lead to refresh(), which takes the
 * session's instant, asks for the outlook at that instant and has words() phrase it. The phrase is
 * then cut to the label's width, coloured and given a tip. words() and countdown() are static and
 * depend on their arguments and the language, while the cut text is cached between refreshes.
 */
#include "tracking/moon_rise_line.h"

#include <QEvent>
#include <QTimeZone>

#include "tracking/tracking_session.h"

namespace {
const QColor kFailureColour(160, 0, 0);
}  // namespace

// `frame` must not be null, since refresh() reads its palette. The geometry is set before the
// first refresh() because the text is cut to the label's width.
MoonRiseLine::MoonRiseLine(QWidget* frame, const TrackingSession* session) : QLabel(frame), session_(session) {
  setObjectName(QStringLiteral("moonRiseLabel"));
  setGeometry(192, 0, 417, 14);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(session, &TrackingSession::ticked, this, &MoonRiseLine::refresh);
  connect(session, &TrackingSession::riseSetChanged, this, &MoonRiseLine::refresh);
  refresh();
}

// Integer division drops the seconds: 7500 s gives 125 minutes, shown as "2 h 05 min" with the
// minutes padded to two digits, and 3599 s gives "59 min".
QString MoonRiseLine::countdown(qint64 secs) {
  const qint64 minutes = secs / 60;
  if (minutes < 1) return tr("menos de 1 min");
  if (minutes < 60) return tr("%1 min").arg(minutes);
  return tr("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString MoonRiseLine::words(const RiseSetOutlook& o, const QDateTime& now) {
  using Status = RiseSetOutlook::Status;
  switch (o.status) {
    case Status::NoStation:
      return tr("Salida y puesta de la Luna: falta el locator de la estación");
    // The order goes from the most specific cause to the least: an answer that could not be read,
    // then a refusal with its reason, and last no answer.
    case Status::Failed:
      if (o.unreadable) return tr("Salida y puesta de la Luna: la respuesta de %1 no se entiende").arg(o.service);
      if (!o.failure.isEmpty())
        return tr("Salida y puesta de la Luna: %1 rechaza la consulta (%2)").arg(o.service, o.failure);
      return tr("Salida y puesta de la Luna: %1 no responde").arg(o.service);
    case Status::Asking:
    case Status::Known:
      break;
  }
  // `up` is optional and is read below, so this return must come before it is dereferenced.
  if (!o.up) return tr("Salida y puesta de la Luna: consultando…");
  const bool up = *o.up;
  // By the floor the Moon is in the antenna's reach or hidden from it.
  const QString state = o.byFloor ? (up ? tr("Luna a la vista") : tr("Luna oculta"))
                                  : (up ? tr("Luna arriba") : tr("Luna abajo"));
  // Here the Moon's state is known but its next event is still being sought, so the state is shown
  // without a count.
  if (o.status == Status::Asking)
    return tr("%1 · %2").arg(state, up ? tr("buscando la puesta…") : tr("buscando la salida…"));
  // No event time means none was found up to `untilUtc`, so that limit is given in place of a
  // count.
  if (!o.eventUtc.isValid()) {
    const QString until = o.untilUtc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return tr("%1 · %2").arg(state, up ? tr("no se pone antes del %1 UTC").arg(until)
                                       : tr("no sale antes del %1 UTC").arg(until));
  }
  const QDateTime at = o.eventUtc.toUTC();
  // The date is left out when the event falls on the same UTC day as `now`; an event after
  // midnight UTC carries its date even if it is minutes away.
  const QString when = at.date() == now.toUTC().date() ? at.toString(QStringLiteral("HH:mm:ss"))
                                                        : at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QString left = countdown(qMax<qint64>(0, now.secsTo(at)));
  return tr("%1 · %2").arg(state, up ? tr("Se pone en %1 (%2 UTC)").arg(left, when)
                                     : tr("Sale en %1 (%2 UTC)").arg(left, when));
}

void MoonRiseLine::refresh() {
  const QDateTime now = session_->instant();
  const RiseSetOutlook o = now.isValid() ? session_->riseSetOutlook(now) : RiseSetOutlook{};
  // A service's long words are cut to the line; the tip holds them whole.
  const QString whole = words(o, now);
  // The font is compared as well as the words and width, because the same words in another face
  // can need a different cut.
  if (whole != cutFrom_ || width() != cutWidth_ || font() != cutFont_) {
    cutFrom_ = whole;
    cutWidth_ = width();
    cutFont_ = font();
    cut_ = fontMetrics().elidedText(whole, Qt::ElideRight, width());
  }
  const QString& line = cut_;
  const bool failed = o.status == RiseSetOutlook::Status::Failed;
  QPalette p = palette();
  // The normal colour comes from the parent, as this label's own palette may still hold the red of
  // an earlier failure.
  const QColor colour = failed ? kFailureColour : parentWidget()->palette().color(QPalette::WindowText);
  if (p.color(QPalette::WindowText) != colour) {
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
  }
  const QString tip = o.byFloor
                          ? tr("La próxima salida o puesta de la Luna por el suelo de la antena: donde la elevación "
                               "que sigue el rotor cruza el límite inferior y la máscara de horizonte (trayectoria de "
                               "trackd, al segundo)")
                          : tr("La próxima salida o puesta de la Luna sobre el horizonte, según passd (con refracción "
                               "si así se eligió en la posición de la estación)");
  // When the line was cut, the tip starts with the whole text, so nothing is lost to the ellipsis.
  const QString fullTip = line == whole ? tip : whole + QStringLiteral("\n\n") + tip;
  if (toolTip() != fullTip) setToolTip(fullTip);
  if (text() != line) setText(line);
}

// Of the changes that arrive here, a new language alone calls for a refresh. The palette change
// that refresh() itself causes passes through without calling it again.
void MoonRiseLine::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) refresh();
}
