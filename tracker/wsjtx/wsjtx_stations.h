// What the station list shares with the digital-mode program followed, for
// the whole session:
//  - the stations heard tonight: a decode whose message carries a call of
//    the station list, or any call with a grid, marks that station heard
//    (the time of its period, SNR, DT, DF and mode of its latest decode, the
//    grid it last sent). Kept in memory only: they start empty with each
//    session, and the program's Clear (its band activity cleared) leaves
//    them. Each station newly heard is one log line, not one a decode.
//  - sending back, when the operator lets it (WsjtxSettings::sendDx): the DX
//    chosen here as the program's DX call and grid, and the stations whose
//    Moon is common now highlighted in its band activity (taken away when
//    they are no longer, and all of them when this ends). A send that
//    cannot go is one log line until one goes again.
#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "wsjtx/wsjtx_listener.h"
#include "wsjtx/wsjtx_sender.h"

struct Seams;

struct HeardStation {
  QString call;      // as the message wrote it (compound kept)
  QString baseCall;  // without prefix or suffix: what the list is matched by
  QString grid;      // the grid its messages carried last; empty: none yet
  bool listed = false;  // a call of the station list when first heard
  QDateTime utc;     // its latest decode's period, UTC
  qint32 snrDb = 0;
  double dtSecs = 0;
  quint32 dfHz = 0;
  QString mode;      // the program's mode ("Q65"), or the decode's mark when none was said
};

class WsjtxStations : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxHeard = 2000;  // the longest unheard forgotten beyond

  // `listed` says whether a call (as written, or its base call) is on the
  // station list; `log` adds a line to the window's log. The listener and
  // `seams` must outlive this.
  WsjtxStations(WsjtxListener* listener, const Seams& seams, std::function<bool(const QString&)> listed,
                std::function<void(const QString&)> log, QObject* parent = nullptr);
  // Takes away the highlights it put.
  ~WsjtxStations() override;

  WsjtxSender* sender() const { return sender_; }
  // Whether the DX and the highlights go to the program.
  bool sending() const;

  // The DX chosen here goes to the program (when sending()).
  WsjtxSender::Result sendDx(const QString& call, const QString& grid);
  // The calls to show highlighted now (the common-now stations); those no
  // longer among them are taken away. Sent once each, to the program
  // followed; again to another one, or after a send that could not go.
  void setHighlighted(const QStringList& calls);
  QStringList highlighted() const;  // those sent and not taken away
  // Every highlight taken away (the window closes, the program ends, sending turned off).
  void clearHighlights();

  // The heard station of this call (as written or its base call); none when not heard.
  std::optional<HeardStation> heard(const QString& call) const;
  QList<HeardStation> heardStations() const { return heard_.values(); }
  // Takes a decode as the listener hands it on (tests may call it).
  void takeDecode(const QString& id, const WsjtxDecode& decode);

 signals:
  void heardChanged();

 private:
  void sayResult(WsjtxSender::Result r, const QString& what);
  bool sendHighlight(const QString& call, bool on);

  WsjtxListener* listener_;
  const Seams& seams_;
  std::function<bool(const QString&)> listed_;
  std::function<void(const QString&)> log_;
  WsjtxSender* sender_;
  QHash<QString, HeardStation> heard_;  // by upper-case base call
  QString statusMode_;                  // the followed program's mode, from its Status
  QSet<QString> wanted_;                // the calls to highlight (upper case)
  QHash<QString, QString> shown_;       // highlighted call -> the program's Id it went to
  QString lastFailure_;                 // the failure logged last; empty after a send went
};
