// Texts shared by the two saved listings (pass listing and visibility
// report): column alignment, the locale's date-time form, the file-name stamp,
// a locator made safe for a file name, and the 8-bit bytes of the file.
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

// Windows-1252, one byte a character; characters outside it become "?".
QByteArray toWindows1252(const QString& text);

// A listing's file: its text with CR LF line ends, one more CR LF, in
// Windows-1252.
QByteArray listingFileBytes(const QString& plainText);
