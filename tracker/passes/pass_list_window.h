// The pass listing window "Próximos ": asks passd for the coming Moon passes
// at the operator's locator, shows them as a coloured, column-aligned listing
// and saves the listing as a text file in the program folder.
//
// The search is asynchronous: the request runs on the window's HTTP client
// while a short timer advances the busy bar, so the
// window keeps painting and can be closed at any time. Closing sets the
// stop requests' passWindowClosing and aborts whatever search is still running.
#pragma once
#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "passes/pass_chart_data.h"
#include "passes/pass_chart_window.h"

#include "client/loopback_http.h"
#include "client/pass_reply.h"

class QToolButton;
class TrackingSource;
struct StopRequests;

namespace Ui {
class PassListWindow;
}

class PassListWindow : public QDialog {
  Q_OBJECT
 public:
  // `stops` is shared with the tracking window and outlives this one.
  PassListWindow(TrackingSource* source, StopRequests* stops, QWidget* parent = nullptr);
  ~PassListWindow() override;

  // "Buscar": sends the pass query and renders the reply when it comes.
  void searchPasses();
  // "Archivo": writes the listing to "/Moon_<locator>_<stamp>.txt".
  void saveListing();
  // "Gráfico": opens (or raises) the chart of the listed passes.
  void showChart();
  // The listed passes as the chart draws them (filled as the listing is).
  const PassChartData& chartData() const { return chartData_; }
  // The chart window, once "Gráfico" has opened it (else null).
  PassChartWindow* chartWindow() const { return chartWindow_; }
  // Where "Gráfico" stands in the form: beside "Archivo", where the progress
  // bar runs during a search (both buttons are hidden then).
  static const QRect kChartButtonPlace;
  // Appends one piece of text in one colour at the end of the listing.
  void appendListingText(const QString& piece, const QColor& colour);

  bool isSearching() const { return searching_; }
  // The address of the last request sent, as shown in error messages.
  QString requestAddress() const { return requestAddress_; }
  // The full path of the last file written by saveListing (empty if none).
  QString lastSavedPath() const { return lastSavedPath_; }
  // One step of the wait: advances the bar, the lap counter and its caption,
  // and aborts the request once the window is closing. The wait timer calls it.
  void pollOnce();

  // The largest pass reply the window takes; a larger one is refused with a
  // message.
  static constexpr qint64 kMaxReplyBytes = kMaxPassReplyBytes;

  void done(int result) override;

  // Listing colours.
  static const QColor kHeadingColour;  // white
  static const QColor kAboveColour;    // green: elevation 0 or above
  static const QColor kBelowColour;    // red: elevation below 0
  static const QColor kBackground;     // the listing's background

 signals:
  // Emitted once each search has run its final steps, whatever the outcome.
  void searchFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void activate();
  void applyLook();
  void onReplyFinished(const LoopbackHttpClient::Reply& reply);
  void renderSome();
  void renderRecord(const PassRecord& record);
  void finishSearch();
  void markClosing();

  Ui::PassListWindow* ui;
  QToolButton* helpButton_ = nullptr;
  TrackingSource* source_;
  StopRequests* stops_;
  LoopbackHttpClient http_;
  QTimer pollTimer_;
  QTimer renderTimer_;
  bool activated_ = false;
  bool searching_ = false;
  int lap_ = 1;
  double bandMHz_ = 0;
  QString requestAddress_;
  QStringList renderLines_;
  int renderIndex_ = 0;
  QString lastSavedPath_;
  PassChartData chartData_;
  QPointer<PassChartWindow> chartWindow_;
};
