// The station's receiving figures for the Sun-noise check, kept in Config.txt
// (see shared/config_file.h): the antenna by its dish (diameter and aperture
// efficiency) or by its gain, its beamwidth (or the dish's), the system
// temperature (or the preamplifier's noise figure and the losses before it),
// the day's solar flux values, and how the measurement runs.
#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct SolarFlux {
  double mhz = 0, sfu = 0;
  bool operator==(const SolarFlux&) const = default;
};

struct SunStation {
  double dishM = 0;         // dish diameter, m; 0: the antenna is known by gainDbi
  double efficiency = 0.55; // the dish's aperture efficiency, 0..1
  double gainDbi = 0;       // the antenna's gain when no dish is given; 0: not set
  double beamDeg = 0;       // half-power beamwidth; 0: from the dish (70 lambda / D) or the gain
  double tsysK = 0;         // system temperature; 0: from nfDb and lossDb
  double nfDb = 0.5;        // the preamplifier's noise figure
  double lossDb = 0;        // losses between feed and preamplifier
  QList<SolarFlux> flux;    // the day's values, frequency ascending
  int averageSecs = 10;     // the radio's level is averaged this long at each point
  double coldAzOffsetDeg = 0;  // cold sky this far in azimuth from the Sun; 0: ten beamwidths
  bool operator==(const SunStation&) const = default;
};

// What trackd's /sun takes, so that a station kept here is never one it
// refuses. A figure of 0 where the comment says so means "not given": the
// dish (the antenna by its gain), the gain (no antenna), the beamwidth
// (automatic) and Tsys (from the noise figure).
inline constexpr double kSunLowestMhz = 28, kSunHighestMhz = 300000;      // flux frequencies
inline constexpr double kSunLowestSfu = 0.1, kSunHighestSfu = 100000;     // flux values
inline constexpr double kSunSmallestDishM = 0.1, kSunLargestDishM = 500;  // or 0
inline constexpr double kSunLowestEfficiency = 0.01, kSunHighestEfficiency = 1;
inline constexpr double kSunHighestGainDbi = 90;                          // above 0, or 0
inline constexpr double kSunNarrowestBeamDeg = 0.0001, kSunWidestBeamDeg = 90;  // or 0
inline constexpr double kSunColdestTsysK = 5, kSunHottestTsysK = 100000;  // or 0
inline constexpr double kSunHighestNfDb = 30, kSunHighestLossDb = 30;     // from 0

// The first figure of `s` that /sun would refuse, or nothing. GainBeam: an
// antenna known by a gain so low (under about 5.5 dBi) that the beam worked
// out from it, sqrt(29000 / G), would be wider than the widest beam, with
// the beamwidth left automatic.
enum class SunStationFigure { Dish, Efficiency, Gain, Beam, GainBeam, Tsys, NoiseFigure, Loss };
std::optional<SunStationFigure> sunStationFigureRefused(const SunStation& s);

// Whether the figures say enough to ask for the expected noise: an antenna
// (dish or gain) and at least one flux value.
bool sunStationComplete(const SunStation& s);

// The observatories' frequencies, MHz, offered in the flux table.
inline constexpr double kObservatoryMhz[] = {245, 410, 610, 1415, 2695, 2800, 4995, 8800, 15400};
inline constexpr int kMaxFluxValues = 16;

// The flux values from pasted or typed text: one "MHz SFU" pair a line (blanks
// or a tab between; a decimal comma accepted; blank lines and lines starting
// with "#" skipped). Nothing, with the first bad line's number (from 1) in
// *badLine, when a line is not such a pair, a frequency is outside
// kSunLowestMhz..kSunHighestMhz, a flux outside kSunLowestSfu..kSunHighestSfu,
// a frequency comes twice or there are more than kMaxFluxValues.
std::optional<QList<SolarFlux>> parseFluxText(const QString& text, int* badLine = nullptr);
// "1415:95,2800:110": the values as the Config.txt key and the query hold them.
QString fluxListText(const QList<SolarFlux>& flux);
// The same, read back; nothing when it is not one.
std::optional<QList<SolarFlux>> parseFluxList(const QString& text);

// Figures from the values of Config.txt's kSunKeys found (shared/config_file.h;
// key without "="); a bad value (one /sun would refuse, see
// sunStationFigureRefused) keeps its default and is named in *problems.
SunStation sunStationFromConfig(const QMap<QString, QString>& values, QStringList* problems = nullptr);
// The values written back: only those that differ from the defaults, so a
// file of a station that never set them stays as it was.
QMap<QString, QString> sunStationToConfig(const SunStation& s);
