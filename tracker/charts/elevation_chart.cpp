/*
 * Builds and runs an elevation chart over UTC milliseconds: the axes and look, a view that tracks
 * the mouse, and a dialog around it. The view turns mouse positions into instants and emits them;
 * the window asks its hover callback for a text and, if there is one, tells the view to draw the
 * cursor there. Cursor and pinned labels are stored in chart values and turned into positions
 * again by placeItems whenever the plot area or the view's size changes. Saving hides the cursor
 * for the grab, then shows it again.
 */
#include "elevation_chart.h"

#include <QCoreApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QFont>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>

#include "shared/window_common.h"
#include "shared/help_window.h"

namespace {
// The context of these texts in the catalogues.
struct ElevationChart {
  Q_DECLARE_TR_FUNCTIONS(ElevationChart)
};
}  // namespace


namespace {

// A function, not a namespace-scope QString: callers may run during the
// static initialisation of other files.
QString instantFormat() { return QStringLiteral("yyyy-MM-dd HH:mm:ss"); }
constexpr qint64 kHourMs = 3600 * 1000;

QFont chartFont(double points, bool bold = false) {
  QFont f;  // the application's sans-serif face
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

}  // namespace

// The text carries no zone, so it is first parsed as local time. setTimeSpec then keeps the same
// digits and calls them UTC; a conversion would shift them by the computer's offset.
std::optional<qint64> utcMsOf(const QString& instant) {
  QDateTime t = QDateTime::fromString(instant, instantFormat());
  if (!t.isValid()) return std::nullopt;
  t.setTimeSpec(Qt::UTC);
  return t.toMSecsSinceEpoch();
}

QString utcInstantText(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(instantFormat()); }

// Tries the steps from the smallest up and stops at the first that gives few enough ticks. From
// 01:30 to 23:00 with maxTicks 9, one hour gives 22 ticks and two hours 11, so three hours is
// taken: 03:00 to 21:00, 7 ticks.
QList<UtcTick> utcTicks(qint64 startMs, qint64 endMs, int maxTicks) {
  QList<UtcTick> ticks;
  if (endMs < startMs || maxTicks < 1) return ticks;
  static const int kStepsHours[] = {1, 2, 3, 6, 12, 24, 48, 168};
  qint64 step = 0, first = 0;
  for (const int hours : kStepsHours) {
    step = hours * kHourMs;
    // The epoch is a UTC midnight: multiples of a step that divides a day
    // fall on whole UTC hours of every day.
    first = startMs >= 0 ? (startMs + step - 1) / step * step : -((-startMs) / step * step);
    const qint64 count = first > endMs ? 0 : (endMs - first) / step + 1;
    if (count <= maxTicks) break;
  }
  for (qint64 t = first; t <= endMs; t += step)
    ticks.append({t, QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString(QStringLiteral("dd/MM HH:mm"))});
  return ticks;
}

// The axis has no parent yet; the caller owns it until it is added to a chart. QCategoryAxis wants
// distinct labels at rising values, which the ticks give in order.
QCategoryAxis* makeUtcTimeAxis(qint64 startMs, qint64 endMs, int maxTicks) {
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // A category's label stands at its upper end; the start lies a millisecond
  // before the range so that a tick on the first instant is labelled too.
  axis->setStartValue(double(startMs - 1));
  for (const UtcTick& tick : utcTicks(startMs, endMs, maxTicks)) axis->append(tick.label, double(tick.ms));
  axis->setRange(double(startMs), double(endMs));
  axis->setTitleText(ElevationChart::tr("UTC (día/mes hora)"));
  axis->setGridLineVisible(true);
  return axis;
}

// Dynamic ticks anchored at 0 fall on multiples of the step whatever the range: 5 to 90 with a
// step of 15 is marked at 15, 30 and so on to 90, not at 5, 20 and 35.
QValueAxis* makeElevationAxis(double low, double high, double step) {
  auto* axis = new QValueAxis;
  axis->setRange(low, high);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
  axis->setLabelFormat(QStringLiteral("%.0f"));
  axis->setTitleText(ElevationChart::tr("Elevación (grados)"));
  return axis;
}

void styleElevationChart(QChart* chart) {
  // The theme goes first, since applying one resets fonts and colours set before it.
  chart->setTheme(QChart::ChartThemeLight);
  chart->setTitleFont(chartFont(11.5, true));
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->legend()->setFont(chartFont(10));
  chart->setMargins(QMargins(6, 6, 12, 6));
  chart->setBackgroundRoundness(0);
}

// ---------------------------------------------------------------- the view

ElevationChartView::ElevationChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
  // Without tracking, move events would come only while a button is held, and there would be no
  // hover.
  viewport()->setMouseTracking(true);
  // A child of the chart, which deletes it; it shares the coordinates that mapToPosition returns.
  cursor_ = new QGraphicsLineItem(chart);
  cursor_->setPen(QPen(QColor(60, 60, 60), 1.0, Qt::DashLine));
  cursor_->setZValue(20);
  cursor_->hide();
  // The plot area also moves without a resize, as when axis labels or the legend change.
  connect(chart, &QChart::plotAreaChanged, this, &ElevationChartView::placeItems);
}

