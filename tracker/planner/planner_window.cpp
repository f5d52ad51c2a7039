/*
 * Asks passd for a plan and shows the reply as a table and a chart. computePlan sends the request,
 * showReply checks the answer and keeps its days in replyDays_, placeDays copies those whose
 * window is not over into days_, and showDays draws them. catchUp places the kept days again,
 * without a new request, when the window comes back into sight. The chart, the hover text and the
 * CSV read days_ rather than the table, so sorting the table does not touch them.
 */
#include "planner_window.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QCategoryAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QWindowStateChangeEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeZone>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "client/error_reply.h"
#include "shared/input_checks.h"
#include "shared/clock_log.h"
#include "shared/listing_file.h"
#include "shared/program_language.h"
#include "shared/seams.h"
#include "shared/station_folders.h"
#include "shared/tracking_source.h"
#include "shared/window_common.h"
#include "shared/whole_file.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

namespace {

QString figure(const std::optional<double>& v, int decimals) {
  if (!v) return QStringLiteral("—");
  // For -0.04 with one decimal the text is "-0.0": two zeros and a dot after the sign make 3,
  // which is the size less one, so the sign goes. "-0.4" counts only 2 and keeps it.
  QString text = QString::number(*v, 'f', decimals);
  // A small negative figure rounded to nothing reads "0.0", not "-0.0".
  if (text.startsWith(u'-') && text.mid(1).count(u'0') + text.count(u'.') == text.size() - 1) text.remove(0, 1);
  return text;
}

QDateTime utcInstant(const QString& text) { return parseUtc(text); }

// A table cell that sorts by a number of its own (dates and instants as
// seconds, grades by their rank), not by its text: "9.2" before "10.8",
// "-10.2" before "-0.8". A cell without a figure ("—") sorts below any.
constexpr int kSortKeyRole = Qt::UserRole;
// A finite number, not NaN: comparisons with NaN are false both ways, which would leave the sort
// without a consistent order.
constexpr double kNoFigure = -1e300;

class PlanCell : public QTableWidgetItem {
 public:
  // The key lives in the item's data, so operator< can read it from the other cell through the
  // base class, without a cast.
  PlanCell(const QString& text, double key) : QTableWidgetItem(text) { setData(kSortKeyRole, key); }
  bool operator<(const QTableWidgetItem& other) const override {
    return data(kSortKeyRole).toDouble() < other.data(kSortKeyRole).toDouble();
  }
};

double key(const std::optional<double>& v) { return v ? *v : kNoFigure; }
// An empty or unreadable instant gets the key of a missing figure.
double instantKey(const QString& text) {
  const QDateTime t = text.isEmpty() ? QDateTime() : utcInstant(text);
  return t.isValid() ? double(t.toSecsSinceEpoch()) : kNoFigure;
}

// The day's window has ended by `now`; a day without a window has none to end.
bool windowOver(const PlanDay& d, const QDateTime& now) {
  // The end instant itself already counts as over.
  return !d.windowEnd.isEmpty() && utcInstant(d.windowEnd) <= now;
}
bool windowUnderWay(const PlanDay& d, const QDateTime& now) {
  // Start included, end excluded, so a window is never both over and under way. One with a start
  // but no end stays under way once begun.
  return !d.windowStart.isEmpty() && utcInstant(d.windowStart) <= now && !windowOver(d, now);
}

// A hover further than this from the nearest day's point shows nothing.
constexpr qint64 kHoverReachMs = 12 * 3600 * 1000;

}  // namespace

