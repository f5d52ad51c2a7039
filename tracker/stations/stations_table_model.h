// The stations table without any widget: one row a station of the list, in
// the list's order, its cells worked out from the newest reply of the pass
// service's POST /windows at the clock's instant (the distance and the Moon
// at the station, "common now", the next window (or the period's best) and
// its figures, and when the station was last heard from the digital-mode
// program with its SNR, DT, DF and mode), with a sort
// key for each cell (numbers sort as numbers, a station without a window
// last), the timeline's rows and the CSV of the windows. The stations window
// shows it through StationsFilter.
#pragma once
#include <QAbstractTableModel>
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "client/windows_reply.h"
#include "stations/station_list.h"
#include "stations/station_timeline.h"
#include "wsjtx/wsjtx_stations.h"

class StationsTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Call, Grid, Distance, DxElevation, CommonNow, Start, End, Length, PeakEl, Grade, Doppler, Dpol,
                Heard, HeardSnr, HeardDt, HeardDf, HeardMode, Notes, ColumnCount };
  enum Role {
    SortRole = Qt::UserRole,  // every cell: what the column sorts by
    // The Call column's, for the filters:
    UpNowRole,      // the Moon common now
    NextStartRole,  // the next window's start, seconds since 1970 UTC, or -1
    BandsRole,      // the station's bands as listed
    GridRole,       // its locator
    HeardRole,      // when it was last heard, seconds since 1970 UTC, or -1
  };
  // How long after the reply's start the Moon's elevation at the stations
  // (worked out for that instant) is still shown: the window asks once a
  // minute, and an older figure is no longer "now".
  static constexpr int kMoonShownSecs = 90;

  // Which of a station's windows the columns from Start to Dpol show: the
  // one open now or coming next, or the best of the period still to come
  // (graded as the planner grades, by the degradation at its middle with the
  // Sun near the Moon worst; then the higher elevation at its best, the
  // longer, the sooner). "Common now", the filters and the timeline stay
  // with the next window and the whole period.
  enum class Shown { Next, Best };

  explicit StationsTableModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The rows worked out again for the list, the reply (none: no windows
  // known) and the clock. The same stations in the same order keep their
  // rows: only the cells that changed are said changed (one dataChanged a
  // run of neighbouring changed rows, over the columns that changed in it),
  // so a view keeps its place and selection; otherwise the model is reset.
  // True when any row changed or the model was reset.
  bool show(const QList<Station>& stations, const std::optional<WindowsReply>& reply, const QDateTime& now);
  // The rows worked out again for the clock alone, only when it has reached
  // the next instant at which a cell moves with it (a window opening or
  // closing, the Moon's figures growing old) or went back; true when a row
  // changed.
  bool advanceTo(const QDateTime& now);
  // The earliest instant after shownAt() at which a cell moves with the
  // clock; invalid when none does.
  const QDateTime& nextChangeAt() const { return nextChangeAt_; }
  // How many rows have been worked out since the model was made: the clock
  // reaching one station's window works out that station's row alone.
  qint64 rowsWorkedOut() const { return rowsWorkedOut_; }
  const std::optional<WindowsReply>& reply() const { return reply_; }
  const QDateTime& shownAt() const { return now_; }
  // The stations heard (by upper-case base call); the rows worked out again.
  bool setHeard(const QHash<QString, HeardStation>& heard);
  // The headers and the cells' words in the program's language of now.
  void retranslate();
  // The cells worked out again for the choice.
  void setShownWindow(Shown shown);
  Shown shownWindow() const { return shownWindow_; }

  // The timeline's rows and the windows' CSV (call, grid, each window's
  // figures) of these model rows, in their order. A timeline row's key is
  // its model row; windowToolTip gives the figures of one of its bars.
  QList<StationTimeline::Row> timelineRows(const QList<int>& rows) const;
  QString windowToolTip(int row, int window) const;
  QByteArray windowsCsv(const QList<int>& rows) const;

 private:
  struct Cell {
    QString text;
    QVariant sortKey;
    bool operator==(const Cell&) const = default;
  };
  struct Row {
    QList<Cell> cells;
    bool upNow = false;
    qint64 nextStartSecs = -1;
    qint64 heardSecs = -1;
    QString bands, grid;
    QString grade;  // the next window's; empty: none
    bool hasNext = false;
    bool operator==(const Row&) const = default;
  };
  Row rowFor(const Station& station) const;
  // The earliest instant after `now` at which the row of this station may
  // read otherwise for the clock alone (one of its windows starts or ends);
  // invalid when none.
  QDateTime rowChangeAfter(const Station& station, const QDateTime& now) const;
  // The same for every row: the edges of the span in which the Moon's
  // figures are shown.
  QDateTime moonChangeAfter(const QDateTime& now) const;
  // The rows at these indices (in order) replaced by these; the cells that
  // changed are said changed, one dataChanged a run of neighbouring rows.
  bool replaceRows(const QList<int>& at, QList<Row>& rows);
  const StationWindows* windowsOf(const QString& call) const;

  QStringList headers_;
  QList<Station> stations_;
  std::optional<WindowsReply> reply_;
  QHash<QString, int> replyIndex_;  // upper-case call -> index in reply_->stations
  QDateTime now_;
  QHash<QString, HeardStation> heard_;
  Shown shownWindow_ = Shown::Next;
  QList<Row> rows_;
  QList<QDateTime> rowChangeAt_;  // each row's rowChangeAfter(now_)
  QDateTime moonChangeAt_;
  QDateTime nextChangeAt_;
  mutable qint64 rowsWorkedOut_ = 0;
};
