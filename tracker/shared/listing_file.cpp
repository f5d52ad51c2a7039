#include "listing_file.h"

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

QByteArray listingFileBytes(const QString& plainText) {
  QString text = plainText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\n', QStringLiteral("\r\n"));
  text += QStringLiteral("\r\n");
  return toWindows1252(text);
}
