// Texts shared by the saved text files (pass listing, visibility report, the
// planner's and the stations window's CSV files): column alignment, the
// locale's date-time form, the file-name stamp, a locator made safe for a file
// name, and the bytes of the file in the locale's character set.
#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// Pads on the left to width; keeps only the rightmost width characters of a
// longer text.
QString rightAligned(const QString& text, int width);

// The locale's general date-time form: short date, a blank, long time
// (without a time-zone name).
QString generalDateTime(const QDate& date, const QTime& time, const QLocale& locale);

// File-name stamp: the general date-time with "/" turned into "_" and ":"
// removed (a "\" also becomes "_" so the stamp can never name a folder).
QString fileStamp(const QDateTime& local, const QLocale& locale);

// A locator as it may stand inside a file name: path separators become "_",
// so the file always lands in the program folder.
QString safeNamePart(const QString& text);

struct Seams;

// Windows-1252, one byte a character; characters outside it become "?".
QByteArray toWindows1252(const QString& text);

// The character set of the locale (LC_CTYPE), as the C library names it
// ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" for the C locale).
QByteArray localeCodeset();

// The character set saved text files are written in: Seams::savedTextCodeset
// when set, else the locale's.
QByteArray savedTextCodeset(const Seams& seams);

// Text in a character set: UTF-8 as UTF-8; a Latin-1 or Windows-1252 locale,
// and the C locale (which names no 8-bit set of its own), as Windows-1252 one
// byte a character ("º" is BA hexadecimal); any other set the system knows
// character by character. A character the set lacks becomes "?"; a set
// unknown here is taken as Windows-1252.
QByteArray savedTextBytes(const QString& text, const QByteArray& codeset);

// A listing's file: its text with CR LF line ends, one more CR LF, in the
// character set given.
QByteArray listingFileBytes(const QString& plainText, const QByteArray& codeset);
