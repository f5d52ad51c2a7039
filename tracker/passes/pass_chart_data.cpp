/*
 * Gathers the records of one listing into a curve per pass, with its AOS and LOS marks, and
 * answers the chart's questions about time span, markers and hover text. start() empties the data,
 * then add() takes the records in reply order, which matters because DATA, AOS and LOS records
 * belong to the latest PASS. The query methods change nothing and can be called at any point in
 * between.
 */
#include "pass_chart_data.h"

#include <QCoreApplication>
#include <cstdlib>

#include "charts/elevation_chart.h"
#include "shared/number_text.h"

namespace {
// The context of these texts in the catalogues.
struct PassChartTexts {
  // The struct's name is the key under which the translations are looked up, so renaming it would
  // lose them.
  Q_DECLARE_TR_FUNCTIONS(PassChartTexts)
};
}  // namespace


namespace {
constexpr qint64 kMarginMs = 10 * 60 * 1000;  // passd's step between points
}

void PassChartData::start(const QString& locator, qint64 startMs, qint64 endMs) {
  locator_ = locator;
  startMs_ = startMs;
  endMs_ = endMs;
  passes_.clear();
  aosPending_ = false;
  started_ = true;
}

// Records that come before any PASS get a pass without a number. The reference holds only until
// the next append to passes_, which may move the elements.
PassCurve& PassChartData::current() {
  if (passes_.isEmpty()) passes_.append(PassCurve{});
  return passes_.last();
}

void PassChartData::add(const PassRecord& record) {
  switch (record.kind) {
    case PassRecord::Kind::None:
      return;
    case PassRecord::Kind::Pass:
      passes_.append(PassCurve{});
      passes_.last().number = record.text.trimmed();
      // An AOS that found no DATA point stays at 0 degrees and must not be matched in the next
      // pass.
      aosPending_ = false;
      return;
    case PassRecord::Kind::Aos:
    case PassRecord::Kind::Los: {
      const std::optional<qint64> ms = utcMsOf(record.text.trimmed());
      if (!ms) return;
      PassCurve& pass = current();
      const bool aos = record.kind == PassRecord::Kind::Aos;
      PassMark& mark = aos ? pass.aos : pass.los;
      mark = PassMark{true, QPointF(double(*ms), 0), record.text};
      if (aos) {
        // Its elevation comes with the DATA point of the same instant.
        aosPending_ = true;
      } else if (!pass.points.isEmpty() && pass.points.last().x() == double(*ms)) {
        // passd lists the LOS instant as the pass's last point.
        mark.at.setY(pass.points.last().y());
        mark.listingEdge = mark.at.y() > 0;
      }
      return;
    }
    case PassRecord::Kind::Data: {
      const std::optional<qint64> ms = utcMsOf(record.text.trimmed());
      if (!ms) return;
      PassCurve& pass = current();
      pass.points.append(QPointF(double(*ms), record.elevationDeg));
      pass.azimuthsDeg.append(record.azimuthDeg);
      // Comparing doubles for equality works here, as whole milliseconds of this size convert
      // exactly. A first point at 23.4 degrees makes the AOS an edge of the listing; one at 0.0 or
      // -0.0 leaves it a true rise.
      if (aosPending_ && pass.aos.set && pass.aos.at.x() == double(*ms)) {
        pass.aos.at.setY(record.elevationDeg);
        pass.aos.listingEdge = record.elevationDeg > 0;
        aosPending_ = false;
      }
      return;
    }
  }
}

qint64 PassChartData::startMs() const {
  if (endMs_ > startMs_) return startMs_;
  for (const PassCurve& p : passes_)
    if (!p.points.isEmpty()) return qint64(p.points.first().x());
  return 0;
}

qint64 PassChartData::endMs() const {
  if (endMs_ > startMs_) return endMs_;
  // Searches from the back for the last pass with points. The minute added to the start keeps the
  // span from being empty when there is a single point.
  for (qsizetype i = passes_.size() - 1; i >= 0; --i)
    if (!passes_[i].points.isEmpty()) return std::max(qint64(passes_[i].points.last().x()), startMs() + 60 * 1000);
  return 24 * 3600 * 1000;
}

bool PassChartData::isEmpty() const {
  for (const PassCurve& p : passes_)
    if (!p.points.isEmpty()) return false;
  return true;
}

QList<QPointF> PassChartData::aosMarkers() const {
  QList<QPointF> out;
  for (const PassCurve& p : passes_)
    if (p.aos.set && !p.aos.listingEdge) out.append(p.aos.at);
  return out;
}

QList<QPointF> PassChartData::losMarkers() const {
  QList<QPointF> out;
  for (const PassCurve& p : passes_)
    if (p.los.set && !p.los.listingEdge) out.append(p.los.at);
  return out;
}

QList<QPointF> PassChartData::listingEdgeMarkers() const {
  QList<QPointF> out;
  for (const PassCurve& p : passes_) {
    if (p.aos.set && p.aos.listingEdge) out.append(p.aos.at);
    if (p.los.set && p.los.listingEdge) out.append(p.los.at);
  }
  return out;
}

QString PassChartData::hoverText(qint64 utcMs, const QLocale& locale) const {
  const double t = double(utcMs);
  const PassCurve* best = nullptr;
  int bestIndex = -1;
  // One more than the margin, so that a point exactly 10 minutes away still passes the strict test
  // below. On a tie the earlier point wins: 12:05 between points at 12:00 and 12:10 gives 12:00.
  double bestGap = double(kMarginMs) + 1;
  for (const PassCurve& pass : passes_) {
    if (pass.points.isEmpty()) continue;
    if (t < pass.points.first().x() - kMarginMs || t > pass.points.last().x() + kMarginMs) continue;
    for (int i = 0; i < pass.points.size(); ++i) {
      const double gap = std::abs(pass.points[i].x() - t);
      if (gap < bestGap) {
        bestGap = gap;
        best = &pass;
        bestIndex = i;
      }
    }
  }
  if (!best) {
    const qint64 minute = 60 * 1000;
    // Adding half a minute before the whole-number division rounds to the nearest minute: 12:34:30
    // becomes 12:35. The first 16 characters leave out the seconds.
    return utcInstantText((utcMs + minute / 2) / minute * minute).left(16) + QStringLiteral(" UTC   ") + PassChartTexts::tr("sin paso");
  }
  const QPointF p = best->points[bestIndex];
  QString text = utcInstantText(qint64(p.x())) + QStringLiteral(" UTC   ");
  if (!best->number.isEmpty()) text += PassChartTexts::tr("Paso %1").arg(best->number) + QStringLiteral("   ");
  return text + QStringLiteral("El ") + signedOneDecimalText(p.y(), locale) + QChar(0x00B0) +
         QStringLiteral("   Az ") + signedOneDecimalText(best->azimuthsDeg[bestIndex], locale) + QChar(0x00B0);
}