PlannerWindow::PlannerWindow(TrackingSource* source, QWidget* parent)
    : QDialog(parent), source_(source) {
  setObjectName(QStringLiteral("PlannerWindow"));
  setWindowTitle(tr("Planificador EME"));
  QFont base = font();
  base.setPointSizeF(9.75);
  setFont(base);
  // Height and band are read once, here: later requests and the band label keep these values even
  // if the tracking window's change while the planner exists.
  height_ = source ? heightQueryText(source->inputs().heightM) : QStringLiteral("10");
  band_ = source ? QString::number(source->inputs().bandMhz) : QStringLiteral("1296");

  locatorEdit_ = new QLineEdit(source ? source->locator() : QString(), this);
  locatorEdit_->setObjectName(QStringLiteral("locatorEdit"));
  dxEdit_ = new QLineEdit(this);
  dxEdit_->setObjectName(QStringLiteral("dxLocatorEdit"));
  dxEdit_->setPlaceholderText(tr("opcional"));
  daysBox_ = new QSpinBox(this);
  daysBox_->setObjectName(QStringLiteral("daysBox"));
  daysBox_->setRange(1, 366);
  daysBox_->setValue(30);
  computeButton_ = new QPushButton(tr("Calcular"), this);
  computeButton_->setObjectName(QStringLiteral("computeButton"));
  saveButton_ = new QPushButton(tr("Guardar CSV"), this);
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  // Nothing can be saved until placeDays has left at least one day.
  saveButton_->setEnabled(false);
  statusLabel_ = new QLabel(this);
  statusLabel_->setObjectName(QStringLiteral("statusLabel"));

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(tr("Locator"), this));
  controls->addWidget(locatorEdit_);
  controls->addWidget(new QLabel(QStringLiteral("DX"), this));
  controls->addWidget(dxEdit_);
  controls->addWidget(new QLabel(tr("Banda %1 MHz   Días").arg(band_), this));
  controls->addWidget(daysBox_);
  controls->addWidget(computeButton_);
  controls->addWidget(saveButton_);
  controls->addWidget(addHelpToolButton(this, QLatin1String(HelpPages::kPlanner)));

  table_ = new QTableWidget(0, 10, this);
  table_->setObjectName(QStringLiteral("planTable"));
  table_->setHorizontalHeaderLabels({tr("Fecha"), tr("Inicio UTC"), tr("Fin UTC"),
                                     tr("El máx"), QStringLiteral("Dec"), tr("Dist km"),
                                     tr("Sol-Luna"), QStringLiteral("Tsky K"), QStringLiteral("Dgrd dB"),
                                     tr("Nota")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A click on a header sorts the rows by that column (again: the other way
  // round); the chart and the CSV keep the days in date order.
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The indicator is set before sorting is switched on, because switching it on sorts at once by
  // the column indicated, here the date.
  table_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  table_->setSortingEnabled(true);

  auto* chart = new QChart;
  chart->setTitle(tr("Dgrd a mitad de la ventana (UTC)"));
  chart->legend()->hide();
  chartView_ = new QChartView(chart, this);
  chartView_->setObjectName(QStringLiteral("dgrdChart"));
  chartView_->setRenderHint(QPainter::Antialiasing);
  chartView_->setMinimumHeight(260);
  // Hovering the chart shows the nearest day's figures.
  chartView_->viewport()->setMouseTracking(true);
  // A chart view is a scroll area, whose mouse moves go to the viewport. Tracking and filter
  // therefore sit there; without tracking, moves would come only with a button held down.
  chartView_->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(statusLabel_);
  layout->addWidget(table_, 3);
  layout->addWidget(chartView_, 2);
  resize(980, 720);

  connect(computeButton_, &QPushButton::clicked, this, &PlannerWindow::computePlan);
  connect(saveButton_, &QPushButton::clicked, this, &PlannerWindow::savePlan);
}

// The reply callback captures this, so a pending request is dropped before the widgets it would
// touch are destroyed.
PlannerWindow::~PlannerWindow() { http_.abort(); }

QChart* PlannerWindow::chart() const { return chartView_->chart(); }

// Closing the dialog, by Escape or by its close button, ends here too, so no request goes on
// behind a closed window.
void PlannerWindow::done(int result) {
  http_.abort();
  QDialog::done(result);
}

void PlannerWindow::setStatus(const QString& text, bool error) {
  // The empty style sheet takes away the red left by an earlier error.
  statusLabel_->setStyleSheet(error ? QStringLiteral("color: red") : QString());
  statusLabel_->setText(text);
}

// One request at a time: a call while one is pending does nothing. The locators are trimmed and
// put in capitals first, so " jo22di" is checked, sent and remembered as "JO22DI".
void PlannerWindow::computePlan() {
  if (http_.busy()) return;
  const QString locator = locatorEdit_->text().trimmed().toUpper();
  const QString dx = dxEdit_->text().trimmed().toUpper();
  // Locators that are not ones are refused here, before any request.
  const QString refused = !isStationLocator(locator)             ? locatorRefusedText(tr("Locator"), locator)
                          : !dx.isEmpty() && !isStationLocator(dx) ? locatorRefusedText(QStringLiteral("DX"), dx)
                                                                   : QString();
  if (!refused.isEmpty()) {
    setStatus(refused, true);
    // Queued, so that planFailed comes after this call has returned, and a caller that begins to
    // wait for it only then still gets it.
    QMetaObject::invokeMethod(this, &PlannerWindow::planFailed, Qt::QueuedConnection);
    return;
  }
  PlanRequest request;
  request.locator = locator;
  // The UTC date, as the windows are in UTC: at 00:30 on the 5th in a zone two hours ahead, the
  // plan still starts on the 4th.
  request.firstDay = source_->seams().clock().toUTC().date();
  request.height = height_;
  request.bandText = band_;
  request.days = daysBox_->value();
  request.dxLocator = dx;
  // The exact position belongs to the tracking window's station: it goes out
  // while the planner's locator is that station's.
  const StationPosition place = source_->stationPosition();
  if (locator == source_->locator().trimmed().toUpper()) request.latText = place.latText, request.lonText = place.lonText;
  // Unlike the exact position, the refraction setting goes out whichever locator was typed.
  request.refraction = place.riseSetRefraction;
  requestAddress_ = source_->seams().passdBase + planRequestPath(request);
  // savePlan takes the file name and the dx_grid column from these two, not from the edit fields,
  // so typing after the request does not change them.
  plannedLocator_ = locator;
  plannedDx_ = dx;
  computeButton_->setEnabled(false);
  setCursor(Qt::BusyCursor);
  setStatus(tr("Calculando..."), false);
  http_.get(requestAddress_, kMaxPlanReplyBytes, kPlanTimeoutMs,
            [this](const LoopbackHttpClient::Reply& reply) { showReply(reply); });
}

// Button and cursor are restored first, whatever the outcome. Then the transfer, the HTTP status
// and the body are checked in that order, and the first that fails is the one told. A failure
// leaves days_, the table and the chart as they were, so an earlier plan stays in view.
void PlannerWindow::showReply(const LoopbackHttpClient::Reply& reply) {
  computeButton_->setEnabled(true);
  unsetCursor();
  const auto fail = [this](const QString& why) {
    setStatus(why, true);
    emit planFailed();
  };
  if (!reply.complete) return fail(tr("passd no contesta: %1").arg(reply.error));
  if (reply.status != 200) {
    // A refusal with a readable text is shown in words; without one, only the HTTP status is left
    // to tell.
    const QString said = errorReplyText(reply.body);
    return fail(said.isEmpty() ? tr("passd rechazó la consulta (HTTP %1)").arg(reply.status)
                               : tr("passd: %1").arg(serviceRefusalText(said)));
  }
  const auto days = parsePlanReply(reply.body);
  if (!days) return fail(tr("passd: respuesta ilegible"));
  // The whole reply is kept, days already over included, because catchUp compares and places from
  // it later.
  replyDays_ = *days;
  placeDays();
  emit planShown();
}

// The reply's days at the clock of now: today's window may be over already
// (the plan then starts with the next one, and says so: the first row is the
// next window to work), or under way.
void PlannerWindow::placeDays() {
  // Set before showDays, which marks the row under way by this instant, and kept for catchUp,
  // which compares the present with it. Reading the clock again in between could make the table
  // and the status line disagree.
  shownAt_ = source_->seams().clock().toUTC();
  QString over, underWay;
  days_.clear();
  for (const PlanDay& d : replyDays_) {
    if (windowOver(d, shownAt_)) {
      over = tr("la ventana de hoy (%1–%2 UTC) ya terminó").arg(d.windowStart.mid(11, 5), d.windowEnd.mid(11, 5));
      continue;
    }
    if (windowUnderWay(d, shownAt_)) underWay = tr("ventana en curso hasta las %1 UTC").arg(d.windowEnd.mid(11, 5));
    days_.append(d);
  }
  showDays();
  saveButton_->setEnabled(!days_.isEmpty());
  // The count and the date are those of the days left: of 30 days from 2025-03-04 with the first
  // one over, the line says 29 from 2025-03-05, then adds the note on the ended window.
  QString status = tr("%1 días desde %2").arg(days_.size()).arg(days_.isEmpty() ? QString() : days_.first().date);
  for (const QString& part : {over, underWay})
    if (!part.isEmpty()) status += QStringLiteral("; ") + part;
  setStatus(status, false);
}

// Back in sight (shown again, or no longer minimised): the days placed
// again when a window has begun or ended meanwhile. Nothing runs while the
// window is out of sight.
void PlannerWindow::catchUp() {
  // Before the first reply there is nothing to place, and a pending request will place its own
  // days when it is answered.
  if (replyDays_.isEmpty() || http_.busy()) return;
  const QDateTime now = source_->seams().clock().toUTC();
  // One changed day is enough, since placeDays redoes them all. A window from 18:00 to 04:00 shown
  // at 17:50 and seen again at 18:05 has gone from not begun to under way, so the rows are
  // rebuilt; at 17:55 nothing has changed and the table is left alone.
  for (const PlanDay& d : replyDays_)
    if (windowOver(d, now) != windowOver(d, shownAt_) || windowUnderWay(d, now) != windowUnderWay(d, shownAt_)) {
      placeDays();
      return;
    }
}

void PlannerWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  catchUp();
}

// Only leaving the minimised state counts: the old state must have it and the present one must
// not. Maximising a visible window does not get to catchUp.
void PlannerWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange &&
      (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && !isMinimized())
    catchUp();
}

