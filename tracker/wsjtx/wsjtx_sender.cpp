/*
 * Every send takes one path: the peer is picked, the datagram is built with that peer's Id and
 * schema, and the listener's socket carries it. A DX send that went also leaves a pending record
 * of call, grid and deadline. Later Status messages are compared with it in isEcho, which drops it
 * once matched or expired. A send that fails leaves an earlier record standing.
 */
#include "wsjtx/wsjtx_sender.h"

#include "shared/seams.h"
#include "wsjtx/message_calls.h"

WsjtxSender::WsjtxSender(WsjtxListener* listener, const Seams& seams, QObject* parent)
    : QObject(parent), listener_(listener), seams_(seams) {}

std::optional<WsjtxListener::Sender> WsjtxSender::target() const {
  if (auto f = listener_->followed()) return f;
  // Nobody followed yet: the one heard last, unless an Id was chosen.
  const QList<WsjtxListener::Sender> heard = listener_->senders();
  if (listener_->settings().senderId.isEmpty() && !heard.isEmpty()) return heard.last();
  return std::nullopt;
}

WsjtxSender::Result WsjtxSender::sendBytes(const std::function<QByteArray(const QString&, quint32)>& build) {
  const auto to = target();
  if (!to || to->address.isNull() || to->port == 0) return Result::NoPeer;
  // The schema is held to 2 or 3 whatever the peer announced: 1 is built as 2, and 4 as 3.
  return listener_->sendTo(*to, build(to->id, qBound(2u, to->schema, 3u))) ? Result::Sent : Result::SendFailed;
}

WsjtxSender::Result WsjtxSender::sendDx(const QString& call, const QString& grid) {
  const QString c = call.trimmed().toUpper();
  const QString g = grid.trimmed().toUpper();
  if (!isCallsign(c)) return Result::BadCall;
  if (!g.isEmpty() && !isGridSquare(g)) return Result::BadGrid;
  WsjtxConfigure configure;
  configure.dxCall = c;
  configure.dxGrid = g;
  const Result r = sendConfigure(configure);
  if (r == Result::Sent) pending_ = Pending{c, g, seams_.utcNow().addSecs(kEchoSecs)};
  return r;
}

WsjtxSender::Result WsjtxSender::sendConfigure(const WsjtxConfigure& configure) {
  return sendBytes([&](const QString& id, quint32 schema) { return writeWsjtxConfigure(id, configure, schema); });
}

WsjtxSender::Result WsjtxSender::sendHighlight(const WsjtxHighlight& highlight) {
  return sendBytes([&](const QString& id, quint32 schema) { return writeWsjtxHighlight(id, highlight, schema); });
}

bool WsjtxSender::isEcho(const WsjtxStatus& status) {
  if (!pending_) return false;
  if (seams_.utcNow() > pending_->until) {
    pending_.reset();
    return false;
  }
  const QString call = status.dxCall.value_or(QString()).trimmed().toUpper();
  if (call != pending_->call) return false;
  // The program shows the call first and the grid in a later Status.
  const QString grid = status.dxGrid.value_or(QString()).trimmed().toUpper();
  // With grid FN42 sent, a Status with the right call and an old grid is an echo but keeps the
  // record; the next, with FN42, is an echo too and ends it. With no grid sent, the call alone
  // ends it.
  if (pending_->grid.isEmpty() || grid == pending_->grid) pending_.reset();
  return true;
}
