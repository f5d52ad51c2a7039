/*
 * Pairs the two messages WSJT-X sends for a logged QSO, asks trackd for the Moon at the QSO's end
 * and adds the record to the log file. A record moves through three lists: pending_ until its pair
 * or a timeout, queue_ until the Moon reply, unwritten_ until the file is replaced. A failed Moon
 * request does not hold a record back; a failed write does, and a timer tries again. Meanwhile
 * logged_ remembers recent QSOs so that a late second message is absorbed.
 */
#include "emelog/eme_log.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "client/error_reply.h"
#include "client/loopback_http.h"
#include "shared/input_checks.h"
#include "shared/seams.h"
#include "shared/station_folders.h"
#include "shared/station_inputs.h"
#include "shared/whole_file.h"
#include "wsjtx/wsjtx_listener.h"

namespace {

constexpr qint64 kMaxMoonReplyBytes = 64 * 1024;
constexpr int kMaxLoggedKept = 256;

// The same QSO: the same call, started in the same minute (ADIF's TIME_ON
// may have no seconds).
bool sameQso(const QString& callA, const QDateTime& startA, const QString& callB, const QDateTime& startB) {
  // Whole minutes are compared: 12:34:05 and 12:34:50 match, 12:34:59 and 12:35:00 do not. An
  // invalid start matches nothing.
  if (callA != callB || !startA.isValid() || !startB.isValid()) return false;
  return startA.toSecsSinceEpoch() / 60 == startB.toSecsSinceEpoch() / 60;
}

// Outside text as a log line may show it: control characters out, cut short.
QString shown(const QString& text) {
  QString s = text.left(40);
  for (QChar& c : s)
    if (c.category() == QChar::Other_Control) c = u'?';
  return s;
}

QString refusalWords(AdifRefusal why) {
  switch (why) {
    case AdifRefusal::None: return {};
    case AdifRefusal::TooLong: return EmeLog::tr("demasiado largo");
    case AdifRefusal::BadTag: return EmeLog::tr("una etiqueta mal formada");
    case AdifRefusal::ValueCut: return EmeLog::tr("un valor cortado");
    case AdifRefusal::TextBetween: return EmeLog::tr("texto entre los campos");
    case AdifRefusal::Duplicate: return EmeLog::tr("un campo repetido");
    case AdifRefusal::NoRecord: return EmeLog::tr("no hay un registro");
    case AdifRefusal::MissingField: return EmeLog::tr("falta el indicativo, la fecha o la hora");
    case AdifRefusal::BadValue: return EmeLog::tr("un indicativo, una fecha o una hora que no lo es");
  }
  return {};
}

}  // namespace

// The seams are held by reference and must outlive this object. The client and the timer are its
// children.
EmeLog::EmeLog(const Seams& seams, WsjtxListener* listener, Hooks hooks, QObject* parent)
    : QObject(parent), seams_(seams), hooks_(std::move(hooks)) {
  path_ = StationFolders::configFolder(seams) + QStringLiteral("/eme_log.adi");
  http_ = new LoopbackHttpClient(this);
  retry_ = new QTimer(this);
  retry_->setInterval(kRetryMs);
  connect(retry_, &QTimer::timeout, this, &EmeLog::writeWaiting);
  if (listener) {
    connect(listener, &WsjtxListener::qsoLogged, this, [this](const QString&, const WsjtxQsoLogged& q) { takeQsoLogged(q); });
    connect(listener, &WsjtxListener::adifLogged, this, [this](const QString&, const QString& a) { takeAdif(a); });
  }
}

// Aborted here while the members its reply callback uses still exist; the client itself, a child,
// is deleted later by QObject's destructor.
EmeLog::~EmeLog() { http_->abort(); }

void EmeLog::takeQsoLogged(const WsjtxQsoLogged& qso) {
  const EmeLogRecord record = recordFromQsoLogged(qso);
  // Checked as its ADIF record would be.
  const AdifReading check = readAdifRecord(emeLogRecordText(record));
  if (!check.record) {
    if (hooks_.log)
      hooks_.log(tr("Registro EME: QSO de WSJT-X rechazado (%1: %2)")
                     .arg(shown(qso.dxCall), refusalWords(check.refusal)));
    return;
  }
  arrive(record, Fields);
}

