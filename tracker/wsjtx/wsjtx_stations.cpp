/*
 * Links the listener's messages with a table of heard stations, and the station list's wishes with
 * the highlights in the program. Decodes pass through takeDecode, which filters them, dates them
 * and updates one entry per base call, with the mode taken from the latest Status. Outward,
 * setHighlighted compares the calls wanted with those recorded as sent and transmits only the
 * difference. Sends go through one WsjtxSender, and their failures are logged through sayResult.
 */
#include "wsjtx/wsjtx_stations.h"

#include <QColor>
#include <QCoreApplication>
#include <QTimeZone>

#include "shared/seams.h"
#include "wsjtx/message_calls.h"

namespace {

// Text that is no colour falls back to 200, 240, 255, which is the default #c8f0ff.
WsjtxColour colourOf(const QString& text) {
  const QColor c = QColor::fromString(text);
  return c.isValid() ? WsjtxColour{quint8(c.red()), quint8(c.green()), quint8(c.blue()), 255}
                     : WsjtxColour{200, 240, 255, 255};
}

}  // namespace

// An empty `listed` is allowed and means no call is on the list, but `log` is called without a
// test and must be callable.
WsjtxStations::WsjtxStations(WsjtxListener* listener, const Seams& seams, std::function<bool(const QString&)> listed,
                             std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), listener_(listener), seams_(seams), listed_(std::move(listed)), log_(std::move(log)),
      sender_(new WsjtxSender(listener, seams, this)) {
  connect(listener_, &WsjtxListener::decodeReceived, this, &WsjtxStations::takeDecode);
  connect(listener_, &WsjtxListener::statusReceived, this, [this](const QString&, const WsjtxStatus& s) {
    // A Status without a mode leaves the last one known in place.
    if (s.mode && !s.mode->trimmed().isEmpty()) statusMode_ = s.mode->trimmed().left(16);
  });
  // The highlights go away with the program, however it ends.
  if (QCoreApplication::instance())
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &WsjtxStations::clearHighlights);
}

// After aboutToQuit the record is already empty and nothing is sent twice. The sender is a child
// object, deleted later by QObject's destructor, so it can still be used here.
WsjtxStations::~WsjtxStations() { clearHighlights(); }

bool WsjtxStations::sending() const { return listener_->settings().enabled && listener_->settings().sendDx; }

void WsjtxStations::sayResult(WsjtxSender::Result r, const QString& what) {
  if (r == WsjtxSender::Result::Sent) {
    lastFailure_.clear();
    return;
  }
  QString why;
  switch (r) {
    case WsjtxSender::Result::NoPeer:
      why = tr("no se oye a WSJT-X (o no al Id elegido)");
      break;
    case WsjtxSender::Result::BadCall:
      why = tr("no es un indicativo");
      break;
    case WsjtxSender::Result::BadGrid:
      why = tr("el locator no es válido");
      break;
    case WsjtxSender::Result::SendFailed:
      why = tr("el envío falló");
      break;
    case WsjtxSender::Result::Sent:
      break;
  }
  // Said once, not at each attempt.
  const QString line = tr("WSJT-X: no se envió %1: %2").arg(what, why);
  // The key is the kind of failure, not the text: ten calls failing with NoPeer give one line, and
  // a SendFailed after them gives another. Any send that goes resets it.
  const QString kind = QString::number(int(r));
  if (kind == lastFailure_) return;
  lastFailure_ = kind;
  log_(line);
}


WsjtxSender::Result WsjtxStations::sendDx(const QString& call, const QString& grid) {
  // With sending off the answer is NoPeer too, but nothing is logged.
  if (!sending()) return WsjtxSender::Result::NoPeer;
  const WsjtxSender::Result r = sender_->sendDx(call, grid);
  sayResult(r, tr("el DX %1 %2").arg(call.left(20), grid.left(10)).trimmed());
  if (r == WsjtxSender::Result::Sent) log_(tr("WSJT-X: DX enviado: %1 %2").arg(call.toUpper(), grid.toUpper()).trimmed());
  return r;
}

bool WsjtxStations::sendHighlight(const QString& call, bool on) {
  WsjtxHighlight h;
  h.call = call;
  // Without `on` the background stays unset, and that is the request to remove the highlight.
  if (on) h.background = colourOf(listener_->settings().highlightColour);
  h.lastOnly = false;  // every decode of it
  const WsjtxSender::Result r = sender_->sendHighlight(h);
  sayResult(r, on ? tr("el resaltado de %1").arg(call) : tr("el fin del resaltado de %1").arg(call));
  return r == WsjtxSender::Result::Sent;
}

