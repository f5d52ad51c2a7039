// Numbers as the windows show them: "-" before negatives, no digit grouping,
// the decimal separator of the given locale (the user's by default).
#pragma once
#include <QLocale>
#include <QString>

// Shortest text that gives the value back (at most 15 significant digits),
// no exponent, no trailing zeros, no "-0"; empty for a value that is not finite.
QString generalNumberText(double value, const QLocale& locale = QLocale());

// Exactly one decimal, halves rounded away from zero, no "-0.0"; empty for a
// value that is not finite. The tracking window's loss and the visibility
// report's columns.
QString oneDecimalText(double value, const QLocale& locale = QLocale());

// The same, but a negative value that rounds to zero keeps its sign ("-0.0").
// The pass listing colours a row red for an elevation below 0, and a red row
// must not read "0.0".
QString signedOneDecimalText(double value, const QLocale& locale = QLocale());

// Rounded to one decimal, halves to the even neighbour (0.25 -> 0.2,
// 0.75 -> 0.8): how the azimuth and elevation of a position reply are kept.
double roundTenthHalfEven(double value);
