// Sends to the digital-mode program followed (or, when no Id is chosen, the
// one heard last): Configure with a DX call and grid, HighlightCallsign. The
// datagrams go out of the listener's socket to the address and port the
// program's own datagrams come from, in the schema it speaks.
//
// No loop: the DX sent is remembered until the program's Status shows it
// (or kEchoSecs pass), so that Status is known as the echo of what was sent
// and not taken for a DX the operator chose there.
#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "wsjtx/wsjtx_listener.h"
#include "wsjtx/wsjtx_message.h"

struct Seams;

class WsjtxSender : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kEchoSecs = 15;
  enum class Result {
    Sent,
    NoPeer,      // no program heard (or none with the Id chosen), or not over UDP
    BadCall,     // not a call (message_calls.h)
    BadGrid,     // not a grid square
    SendFailed,  // the socket refused it
  };

  // Both must outlive the sender.
  WsjtxSender(WsjtxListener* listener, const Seams& seams, QObject* parent = nullptr);

  // The program the datagrams go to; none when no program is heard.
  std::optional<WsjtxListener::Sender> target() const;
  // Configure with this DX call and grid (grid may be empty: left as it
  // is), everything else left as it is. Upper-cased and checked first.
  Result sendDx(const QString& call, const QString& grid);
  // Any Configure, not checked (the no-loop memory is not touched).
  Result sendConfigure(const WsjtxConfigure& configure);
  Result sendHighlight(const WsjtxHighlight& highlight);

  // True when `status` carries the DX sent last, not yet seen back: the
  // echo of sendDx, not a DX change made in the program. The memory ends
  // once both call and grid have come back, or kEchoSecs after sending.
  bool isEcho(const WsjtxStatus& status);
  bool echoPending() const { return pending_.has_value(); }

 private:
  Result sendBytes(const std::function<QByteArray(const QString&, quint32)>& build);

  struct Pending {
    QString call, grid;
    QDateTime until;
  };
  WsjtxListener* listener_;
  const Seams& seams_;
  std::optional<Pending> pending_;
};
