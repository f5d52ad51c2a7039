// The Moon's locator and the tolerant reading of numbers that come back from
// the services.
#pragma once
#include <QString>

// Six-character Maidenhead locator, upper case, no clamping or wrapping.
QString locatorFromLatLon(double latDeg, double lonDeg);

// Trimmed text to number, "," read as "."; unreadable text is 0. Never fails.
double parseDecimal(const QString& text);

// Leading number of a text as parseDecimal reads it, without turning commas
// into points and without trimming (used by the settings file).
double readLeadingNumber(const QString& text);
