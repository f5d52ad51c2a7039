/*
 * Turns sky directions and a timed Moon track into unit-circle places and legend texts.
 * shownSpan() picks the index range of one pass, and trackSegments() and hourMarks() both work
 * within it. markers() and legend() read the same values through valueOf(), but a value too low
 * for the plot loses its marker and keeps its legend line. Nothing is cached: each call works from
 * what the setters last stored.
 */
#include "sky_plot_model.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The context of these texts in the catalogues.
struct SkyPlot {
  // The name matches the widget class, so both use one translation context; the unnamed namespace
  // keeps the two types apart.
  Q_DECLARE_TR_FUNCTIONS(SkyPlot)
};
}  // namespace


namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// The place of a direction without the ring's limit (track pieces end
// exactly on the ring, where rounding may put them a hair below it).
QPointF polar(double azDeg, double elDeg) {
  // Azimuth runs clockwise from north, hence sine for x and cosine for y: azimuth 90, elevation 45
  // gives (0.5, 0). An elevation above 90° is held at the centre.
  const double r = std::max(0.0, (90.0 - elDeg) / 90.0);
  return {r * std::sin(azDeg * kDegToRad), r * std::cos(azDeg * kDegToRad)};
}

struct Direction {
  double azDeg, elDeg;
};

// The direction a fraction f of the way from a to b; the azimuth goes the
// short way round through north.
Direction between(const MoonTrackPoint& a, const MoonTrackPoint& b, double f) {
  // The remainder lies within ±180: from 350° to 10° the difference of -340 becomes +20. The
  // result may pass 360°, which polar() takes without trouble.
  const double dAz = std::remainder(b.azDeg - a.azDeg, 360.0);
  return {a.azDeg + f * dAz, a.elDeg + f * (b.elDeg - a.elDeg)};
}

// Exactly 0° counts as up, as it does in trackSegments().
bool isUp(const MoonTrackPoint& p) { return p.elDeg >= 0.0; }

QString degrees(double v) { return QLocale().toString(v, 'f', 1) + u'°'; }

}  // namespace

std::optional<QPointF> SkyPlotModel::place(double azDeg, double elDeg) {
  // The finite test is needed because a NaN elevation would pass the comparison with kLowestElDeg.
  if (!std::isfinite(azDeg) || !std::isfinite(elDeg) || elDeg < kLowestElDeg) return std::nullopt;
  return polar(azDeg, elDeg);
}

double SkyPlotModel::outerRadius() { return (90.0 - kLowestElDeg) / 90.0; }

QList<QPointF> SkyPlotModel::maskOutline() const {
  QList<QPointF> outline;
  if (mask_.empty()) return outline;
  // Runs to 360 inclusive, so the last of the 361 places falls on the first and closes the line.
  // Masks lower than the ring are held at its rim.
  for (int az = 0; az <= 360; ++az)
    outline.append(polar(az, std::max(kLowestElDeg, *mask_.minElevationAt(az))));
  return outline;
}

void SkyPlotModel::setTrack(const QList<MoonTrackPoint>& points) { track_ = points; }

std::optional<std::pair<int, int>> SkyPlotModel::shownSpan() const {
  if (track_.isEmpty()) return std::nullopt;
  const int n = int(track_.size());
  // Without a valid clock the track's start stands in for it, and the first pass is chosen.
  const QDateTime now = now_.isValid() ? now_ : track_.first().utc;
  // The point at `now` or just before it.
  int k = 0;
  while (k + 1 < n && track_[k + 1].utc <= now) ++k;
  // If the point at k is up, its pass is the one in progress. It stays chosen until the clock
  // reaches the first point below the horizon.
  int c = k;
  while (c < n && !isUp(track_[c])) ++c;
  if (c == n) return std::pair{k, n - 1};  // no rise ahead: the rest of the track
  // Grows from one point of the pass to its first and last points above the horizon.
  int first = c, last = c;
  while (first > 0 && isUp(track_[first - 1])) --first;
  while (last + 1 < n && isUp(track_[last + 1])) ++last;
  // Only existing points are taken, none interpolated: if the first point up is at 14:00, the span
  // starts at the earliest point from 12:00 on.
  const QDateTime from = track_[first].utc.addSecs(-kTrackMarginSecs);
  const QDateTime to = track_[last].utc.addSecs(kTrackMarginSecs);
  while (first > 0 && track_[first - 1].utc >= from) --first;
  while (last + 1 < n && track_[last + 1].utc <= to) ++last;
  return std::pair{first, last};
}

