// What the noise check points at: the Sun (as it always did), a radio source
// of trackd's catalogue, or a J2000 position with the flux the operator gives.
// A radio source of known flux gives the station's G/T from the Y-factor.
#pragma once
#include <QString>
#include <optional>

struct SunTarget {
  enum class Kind { Sun, Source, RaDec };
  Kind kind = Kind::Sun;
  QString name;                    // Source: the catalogue name
  double raDeg = 0, decDeg = 0;    // RaDec: J2000 degrees
  std::optional<double> fluxJy;    // the flux at the band, as the operator gives it
  bool operator==(const SunTarget&) const = default;
};

// The fluxes an operator may give, Jy (trackd's range for jy=).
inline constexpr double kFaintestSourceJy = 0.001, kBrightestSourceJy = 1e6;

// G/T in dB/K from a measured Y-factor (linear, above 1) on a source of
// fluxJy at mhz, k the beam-size correction (1 for a point):
// G/T = 8 pi k_B (Y - 1) K / (S lambda^2). Nothing when Y is not above 1.
std::optional<double> gOverTDbPerK(double y, double fluxJy, double mhz, double bwcf);
// The G/T the station's figures give: gain over system temperature, dB/K.
double expectedGOverTDbPerK(double gainDbi, double tsysK);

// A number as a person types it: "83.633" or "83,633", blanks around it.
std::optional<double> typedNumber(const QString& text);
