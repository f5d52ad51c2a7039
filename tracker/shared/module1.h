// Small stateless routines shared by the windows: the UTC clock, the log line,
// the Moon's locator, tolerant number reading and the free-space path loss.
#pragma once
#include <QDateTime>
#include <QString>

class QListWidget;

// Process-wide flags, written and read on the user-interface thread only.
extern bool PassWindowClosing;  // set while the pass listing window closes
extern bool EscapePressed;      // set by Escape in either child window

// The current UTC instant in whole seconds (milliseconds dropped), from the
// replaceable clock of Seams.
QDateTime UtcNow();

// "yyyy-mm-dd hh:nn:ss" of a UTC date-time.
QString FormatUtc(const QDateTime& utc);

// Appends a line to the log list and selects it, so the newest line shows.
void AddLog(QListWidget* list, const QString& text);

// Six-character Maidenhead locator, upper case, no clamping or wrapping.
QString LocatorFromLatLon(double lat_deg, double lon_deg);

// Trimmed text to number, "," read as "."; unreadable text is 0. Never fails.
double ParseDecimal(const QString& text);

// Leading number of a text as ParseDecimal reads it, without turning commas
// into points and without trimming (used by the settings file).
double ReadLeadingNumber(const QString& text);

// One-way free-space loss: 32.44 + 20 log10 km + 20 log10 MHz; 0 for a
// non-positive input.
double PathLossDb(double dist_km, double freq_mhz);