// A day without Dgrd gives no point, so the line runs straight from the day before it to the day
// after.
QList<QPointF> PlannerWindow::dgrdPoints() const {
  QList<QPointF> out;
  for (const PlanDay& d : days_) {
    if (d.dgrdDb) out.append(QPointF(double(utcInstant(d.midUtc).toMSecsSinceEpoch()), *d.dgrdDb));
  }
  return out;
}

// Rebuilds the table and the chart from days_ and shownAt_. Sorting has to be off while the rows
// are filled: otherwise setting a cell in the sorted column could move its row, and the next cells
// would land in another day's row.
void PlannerWindow::showDays() {
  // Filled unsorted, then sorted once by the column the operator chose.
  table_->setSortingEnabled(false);
  table_->clearContents();
  table_->setRowCount(int(days_.size()));
  for (int r = 0; r < days_.size(); ++r) {
    const PlanDay& d = days_[r];
    const bool underWay = windowUnderWay(d, shownAt_);
    const QString grade = underWay ? tr("%1, en curso").arg(gradeText(d)) : gradeText(d);
    // The cells follow the order of the header labels set in the constructor. Each pairs the text
    // shown with its sort key: a start reads only "00:20", but its key is the full instant, so it
    // sorts after 23:10 of the day before.
    const QList<PlanCell*> cells = {
        new PlanCell(d.date, double(QDate::fromString(d.date, Qt::ISODate).toJulianDay())),
        new PlanCell(d.windowStart.isEmpty() ? QStringLiteral("—") : d.windowStart.mid(11, 5), instantKey(d.windowStart)),
        new PlanCell(windowEndText(d), instantKey(d.windowEnd)),
        new PlanCell(figure(d.maxElDeg, 1), key(d.maxElDeg)),
        new PlanCell(QString::number(d.decDeg, 'f', 1), d.decDeg),
        new PlanCell(QString::number(d.distKm, 'f', 0), d.distKm),
        new PlanCell(QString::number(d.sunMoonDeg, 'f', 1), d.sunMoonDeg),
        new PlanCell(figure(d.tskyK, 0), key(d.tskyK)),
        new PlanCell(figure(d.dgrdDb, 1), key(d.dgrdDb)),
        // By the grade, best last (ascending); no window below every grade.
        new PlanCell(grade, d.windowStart.isEmpty() ? -2.0 : double(gradeRank(d.grade)))};
    for (int c = 0; c < cells.size(); ++c) {
      if (underWay) {
        QFont bold = cells[c]->font();
        bold.setBold(true);
        cells[c]->setFont(bold);
      }
      // The table owns the cell from here on; clearContents deletes it at the next filling.
      table_->setItem(r, c, cells[c]);
    }
  }
  table_->setSortingEnabled(true);

  QChart* chart = chartView_->chart();
  chart->removeAllSeries();
  // removeAllSeries deletes the series, but removeAxis hands the axis back to the caller. Without
  // the delete, each new drawing would leave the two old axes in memory.
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  auto* line = new QLineSeries;
  line->setName(QStringLiteral("Dgrd"));
  const QList<QPointF> points = dgrdPoints();
  line->append(points);
  line->setPointsVisible(true);
  chart->addSeries(line);
  // The time axis labels UTC days itself: a date-time axis would write its
  // labels in the machine's time zone.
  auto* time = new QCategoryAxis;
  time->setTitleText(QStringLiteral("UTC"));
  time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  if (!days_.isEmpty()) {
    const QDateTime first = utcInstant(days_.first().date + QStringLiteral(" 00:00:00"));
    const QDateTime end = utcInstant(days_.last().date + QStringLiteral(" 00:00:00")).addDays(1);
    // The axis ends at the midnight after the last day, so that day has its full width too.
    time->setRange(double(first.toMSecsSinceEpoch()), double(end.toMSecsSinceEpoch()));
    const qint64 span = first.daysTo(end);
    // Rounded up to keep the labels few: 30 days give (30 + 9) / 10 = 3, a label every third day
    // and 11 in all with both ends; 7 days give 1, a label for each midnight.
    const qint64 step = std::max<qint64>(1, (span + 9) / 10);
    // The months in the program's language: "5 ene" in Spanish, "5 Jan" in English.
    const QLocale language(currentLanguage());
    for (QDateTime day = first; day <= end; day = day.addDays(step))
      time->append(language.toString(day.date(), QStringLiteral("d MMM")), double(day.toMSecsSinceEpoch()));
  }
  auto* db = new QValueAxis;
  db->setTitleText(QStringLiteral("Dgrd dB"));
  // Whole ticks of 1, 2, 5 or 10 dB from below the lowest figure to 0 (or
  // above the highest one).
  double low = 0, high = 0;
  for (const QPointF& p : points) {
    low = std::min(low, p.y());
    high = std::max(high, p.y());
  }
  // With -13.2 dB as the lowest figure and none above 0, the span is 0 - (-14) = 14, so the tick
  // is 5. The bottom becomes floor(-2.64) * 5 = -15 and the top 0: three steps, hence four ticks.
  const double span = std::max(1.0, std::ceil(high) - std::floor(low));
  const double tick = span <= 6 ? 1 : span <= 12 ? 2 : span <= 30 ? 5 : 10;
  const double bottom = std::floor(low / tick) * tick, top = std::ceil(high / tick) * tick;
  db->setRange(bottom, top);
  db->setTickCount(int(std::lround((top - bottom) / tick)) + 1);
  db->setLabelFormat(QStringLiteral("%g"));
  // The line and both axes must belong to the chart before attachAxis can tie them. The line's
  // axes are also what mapToValue in eventFilter uses to turn a mouse position into an instant.
  chart->addAxis(time, Qt::AlignBottom);
  chart->addAxis(db, Qt::AlignLeft);
  line->attachAxis(time);
  line->attachAxis(db);
}

