// The radio's Doppler correction for an EME schedule: which receive and
// transmit frequencies each mode sets, when a new correction is worth sending,
// the instant a single transmit correction is computed for, and whether the
// schedule's frequency lies in the chosen band. Pure functions; frequencies
// in hertz.
//
// D_self is the own-echo Doppler and D_dx the DX station's signal Doppler
// heard here, both from trackd's /eme route at the schedule frequency;
// D_half = D_self / 2 is the one-way shift between this station and the Moon.
#pragma once
#include <QString>
#include <optional>

enum class DopplerMode {
  Off,        // nothing is set
  OwnEcho,    // TX = sked, RX = sked + D_self (hear one's own echoes)
  Dx,         // TX = sked, RX = sked + D_dx (the DX station does not correct)
  MoonFixed,  // TX = sked - D_half, RX = sked + D_half (constant frequency on the Moon)
  FullDx,     // TX = sked - D_dx, RX = sked + D_dx (the DX station stays on the sked)
  OnDxEcho,   // TX = sked + E - D_dx, RX = sked + D_dx, E frozen when the mode starts
  CallDx,     // TX = dial - D_self, RX left to the operator's hand: the dial is
              // the radio's receive frequency as he tunes it, read each second
};

// Config.txt's RIGMODE numbers: 0 Off, 1 OwnEcho, 2 Dx, 3 MoonFixed,
// 4 FullDx, 5 OnDxEcho, 6 CallDx.
inline constexpr int kLastDopplerModeNumber = 6;
int dopplerModeNumber(DopplerMode mode);
DopplerMode dopplerModeFromNumber(int number);  // unknown numbers: Off
// Whether the mode needs the DX station's Doppler.
bool dopplerModeNeedsDx(DopplerMode mode);

// One instant's Doppler figures at the schedule frequency, with their rates
// of change (Hz per minute, as /eme gives them).
struct DopplerFigures {
  double selfHz = 0, selfRateHzMin = 0;
  std::optional<double> dxHz;
  double dxRateHzMin = 0;
  // The frequency the figures are for (0: the one they are applied at).
  double atHz = 0;
};

// The figures carried to another frequency (Doppler is proportional to it);
// unchanged when they name none.
DopplerFigures dopplerFiguresAt(const DopplerFigures& figures, qint64 hz);

// The figures `secs` later along their rates. The Doppler's curvature over a
// T/R period (at most five minutes, the middle less than three minutes away)
// leaves a few hertz at 10 GHz and far less below: well inside what a
// digital mode's decoder takes.
DopplerFigures dopplerFiguresLater(const DopplerFigures& figures, double secs);

// The on-DX-echo offset E = 2 (D_dx - D_self / 2): where the DX station's
// echoes of its own signal come back, relative to the sked.
double dxEchoOffsetHz(double selfHz, double dxHz);

struct RigFrequencies {
  qint64 rxHz = 0, txHz = 0;
  double correctionHz = 0;  // RX - sked (TX - sked when RX is left alone)
  bool rxLeft = false;      // RX is not set (call DX: the operator tunes it); rxHz is 0
};

// The frequencies a mode sets; nothing for Off, or for the DX modes without a
// DX Doppler. On DX echo uses `dxEchoHz` (the frozen E), else the E of these
// figures. Rounded to whole hertz.
std::optional<RigFrequencies> dopplerFrequencies(DopplerMode mode, qint64 skedHz, double selfDopplerHz,
                                                 std::optional<double> dxDopplerHz,
                                                 std::optional<double> dxEchoHz = std::nullopt);

// The default step for a schedule frequency: 1 Hz at 1 GHz and above, 10 Hz below.
int defaultDopplerStepHz(qint64 skedHz);

// Whether the new frequencies should go to the radio: always when nothing
// was set yet or the step is 0 (every second); otherwise when RX or TX moved
// by at least the step from what was last set.
bool dopplerStepDue(const std::optional<RigFrequencies>& lastSet, const RigFrequencies& next, int stepHz);

// The T/R periods (seconds) the digital modes use and the setting takes:
// 15, 30, 60, 120 and 300; the default 60.
inline constexpr int kDefaultTrPeriodS = 60;
bool isTrPeriodSetting(int seconds);
// A period a digital-mode program may report: 1 s to an hour.
bool isTrPeriod(int seconds);

// One transmit correction a transmission: the T/R periods start at whole
// multiples of the period counted from 00:00 UTC; the period is the one that
// holds now + 2 s (so a period about to start is the one computed, and its
// frequency goes out before it starts). Instants in ms since the epoch.
qint64 txPeriodStartMs(qint64 nowMs, int periodS);
qint64 txPeriodMiddleMs(qint64 nowMs, int periodS);

// An amateur band of the tracking window's list: its figure in MHz as the
// list shows it and its edges in hertz, the widest the ITU Radio Regulations
// give the amateur service in any of the three regions (so that a station
// anywhere is inside): 50-54, 144-148, 220-225, 420-450, 902-928,
// 1240-1300, 2300-2450, 3300-3500, 5650-5925 MHz, 10.0-10.5 and
// 24.00-24.25 GHz.
struct AmateurBand {
  int listedMhz = 0;
  qint64 lowHz = 0;
  qint64 highHz = 0;
};
// The band of that figure (144, 1296 ...); nothing for a figure not listed.
std::optional<AmateurBand> amateurBand(double bandMhz);

// Whether the schedule frequency lies in the band chosen in MHz: between its
// edges, both included (1296 takes 1240-1300 MHz); a figure not listed
// takes what lies within 10 % of it.
bool skedInBand(qint64 skedHz, double bandMhz);
