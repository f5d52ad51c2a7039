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
#include <QPointer>

#include "visibility/report_text.h"

class QNetworkAccessManager;
class QNetworkReply;
class TrackingSource;
namespace Ui { class VisibilityWindow; }

class VisibilityWindow : public QDialog {
  Q_OBJECT
 public:
  enum class SearchState { Idle, Searching, Abandoned };

  explicit VisibilityWindow(TrackingSource* source, QWidget* parent = nullptr);
  ~VisibilityWindow() override;

  SearchState searchState() const { return state_; }

  // The six region presets and the locator each one puts into the DX locator box.
  static const QList<QPair<QString, QString>>& regionPresets();

 public slots:
  void searchWindows();      // "Buscar"
  void saveReport();  // "Archivo"

 signals:
  // A search has ended: run through, abandoned, or stopped because the
  // position service could not be reached.
  void searchEnded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 public:
  void done(int result) override;

 private:
  enum class Station { Mine, Dx };

  void activate();
  void onRegionChosen(int index);
  bool filterDxKey(QKeyEvent* event);
  void appendReportLine(const QString& text, const QColor& colour);

  void beginStep();
  void continueStep();
  void sendRequest(Station station);
  void onReply(QNetworkReply* reply, Station station, const QByteArray& body);
  void endStep();
  void finishSearch();
  void stopUnreachable(const QString& why);
  void cancelSearch();
  void showIdleControls();

  TrackingSource* source_;
  Ui::VisibilityWindow* ui;
  QNetworkAccessManager* net_;
  bool activated_ = false;

  // State of the running search.
  SearchState state_ = SearchState::Idle;
  quint64 generation_ = 0;        // bumped to orphan continuations of an ended search
  QPointer<QNetworkReply> pending_;
  int step_ = 0;
  qint16 visibleSteps_ = 0;
  bool windowOpen_ = false;
  QString windowStart_;
  double band_mhz_ = 0;
  QString myGrid_, dxGrid_, height_;
  StationSample mine_, dx_;
};
