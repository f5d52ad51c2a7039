/*
 * Draws rows of time bars against a UTC hour axis and answers tool tip requests for the bar under
 * the pointer. The setters compare new values with the stored ones and ask for a repaint only on a
 * difference; paintEvent then works from that stored state alone. Bars, hour ticks, the
 * present-minute line and the tool tip hit test share xOf for turning time into pixels, so what is
 * pointed at agrees with what is painted. Laid-out texts are cached between paints and depend on
 * the widget's font.
 */
#include "station_timeline.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTimeZone>
#include <QToolTip>
#include <QPaintEvent>
#include <algorithm>

StationTimeline::StationTimeline(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void StationTimeline::setPeriod(const QDateTime& from, const QDateTime& to) {
  if (from == from_ && to == to_) return;
  from_ = from;
  to_ = to;
  update();
}

void StationTimeline::setNow(const QDateTime& now) {
  QDateTime minute;
  if (now.isValid()) {
    const qint64 secs = now.toSecsSinceEpoch();
    // Rounds down to the whole minute, also before 1970, where % gives a negative remainder: -5
    // becomes 55, and -5 - 55 = -60.
    minute = QDateTime::fromSecsSinceEpoch(secs - ((secs % 60) + 60) % 60, QTimeZone::utc());
  }
  if (minute == now_) return;
  // The old rectangle has to be taken before now_ changes, as both places need repainting. Over 24
  // hours on 628 pixels a minute is under half a pixel, so many steps leave the line where it is.
  const QRect before = nowLineRect();
  now_ = minute;
  const QRect after = nowLineRect();
  if (before == after) return;
  if (!before.isEmpty()) update(before);
  if (!after.isEmpty()) update(after);
}

void StationTimeline::setRows(const QList<Row>& rows) {
  if (rows == rows_) return;
  const bool otherCount = rows.size() != rows_.size();
  rows_ = rows;
  // Bounds the cache: with 100 rows it is emptied once it holds more than 656 texts.
  if (texts_.size() > 4 * rows_.size() + 256) texts_.clear();  // calls no longer listed
  // The size hint's height follows the number of rows, so the layout must ask for it again.
  if (otherCount) updateGeometry();
  update();
}

// The reference points into the hash, and a later insertion may move its entries: use it before
// asking for another text. Plain text keeps "<" or "&" from being read as markup.
const QStaticText& StationTimeline::laidOut(const QString& text) const {
  auto it = texts_.find(text);
  if (it == texts_.end()) {
    it = texts_.insert(text, QStaticText(text));
    it->setTextFormat(Qt::PlainText);
    it->prepare(QTransform(), font());
  }
  return *it;
}

// Where the line at the present minute is painted; empty when it is not.
QRect StationTimeline::nowLineRect() const {
  // A minute outside the period is turned away here because xOf would clamp it and put the line at
  // an edge.
  if (!now_.isValid() || !from_.isValid() || !to_.isValid() || from_ >= to_ || now_ < from_ || now_ > to_) return {};
  const int x = int(xOf(now_));
  const int bottom = std::max(kAxisHeight + kRowHeight * int(rows_.size()), kAxisHeight + 4);
  // Slightly larger than the painted line, so that a partial repaint wipes the whole two-pixel
  // stroke.
  return QRect(x - 2, kAxisHeight - 5, 5, bottom - kAxisHeight + 7);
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
  // At least one pixel, however narrow the widget. At 720 wide, 628 remain, so 6 hours into 24
  // falls at 84 + 157 = 241.
  const double left = kLabelWidth, width = std::max(1, this->width() - kLabelWidth - 8);
  if (span <= 0) return left;
  // Clamping cuts a bar that begins before or ends after the period at the axis ends.
  return left + width * std::clamp(double(from_.secsTo(t)) / span, 0.0, 1.0);
}

QRect StationTimeline::barRect(int row, const Bar& bar) const {
  // Two pixels at least, so that a very short window still shows.
  const int x0 = int(xOf(bar.start)), x1 = std::max(x0 + 2, int(xOf(bar.end)));
  return QRect(x0, kAxisHeight + row * kRowHeight + 2, x1 - x0, kRowHeight - 4);
}

QString StationTimeline::toolTipAt(const QPoint& point) const {
  const int row = (point.y() - kAxisHeight) / kRowHeight;
  // The test on y is needed besides the one on row: division truncates towards zero, so y = 10
  // gives row 0.
  if (point.y() < kAxisHeight || row < 0 || row >= rows_.size()) return QString();
  const QList<Bar>& bars = rows_[row].bars;
  // The boxes are widened to the full row height, 12 + 4 = 16, for easier pointing; the first
  // match in list order wins.
  for (int b = 0; b < bars.size(); ++b)
    if (barRect(row, bars[b]).adjusted(-1, -2, 1, 2).contains(point))
      return rows_[row].call + u'\n' + (toolTipText ? toolTipText(rows_[row].key, b) : QString());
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

void StationTimeline::changeEvent(QEvent* event) {
  // The cached layouts were prepared with the former font.
  if (event->type() == QEvent::FontChange) texts_.clear();
  QWidget::changeEvent(event);
}

void StationTimeline::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect shown = event->rect();
  p.fillRect(shown, Qt::white);
  if (!from_.isValid() || !to_.isValid() || from_ >= to_) return;
  const int bottom = kAxisHeight + kRowHeight * int(rows_.size());
  // The UTC axis: a tick each hour, a label every few hours.
  const qint64 spanH = std::max<qint64>(1, from_.secsTo(to_) / 3600);
  const int labelEvery = spanH <= 12 ? 1 : spanH <= 36 ? 3 : spanH <= 96 ? 6 : 12;
  QDateTime tick = from_.toUTC();
  // Back to the full hour, then forward if that precedes the period: from 18:20 the first tick is
  // 19:00.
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
    if (labelled && shown.top() < kAxisHeight) {
      const QString text = tick.time().hour() == 0 ? tick.toString(QStringLiteral("dd/MM")) : tick.toString(QStringLiteral("HH"));
      const QStaticText& label = laidOut(text);
      const QSizeF size = label.size();
      p.drawStaticText(QPointF(x - size.width() / 2, kAxisHeight - 6 - size.height()), label);
    }
  }
  if (shown.top() < kAxisHeight) {
    const QStaticText& utc = laidOut(QStringLiteral("UTC"));
    p.drawStaticText(QPointF(2, kAxisHeight - 4 - utc.size().height()), utc);
  }
  p.drawLine(kLabelWidth, kAxisHeight, width() - 8, kAxisHeight);
  // Only the rows in sight.
  const int firstRow = std::max(0, (shown.top() - kAxisHeight) / kRowHeight);
  const int lastRow = std::min(int(rows_.size()) - 1, (shown.bottom() - kAxisHeight) / kRowHeight);
  for (int r = firstRow; r <= lastRow; ++r) {
    const int y = kAxisHeight + r * kRowHeight;
    if (r % 2) p.fillRect(QRect(0, y, width(), kRowHeight), QColor(246, 246, 250));
    p.setPen(Qt::black);
    if (shown.left() < kLabelWidth) {
      const QStaticText& call = laidOut(rows_[r].call);
      p.drawStaticText(QPointF(4, y + (kRowHeight - call.size().height()) / 2), call);
    }
    for (const Bar& bar : rows_[r].bars) {
      const QRect box = barRect(r, bar);
      p.fillRect(box, gradeColour(bar.grade));
      p.setPen(gradeColour(bar.grade).darker(140));
      // drawRect's outline reaches one pixel past the given size, hence the smaller rectangle.
      p.drawRect(box.adjusted(0, 0, -1, -1));
    }
  }
  // Painted last so that the bars do not cover it.
  if (!nowLineRect().isEmpty()) {
    const int x = int(xOf(now_));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(x, kAxisHeight - 4, x, std::max(bottom, kAxisHeight + 4));
  }
}
