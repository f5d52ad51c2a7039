// The radio's Doppler correction for an EME schedule: which receive and
// transmit frequencies each mode sets, when a new correction is worth sending,
// and whether the schedule's frequency lies in the chosen band. Pure
// functions; frequencies in hertz.
//
// D_self is the own-echo Doppler and D_dx the DX station's signal Doppler
// heard here, both from trackd's /eme route at the schedule frequency;
// D_half = D_self / 2 is the one-way shift between this station and the Moon.
#pragma once
#include <QString>
#include <optional>

enum class DopplerMode {
  Off,       // nothing is set
  OwnEcho,   // TX = sked, RX = sked + D_self (hear one's own echoes)
  Dx,        // TX = sked, RX = sked + D_dx (the DX station does not correct)
  MoonFixed  // TX = sked - D_half, RX = sked + D_half (constant frequency on the Moon)
};

// Config.txt's RIGMODE numbers: 0 Off, 1 OwnEcho, 2 Dx, 3 MoonFixed.
int dopplerModeNumber(DopplerMode mode);
DopplerMode dopplerModeFromNumber(int number);  // unknown numbers: Off

struct RigFrequencies {
  qint64 rxHz = 0, txHz = 0;
  double correctionHz = 0;  // RX - sked
};

// The frequencies a mode sets; nothing for Off, or for Dx without a DX
// Doppler. Rounded to whole hertz.
std::optional<RigFrequencies> dopplerFrequencies(DopplerMode mode, qint64 skedHz, double selfDopplerHz,
                                                 std::optional<double> dxDopplerHz);

// The default step for a schedule frequency: 1 Hz at 1 GHz and above, 10 Hz below.
int defaultDopplerStepHz(qint64 skedHz);

// Whether the new frequencies should go to the radio: always when nothing
// was set yet or the step is 0 (every second); otherwise when RX or TX moved
// by at least the step from what was last set.
bool dopplerStepDue(const std::optional<RigFrequencies>& lastSet, const RigFrequencies& next, int stepHz);

// Whether the schedule frequency lies in the band chosen in MHz (within 10 %
// of the band's figure: 144 takes 129.6-158.4 MHz).
bool skedInBand(qint64 skedHz, double bandMhz);
