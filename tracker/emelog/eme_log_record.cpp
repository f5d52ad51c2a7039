/*
 * Makes EME log records from WSJT-X messages or ADIF, adds the Moon fields, writes records as ADIF
 * text or CSV and reads a log back. A record is an ordered list of names, values and types, the
 * names put in upper case by set and recordFromAdif. Lengths in tags count QString characters, in
 * the writer and the reader alike, so a file must be decoded to text before it is read. Reading
 * only splits the file into records; the fields of each are left to readAdifRecord.
 */
#include "emelog/eme_log_record.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace {

struct EmeLogTexts {
  Q_DECLARE_TR_FUNCTIONS(EmeLogRecord)
};

QDateTime adifInstant(const QString& date, const QString& time) {
  // The sizes are tested first, so that only HHmm and HHmmss are read; "1234" becomes "123400",
  // the start of that minute.
  if (date.size() != 8 || (time.size() != 4 && time.size() != 6)) return {};
  const QDate d = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
  const QTime t = QTime::fromString(time.size() == 4 ? time + QStringLiteral("00") : time, QStringLiteral("HHmmss"));
  if (!d.isValid() || !t.isValid()) return {};
  return QDateTime(d, t, Qt::UTC);
}

// A value as it goes into the file: control characters as blanks, those
// beyond 16 bits (a pair of surrogates) as one "?".
QString fileValue(const QString& value) {
  // Each character left is one 16-bit unit, so a tag's length is the same counted in units or in
  // characters: an A, an emoji and a B take four units and come out as "A?B", length 3. The blank
  // for a newline keeps a record on one line.
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
      out += u'?';
      ++i;
    } else if (c.isSurrogate()) {
      out += u'?';
    } else if (c.category() == QChar::Other_Control) {
      out += u' ';
    } else {
      out += c;
    }
  }
  return out;
}

// A blank value makes no field at all; absent optional values are passed as empty text for this
// reason.
void put(EmeLogRecord* r, const char* name, const QString& value) {
  if (!value.trimmed().isEmpty()) r->set(QLatin1String(name), value.trimmed());
}

QString number(double v, int decimals) {
  // Rounded before formatting so that the test for zero sees the final figure: -0.04 with one
  // decimal scales to -0.4, rounds to a negative zero and is written "0.0".
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(v * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0.0"
  return QString::number(rounded, 'f', decimals);
}

}  // namespace

QString EmeLogRecord::value(const QString& name) const {
  for (const AdifField& f : fields)
    if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f.value;
  return {};
}

void EmeLogRecord::set(const QString& name, const QString& value, const QString& type) {
  const QString upper = name.toUpper();
  // A field already there is changed in its place, keeping the record's order; the exact
  // comparison counts on names stored in upper case.
  for (AdifField& f : fields)
    if (f.name == upper) {
      f.value = value;
      f.type = type;
      return;
    }
  fields.append({upper, value, type});
}