QString PlannerWindow::hoverText(double msSinceEpoch) const {
  const PlanDay* nearest = nullptr;
  // Starting from the reach instead of infinity rules out farther days with no extra test. A point
  // exactly 12 hours away still counts, and of two equally near the later in the list wins.
  double best = double(kHoverReachMs);
  for (const PlanDay& d : days_) {
    if (!d.dgrdDb) continue;
    const double away = std::fabs(double(utcInstant(d.midUtc).toMSecsSinceEpoch()) - msSinceEpoch);
    if (away <= best) {
      best = away;
      nearest = &d;
    }
  }
  return nearest ? dgrdToolTip(*nearest) : QString();
}

bool PlannerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chartView_->viewport() && event->type() == QEvent::MouseMove && !days_.isEmpty()) {
    // The position goes from viewport to scene to chart, and then through the series' axes to an
    // instant in milliseconds. Outside the plot area the text stays empty, which hides a tooltip
    // left from before.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QPointF scene = chartView_->mapToScene(at);
    const QPointF inChart = chart()->mapFromScene(scene);
    const auto series = chart()->series();
    const QString text = chart()->plotArea().contains(inChart) && !series.isEmpty()
                             ? hoverText(chart()->mapToValue(inChart, series.first()).x())
                             : QString();
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(chartView_->viewport()->mapToGlobal(at), text, chartView_->viewport());
  }
  // The event is passed on even after a tooltip was shown, so the chart view still gets its mouse
  // moves.
  return QDialog::eventFilter(watched, event);
}

