// What the rotator points at: the Moon (the default), the Sun, a radio source
// of trackd's catalogue, a J2000 RA/Dec the operator typed, or an azimuth and
// elevation of the operator's own. A plain value, part of the station's
// inputs; Config.txt keeps it as ROTTARGET= (moon, sun, source, manual) and
// ROTSOURCE= (the source's name, or "ra,dec" in degrees).
#pragma once
#include <QString>
#include <optional>

struct RotatorTarget {
  enum class Kind { Moon, Sun, Source, RaDec, Manual };
  Kind kind = Kind::Moon;
  QString sourceName;           // Kind::Source: a name trackd's catalogue knows
  double raDeg = 0, decDeg = 0;  // Kind::RaDec: J2000 degrees
  // Kind::Manual: the position last sent with "Ir"; none until then.
  std::optional<double> manualAzDeg, manualElDeg;
  bool isMoon() const { return kind == Kind::Moon; }
  // The target's position comes from trackd's /target each second.
  bool asksTrackd() const { return kind == Kind::Sun || kind == Kind::Source || kind == Kind::RaDec; }
  bool operator==(const RotatorTarget&) const = default;
};

// J2000 right ascension and declination as typed, in degrees ("83.633",
// "83,633", " 83.6 "): 0 <= ra < 360 and -90 <= dec <= 90; none, with the
// reason in *why when given, otherwise.
std::optional<double> raFromText(const QString& text, QString* why = nullptr);
std::optional<double> decFromText(const QString& text, QString* why = nullptr);
// A manual azimuth (0 <= az < 360; 360 is taken as 0) and elevation
// (-90..90) as typed; none, with the reason, otherwise.
std::optional<double> manualAzFromText(const QString& text, QString* why = nullptr);
std::optional<double> manualElFromText(const QString& text, QString* why = nullptr);

// Config.txt's two values for a target ("" for ROTSOURCE= when it has none).
// The Moon is the default: written only for another target.
QString targetKindText(const RotatorTarget& target);
QString targetSourceText(const RotatorTarget& target);
// The target of Config.txt's values (either may be absent); none, with the
// key that is wrong in *why ("ROTTARGET" or "ROTSOURCE"), when they do not
// make one.
std::optional<RotatorTarget> targetFromConfig(const std::optional<QString>& kind, const std::optional<QString>& source,
                                              QString* why);
