// The EME log's records, without windows or sockets: a logged QSO's fields
// as the digital-mode program gave them (its ADIF record, or its QSO Logged
// fields when no ADIF came), Orvane's Moon fields beside them, the ADIF text
// of a record and of the file's header, the file read back, and the CSV.
//
// ADIF (ADI form): a field is <NAME:LENGTH>VALUE, the names upper case, the
// Moon fields typed as numbers (<APP_ORVANE_MOON_EL:5:N>23.41). The file is
// UTF-8 and a LENGTH counts characters: for the ASCII text WSJT-X logs that
// is its byte count too, as ADIF says; a character beyond the 16-bit range
// (an emoji in a comment) is written as "?" so that every reader counts it
// the same, and control characters as blanks. A header opens the file
// (free text, ADIF_VER, PROGRAMID, CREATED_TIMESTAMP, <EOH>), then one
// record a line, each ending <EOR>.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "client/eme_reply.h"
#include "wsjtx/adif_record.h"
#include "wsjtx/wsjtx_message.h"

// The Moon fields, in the order they are written.
inline constexpr const char* kMoonElField = "APP_ORVANE_MOON_EL";
inline constexpr const char* kDxMoonElField = "APP_ORVANE_DX_MOON_EL";
inline constexpr const char* kDopplerField = "APP_ORVANE_DOPPLER_HZ";
inline constexpr const char* kDgrdField = "APP_ORVANE_DGRD_DB";
inline constexpr const char* kDpolField = "APP_ORVANE_DPOL_DEG";
inline constexpr const char* kSpreadField = "APP_ORVANE_SPREAD_HZ";
inline constexpr const char* kTskyField = "APP_ORVANE_TSKY_K";
inline constexpr const char* kPolLossField = "APP_ORVANE_POL_LOSS_DB";

// One QSO of the log: its fields in order, names upper case.
struct EmeLogRecord {
  QList<AdifField> fields;
  // The value of field `name` (any case); null when absent.
  QString value(const QString& name) const;
  void set(const QString& name, const QString& value, const QString& type = QString());
  void remove(const QString& name);
  // The call, upper case.
  QString call() const { return value(QStringLiteral("CALL")).trimmed().toUpper(); }
  // When it ended: QSO_DATE_OFF/TIME_OFF, else QSO_DATE/TIME_ON; invalid when neither reads.
  QDateTime endUtc() const;
  // When it began (QSO_DATE/TIME_ON, seconds 0 for HHMM).
  QDateTime startUtc() const;
  // The frequency in MHz (FREQ), 0 when absent or not a number.
  double freqMhz() const;
  bool hasMoon() const { return !value(QLatin1String(kMoonElField)).isNull(); }
};

// The fields of a QSO Logged message, as WSJT-X writes them in its ADIF.
// Empty texts are left out.
EmeLogRecord recordFromQsoLogged(const WsjtxQsoLogged& qso);
// The fields of an ADIF record read by readAdifRecord (names upper case).
EmeLogRecord recordFromAdif(const AdifRecord& adif);

// The ADIF band name of a frequency ("2m", "23cm", "3cm"); empty outside the bands.
QString adifBand(double mhz);

// Puts the Moon figures in (the DX fields only when the reply has the DX
// station's part).
void addMoonFields(EmeLogRecord* record, const EmeFigures& figures);

// The file's header and one record's line, as text.
QString emeLogHeader(const QDateTime& createdUtc);
QString emeLogRecordText(const EmeLogRecord& record);
// Header and records: an ADIF file of them (the export).
QString emeLogText(const QList<EmeLogRecord>& records, const QDateTime& createdUtc);

// Reads an ADIF file's records: the header when there is one, then each
// record, each checked by readAdifRecord. A record refused is skipped and
// named in *problems ("record 3: ..."); false when the text is not ADIF at
// all (a tag that is not one, a value cut short).
bool readEmeLog(const QString& text, QList<EmeLogRecord>* records, QStringList* problems);

// The CSV of the records (a header line, then one line a record; fields with
// a separator, a quote or a line end quoted), with these columns: each an
// ADIF field name.
QString emeLogCsv(const QList<EmeLogRecord>& records, const QStringList& columns, const QStringList& headings);
