#include "pass_chart_data.h"

#include <cstdlib>

#include "shared/elevation_chart.h"
#include "shared/number_text.h"

namespace {
constexpr qint64 kMarginMs = 10 * 60 * 1000;  // passd's step between points
}

void PassChartData::start(const QString& locator, qint64 startMs, qint64 endMs) {
  locator_ = locator;
  startMs_ = startMs;
  endMs_ = endMs;
  passes_.clear();
  aosPending_ = false;
}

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
      aosPending_ = false;
      return;
    case PassRecord::Kind::Aos: {
      const std::optional<qint64> ms = utcMsOf(record.text.trimmed());
      if (!ms) return;
      PassCurve& pass = current();
      pass.hasAos = true;
      pass.aos = QPointF(double(*ms), 0);
      pass.aosText = record.text;
      // Its elevation comes with the DATA point of the same instant.
      aosPending_ = true;
      return;
    }
    case PassRecord::Kind::Los: {
      const std::optional<qint64> ms = utcMsOf(record.text.trimmed());
      if (!ms) return;
      PassCurve& pass = current();
      pass.hasLos = true;
      pass.los = QPointF(double(*ms), 0);
      pass.losText = record.text;
      for (qsizetype i = pass.points.size() - 1; i >= 0; --i) {
        if (pass.points[i].x() == double(*ms)) {
          pass.los.setY(pass.points[i].y());
          break;
        }
        if (pass.points[i].x() < double(*ms)) break;
      }
      return;
    }
    case PassRecord::Kind::Data: {
      const std::optional<qint64> ms = utcMsOf(record.text.trimmed());
      if (!ms) return;
      PassCurve& pass = current();
      pass.points.append(QPointF(double(*ms), record.elevationDeg));
      pass.azimuthsDeg.append(record.azimuthDeg);
      if (aosPending_ && pass.hasAos && pass.aos.x() == double(*ms)) {
        pass.aos.setY(record.elevationDeg);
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
    if (p.hasAos) out.append(p.aos);
  return out;
}

QList<QPointF> PassChartData::losMarkers() const {
  QList<QPointF> out;
  for (const PassCurve& p : passes_)
    if (p.hasLos) out.append(p.los);
  return out;
}

QString PassChartData::hoverText(qint64 utcMs, const QLocale& locale) const {
  const double t = double(utcMs);
  const PassCurve* best = nullptr;
  int bestIndex = -1;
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
    return utcInstantText((utcMs + minute / 2) / minute * minute).left(16) + QStringLiteral(" UTC   sin paso");
  }
  const QPointF p = best->points[bestIndex];
  QString text = utcInstantText(qint64(p.x())) + QStringLiteral(" UTC   ");
  if (!best->number.isEmpty()) text += QStringLiteral("Paso ") + best->number + QStringLiteral("   ");
  return text + QStringLiteral("El ") + signedOneDecimalText(p.y(), locale) + QChar(0x00B0) +
         QStringLiteral("   Az ") + signedOneDecimalText(best->azimuthsDeg[bestIndex], locale) + QChar(0x00B0);
}
