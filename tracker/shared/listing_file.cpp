#include "listing_file.h"

#include <langinfo.h>

#include <QStringEncoder>

#include "seams.h"

namespace {
// The locale's long time format without the time-zone name ("t" outside
// quotes), so that the stamp reads like a wall clock. Brackets left empty by
// it go too, with the blank before them: Spanish writes "H:mm:ss (t)".
QString longTimeWithoutZone(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    out += c;
  }
  for (const QString& empty : {QStringLiteral("()"), QStringLiteral("[]")}) {
    qsizetype at;
    while ((at = out.indexOf(empty)) >= 0) {
      qsizetype from = at;
      while (from > 0 && out.at(from - 1).isSpace()) --from;
      out.remove(from, at + empty.size() - from);
    }
  }
  return out.simplified();
}
}  // namespace

QString rightAligned(const QString& text, int width) {
  if (text.size() >= width) return text.right(width);
  return text.rightJustified(width, u' ');
}

QString generalDateTime(const QDate& date, const QTime& time, const QLocale& locale) {
  return locale.toString(date, QLocale::ShortFormat) + QStringLiteral(" ") +
         locale.toString(time, longTimeWithoutZone(locale));
}

QString fileStamp(const QDateTime& local, const QLocale& locale) {
  QString stamp = generalDateTime(local.date(), local.time(), locale);
  stamp.replace(u'/', u'_');
  stamp.replace(u'\\', u'_');
  stamp.remove(u':');
  return stamp;
}

QString safeNamePart(const QString& text) {
  QString out = text;
  out.replace(u'/', u'_');
  out.replace(u'\\', u'_');
  return out;
}

QByteArray toWindows1252(const QString& text) {
  // Code points of bytes 80..9F; 0 where Windows-1252 has no character.
  static const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char byte = '?';
    for (int k = 0; k < 32; ++k) {
      if (kHigh[k] != 0 && kHigh[k] == c) {
        byte = static_cast<char>(0x80 + k);
        break;
      }
    }
    // A character outside the basic plane is one "?", not two.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    out += byte;
  }
  return out;
}

QByteArray localeCodeset() {
  // QCoreApplication has set the C library's locale from the environment.
  const char* name = nl_langinfo(CODESET);
  return name ? QByteArray(name) : QByteArray();
}

QByteArray savedTextCodeset(const Seams& seams) {
  return seams.savedTextCodeset.isEmpty() ? localeCodeset() : seams.savedTextCodeset;
}

namespace {
// "UTF-8", "utf8", "UTF_8" alike: upper case without "-" and "_".
QByteArray plainCodesetName(const QByteArray& codeset) {
  QByteArray out;
  for (char c : codeset)
    if (c != '-' && c != '_') out += char(QChar::toUpper(uchar(c)));
  return out;
}
}  // namespace

QByteArray savedTextBytes(const QString& text, const QByteArray& codeset) {
  const QByteArray name = plainCodesetName(codeset);
  if (name == "UTF8") return text.toUtf8();
  static const QByteArray kWindows1252Alike[] = {"",        "ISO88591", "LATIN1", "CP1252", "WINDOWS1252",
                                                 "ANSIX3.41968", "ASCII", "USASCII"};
  for (const QByteArray& alike : kWindows1252Alike)
    if (name == alike) return toWindows1252(text);
  QStringEncoder probe(codeset.constData(), QStringEncoder::Flag::Stateless);
  if (!probe.isValid()) return toWindows1252(text);
  // One character at a time, so that one the set lacks becomes a single "?"
  // and the rest stays as it is.
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length = QChar::isHighSurrogate(text.at(i).unicode()) && i + 1 < text.size() ? 2 : 1;
    QStringEncoder encoder(codeset.constData(), QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(QStringView(text).sliced(i, length));
    out += encoder.hasError() || bytes.isEmpty() ? QByteArray("?") : bytes;
    i += length - 1;
  }
  return out;
}

QByteArray listingFileBytes(const QString& plainText, const QByteArray& codeset) {
  QString text = plainText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\n', QStringLiteral("\r\n"));
  text += QStringLiteral("\r\n");
  return savedTextBytes(text, codeset);
}
