#include "station_timeline.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTimeZone>
#include <QToolTip>

StationTimeline::StationTimeline(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void StationTimeline::setPeriod(const QDateTime& from, const QDateTime& to) {
  from_ = from;
  to_ = to;
  update();
}

void StationTimeline::setNow(const QDateTime& now) {
  now_ = now;
  update();
}

void StationTimeline::setRows(const QList<Row>& rows) {
  rows_ = rows;
  updateGeometry();
  update();
}

QColor StationTimeline::gradeColour(const QString& grade) {
  if (grade == QLatin1String("excellent")) return QColor(0, 150, 60);
  if (grade == QLatin1String("very good")) return QColor(90, 180, 60);
  if (grade == QLatin1String("good")) return QColor(190, 200, 40);
  if (grade == QLatin1String("poor")) return QColor(235, 150, 30);
  if (grade == QLatin1String("very poor")) return QColor(210, 60, 40);
  if (grade == QLatin1String("Sun")) return QColor(150, 150, 150);
  return QColor(90, 120, 200);
}

QSize StationTimeline::sizeHint() const { return {720, kAxisHeight + kRowHeight * int(std::max<qsizetype>(rows_.size(), 1)) + 4}; }
QSize StationTimeline::minimumSizeHint() const { return {kLabelWidth + 200, sizeHint().height()}; }

double StationTimeline::xOf(const QDateTime& t) const {
  const double span = double(from_.secsTo(to_));
  const double left = kLabelWidth, width = std::max(1, this->width() - kLabelWidth - 8);
  if (span <= 0) return left;
  return left + width * std::clamp(double(from_.secsTo(t)) / span, 0.0, 1.0);
}

QRect StationTimeline::barRect(int row, const Bar& bar) const {
  const int x0 = int(xOf(bar.start)), x1 = std::max(x0 + 2, int(xOf(bar.end)));
  return QRect(x0, kAxisHeight + row * kRowHeight + 2, x1 - x0, kRowHeight - 4);
}

QString StationTimeline::toolTipAt(const QPoint& point) const {
  const int row = (point.y() - kAxisHeight) / kRowHeight;
  if (point.y() < kAxisHeight || row < 0 || row >= rows_.size()) return QString();
  for (const Bar& bar : rows_[row].bars)
    if (barRect(row, bar).adjusted(-1, -2, 1, 2).contains(point)) return rows_[row].call + u'\n' + bar.toolTip;
  return QString();
}

bool StationTimeline::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this);
    return true;
  }
  return QWidget::event(event);
}

void StationTimeline::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (!from_.isValid() || !to_.isValid() || from_ >= to_) return;
  const int bottom = kAxisHeight + kRowHeight * int(rows_.size());
  // The UTC axis: a tick each hour, a label every few hours.
  const qint64 spanH = std::max<qint64>(1, from_.secsTo(to_) / 3600);
  const int labelEvery = spanH <= 12 ? 1 : spanH <= 36 ? 3 : spanH <= 96 ? 6 : 12;
  QDateTime tick = from_.toUTC();
  tick.setTime(QTime(tick.time().hour(), 0));
  if (tick < from_) tick = tick.addSecs(3600);
  p.setFont(font());
  for (; tick <= to_; tick = tick.addSecs(3600)) {
    const int x = int(xOf(tick));
    const bool labelled = tick.time().hour() % labelEvery == 0;
    p.setPen(QColor(225, 225, 225));
    p.drawLine(x, kAxisHeight, x, bottom);
    p.setPen(Qt::black);
    p.drawLine(x, kAxisHeight - (labelled ? 6 : 3), x, kAxisHeight);
    if (labelled) {
      const QString text = tick.time().hour() == 0 ? tick.toString(QStringLiteral("dd/MM")) : tick.toString(QStringLiteral("HH"));
      p.drawText(QRect(x - 30, 0, 60, kAxisHeight - 6), Qt::AlignHCenter | Qt::AlignBottom, text);
    }
  }
  p.drawText(QRect(2, 0, kLabelWidth - 6, kAxisHeight - 4), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("UTC"));
  p.drawLine(kLabelWidth, kAxisHeight, width() - 8, kAxisHeight);
  for (int r = 0; r < rows_.size(); ++r) {
    const int y = kAxisHeight + r * kRowHeight;
    if (r % 2) p.fillRect(QRect(0, y, width(), kRowHeight), QColor(246, 246, 250));
    p.setPen(Qt::black);
    p.drawText(QRect(4, y, kLabelWidth - 8, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, rows_[r].call);
    for (const Bar& bar : rows_[r].bars) {
      const QRect box = barRect(r, bar);
      p.fillRect(box, gradeColour(bar.grade));
      p.setPen(gradeColour(bar.grade).darker(140));
      p.drawRect(box.adjusted(0, 0, -1, -1));
    }
  }
  if (now_.isValid() && now_ >= from_ && now_ <= to_) {
    const int x = int(xOf(now_));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(x, kAxisHeight - 4, x, std::max(bottom, kAxisHeight + 4));
  }
}
