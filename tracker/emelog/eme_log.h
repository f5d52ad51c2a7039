// The EME log: every QSO the followed digital-mode program logs becomes one
// record of eme_log.adi in the settings folder, with the Moon of the QSO's
// end (eme_log_record.h for the fields).
//
// WSJT-X sends each logged QSO twice, as QSO Logged fields and then as an
// ADIF record: the two are paired by their call and start time and logged
// once, from the ADIF record when it came (it carries WSJT-X's own fields),
// else from the fields. One of the two alone is logged kPairWaitMs after it
// came; the other one arriving later is its pair and is not logged again.
// What the program sends is checked first (readAdifRecord's rules): a QSO
// refused is said in the log, never half-logged.
//
// The Moon figures are asked of trackd's /eme for the QSO's end instant,
// the station and the QSO's DX grid at the QSO's frequency. When trackd
// does not answer (down, an error) the QSO is logged without them and the
// log says so.
//
// The file is written whole (the records already there kept byte for byte,
// the new ones after them) to a temporary file then renamed. When that
// fails the records wait in memory, problem() says so (the log window's
// red line) and the log once, and the file is tried again every
// kRetryMs and at the next QSO, until written.
#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "client/eme_reply.h"
#include "emelog/eme_log_record.h"

class LoopbackHttpClient;
class QTimer;
class WsjtxListener;
struct Seams;

class EmeLog : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPairWaitMs = 3000;
  static constexpr int kRetryMs = 5000;
  static constexpr int kMoonTimeoutMs = 5000;

  struct Hooks {
    // The station part of the request (locator or exact position, height,
    // beam, receiver, band); nothing when the station has no locator yet.
    std::function<std::optional<EmeRequest>()> station;
    // A line in the tracking window's log.
    std::function<void(const QString&)> log;
  };

  // Listens to `listener` (which must outlive it); the file is in the
  // settings folder of `seams`.
  EmeLog(const Seams& seams, WsjtxListener* listener, Hooks hooks, QObject* parent = nullptr);
  ~EmeLog() override;

  QString path() const { return path_; }
  // What the listener hands on (tests may call these directly).
  void takeQsoLogged(const WsjtxQsoLogged& qso);
  void takeAdif(const QString& adif);

  // Records waiting: for their pair, for the Moon, or for the file.
  int waitingCount() const { return int(pending_.size() + queue_.size() + unwritten_.size()); }
  int unwrittenCount() const { return int(unwritten_.size()); }
  // Why records wait to be written; empty when none does.
  QString problem() const { return problem_; }

 signals:
  // The file took new records.
  void written();
  void problemChanged(const QString& problem);

 private:
  enum Kind { Fields = 1, Adif = 2 };
  struct Pending {
    EmeLogRecord record;
    int kind = 0;
    quint64 serial = 0;
  };
  struct Logged {
    QString call;
    QDateTime start;
    int kinds = 0;
  };
  void arrive(const EmeLogRecord& record, int kind);
  void pairTimedOut(quint64 serial);
  void enqueue(const EmeLogRecord& record, int kinds);
  void askMoon();
  void moonReplied(const EmeLogRecord& record, bool ok, const EmeFigures& figures, const QString& why);
  void writeWaiting();
  void setProblem(const QString& problem);

  const Seams& seams_;
  Hooks hooks_;
  QString path_;
  LoopbackHttpClient* http_ = nullptr;
  QTimer* retry_ = nullptr;
  QList<Pending> pending_;        // waiting for their pair
  QList<EmeLogRecord> queue_;     // waiting for the Moon, one asked at a time
  QList<EmeLogRecord> unwritten_; // waiting for the file
  QList<Logged> logged_;          // the QSOs of this run, to know a late pair
  quint64 serial_ = 0;
  QString problem_;
};