void EmeLog::takeAdif(const QString& adif) {
  const AdifReading reading = readAdifRecord(adif);
  if (!reading.record) {
    if (hooks_.log) hooks_.log(tr("Registro EME: ADIF de WSJT-X rechazado (%1)").arg(refusalWords(reading.refusal)));
    return;
  }
  // recordFromAdif puts names in upper case, which the case-sensitive prefix test below relies on.
  EmeLogRecord record = recordFromAdif(*reading.record);
  // This log's own fields are computed here, never taken from outside.
  record.fields.removeIf([](const AdifField& f) { return f.name.startsWith(QLatin1String("APP_ORVANE_")); });
  arrive(record, Adif);
}

void EmeLog::arrive(const EmeLogRecord& record, int kind) {
  const QString call = record.call();
  const QDateTime start = record.startUtc();
  for (qsizetype i = 0; i < pending_.size(); ++i) {
    const Pending& p = pending_[i];
    // Only the other kind can complete a pair; two messages of one kind stay separate even for the
    // same call and minute.
    if (!(p.kind & kind) && sameQso(p.record.call(), p.record.startUtc(), call, start)) {
      // Copied before removeAt, because p refers into pending_.
      const EmeLogRecord chosen = kind == Adif ? record : p.record;
      pending_.removeAt(i);
      enqueue(chosen, Fields | Adif);
      return;
    }
  }
  for (Logged& l : logged_) {
    if (!(l.kinds & kind) && sameQso(l.call, l.start, call, start)) {
      l.kinds |= kind;  // the pair of one already logged: not logged again
      return;
    }
  }
  // The timer carries a serial rather than an index, since indexes shift as others leave the list.
  // A paired record's timer is not stopped: it fires, finds no such serial and does nothing.
  const quint64 serial = ++serial_;
  pending_.append({record, kind, serial});
  QTimer::singleShot(kPairWaitMs, this, [this, serial] { pairTimedOut(serial); });
}

void EmeLog::pairTimedOut(quint64 serial) {
  for (qsizetype i = 0; i < pending_.size(); ++i) {
    if (pending_[i].serial != serial) continue;
    const Pending p = pending_.takeAt(i);
    enqueue(p.record, p.kind);
    return;
  }
}

void EmeLog::enqueue(const EmeLogRecord& record, int kinds) {
  // The kinds are remembered before the Moon or the file is dealt with, so a late pair is
  // recognised while its record still waits. Beyond 256 entries the oldest is forgotten, and a
  // message for it counts as new.
  logged_.append({record.call(), record.startUtc(), kinds});
  while (logged_.size() > kMaxLoggedKept) logged_.removeFirst();
  queue_.append(record);
  askMoon();
}

void EmeLog::askMoon() {
  // With the client busy nothing is lost: the request in progress ends in moonReplied, which calls
  // here again for the next record.
  if (queue_.isEmpty() || http_->busy()) return;
  const EmeLogRecord record = queue_.first();
  const std::optional<EmeRequest> station = hooks_.station ? hooks_.station() : std::nullopt;
  const QDateTime end = record.endUtc();
  if (!station || !isStationLocator(station->locator) || !end.isValid()) {
    moonReplied(record, false, {},
                !end.isValid() ? tr("el QSO no dice cuándo terminó") : tr("la estación no tiene locator"));
    return;
  }
  EmeRequest request = *station;
  request.utcText = instantQueryText(end);
  // FREQ is in MHz, so six decimals keep it to 1 Hz; without one the station's own band stands.
  if (record.freqMhz() > 0) request.bandText = QString::number(record.freqMhz(), 'f', 6);
  const QString grid = record.value(QStringLiteral("GRIDSQUARE")).trimmed();
  request.dxLocator = isStationLocator(grid) ? grid : QString();
  request.uncertainty = false;
  request.refraction = false;
  if (!grid.isEmpty() && request.dxLocator.isEmpty() && hooks_.log)
    hooks_.log(tr("Registro EME: el locator %1 de %2 no es un locator; sin los datos de la Luna del DX")
                   .arg(shown(grid), shown(record.call())));
  const bool sent = http_->get(seams_.trackdBase + emeRequestPath(request), kMaxMoonReplyBytes, kMoonTimeoutMs,
                               [this, record](const LoopbackHttpClient::Reply& reply) {
                                 std::optional<EmeFigures> figures;
                                 QString why;
                                 // The figures stay empty for another status, an incomplete body
                                 // or one that does not parse; each case still ends in
                                 // moonReplied, with the reason in why.
                                 if (reply.status == 200 && reply.complete) figures = parseEmeReply(reply.body);
                                 if (!figures)
                                   why = reply.status == 0 ? (reply.error.isEmpty() ? tr("trackd no responde") : reply.error)
                                         : reply.status == 200 ? tr("una respuesta que no se lee")
                                                               : tr("HTTP %1").arg(reply.status);
                                 // Queued so that the client is free when the next one is asked.
                                 QTimer::singleShot(0, this, [this, record, figures, why] {
                                   moonReplied(record, figures.has_value(), figures.value_or(EmeFigures{}), why);
                                 });
                               });
  if (!sent) moonReplied(record, false, {}, tr("trackd no responde"));
}

