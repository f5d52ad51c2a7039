// What the operator types is checked here before anything reaches the
// services, the rotator or the radio, and the words that say why something
// was refused are all here, in Spanish, so that they can be translated in
// one place: the station's and the DX station's locators, the schedule
// frequency, and the refusals the services word in English.
#pragma once
#include <QString>
#include <QStringList>

// A Maidenhead locator of 4, 6, 8 or 10 characters: two field letters A to
// R, two digits, and optionally two subsquare letters A to X, then two
// digits, then two letters A to X again (either case, ASCII only). Nothing
// else, no blanks: whatever it takes the services read whole, and of 4, 6, 8
// or 10 characters it refuses just what they refuse.
bool isStationLocator(const QString& text);

// Why a locator typed in the box captioned `box` is refused.
QString locatorRefusedText(const QString& box, const QString& locator);
// Why a station's locator is refused (the log line), or why the DX Grid is
// refused (the EME panel's red line).
QString stationLocatorRefusedText(const QString& locator);
QString dxLocatorRefusedText(const QString& locator);

// The schedule frequency as typed: empty (no schedule), MHz with decimals
// ("1296.100", "10368,1") or hertz as a whole number ("1296100000"). A sign,
// an exponent, letters, more than six decimals, less than 1 MHz or more than
// 300 GHz are refused with a reason.
struct SkedReading {
  enum class Kind { Empty, Frequency, Refused } kind = Kind::Empty;
  qint64 hz = 0;   // Frequency
  QString reason;  // Refused: the panel's red line
};
SkedReading readSkedText(const QString& text);
inline constexpr qint64 kMaxSkedHz = 300'000'000'000;  // 300 GHz
inline constexpr qint64 kMinSkedHz = 1'000'000;        // 1 MHz

// The log line when an emptied schedule turns the correction off.
QString skedClearedText();

// The operator's sentence for a refusal a service worded ("alt must be at
// least 0 and at most 9000: \"x\"", "missing key dx", "invalid digit in grid
// locator: 'Z'" ...): which box and what it must hold. A text not known is
// given back as it came.
QString serviceRefusalText(const QString& serviceText);

// The DX station's Moon below its horizon (the EME panel).
QString dxMoonBelowHorizonText();