QList<SkyPlotModel::Segment> SkyPlotModel::trackSegments() const {
  QList<Segment> out;
  const auto span = shownSpan();
  if (!span) return out;
  bool open = false;  // whether the last segment may grow
  for (int i = span->first; i < span->second; ++i) {
    const MoonTrackPoint& a = track_[i];
    const MoonTrackPoint& b = track_[i + 1];
    // Where the piece from a to b crosses the horizon, the ring and `now`.
    QList<double> cuts = {0.0, 1.0};
    for (const double level : {0.0, kLowestElDeg}) {
      // Only a change of sign is a crossing; an end exactly on the level is already a cut. From
      // -2° to 3° the horizon is cut at -2 / -5 = 0.4 of the step.
      if ((a.elDeg - level) * (b.elDeg - level) < 0) cuts.append((a.elDeg - level) / (a.elDeg - b.elDeg));
    }
    const qint64 stepMs = a.utc.msecsTo(b.utc);
    if (now_.isValid() && a.utc < now_ && now_ < b.utc && stepMs > 0)
      cuts.append(double(a.utc.msecsTo(now_)) / double(stepMs));
    std::sort(cuts.begin(), cuts.end());
    for (qsizetype c = 0; c + 1 < cuts.size(); ++c) {
      const double f0 = cuts[c], f1 = cuts[c + 1];
      // Two cuts at one fraction, such as the clock just at moonrise, leave a piece of no length.
      if (f1 <= f0) continue;
      // The middle decides the piece's kind, since its ends lie on the boundaries, where rounding
      // could tip them either way.
      const double fMid = (f0 + f1) / 2;
      const Direction mid = between(a, b, fMid);
      if (mid.elDeg < kLowestElDeg) {
        // Closes the segment, so that no line is drawn across the gap when the track comes back
        // onto the plot.
        open = false;
        continue;
      }
      const bool above = mid.elDeg >= 0.0;
      const bool past = now_.isValid() && a.utc.addMSecs(qint64(fMid * double(stepMs))) < now_;
      const Direction d1 = between(a, b, f1);
      // The piece's start is already the segment's last point, so only its end is added.
      if (open && out.last().aboveHorizon == above && out.last().past == past) {
        out.last().points.append(polar(d1.azDeg, d1.elDeg));
        continue;
      }
      // A new segment starts where the one before it ended, so a change of colour or dash leaves
      // no gap.
      const Direction d0 = between(a, b, f0);
      out.append(Segment{{polar(d0.azDeg, d0.elDeg), polar(d1.azDeg, d1.elDeg)}, above, past});
      open = true;
    }
  }
  return out;
}

QList<SkyPlotModel::HourMark> SkyPlotModel::hourMarks() const {
  QList<HourMark> out;
  const auto span = shownSpan();
  if (!span) return out;
  for (int i = span->first; i <= span->second; ++i) {
    const MoonTrackPoint& p = track_[i];
    const QTime t = p.utc.toUTC().time();
    // Marks come only from track points that fall on a whole hour: one at 05:00:00 gives "05h",
    // while a track without such points gets none.
    if (!isUp(p) || t.minute() != 0 || t.second() != 0) continue;
    out.append(HourMark{polar(p.azDeg, p.elDeg), QStringLiteral("%1h").arg(t.hour(), 2, 10, QLatin1Char('0'))});
  }
  return out;
}

std::optional<SkyPlotModel::AzEl> SkyPlotModel::valueOf(Kind kind) const {
  switch (kind) {
    case Kind::Moon:
      return moon_;
    case Kind::Sun:
      return sun_;
    case Kind::Target:
      return target_;
    case Kind::Commanded:
      return commanded_;
    case Kind::Actual:
      return actual_;
  }
  return std::nullopt;
}

QList<SkyPlotModel::Marker> SkyPlotModel::markers() const {
  QList<Marker> out;
  for (const Kind kind : {Kind::Sun, Kind::Moon, Kind::Target, Kind::Commanded, Kind::Actual}) {
    const auto v = valueOf(kind);
    if (!v) continue;
    if (const auto at = place(v->azDeg, v->elDeg)) out.append(Marker{kind, *at});
  }
  return out;
}

QList<SkyPlotModel::LegendLine> SkyPlotModel::legend() const {
  QList<LegendLine> out;
  for (const Kind kind : {Kind::Sun, Kind::Moon, Kind::Target, Kind::Commanded, Kind::Actual}) {
    const auto v = valueOf(kind);
    if (!v) continue;
    // Trimming drops the space left after "Objetivo" when the target has no name.
    const QString name = kind == Kind::Sun         ? SkyPlot::tr("Sol")
                         : kind == Kind::Moon      ? SkyPlot::tr("Luna")
                         : kind == Kind::Target    ? SkyPlot::tr("Objetivo %1").arg(targetName_).trimmed()
                         : kind == Kind::Commanded ? SkyPlot::tr("Antena ordenada")
                                                   : SkyPlot::tr("Antena real");
    // All three are filled in one pass, so a "%2" inside a target's name is not taken for a
    // placeholder.
    QString text = QStringLiteral("%1  az %2  el %3").arg(name, degrees(v->azDeg), degrees(v->elDeg));
    // The limit is the horizon, not the ring's edge: a Moon at -5° has this suffix and also a
    // marker on the plot.
    if (v->elDeg < 0) text += SkyPlot::tr(" (bajo el horizonte)");
    out.append(LegendLine{kind, text});
  }
  return out;
}
