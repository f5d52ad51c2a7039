/*
 * Turns the text of one logged contact into a record, or into one reason for refusing it. A single
 * pass goes from tag to tag: each tag's length tells how many characters to take as its value, and
 * the field joins the header or the record list. Two flags, for the header and for the end mark,
 * decide which tags are acceptable next. The required fields are checked only after that pass, so
 * a fault of form is reported before a missing or bad value.
 */
#include "wsjtx/adif_record.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include "wsjtx/message_calls.h"

QString AdifRecord::value(const QString& name) const {
  for (const AdifField& f : fields)
    if (f.name == name) return f.value;
  return {};
}

namespace {

struct Tag {
  QString name;
  qsizetype length = -1;  // -1: a tag with no length (EOH, EOR)
  QString type;
};

// Reads the tag at text[pos] == '<' up to its '>'; false when malformed.
bool readTag(const QString& text, qsizetype* pos, Tag* tag) {
  static const QRegularExpression form(QStringLiteral("<([A-Za-z0-9_]{1,64})(?::([0-9]{1,5})(?::([A-Za-z]))?)?>"));
  // The match must begin exactly at *pos; otherwise a malformed tag would be skipped in favour of
  // a later one.
  const QRegularExpressionMatch m = form.match(text, *pos, QRegularExpression::NormalMatch,
                                               QRegularExpression::AnchorAtOffsetMatchOption);
  if (!m.hasMatch()) return false;
  tag->name = m.captured(1).toLower();
  // "<CALL:0>" gives 0, an empty value, while "<EOR>" has no digits and gives -1.
  tag->length = m.capturedLength(2) ? m.captured(2).toLongLong() : -1;
  tag->type = m.captured(3).toUpper();
  *pos = m.capturedEnd(0);
  return true;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool validDate(const QString& s) {
  static const QRegularExpression form(QStringLiteral("^[0-9]{8}$"));
  // The digits alone are not enough: "20230230" has the form but is no calendar day.
  return form.match(s).hasMatch() && QDate::fromString(s, QStringLiteral("yyyyMMdd")).isValid();
}

bool validTime(const QString& s) {
  static const QRegularExpression form(QStringLiteral("^([0-9]{4}|[0-9]{6})$"));
  if (!form.match(s).hasMatch()) return false;
  return QTime::fromString(s.size() == 4 ? s + QStringLiteral("00") : s, QStringLiteral("HHmmss")).isValid();
}

}  // namespace

AdifReading readAdifRecord(const QString& text) {
  AdifReading r;
  // The record is put into the result only at the very end, so a refusal never carries a partly
  // read one.
  const auto refuse = [&](AdifRefusal why) {
    r.refusal = why;
    return r;
  };
  if (text.size() > kMaxAdifChars) return refuse(AdifRefusal::TooLong);
  AdifRecord record;
  // The header, when there is one, ends at <EOH>: it may start with free
  // text (an ADI file's rule) or with a tag (as WSJT-X writes it).
  bool inHeader = text.contains(QStringLiteral("<eoh>"), Qt::CaseInsensitive);
  qsizetype pos = 0;
  bool seenTag = false;
  bool ended = false;
  while (pos < text.size()) {
    if (text[pos] != u'<') {
      if (isBlank(text[pos])) {
        ++pos;
        continue;
      }
      if (inHeader && !seenTag) {  // the header's free text
        const qsizetype next = text.indexOf(u'<', pos);
        if (next < 0) return refuse(AdifRefusal::NoRecord);
        pos = next;
        continue;
      }
      return refuse(AdifRefusal::TextBetween);
    }
    if (ended) return refuse(AdifRefusal::NoRecord);  // a second record
    Tag tag;
    if (!readTag(text, &pos, &tag)) return refuse(AdifRefusal::BadTag);
    seenTag = true;
    if (tag.length < 0) {
      if (tag.name == u"eoh" && inHeader) {
        inHeader = false;
        continue;
      }
      if (tag.name == u"eor" && !inHeader) {
        ended = true;
        continue;
      }
      return refuse(AdifRefusal::BadTag);
    }
    if (tag.name == u"eoh" || tag.name == u"eor" || tag.length > kMaxAdifValueChars) return refuse(AdifRefusal::BadTag);
    // Values are taken by count, so a "<" inside one is not read as a tag.
    if (text.size() - pos < tag.length) return refuse(AdifRefusal::ValueCut);
    AdifField field{tag.name, text.mid(pos, tag.length), tag.type};
    pos += tag.length;
    QList<AdifField>& into = inHeader ? record.header : record.fields;
    // Names are compared within one list only; the header and the record may share a name.
    for (const AdifField& f : into)
      if (f.name == field.name) return refuse(AdifRefusal::Duplicate);
    into.append(std::move(field));
  }
  if (!ended) return refuse(AdifRefusal::NoRecord);
  const QString call = record.value(QStringLiteral("call"));
  const QString date = record.value(QStringLiteral("qso_date"));
  const QString time = record.value(QStringLiteral("time_on"));
  if (call.isNull() || date.isNull() || time.isNull()) return refuse(AdifRefusal::MissingField);
  // Upper case serves the check only; the record keeps the call as it was written.
  if (!isCallsign(call.toUpper()) || !validDate(date) || !validTime(time)) return refuse(AdifRefusal::BadValue);
  r.record = std::move(record);
  return r;
}