void EmeLogRecord::remove(const QString& name) {
  fields.removeIf([&](const AdifField& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QDateTime EmeLogRecord::endUtc() const {
  const QDateTime off = adifInstant(value(QStringLiteral("QSO_DATE_OFF")), value(QStringLiteral("TIME_OFF")));
  if (off.isValid()) return off;
  // A TIME_OFF without its own date is on the QSO's date (or the next day when before the start).
  const QDateTime start = startUtc();
  // With QSO_DATE the 1st, a start at 2355 and a TIME_OFF of 0005, sameDay is 00:05 on the 1st,
  // before the start, so the end is 00:05 on the 2nd.
  const QDateTime sameDay = adifInstant(value(QStringLiteral("QSO_DATE")), value(QStringLiteral("TIME_OFF")));
  if (sameDay.isValid() && start.isValid()) return sameDay < start ? sameDay.addDays(1) : sameDay;
  return start;
}

QDateTime EmeLogRecord::startUtc() const {
  return adifInstant(value(QStringLiteral("QSO_DATE")), value(QStringLiteral("TIME_ON")));
}

double EmeLogRecord::freqMhz() const {
  bool ok = false;
  const double mhz = value(QStringLiteral("FREQ")).trimmed().toDouble(&ok);
  return ok && std::isfinite(mhz) && mhz > 0 ? mhz : 0;
}

EmeLogRecord recordFromQsoLogged(const WsjtxQsoLogged& q) {
  EmeLogRecord r;
  // Without a start time the end stands in, so that QSO_DATE and TIME_ON, which the pairing reads,
  // are still filled.
  const QDateTime on = (q.timeOn.isValid() ? q.timeOn : q.timeOff).toUTC();
  const QDateTime off = q.timeOff.toUTC();
  put(&r, "CALL", q.dxCall);
  put(&r, "GRIDSQUARE", q.dxGrid);
  put(&r, "MODE", q.mode);
  put(&r, "RST_SENT", q.reportSent);
  put(&r, "RST_RCVD", q.reportReceived);
  if (on.isValid()) {
    put(&r, "QSO_DATE", on.toString(QStringLiteral("yyyyMMdd")));
    put(&r, "TIME_ON", on.toString(QStringLiteral("HHmmss")));
  }
  if (off.isValid()) {
    put(&r, "QSO_DATE_OFF", off.toString(QStringLiteral("yyyyMMdd")));
    put(&r, "TIME_OFF", off.toString(QStringLiteral("HHmmss")));
  }
  if (q.txFrequencyHz > 0) {
    // 144120000 Hz gives 144.12 MHz, band "2m" and FREQ "144.120000".
    const double mhz = double(q.txFrequencyHz) / 1e6;
    put(&r, "BAND", adifBand(mhz));
    put(&r, "FREQ", QString::number(mhz, 'f', 6));
  }
  put(&r, "STATION_CALLSIGN", q.myCall.value_or(QString()));
  put(&r, "MY_GRIDSQUARE", q.myGrid.value_or(QString()));
  put(&r, "TX_PWR", q.txPower);
  put(&r, "COMMENT", q.comments);
  put(&r, "NAME", q.name);
  put(&r, "OPERATOR", q.operatorCall.value_or(QString()));
  put(&r, "STX_STRING", q.exchangeSent.value_or(QString()));
  put(&r, "SRX_STRING", q.exchangeReceived.value_or(QString()));
  put(&r, "PROP_MODE", q.propagationMode.value_or(QString()));
  return r;
}

EmeLogRecord recordFromAdif(const AdifRecord& adif) {
  EmeLogRecord r;
  for (const AdifField& f : adif.fields) r.fields.append({f.name.toUpper(), f.value, f.type});
  return r;
}

QString adifBand(double mhz) {
  // ADIF's band table, from 6 m up (the bands of moonbounce and their neighbours).
  static const struct {
    double low, high;
    const char* name;
  } bands[] = {{1.8, 2.0, "160m"},        {3.5, 4.0, "80m"},          {5.06, 5.45, "60m"},     {7.0, 7.3, "40m"},
               {10.1, 10.15, "30m"},      {14.0, 14.35, "20m"},       {18.068, 18.168, "17m"}, {21.0, 21.45, "15m"},
               {24.89, 24.99, "12m"},     {28.0, 29.7, "10m"},        {40.0, 45.0, "8m"},      {50.0, 54.0, "6m"},
               {70.0, 71.0, "4m"},        {144.0, 148.0, "2m"},       {222.0, 225.0, "1.25m"}, {420.0, 450.0, "70cm"},
               {902.0, 928.0, "33cm"},    {1240.0, 1300.0, "23cm"},   {2300.0, 2450.0, "13cm"}, {3300.0, 3500.0, "9cm"},
               {5650.0, 5925.0, "6cm"},   {10000.0, 10500.0, "3cm"},  {24000.0, 24250.0, "1.25cm"},
               {47000.0, 47200.0, "6mm"}, {75500.0, 81000.0, "4mm"}};
  // Both limits belong to the band. A frequency between bands, such as 250 MHz, gives empty text,
  // for which put makes no BAND field.
  for (const auto& b : bands)
    if (mhz >= b.low && mhz <= b.high) return QString::fromLatin1(b.name);
  return {};
}

void addMoonFields(EmeLogRecord* r, const EmeFigures& f) {
  const QString n = QStringLiteral("N");
  r->set(QLatin1String(kMoonElField), number(f.moonElDeg.value_or(0), 2), n);
  // Without a Moon elevation the 0 just set is taken out again, along with the older value it
  // replaced.
  if (!f.moonElDeg) r->remove(QLatin1String(kMoonElField));
  if (f.dx) r->set(QLatin1String(kDxMoonElField), number(f.dx->elDeg, 2), n);
  if (f.dx) r->set(QLatin1String(kDopplerField), number(f.dx->dopplerHz, 1), n);
  if (f.dgrdDb) r->set(QLatin1String(kDgrdField), number(*f.dgrdDb, 2), n);
  if (f.dx) r->set(QLatin1String(kDpolField), number(f.dx->dpolDeg, 1), n);
  if (f.dx) r->set(QLatin1String(kSpreadField), number(f.dx->spreadHz, 2), n);
  if (f.tskyK) r->set(QLatin1String(kTskyField), number(*f.tskyK, 0), n);
  if (f.dx) r->set(QLatin1String(kPolLossField), number(f.dx->dpolLossDb, 2), n);
}

QString emeLogHeader(const QDateTime& createdUtc) {
  // ADIF takes a file whose first character is not "<" as having a header, so this line of text
  // must come first.
  QString h = QStringLiteral("Orvane EME log\n");
  const auto field = [&h](const QString& name, const QString& value) {
    h += QStringLiteral("<%1:%2>%3\n").arg(name).arg(value.size()).arg(value);
  };
  field(QStringLiteral("ADIF_VER"), QStringLiteral("3.1.4"));
  field(QStringLiteral("PROGRAMID"), QStringLiteral("Orvane"));
  field(QStringLiteral("CREATED_TIMESTAMP"), createdUtc.toUTC().toString(QStringLiteral("yyyyMMdd HHmmss")));
  h += QStringLiteral("<EOH>\n");
  return h;
}

QString emeLogRecordText(const EmeLogRecord& record) {
  QString line;
  for (const AdifField& f : record.fields) {
    // The size is taken after fileValue, which can shorten the text. A value 12.5 of type N gets
    // ":4:N" after its name.
    const QString value = fileValue(f.value);
    line += u'<' + f.name.toUpper() + u':' + QString::number(value.size());
    if (!f.type.isEmpty()) line += u':' + f.type.toUpper();
    line += u'>' + value + u' ';
  }
  return line + QStringLiteral("<EOR>\n");
}

QString emeLogText(const QList<EmeLogRecord>& records, const QDateTime& createdUtc) {
  QString text = emeLogHeader(createdUtc);
  for (const EmeLogRecord& r : records) text += emeLogRecordText(r);
  return text;
}

bool readEmeLog(const QString& text, QList<EmeLogRecord>* records, QStringList* problems) {
  static const QRegularExpression tagForm(QStringLiteral("<([A-Za-z0-9_]{1,64})(?::([0-9]{1,5})(?::([A-Za-z]))?)?>"));
  records->clear();
  qsizetype pos = 0;
  // The header's free text, when the file starts with text, runs to its first tag.
  while (pos < text.size() && text[pos].isSpace()) ++pos;
  if (pos < text.size() && text[pos] != u'<') {
    pos = text.indexOf(u'<', pos);
    if (pos < 0) return true;  // free text alone: no records
  }
  // With an end-of-header tag in the text, fields are skipped until it is reached. Until then
  // recordStart stays -1, and an end of record met meanwhile returns false before using it.
  const bool hasHeader = text.contains(QStringLiteral("<eoh>"), Qt::CaseInsensitive);
  bool inHeader = hasHeader;
  qsizetype recordStart = hasHeader ? -1 : pos;
  int number = 0;
  while (pos >= 0 && pos < text.size()) {
    const qsizetype next = text.indexOf(u'<', pos);
    if (next < 0) break;
    const QRegularExpressionMatch m =
        tagForm.match(text, next, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    // A "<" outside a value that does not begin a well-formed tag ends the reading; the records
    // read so far stay in the list.
    if (!m.hasMatch()) return false;
    pos = m.capturedEnd(0);
    const QString name = m.captured(1).toLower();
    if (m.capturedLength(2)) {
      const qsizetype length = m.captured(2).toLongLong();
      // Values are jumped over by their length, so a "<" inside one is not taken for a tag; a
      // length past the end of the text fails here.
      if (text.size() - pos < length) return false;
      pos += length;
      continue;
    }
    if (name == u"eoh" && inHeader) {
      inHeader = false;
      recordStart = pos;
    } else if (name == u"eor" && !inHeader) {
      // Counted before the reading, so the number in a problem is the record's place in the file,
      // unreadable ones included.
      ++number;
      const AdifReading reading = readAdifRecord(text.mid(recordStart, pos - recordStart));
      if (reading.record)
        records->append(recordFromAdif(*reading.record));
      else if (problems)
        *problems << EmeLogTexts::tr("registro %1: no se lee (%2)").arg(number).arg(int(reading.refusal));
      recordStart = pos;
    } else {
      return false;
    }
  }
  return !inHeader;
}

QString emeLogCsv(const QList<EmeLogRecord>& records, const QStringList& columns, const QStringList& headings) {
  const auto cell = [](QString v) {
    // A cell with a comma, a quote or a line break is quoted and its inner quotes doubled: a"b
    // becomes "a""b". The lambda takes a copy because replace changes the text in place.
    if (v.contains(u',') || v.contains(u'"') || v.contains(u'\n') || v.contains(u'\r'))
      v = u'"' + v.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return v;
  };
  QStringList line;
  for (const QString& h : headings) line << cell(h);
  QString out = line.join(u',') + QStringLiteral("\r\n");
  for (const EmeLogRecord& r : records) {
    line.clear();
    // A field the record lacks gives an empty cell, which keeps the others under their headings;
    // columns and headings must come in the same order.
    for (const QString& c : columns) line << cell(r.value(c));
    out += line.join(u',') + QStringLiteral("\r\n");
  }
  return out;
}