void WsjtxStations::setHighlighted(const QStringList& calls) {
  wanted_.clear();
  // With sending off nothing is wanted, so the loop below takes away everything shown; that still
  // works because sendHighlight does not ask sending().
  if (sending())
    for (const QString& c : calls)
      if (isCallsign(c.trimmed().toUpper())) wanted_.insert(c.trimmed().toUpper());
  const auto target = sender_->target();
  const QString id = target ? target->id : QString();
  // Those no longer wanted are taken away where they went.
  for (auto it = shown_.begin(); it != shown_.end();) {
    // With A and B shown at the present Id and B and C wanted, A is taken away, B is left alone
    // and C is sent. If the target's Id has changed, A and B are just forgotten, since a datagram
    // would reach the wrong program, and B and C are sent to the new one.
    if (wanted_.contains(it.key()) && it.value() == id) {
      ++it;
      continue;
    }
    if (it.value() == id) sendHighlight(it.key(), false);
    it = shown_.erase(it);
  }
  if (id.isEmpty()) return;
  QStringList toSend(wanted_.begin(), wanted_.end());
  // A set has no fixed order; sorting makes the order of the datagrams repeatable.
  toSend.sort();
  // A call is recorded only once its send went, so a failed one is tried again at the next call of
  // this method.
  for (const QString& c : toSend)
    if (!shown_.contains(c) && sendHighlight(c, true)) shown_.insert(c, id);
}

QStringList WsjtxStations::highlighted() const {
  QStringList calls = shown_.keys();
  calls.sort();
  return calls;
}

void WsjtxStations::clearHighlights() {
  wanted_.clear();
  const auto target = sender_->target();
  // Highlights that went to another Id get no datagram; their records are dropped with the rest.
  for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
    if (target && it.value() == target->id) sendHighlight(it.key(), false);
  shown_.clear();
}

std::optional<HeardStation> WsjtxStations::heard(const QString& call) const {
  // The table is keyed by upper-case base call, so compound and plain forms of a call find the
  // same entry.
  const auto it = heard_.constFind(baseCallsign(call.trimmed().toUpper()));
  if (it == heard_.cend()) return std::nullopt;
  return *it;
}

void WsjtxStations::takeDecode(const QString&, const WsjtxDecode& d) {
  if (d.offAir.value_or(false)) return;  // decoded from a file, not heard tonight
  const auto calls = callsInMessage(d.text);
  if (!calls || calls->baseCall.isEmpty()) return;
  const QString call = calls->call.toUpper(), base = calls->baseCall.toUpper();
  const bool listed = listed_ && (listed_(call) || listed_(base));
  auto it = heard_.find(base);
  if (!listed && calls->grid.isEmpty() && it == heard_.end()) return;  // a call alone, not ours
  // The period's time of day: today's, or yesterday's just after midnight.
  const QDateTime now = seams_.utcNow();
  QDateTime utc(now.date(), QTime::fromMSecsSinceStartOfDay(int(d.timeMs)), Qt::UTC);
  // At 00:00:20 a decode of 23:59:45 would be dated almost a day ahead, so it moves to yesterday.
  // The hour of margin keeps a time slightly ahead of this clock on today's date.
  if (utc > now.addSecs(3600)) utc = utc.addDays(-1);
  const bool isNew = it == heard_.end();
  if (isNew) {
    // Room is made before inserting, so the new station cannot be the one removed. The oldest is
    // found by walking the whole table, which happens only when it is full.
    if (heard_.size() >= kMaxHeard) {
      auto oldest = heard_.begin();
      for (auto i = heard_.begin(); i != heard_.end(); ++i)
        if (i->utc < oldest->utc) oldest = i;
      heard_.erase(oldest);
    }
    it = heard_.insert(base, HeardStation{});
    it->baseCall = base;
    it->listed = listed;
  } else if (utc < it->utc) {
    // Only strictly older periods are dropped; a second decode of the same period overwrites the
    // first.
    return;  // a replay of an older decode
  }
  it->call = call;
  // A message without a grid keeps the one known from before.
  if (!calls->grid.isEmpty()) it->grid = calls->grid;
  it->utc = utc;
  it->snrDb = d.snrDb;
  it->dtSecs = d.dtSecs;
  it->dfHz = d.dfHz;
  it->mode = statusMode_.isEmpty() ? d.mode.left(4) : statusMode_;
  if (isNew) {
    QString line = tr("WSJT-X: oída %1").arg(call);
    if (!it->grid.isEmpty()) line += u' ' + it->grid;
    line += tr(" a las %1 UTC, %2 dB, DT %3 s, DF %4 Hz")
                .arg(utc.toString(QStringLiteral("HH:mm:ss")))
                .arg(d.snrDb)
                .arg(d.dtSecs, 0, 'f', 1)
                .arg(d.dfHz);
    if (!listed) line += tr(" (no está en la lista)");
    log_(line);
  }
  // Sent for each decode accepted, not just for new stations, because time and signal values
  // changed as well.
  emit heardChanged();
}