// Writes days_, so a window left out of the table is not in the file either. On failure
// lastSavedPath_ keeps the path of the last file that was written.
void PlannerWindow::savePlan() {
  if (days_.isEmpty()) return;
  const QString stamp = fileStamp(source_->seams().clock().toLocalTime(), QLocale());
  const QString folder = StationFolders::saveFolder(source_->seams());
  // With a DX station its locator follows the operator's: Plan_JO22DI_PF95GA_<stamp>.csv.
  QString stations = safeNamePart(plannedLocator_);
  if (!plannedDx_.isEmpty()) stations += u'_' + safeNamePart(plannedDx_);
  const QString path = folder + QStringLiteral("/Plan_") + stations + u'_' + stamp + QStringLiteral(".csv");
  QString reason;
  // The folder comes first, and a failure there skips the writing; either step leaves its reason
  // for the status line. savedTextBytes encodes a QString in the code set chosen for saved files,
  // so the UTF-8 from planCsv is decoded before it.
  if (!prepareSaveFolder(source_->seams(), folder, &reason) || !replaceFileWhole(path, savedTextBytes(QString::fromUtf8(planCsv(days_, plannedDx_)), savedTextCodeset(source_->seams())), &reason)) {
    setStatus(tr("No se pudo guardar %1: %2").arg(path, reason), true);
    return;
  }
  lastSavedPath_ = path;
  setStatus(tr("Guardado en %1").arg(path), false);
}