void ElevationChartView::showCursor(qint64 ms) {
  cursorMs_ = ms;
  // Shown before placing, because placeItems moves the line only when it is visible.
  cursor_->show();
  placeItems();
}

void ElevationChartView::hideCursor() { cursor_->hide(); }

bool ElevationChartView::cursorVisible() const { return cursor_->isVisible(); }

void ElevationChartView::addPinnedLabel(const QPointF& value, const QString& text, const QColor& colour,
                                        Qt::Alignment side) {
  auto* item = new QGraphicsSimpleTextItem(text, chart());
  item->setBrush(colour);
  item->setFont(chartFont(9, true));
  item->setZValue(15);
  pinned_.append({value, side, item});
  placeItems();
}

void ElevationChartView::clearPinnedLabels() {
  // Deleting an item takes it off the chart; the list is emptied straight after so that placeItems
  // meets no dead pointer.
  for (const Pinned& p : pinned_) delete p.item;
  pinned_.clear();
}

QStringList ElevationChartView::pinnedLabels() const {
  QStringList out;
  for (const Pinned& p : pinned_) out << p.item->text();
  return out;
}

// Maps the stored chart values to positions afresh. With no series or no valid plot area there is
// nothing to map against, so everything is hidden: the labels return by themselves once mapping
// works, the cursor at the next showCursor.
void ElevationChartView::placeItems() {
  QChart* c = chart();
  const QRectF plot = c->plotArea();
  const bool mapped = !c->series().isEmpty() && plot.isValid();
  if (cursor_->isVisible()) {
    if (mapped) {
      const double x = c->mapToPosition(QPointF(double(cursorMs_), 0)).x();
      cursor_->setLine(x, plot.top(), x, plot.bottom());
    } else {
      cursor_->hide();
    }
  }
  for (const Pinned& p : pinned_) {
    p.item->setVisible(mapped);
    if (!mapped) continue;
    const QPointF at = c->mapToPosition(p.value);
    const QRectF box = p.item->boundingRect();
    constexpr double kGap = 5;
    double x = p.side & Qt::AlignLeft    ? at.x() - box.width() - kGap
               : p.side & Qt::AlignRight ? at.x() + kGap
                                         : at.x() - box.width() / 2;
    // std::clamp needs its upper bound no lower than its lower one. In a plot narrower than the
    // label the inner max makes the two equal, and the label starts at the left edge.
    x = std::clamp(x, plot.left() + 2, std::max(plot.left() + 2, plot.right() - box.width() - 2));
    double y = p.side & Qt::AlignBottom ? at.y() + kGap : at.y() - box.height() - kGap;
    y = std::clamp(y, plot.top() + 2, std::max(plot.top() + 2, plot.bottom() - box.height() - 2));
    p.item->setPos(x, y);
  }
}

QImage ElevationChartView::picture() {
  const bool cursorShown = cursor_->isVisible();
  cursor_->hide();
  const QImage image = grab().toImage();
  cursor_->setVisible(cursorShown);
  return image;
}

void ElevationChartView::mouseMoveEvent(QMouseEvent* event) {
  QChartView::mouseMoveEvent(event);
  QChart* c = chart();
  // The event is in view coordinates: they go to the scene, then to the chart, where plotArea and
  // mapToValue apply.
  const QPointF inChart = c->mapFromScene(mapToScene(event->position().toPoint()));
  // Margins, axes and legend count as outside, so left may be emitted repeatedly while the mouse
  // moves over them.
  if (c->series().isEmpty() || !c->plotArea().contains(inChart)) {
    emit left();
    return;
  }
  emit hovered(qint64(std::llround(c->mapToValue(inChart).x())));
}

