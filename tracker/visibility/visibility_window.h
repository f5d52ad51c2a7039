// The common-visibility window "Ventanas": searches the next two days, in
// five-minute steps, for the periods in which the Moon is up both at the
// operator's station and at a DX station, writes them as a coloured report
// and saves the report as a text file in the program folder.
//
// The search is asynchronous: one request to the position service at a time,
// operator then DX, each sent when the previous reply has arrived, so the
// window keeps answering the operator all the time.
#pragma once
#include <QDialog>
#include <QTimer>
#include <QPointer>

#include "visibility/visibility_chart_window.h"
#include "visibility/visibility_search.h"

class TrackingSource;
struct StopRequests;
namespace Ui { class VisibilityWindow; }

class VisibilityWindow : public QDialog {
  Q_OBJECT
 public:
  using SearchState = VisibilitySearch::State;

  // `stops` is shared with the tracking window and outlives this one.
  VisibilityWindow(TrackingSource* source, StopRequests* stops, QWidget* parent = nullptr);
  ~VisibilityWindow() override;

  SearchState searchState() const { return search_->state(); }
  // The search's elevations and windows, as its chart draws them.
  const VisibilityTrack& track() const { return search_->track(); }
  // The chart window, once "Gráfico" has opened it (else null).
  VisibilityChartWindow* chartWindow() const { return chartWindow_; }

  // The six region presets, named in the program's language of the moment,
  // and the locator each one puts into the DX locator box.
  static QList<QPair<QString, QString>> regionPresets();
  // Where "Gráfico" stands in the form: in the caption row, above "Buscar",
  // written like a link in the captions' navy.
  static const QRect kChartButtonPlace;

 public slots:
  void searchWindows();      // "Buscar"
  void saveReport();  // "Archivo"
  void showChart();   // "Gráfico": opens (or raises) the chart window

 signals:
  // A search has ended: run through, abandoned, or stopped because the
  // position service could not be reached.
  void searchEnded();

 protected:
  void showEvent(QShowEvent* event) override;

 public:
  void done(int result) override;

 private:
  void activate();
  void onRegionChosen(int index);
  void appendReportLine(const QString& text, const QColor& colour);
  void onStepStarted(const QString& instant);
  void onSearchEnded(VisibilitySearch::Outcome outcome, const QString& why);
  void showIdleControls();

  TrackingSource* source_;
  StopRequests* stops_;
  Ui::VisibilityWindow* ui;
  VisibilitySearch* search_;
  QTimer progressTimer_;
  QPointer<VisibilityChartWindow> chartWindow_;
  QTimer chartTimer_;
  bool activated_ = false;
};
