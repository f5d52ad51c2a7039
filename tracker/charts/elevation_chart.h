// What the two elevation charts (the visibility search's and the pass
// listing's) share: instants as milliseconds since the epoch in UTC, a time
// axis labelled in UTC, the charts' look, a chart view that follows the mouse,
// and the window that shows a chart with its hover line and saves it as PNG.
//
// Qt Charts' QDateTimeAxis writes its labels with
// QDateTime::fromMSecsSinceEpoch, that is in the computer's local time, and
// has no setting for another zone; the time axis here is a QCategoryAxis over
// the same milliseconds whose labels are made in UTC at whole UTC hours, so
// the axis reads UTC whatever TZ the station runs in.
#pragma once
#include <QChartView>
#include <QDialog>
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

class QCategoryAxis;
class QChart;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QValueAxis;
struct Seams;

// "yyyy-mm-dd hh:nn:ss" read as UTC: milliseconds since the epoch; nothing
// when the text is not such an instant.
std::optional<qint64> utcMsOf(const QString& instant);
// Milliseconds since the epoch as "yyyy-mm-dd hh:nn:ss" in UTC.
QString utcInstantText(qint64 ms);

// One labelled tick of a UTC time axis.
struct UtcTick {
  qint64 ms = 0;
  QString label;  // "dd/MM HH:mm", in UTC
  bool operator==(const UtcTick& o) const { return ms == o.ms && label == o.label; }
};
// The whole UTC hours from startMs to endMs (both included) that are
// multiples of the step: 1, 2, 3, 6, 12 or 24 hours, the smallest giving at
// most maxTicks ticks.
QList<UtcTick> utcTicks(qint64 startMs, qint64 endMs, int maxTicks = 9);

// A time axis over [startMs, endMs] with those ticks and grid lines, titled
// "UTC". Its values are the same milliseconds as the series' x.
QCategoryAxis* makeUtcTimeAxis(qint64 startMs, qint64 endMs, int maxTicks = 9);
// An elevation axis from low to high degrees, a tick every `step` degrees.
QValueAxis* makeElevationAxis(double low, double high, double step);

// The charts' look: light theme, readable fonts for the title, the axes and
// the legend, legend at the bottom.
void styleElevationChart(QChart* chart);

// A chart view that reports the instant under the mouse (hovered) and when
// the mouse leaves (left), draws a vertical cursor line at an instant, and
// keeps text labels pinned to chart values as the plot area moves.
class ElevationChartView : public QChartView {
  Q_OBJECT
 public:
  explicit ElevationChartView(QChart* chart, QWidget* parent = nullptr);

  // A vertical line at that instant across the plot area; hidden by
  // hideCursor. In chart values (ms).
  void showCursor(qint64 ms);
  void hideCursor();
  bool cursorVisible() const;

  // A text pinned at a chart value, on the side of it that `side` names:
  // Qt::AlignTop above it or Qt::AlignBottom below; Qt::AlignLeft ending
  // left of it, Qt::AlignRight starting right of it, else centred on it.
  // Kept inside the plot area.
  void addPinnedLabel(const QPointF& value, const QString& text, const QColor& colour,
                      Qt::Alignment side = Qt::AlignTop | Qt::AlignHCenter);
  void clearPinnedLabels();
  QStringList pinnedLabels() const;

  // The chart as a picture (without the cursor line), at the view's size.
  QImage picture();

 signals:
  void hovered(qint64 ms);
  void left();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Pinned {
    QPointF value;
    Qt::Alignment side;
    QGraphicsSimpleTextItem* item;
  };
  void placeItems();

  QGraphicsLineItem* cursor_ = nullptr;
  qint64 cursorMs_ = 0;
  QList<Pinned> pinned_;
};

// A window holding one elevation chart: the chart, a line under it that
// says what is under the mouse (the hover text), and "Guardar gráfico",
// which writes the chart as a PNG file into the program folder, where the
// listings are saved, with the same messages as the listings' save.
class ElevationChartWindow : public QDialog {
  Q_OBJECT
 public:
  ElevationChartWindow(const Seams& seams, const QString& title, QWidget* parent);
  // A "?" after the save button, and F1, opening this page of the guide.
  void setHelpPage(const QString& page);
  const Seams& seams() const { return seams_; }

  QChart* chart() const;
  ElevationChartView* view() const { return view_; }

  // What the line under the chart says for the instant under the mouse.
  void setHoverText(std::function<QString(qint64 ms)> text) { hoverText_ = std::move(text); }
  // The file name "Guardar gráfico" writes (called at the press).
  void setFileName(std::function<QString()> name) { fileName_ = std::move(name); }
  // The saving is offered only while the chart shows something.
  void setSaveEnabled(bool enabled);
  // The line under the chart when nothing is hovered.
  void setRestingText(const QString& text);

  // "Guardar gráfico": returns the path written, or empty.
  QString saveChart();
  QString lastSavedPath() const { return lastSavedPath_; }
  QString hoverLine() const;

  // Puts the window below its owner window (or above, or centred on it, where
  // the screen has no room), once, at its first showing.
  void placeBesideOwner();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void onHovered(qint64 ms);

  const Seams& seams_;
  ElevationChartView* view_;
  QLabel* hoverLabel_;
  QPushButton* saveButton_;
  QHBoxLayout* bottom_ = nullptr;
  std::function<QString(qint64)> hoverText_;
  std::function<QString()> fileName_;
  QString restingText_, lastSavedPath_;
  bool placed_ = false;
};
