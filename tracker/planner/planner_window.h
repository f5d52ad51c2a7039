// The EME planner window "Planificador": for the coming days at the operator's
// locator and band (and a DX locator when typed), one row a day with the
// Moon's window and the EME figures in its middle, asked from passd's /plan,
// a chart of Dgrd over the days (UTC; hovering a day shows its figures) and
// a CSV file of the rows. Grades are shown in the operator's words. A click on
// a column's header sorts the table by it (the chart and the CSV keep the
// date order). Today's window, once over, is left out: the first day shown
// is the next window; the one under way is in bold and says so.
//
// The request is asynchronous: the window keeps painting, says "Calculando..."
// while it waits, and can be closed at any time (the request is dropped).
// Nothing runs while it is out of sight; back in sight, a window that began
// or ended meanwhile is shown so at once.
#pragma once
#include <QDateTime>
#include <QDialog>
#include <QList>

#include "planner/plan_days.h"
#include "client/loopback_http.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QChart;
class QChartView;
class TrackingSource;

class PlannerWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PlannerWindow(TrackingSource* source, QWidget* parent = nullptr);
  ~PlannerWindow() override;

  // "Calcular": asks /plan from today's date (the clock seam) for the days chosen.
  void computePlan();
  // "Guardar CSV": writes the rows to "Plan_<locator>_<stamp>.csv" in the program folder
  // ("Plan_<locator>_<DX locator>_<stamp>.csv" when planned with a DX station).
  void savePlan();

  QString requestAddress() const { return requestAddress_; }
  QString lastSavedPath() const { return lastSavedPath_; }
  const QList<PlanDay>& days() const { return days_; }
  // The chart's points: (mid-window instant in ms since the epoch, Dgrd dB), one a day with a figure.
  QList<QPointF> dgrdPoints() const;
  QChart* chart() const;
  // The tooltip of the chart for a hover at this instant (ms since the epoch):
  // the nearest day with a Dgrd within half a day, else empty.
  QString hoverText(double msSinceEpoch) const;

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 signals:
  void planShown();   // a reply was shown in the table and the chart
  void planFailed();  // the request or its reply failed; the status line says why

 private:
  void showReply(const LoopbackHttpClient::Reply& reply);
  void showDays();
  void placeDays();
  void catchUp();
  void setStatus(const QString& text, bool error);

  TrackingSource* source_;
  QString height_, band_;
  LoopbackHttpClient http_;
  QLineEdit* locatorEdit_;
  QLineEdit* dxEdit_;
  QSpinBox* daysBox_;
  QPushButton* computeButton_;
  QPushButton* saveButton_;
  QLabel* statusLabel_;
  QTableWidget* table_;
  QChartView* chartView_;
  QList<PlanDay> days_;
  QList<PlanDay> replyDays_;  // every day of the newest reply
  QString requestAddress_, lastSavedPath_, plannedLocator_, plannedDx_;
  QDateTime shownAt_;  // the clock when the reply was shown: what is over and under way
};
