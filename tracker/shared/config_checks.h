// The checks a value of Config.txt passes before it reaches a control, a
// rotator or a radio. A value that fails one is replaced by the key's default,
// the window's log names it once ("Config.txt: ROTTCPP=-999 no es válido; se
// usa 3000"), and the default is what the exit writes back.
#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "config_file.h"

// Hamlib's model numbers (rotctl -l, rigctl -l): backend × 1000 + model, so
// every model there is lies far below the top; the top is the one the model
// box of the daemon settings takes, so a number the box accepts loads back.
inline constexpr int kLowestHamlibModel = 1;
inline constexpr int kHighestHamlibModel = 999999;

// Serial speeds a daemon is started with; 0: the model's default.
inline constexpr int kHighestSerialSpeed = 1000000;

// The defaults of the first lines (those of a new file) and the EME panel's.
inline constexpr const char* kDefaultGridLoc = "JJ00AA";
inline constexpr const char* kDefaultRotTcpA = "127.0.0.1";
inline constexpr const char* kDefaultRotTcpP = "3000";
inline constexpr const char* kDefaultEmeTrx = "80";

// A Maidenhead locator as the services read it: blanks around it allowed,
// letters in either case, then 4, 6, 8 or 10 characters (isStationLocator).
bool isMaidenheadLocator(const QString& text);

// A host name or address: 1 to 255 characters, none of them a control
// character (NUL included).
bool isHostText(const QString& text);

// Text without control characters (a device path, a folder).
bool hasNoControlCharacters(const QString& text);

// A plain decimal number as the EME panel's boxes take it (up to 5 digits,
// a "." or "," and up to 2 decimals) that lies in [lo, hi].
std::optional<double> panelNumber(const QString& text, double lo, double hi);

// A whole decimal number in [lo, hi], blanks around it allowed.
std::optional<qint64> wholeNumber(const QString& text, qint64 lo, qint64 hi);

// A finite decimal number with a "." in [lo, hi], blanks around it allowed.
std::optional<double> decimalNumber(const QString& text, double lo, double hi);

// The log line for a bad value: the value with control characters shown as
// "?" and cut to 40 characters; an empty default is said as such.
QString badSettingLine(const QString& key, const QString& value, const QString& used);

// Whether `key` (without "=") is among the values read from the settings file
// and its value passes `good`. A key present whose value fails is named in
// *problems (when given) with `used`, the value kept instead; an absent key is
// no problem.
template <typename Check>
bool takeSetting(const QMap<QString, QString>& values, const QString& key, const QString& used, Check good,
                 QStringList* problems) {
  const auto found = values.constFind(key);
  if (found == values.cend()) return false;
  if (good(*found)) return true;
  if (problems) problems->append(badSettingLine(key, *found, used));
  return false;
}

// Checks the first lines' keys and the EME panel's in `values`: a bad value
// is replaced by its default, with one line in *problems. The link kind
// (every value has a meaning) and the serial port (the window's list decides)
// are left as read; the rotator's and the radio's keys are checked by their
// readers.
void checkConfigValues(ConfigValues* values, QStringList* problems);
