// Text forms of the numbers shown in the tracking window.
#pragma once
#include <QLocale>
#include <QString>

// Shortest text that gives the value back (at most 15 significant digits),
// no grouping, no exponent, no trailing zeros, the locale's decimal separator.
QString GeneralForm(double value, const QLocale& locale = QLocale());

// Exactly one decimal, halves rounded away from zero, the locale's separator.
QString OneDecimalForm(double value, const QLocale& locale = QLocale());

// Rounded to one decimal, halves to the even neighbour (0.25 -> 0.2).
double RoundTenth(double value);
