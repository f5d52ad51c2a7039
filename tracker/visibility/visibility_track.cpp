/*
 * Collects the steps and windows in the order the search delivers them and answers the chart's
 * questions about them. start empties everything; after it, addStep must be called with rising,
 * evenly spaced instants, because nearestPoint computes an index from the time instead of
 * searching the list. A window lives in openStart_ until closeWindow moves it to the finished
 * list.
 */
#include "visibility_track.h"

#include <QCoreApplication>
#include <cstdlib>

#include "charts/elevation_chart.h"
#include "shared/number_text.h"
#include "visibility/report_text.h"

namespace {
// The context of these texts in the catalogues.
struct VisibilityTexts {
  Q_DECLARE_TR_FUNCTIONS(VisibilityTexts)
};
}  // namespace


namespace {
constexpr qint64 kStepMs = qint64(VisibilityReport::kStepMinutes) * 60 * 1000;
}

void VisibilityTrack::start(const QString& myLocator, const QString& dxLocator, const QString& region,
                            qint64 startMs) {
  myLocator_ = myLocator;
  dxLocator_ = dxLocator;
  region_ = region;
  startMs_ = startMs;
  points_.clear();
  points_.reserve(VisibilityReport::kSteps);
  windows_.clear();
  // A window left open by an abandoned search must not run on into the new one.
  openStart_.reset();
  started_ = true;
}

void VisibilityTrack::addStep(qint64 utcMs, double mineElDeg, double dxElDeg) {
  points_.append({utcMs, mineElDeg, dxElDeg});
}

void VisibilityTrack::openWindow(qint64 utcMs) { openStart_ = utcMs; }

void VisibilityTrack::closeWindow(qint64 utcMs) {
  // Closing without an open window adds nothing.
  if (!openStart_) return;
  windows_.append({*openStart_, utcMs});
  openStart_.reset();
}

QList<UtcSpan> VisibilityTrack::shadedWindows() const {
  QList<UtcSpan> out = windows_;
  // The open window is added to the copy only, so its provisional end can move with each new step.
  if (openStart_ && !points_.isEmpty()) out.append({*openStart_, points_.last().utcMs});
  return out;
}

int VisibilityTrack::nearestPoint(qint64 utcMs) const {
  if (points_.isEmpty()) return -1;
  // The steps are evenly spaced from the first one.
  const qint64 first = points_.first().utcMs;
  // Adding half a step rounds to the nearest one: with 300000 ms steps, 140000 ms after the first
  // gives index 0 and 150000 gives 1. Times before the first step go to 0.
  qint64 index = utcMs <= first ? 0 : (utcMs - first + kStepMs / 2) / kStepMs;
  index = std::min<qint64>(index, points_.size() - 1);
  // After the clamping, a time beyond either end may be exactly one step away, but no farther.
  if (std::llabs(points_.at(int(index)).utcMs - utcMs) > kStepMs) return -1;
  return int(index);
}

QString VisibilityTrack::hoverText(qint64 utcMs, const QLocale& locale) const {
  const int i = nearestPoint(utcMs);
  if (i < 0) return QString();
  const VisibilityPoint& p = points_.at(i);
  QString text = utcInstantText(p.utcMs) + QStringLiteral(" UTC   ") + myLocator_ + QStringLiteral(" El ") +
                 oneDecimalText(p.mineElDeg, locale) + QChar(0x00B0) + QStringLiteral("   ") + dxLocator_ +
                 QStringLiteral(" El ") + oneDecimalText(p.dxElDeg, locale) + QChar(0x00B0);
  // The step belongs to a common window when the report writes it as a row.
  if (VisibilityReport::isVisible(StationSample{0, p.mineElDeg, 0}) &&
      VisibilityReport::isVisible(StationSample{0, p.dxElDeg, 0}))
    text += QStringLiteral("   ") + VisibilityTexts::tr("ventana común");
  return text;
}