void EmeLog::moonReplied(const EmeLogRecord& asked, bool ok, const EmeFigures& figures, const QString& why) {
  if (!queue_.isEmpty()) queue_.removeFirst();
  EmeLogRecord record = asked;
  if (ok) {
    addMoonFields(&record, figures);
  } else if (hooks_.log) {
    hooks_.log(tr("Registro EME: sin los datos de la Luna para %1 (%2); el QSO se registra sin ellos")
                   .arg(shown(record.call()), why));
  }
  // With or without figures the record goes on to the file. When requests fail at once,
  // moonReplied and askMoon call each other directly; each round takes one record off the queue,
  // so this ends with it.
  unwritten_.append(record);
  writeWaiting();
  askMoon();
}

void EmeLog::writeWaiting() {
  if (unwritten_.isEmpty()) {
    retry_->stop();
    return;
  }
  QByteArray bytes;
  QString reason;
  bool ok = true;
  QFile file(path_);
  if (file.exists()) {
    // A folder at this path also exists, hence the isFile test; the file was then never opened and
    // has no error of its own to tell, so the reason is worded below.
    if (!QFileInfo(path_).isFile() || !file.open(QIODevice::ReadOnly)) {
      ok = false;
      reason = file.errorString();
      if (reason.isEmpty() || QFileInfo(path_).isDir()) reason = tr("no es un archivo");
    } else {
      bytes = file.readAll();
      file.close();
    }
  }
  if (ok) {
    // A missing, empty or blank file starts with a new header. Otherwise a last line without its
    // newline is closed first, so that the new record starts on its own line.
    if (bytes.trimmed().isEmpty()) bytes = emeLogHeader(seams_.utcNow()).toUtf8();
    else if (!bytes.endsWith('\n')) bytes += '\n';
    for (const EmeLogRecord& r : unwritten_) bytes += emeLogRecordText(r).toUtf8();
    ok = StationFolders::makeFolder(QFileInfo(path_).absolutePath(), &reason) && replaceFileWhole(path_, bytes, &reason);
  }
  if (ok) {
    const qsizetype n = unwritten_.size();
    unwritten_.clear();
    retry_->stop();
    if (!problem_.isEmpty() && hooks_.log)
      hooks_.log(tr("Registro EME: %n QSO(s) en espera escrito(s) en %1", nullptr, int(n)).arg(path_));
    setProblem(QString());
    emit written();
    return;
  }
  const QString problem = tr("Registro EME: no se pudo escribir %1 (%2); %n QSO(s) en espera", nullptr,
                             int(unwritten_.size()))
                              .arg(path_, reason);
  // Logged on the first failure only, though problem_ is renewed as the count of waiting QSOs
  // changes.
  if (problem_.isEmpty() && hooks_.log) hooks_.log(problem);
  setProblem(problem);
  // A running timer is left alone, so QSOs arriving often do not keep pushing the next attempt
  // back.
  if (!retry_->isActive()) retry_->start();
}

void EmeLog::setProblem(const QString& problem) {
  if (problem == problem_) return;
  problem_ = problem;
  emit problemChanged(problem_);
}