void ElevationChartView::leaveEvent(QEvent* event) {
  QChartView::leaveEvent(event);
  emit left();
}

void ElevationChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  placeItems();
}

// ---------------------------------------------------------------- the window

ElevationChartWindow::ElevationChartWindow(const Seams& seams, const QString& title, QWidget* parent)
    : QDialog(parent), seams_(seams) {
  setWindowTitle(title);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::CustomizeWindowHint);
  setModal(false);
  setFont(chartFont(9.75));

  auto* chart = new QChart;
  styleElevationChart(chart);
  view_ = new ElevationChartView(chart, this);
  view_->setObjectName(QStringLiteral("chartView"));
  view_->setMinimumSize(640, 340);

  hoverLabel_ = new QLabel(this);
  hoverLabel_->setObjectName(QStringLiteral("hoverLabel"));
  hoverLabel_->setFont(chartFont(10.5));
  hoverLabel_->setTextFormat(Qt::PlainText);
  saveButton_ = new QPushButton(ElevationChart::tr("Guardar gráfico"), this);
  saveButton_->setObjectName(QStringLiteral("saveChartButton"));
  // Otherwise Enter in the dialog would press this button and write a file.
  saveButton_->setAutoDefault(false);
  saveButton_->setEnabled(false);

  // Kept as a member so that setHelpPage can add its button after the save button.
  auto* bottom = bottom_ = new QHBoxLayout;
  bottom->addWidget(hoverLabel_, 1);
  bottom->addWidget(saveButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(view_, 1);
  layout->addLayout(bottom);
  resize(900, 500);

  connect(view_, &ElevationChartView::hovered, this, &ElevationChartWindow::onHovered);
  connect(view_, &ElevationChartView::left, this, [this] {
    view_->hideCursor();
    hoverLabel_->setText(restingText_);
  });
  connect(saveButton_, &QPushButton::clicked, this, &ElevationChartWindow::saveChart);
}

QChart* ElevationChartWindow::chart() const { return view_->chart(); }

void ElevationChartWindow::setSaveEnabled(bool enabled) { saveButton_->setEnabled(enabled); }

void ElevationChartWindow::setRestingText(const QString& text) {
  restingText_ = text;
  // While the cursor shows, the line belongs to the hovered instant; the new text appears when the
  // mouse leaves.
  if (!view_->cursorVisible()) hoverLabel_->setText(text);
}

QString ElevationChartWindow::hoverLine() const { return hoverLabel_->text(); }

// An empty text, or no callback set, means nothing to say at this instant and is treated as if the
// mouse had left.
void ElevationChartWindow::onHovered(qint64 ms) {
  const QString text = hoverText_ ? hoverText_(ms) : QString();
  if (text.isEmpty()) {
    view_->hideCursor();
    hoverLabel_->setText(restingText_);
    return;
  }
  view_->showCursor(ms);
  hoverLabel_->setText(text);
}

QString ElevationChartWindow::saveChart() {
  if (!fileName_) return QString();
  const QString path = saveChartPicture(seams_, this, view_->picture(), fileName_());
  // A save that returns no path leaves the last successful one in place.
  if (!path.isEmpty()) lastSavedPath_ = path;
  return path;
}

void ElevationChartWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first showing places the window; hidden and shown again, it is not moved from where
  // the user put it.
  if (!placed_) {
    placed_ = true;
    placeBesideOwner();
  }
}

// Works with frame sizes, so title bars count. With a screen from 0 to 1039, an owner from 100 to
// 599 and a window 530 high, below would end at 1130 and above would start at -430, so it is
// centred at 85.
void ElevationChartWindow::placeBesideOwner() {
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner) return;
  const QRect of = owner->frameGeometry();
  QScreen* screen = owner->screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QSize size = frameGeometry().size();
  QPoint at(of.left() + (of.width() - size.width()) / 2, of.bottom() + 1);
  if (at.y() + size.height() > room.bottom()) at.setY(of.top() - size.height());
  if (at.y() < room.top()) at.setY(of.top() + (of.height() - size.height()) / 2);
  // Last, the window is pulled inside the screen; one larger than the screen is set to its left or
  // top edge, keeping the title bar in reach.
  at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
  at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
  move(at);
}

void ElevationChartWindow::setHelpPage(const QString& page) { bottom_->addWidget(addHelpToolButton(this, page)); }
