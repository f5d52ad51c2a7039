// Rotators that turn past 360° or over the top. The rotator's azimuth range
// (ROTAZMIN..ROTAZMAX, e.g. 0–360, 0–450, −180–180, 180–540) may hold a
// direction more than once; before each pass, the side is chosen that keeps
// the whole pass inside the range, so that the rotator never turns through
// its stop and never unwinds while the Moon is up. With flip on, a pass that
// climbs into the keyhole near the zenith (or that no side holds) is followed
// over the top instead: azimuth + 180°, elevation 180° − elevation, on an
// elevation axis that turns 0–180°.
#pragma once
#include <QDateTime>
#include <QList>
#include <optional>

struct WrapSettings {
  double azMinDeg = 0, azMaxDeg = 360;
  double elMaxDeg = 90;
  bool flip = false;         // follow keyhole passes over the top (needs elMaxDeg >= 180 - floor)
  double keyholeElDeg = 80;  // a pass reaching this elevation is followed over the top
};

// One sample of the Moon's track in the rotator's terms (after the pointing
// corrections) and whether the antenna may follow it there (above the
// horizon and the mask).
struct WrapSample {
  QDateTime utc;
  double azDeg = 0, elDeg = 0;
  bool up = false;
};

// The plan for one pass.
struct PassPlan {
  QDateTime rise, set;  // first and last sample up
  bool flip = false;
  // The rotator azimuth of the first sample up: the side chosen. Later
  // directions take the representation nearest the one before.
  double startAzDeg = 0;
  bool fits = true;  // false: no side keeps the whole pass inside the range
};

// The passes of a track (time order) with their plans, against the
// rotator's current azimuth (the nearest fitting side is chosen; without
// one, the lowest).
QList<PassPlan> planPasses(const QList<WrapSample>& track, const WrapSettings& s, std::optional<double> fromAzDeg);

// The flipped direction: azimuth + 180° (in 0..360), elevation 180° − el.
std::pair<double, double> flipped(double azDeg, double elDeg);

// The representation az + 360·k inside [azMin, azMax] nearest `nearDeg`;
// nothing when none lies inside. With a range of 360° or less and no
// `nearDeg`, the direction's own value when inside (a 0–360 rotator keeps
// today's numbers).
std::optional<double> azimuthInRange(double azDeg, double azMinDeg, double azMaxDeg, std::optional<double> nearDeg);
