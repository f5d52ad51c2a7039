// The stations window "Estaciones EME": who on the operator's station list
// shares the Moon with this station, now and over the coming hours. A table
// (one row a station: distance, the Moon at the DX now, the next common
// window with its figures), filters, a timeline of the period, and the list
// kept in the settings folder. The windows are asked of the pass service in
// the background, once a minute and whenever the station, the band or the
// list changes; the window answers the operator all the while, and a failed
// request is said in one line while the last table stays. The stations
// heard from WSJT-X this session are marked (wsjtx/wsjtx_stations.h), and
// those heard with a locator can be added to the list; while the window is
// open and the operator lets it, the stations with the Moon common now are
// highlighted in WSJT-X.
#pragma once
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <optional>

#include "client/windows_reply.h"
#include "stations/station_list.h"
#include "stations/stations_table_model.h"
#include "stations/windows_schedule.h"

class QSortFilterProxyModel;
class StationsFilter;
class TrackingSource;
class WsjtxStations;
namespace Ui {
class StationsWindow;
}

class StationsWindow : public QDialog {
  Q_OBJECT
 public:
  using Column = StationsTableModel::Column;
  using enum StationsTableModel::Column;
  static constexpr int kRefreshIntervalSecs = WindowsSchedule::kIntervalSecs;
  // How often the filters that count from now ("within hours", "heard
  // within") are applied again between replies while set (the cells that
  // move with the clock change as they do).
  static constexpr int kTableStepSecs = 10;

  // `source` (the tracking window) must outlive the window. The list is read
  // from the settings folder at once.
  explicit StationsWindow(TrackingSource* source, QWidget* parent = nullptr);
  ~StationsWindow() override;

  // Shows the owner's stations window, making it the first time.
  static StationsWindow* showFor(TrackingSource* source, QWidget* owner);

  const StationList& stationList() const { return list_; }
  // Puts the station in the list (a new one, or the one of its call) and
  // saves the list; false (said to the operator) when it cannot be kept.
  bool putStation(const Station& station);
  bool removeStation(const QString& call);
  // Reads a CALL3 or CSV file into the list and says what was read.
  bool importFile(const QString& path);

  // Asks for the windows now (after the request under way, when there is one).
  void refresh();
  bool requestUnderWay() const;
  // The newest reply shown, and when it was asked for.
  const std::optional<WindowsReply>& lastReply() const { return model_->reply(); }
  QString statusText() const;
  // Shows a reply as if the pass service had just given it (what a
  // benchmark of the table uses).
  void showReply(const WindowsReply& reply);

  // The table as shown (sorted and filtered) and the model beneath it.
  QSortFilterProxyModel* shownModel() const;
  // Makes the station of the shown row the DX station.
  void useShownRow(int row);
  // Exports the shown stations' windows, or the list, as CSV into a folder
  // the operator chooses. The path written, or empty.
  QString exportWindows();
  QString exportList();
  // The CSV of the shown stations' windows.
  QByteArray windowsCsv() const;
  // Adds to the list the stations heard with a locator that are not in it,
  // after the operator agrees; how many were added.
  int addHeard();

 signals:
  // A reply has been shown in the table, or a request failed (the reason as said).
  void refreshed();
  void refreshFailed(const QString& why);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void retranslate();
  void fitHeaders();
  void tick();
  QString inputsKey() const;
  std::optional<WindowsSchedule::Post> prepareRequest();
  void onReply(int status, const QByteArray& body, const QString& error, bool timedOut);
  void fillTable();
  void fillTable(const std::optional<WindowsReply>& reply);
  QList<int> shownSourceRows() const;
  void fillTimeline();
  bool timeFilters() const;
  void showHeard();
  void updateHighlights();
  void setStatus(const QString& text, bool problem);
  bool saveList();
  void addStation();
  void editStation();
  void removeSelected();
  void chooseImport();
  int selectedSourceRow() const;
  QString writeChosen(const QByteArray& utf8, const QString& fileName);

  TrackingSource* source_;
  QPointer<WsjtxStations> wsjtx_;
  Ui::StationsWindow* ui;
  StationsTableModel* model_;
  StationsFilter* filter_;
  WindowsSchedule* schedule_;
  QTimer tick_;
  StationList list_;
  bool listUnreadable_ = false;  // stations.csv is there and could not be read
  quint64 listVersion_ = 0;
  QString status_;
  QDateTime filterAppliedAt_;  // when the filters counting from now were applied
  bool timelineDue_ = false;   // the timeline to be filled once the filter's change is over
};
