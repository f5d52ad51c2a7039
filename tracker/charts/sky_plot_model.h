// What the tracking window's sky plot shows, without any drawing: the places
// of the Moon's track, the Moon and the Sun now, and the antenna's commanded
// and actual positions on a polar plot, and the legend's texts. SkyPlot paints
// exactly this; the tests check it without pixels.
//
// Plot coordinates: the horizon is the circle of radius 1, the zenith the
// centre, elevation falls off linearly outwards (r = (90 - el) / 90). North is
// up (+y) and east to the right (+x), as on a map and on a rotator's azimuth
// dial, the way an operator reads antenna headings; a plot seen from below
// the sky would have east on the left. Below the horizon, a ring reaches down
// to kLowestElDeg, so that a Moon about to rise (or an antenna parked low)
// still shows; anything lower has no place on the plot.
#pragma once
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

#include "client/moon_track_reply.h"
#include "shared/horizon_mask.h"

class SkyPlotModel {
 public:
  static constexpr double kLowestElDeg = -15.0;
  // Of the track around the chosen pass, this much before its rise and after its set.
  static constexpr qint64 kTrackMarginSecs = 2 * 3600;

  struct AzEl {
    double azDeg = 0, elDeg = 0;
  };

  // The place of a direction; nothing below kLowestElDeg.
  static std::optional<QPointF> place(double azDeg, double elDeg);
  // Radius of the plot's outer ring (kLowestElDeg).
  static double outerRadius();

  // The Moon's track as asked from the position service (time order, even
  // steps). The plot shows one pass: the one in progress at `now`, else the
  // next one, with kTrackMarginSecs either side; without any rise in the
  // track, the part from `now` on.
  void setTrack(const QList<MoonTrackPoint>& points);
  void clearTrack() { track_.clear(); }
  bool hasTrack() const { return !track_.isEmpty(); }
  // The instant that splits the track into past and future (the clock).
  void setNow(const QDateTime& now) { now_ = now; }
  // Index range [first, last] of the points shown; nothing without a track.
  std::optional<std::pair<int, int>> shownSpan() const;

  // The track cut where it crosses the horizon, kLowestElDeg and `now`:
  // consecutive pieces of one kind, the crossing points interpolated.
  struct Segment {
    QList<QPointF> points;
    bool aboveHorizon = true;  // drawn solid; below it, dashed
    bool past = false;         // before `now`: drawn lighter
  };
  QList<Segment> trackSegments() const;
  // The whole UTC hours of the shown track above the horizon ("14h").
  struct HourMark {
    QPointF at;
    QString label;
  };
  QList<HourMark> hourMarks() const;

  // The station's horizon mask, drawn as a shaded horizon; the outline
  // (one place a degree of azimuth, closed) is empty without a mask.
  void setHorizonMask(const HorizonMask& mask) { mask_ = mask; }
  QList<QPointF> maskOutline() const;

  void setMoon(std::optional<AzEl> v) { moon_ = v; }
  void setSun(std::optional<AzEl> v) { sun_ = v; }
  // What the rotator link last sent, and what the rotator reports (only
  // links that read it back).
  void setCommanded(std::optional<AzEl> v) { commanded_ = v; }
  void setActual(std::optional<AzEl> v) { actual_ = v; }

  // The rotator's target when it is not the Moon (the Sun, a radio source, a
  // manual position), with the name its legend line gives it.
  void setTarget(std::optional<AzEl> v, const QString& name = QString()) {
    target_ = v;
    targetName_ = name;
  }
  bool hasTarget() const { return target_.has_value(); }

  enum class Kind { Moon, Sun, Target, Commanded, Actual };
  struct Marker {
    Kind kind;
    QPointF at;
  };
  // The markers known and on the plot, in drawing order (Sun, Moon, target,
  // commanded, actual).
  QList<Marker> markers() const;
  // One legend line for each value known, in the same order:
  // "Luna  az 123.4°  el 45.6°"; below the plot's ring "... (bajo el horizonte)".
  struct LegendLine {
    Kind kind;
    QString text;
  };
  QList<LegendLine> legend() const;

 private:
  std::optional<AzEl> valueOf(Kind kind) const;

  QList<MoonTrackPoint> track_;
  QDateTime now_;
  std::optional<AzEl> moon_, sun_, target_, commanded_, actual_;
  QString targetName_;
  HorizonMask mask_;
};
