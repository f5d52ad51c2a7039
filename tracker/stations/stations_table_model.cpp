/*
 * Turns the station list, the service's reply, the heard stations and a clock instant into
 * finished cells, and tells the view only what differs. show() works out all rows and notes when
 * each will next change; advanceTo() works out again only the rows then due. Both pass their rows
 * to replaceRows(), unless the stations themselves differ and show() resets the model. rowFor()
 * reads reply_, replyIndex_, heard_ and now_, so these must be set before it runs. Timeline, tool
 * tips and CSV read reply_ directly, by model row, which is the index in stations_.
 */
#include "stations_table_model.h"

#include <QBrush>
#include <QColor>
#include <array>

#include "shared/grade_words.h"
#include "wsjtx/message_calls.h"

namespace {

// "dd/MM HH:mm" of the instant's own day and time, written digit by digit
// (the table writes two for each of thousands of rows at every reply; Qt's
// format writer takes microseconds each).
QString dayMinuteText(const QDateTime& t) {
  const QDate d = t.date();
  const QTime h = t.time();
  // An invalid instant is left to Qt's writer, which gives an empty text for it.
  if (!d.isValid() || !h.isValid()) return t.toString(QStringLiteral("dd/MM HH:mm"));
  const auto two = [](int v) { return std::array<char16_t, 2>{char16_t(u'0' + v / 10 % 10), char16_t(u'0' + v % 10)}; };
  const auto day = two(d.day()), month = two(d.month()), hour = two(h.hour()), minute = two(h.minute());
  const char16_t text[] = {day[0], day[1], u'/', month[0], month[1], u' ', hour[0], hour[1], u':', minute[0], minute[1]};
  // The array has no terminator, so its length of 11 is given; QString copies the characters, as
  // the array ends with the call.
  return QString(reinterpret_cast<const QChar*>(text), 11);
}

QString isoUtc(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")); }

// The zero tests read the rounded text, not the value: -0.3 with no decimals gives "0" instead of
// "-0", and 0.04 with one decimal and a sign gives "0.0" without a plus.
QString fixed(double value, int decimals, bool sign = false) {
  QString text = QString::number(value, 'f', decimals);
  if (text.startsWith(u'-') && text.toDouble() == 0.0) text.remove(0, 1);  // no "-0"
  if (sign && !text.startsWith(u'-') && text.toDouble() != 0.0) text.prepend(u'+');
  return text;
}

QString dopplerText(const CommonWindow& w) {
  QString text = fixed(w.dxDopplerHz, 0, true);
  if (w.dxDopplerUncertaintyHz) text += QStringLiteral(" ±") + fixed(*w.dxDopplerUncertaintyHz, 0);
  return text;
}

// The window that is open now or comes next, or none.
const CommonWindow* nextWindow(const StationWindows& s, const QDateTime& now) {
  // Takes the first window in the reply's order that is not over, so it is the earliest only when
  // the reply lists them by time. A window ending exactly now is over.
  for (const CommonWindow& w : s.windows)
    if (w.end > now) return &w;
  return nullptr;
}

// True when window a is better to work than b: as the planner grades (by the
// degradation at the window's middle; the Sun near the Moon worst of all),
// then the higher of the two elevations at its best, then the longer, then
// the sooner.
bool betterWindow(const CommonWindow& a, const CommonWindow& b) {
  // A higher rank is better. Each later figure decides only when the ones before it are equal; two
  // windows alike in all give false both ways.
  const int ra = gradeRank(a.grade), rb = gradeRank(b.grade);
  if (ra != rb) return ra > rb;
  if (a.peakElDeg != b.peakElDeg) return a.peakElDeg > b.peakElDeg;
  if (a.minutes != b.minutes) return a.minutes > b.minutes;
  return a.start < b.start;
}

// The best window of the period not yet over, or none.
const CommonWindow* bestWindow(const StationWindows& s, const QDateTime& now) {
  // Unlike nextWindow() this looks at every window; on a full tie the one listed first stays.
  const CommonWindow* best = nullptr;
  for (const CommonWindow& w : s.windows)
    if (w.end > now && (!best || betterWindow(w, *best))) best = &w;
  return best;
}

}  // namespace

// No rows exist yet, so retranslate() only fills the headers here.
StationsTableModel::StationsTableModel(QObject* parent) : QAbstractTableModel(parent) { retranslate(); }

void StationsTableModel::retranslate() {
  // One text a column in the order of enum Column, since headerData() takes them by section
  // number.
  headers_ = {tr("Indicativo"),  tr("Locator"),      tr("Dist. (km)"), tr("El. Luna DX (°)"), tr("Común ahora"),
              tr("Inicio (UTC)"), tr("Fin (UTC)"),   tr("Duración"),   tr("El. máx (°)"),     tr("Calidad"),
              tr("Doppler DX (Hz)"), tr("Dpol (°)"), tr("Oída (UTC)"), tr("SNR"), tr("DT"), tr("DF"), tr("Modo"),
              tr("Notas")};
  emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
  // The cells' words ("sí", "sin ventana", the grades) in the new language.
  if (!rows_.isEmpty()) show(QList<Station>(stations_), std::optional<WindowsReply>(reply_), QDateTime(now_));
}

int StationsTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int StationsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant StationsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
    return headers_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant StationsTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size() || index.column() >= ColumnCount) return {};
  const Row& row = rows_[index.row()];
  const int c = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return row.cells[c].text;
    case SortRole:
      return row.cells[c].sortKey;
    case Qt::ForegroundRole:
      // The green runs from Call to CommonNow. replaceRows() makes the same test, and the two must
      // agree or the view keeps an old colour.
      if (row.upNow && c <= CommonNow) return QBrush(QColor(0, 110, 0));
      return {};
    case Qt::BackgroundRole:
      if (row.hasNext && c == Grade) return QBrush(QColor(StationTimeline::gradeColour(row.grade)).lighter(170));
      return {};
    case Qt::TextAlignmentRole:
      if ((c >= Distance && c <= Dpol) || (c >= HeardSnr && c <= HeardDf)) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      return {};
    default:
      break;
  }
  // The filters' roles are answered at the Call column alone; asked of another column they give an
  // empty value.
  if (c != Call) return {};
  if (role == UpNowRole) return row.upNow;
  if (role == NextStartRole) return row.nextStartSecs;
  if (role == BandsRole) return row.bands;
  if (role == GridRole) return row.grid;
  if (role == HeardRole) return row.heardSecs;
  return {};
}

// The pointer leads into reply_ and holds only until show() sets another reply. The index has
// entries only while there is a reply, so reply_ needs no check here.
const StationWindows* StationsTableModel::windowsOf(const QString& call) const {
  const auto it = replyIndex_.constFind(call.toUpper());
  return it == replyIndex_.constEnd() ? nullptr : &reply_->stations[*it];
}

// Appends exactly one cell a column in the order of enum Column; each branch must add as many
// cells as its other half, or the later columns shift.
StationsTableModel::Row StationsTableModel::rowFor(const Station& st) const {
  ++rowsWorkedOut_;
  const QString none = QStringLiteral("—");
  const StationWindows* windows = windowsOf(st.call);
  // "Common now" and the filters' figures come from this window even when the columns show the
  // best one.
  const CommonWindow* next = windows ? nextWindow(*windows, now_) : nullptr;
  // The columns from "Inicio" on show the next window or the period's best.
  const CommonWindow* shown = !windows ? nullptr : shownWindow_ == Shown::Best ? bestWindow(*windows, now_) : next;
  // Counted both ways from the reply's start: at 90 s the elevation is shown, at 91 s it is a
  // dash.
  const bool moonFresh = reply_ && std::abs(reply_->from.secsTo(now_)) <= kMoonShownSecs;
  Row row;
  row.upNow = next && next->start <= now_;
  // For a window already open this start lies in the past.
  row.nextStartSecs = next ? next->start.toSecsSinceEpoch() : qint64(-1);
  row.bands = st.bands;
  row.grid = st.grid;
  QList<Cell>& cells = row.cells;
  cells << Cell{st.call, st.call} << Cell{st.grid, st.grid};
  // The text is rounded but the sort key keeps the full value; an unknown distance sorts as -1,
  // below any real one.
  if (windows && windows->distanceKm)
    cells << Cell{QString::number(*windows->distanceKm, 'f', 0), *windows->distanceKm};
  else
    cells << Cell{none, -1.0};
  if (windows && windows->moonElDeg && moonFresh)
    cells << Cell{fixed(*windows->moonElDeg, 1, true), *windows->moonElDeg};
  else
    cells << Cell{none, -999.0};
  // Sorts yes 1, no 0, unknown -1. The dash means the reply does not know the station, "no" that
  // it does and no window is open.
  cells << Cell{windows ? (row.upNow ? tr("sí") : tr("no")) : none, windows ? int(row.upNow) : -1};
  if (shown) {
    // Both follow the window shown, which under Shown::Best need not be the next one.
    row.hasNext = true;
    row.grade = shown->grade;
    // The length is written in hours and minutes but sorted by minutes: 65 reads "1:05" and 135
    // reads "2:15".
    cells << Cell{dayMinuteText(shown->start), shown->start.toSecsSinceEpoch()}
          << Cell{dayMinuteText(shown->end), shown->end.toSecsSinceEpoch()}
          << Cell{QStringLiteral("%1:%2").arg(shown->minutes / 60).arg(shown->minutes % 60, 2, 10, QChar(u'0')),
                  shown->minutes}
          << Cell{fixed(shown->peakElDeg, 1), shown->peakElDeg}
          << Cell{shown->grade.isEmpty() ? none : gradeWord(shown->grade), gradeRank(shown->grade)}
          << Cell{dopplerText(*shown), shown->dxDopplerHz} << Cell{fixed(shown->dpolDeg, 0, true), shown->dpolDeg};
  } else {
    // The start's key of 2^60 lies beyond any real second count, so these stations come last in
    // ascending order; the other columns sort them lowest.
    for (int c = Start; c <= Dpol; ++c)
      cells << Cell{windows ? (c == Start ? tr("sin ventana") : QString()) : none,
                    c == Start ? QVariant(qint64(1) << 60) : QVariant(-1e9)};
  }
  // heard_ is keyed by base call, so the list's call is brought to the same form before the
  // search.
  const auto heard = heard_.constFind(baseCallsign(st.call.trimmed().toUpper()));
  if (heard != heard_.cend()) {
    row.heardSecs = heard->utc.toSecsSinceEpoch();
    cells << Cell{heard->utc.toString(QStringLiteral("HH:mm")), row.heardSecs}
          << Cell{QString::number(heard->snrDb), heard->snrDb} << Cell{fixed(heard->dtSecs, 1), heard->dtSecs}
          << Cell{QString::number(heard->dfHz), heard->dfHz} << Cell{heard->mode, heard->mode};
  } else {
    cells << Cell{QString(), qint64(-1)} << Cell{QString(), -999} << Cell{QString(), -1e9} << Cell{QString(), -1}
          << Cell{QString(), QString()};
  }
  cells << Cell{st.notes, st.notes};
  return row;
}

bool StationsTableModel::show(const QList<Station>& stations, const std::optional<WindowsReply>& reply,
                              const QDateTime& now) {
  // Only the calls, place by place, decide: a changed grid or note keeps the rows, while an added,
  // removed or moved station resets the model.
  bool inPlace = stations.size() == stations_.size();
  for (int r = 0; inPlace && r < stations.size(); ++r) inPlace = stations[r].call == stations_[r].call;
  stations_ = stations;
  reply_ = reply;
  now_ = now;
  // Built again with the reply and before any rowFor(), which finds its windows through it. If a
  // call comes twice, the later entry counts.
  replyIndex_.clear();
  if (reply_)
    for (int i = 0; i < reply_->stations.size(); ++i) replyIndex_.insert(reply_->stations[i].call.toUpper(), i);
  QList<Row> rows;
  rows.reserve(stations_.size());
  rowChangeAt_.clear();
  rowChangeAt_.reserve(stations_.size());
  for (const Station& st : stations_) {
    rows << rowFor(st);
    rowChangeAt_ << rowChangeAfter(st, now_);
  }
  moonChangeAt_ = moonChangeAfter(now_);
  // The earliest of the Moon's edge and all the rows' instants; it stays invalid when none of them
  // is valid.
  nextChangeAt_ = moonChangeAt_;
  for (const QDateTime& t : rowChangeAt_)
    if (t.isValid() && (!nextChangeAt_.isValid() || t < nextChangeAt_)) nextChangeAt_ = t;
  if (!inPlace) {
    beginResetModel();
    // rowCount() and data() read rows_ alone, so this exchange must stand between the two reset
    // calls.
    rows_ = std::move(rows);
    endResetModel();
    return true;
  }
  QList<int> at;
  at.reserve(rows.size());
  for (int r = 0; r < rows.size(); ++r) at << r;
  return replaceRows(at, rows);
}

bool StationsTableModel::replaceRows(const QList<int>& at, QList<Row>& rows) {
  // Runs of neighbouring changed rows, each with the columns that changed in it.
  struct Run {
    int first, last, firstColumn, lastColumn;
  };
  QList<Run> runs;
  for (int i = 0; i < at.size(); ++i) {
    const int r = at[i];
    if (rows[i] == rows_[r]) continue;
    // Every field of Row must be covered by the tests below: a row that differed only in an
    // untested field would keep these starting values and give dataChanged invalid indexes.
    int firstColumn = ColumnCount, lastColumn = -1;
    for (int c = 0; c < ColumnCount; ++c) {
      // The Call column carries the filters' figures too.
      const bool changed = rows[i].cells[c] != rows_[r].cells[c] ||
                           (c == Call && (rows[i].upNow != rows_[r].upNow || rows[i].nextStartSecs != rows_[r].nextStartSecs ||
                                          rows[i].heardSecs != rows_[r].heardSecs || rows[i].bands != rows_[r].bands ||
                                          rows[i].grid != rows_[r].grid)) ||
                           (c <= CommonNow && rows[i].upNow != rows_[r].upNow) ||
                           (c == Grade && (rows[i].hasNext != rows_[r].hasNext || rows[i].grade != rows_[r].grade));
      if (!changed) continue;
      firstColumn = std::min(firstColumn, c);
      lastColumn = c;
    }
    // Needs the rows in ascending order. Rows 3 and 4, changed in columns 5 and 9, become one run
    // of rows 3 to 4 and columns 5 to 9.
    if (!runs.isEmpty() && runs.last().last == r - 1) {
      Run& run = runs.last();
      run.last = r;
      run.firstColumn = std::min(run.firstColumn, firstColumn);
      run.lastColumn = std::max(run.lastColumn, lastColumn);
    } else {
      runs.append({r, r, firstColumn, lastColumn});
    }
    rows_[r] = std::move(rows[i]);
  }
  // Sent only once all rows are in place, so a slot that reads other rows finds them new as well.
  for (const Run& run : runs) emit dataChanged(index(run.first, run.firstColumn), index(run.last, run.lastColumn));
  return !runs.isEmpty();
}

bool StationsTableModel::advanceTo(const QDateTime& now) {
  if (now == now_) return false;
  const bool moves = now < now_ || (nextChangeAt_.isValid() && now >= nextChangeAt_);
  if (!moves) {
    // No cell moves before nextChangeAt_: the rows stand for this instant too.
    now_ = now;
    return false;
  }
  // Back in time, or past an edge of the Moon's figures: every row again.
  if (now < now_ || (moonChangeAt_.isValid() && now >= moonChangeAt_))
    return show(QList<Station>(stations_), std::optional<WindowsReply>(reply_), QDateTime(now));
  // Else only the rows one of whose windows has started or ended since.
  now_ = now;
  QList<int> at;
  QList<Row> rows;
  // Found afresh over every row, as those not due still count for the next change.
  nextChangeAt_ = moonChangeAt_;
  for (int r = 0; r < rowChangeAt_.size(); ++r) {
    QDateTime& due = rowChangeAt_[r];
    // One working out is enough however many edges have passed, since rowFor() judges by now_
    // alone and the next instant is sought after now_.
    if (due.isValid() && now >= due) {
      at << r;
      rows << rowFor(stations_[r]);
      due = rowChangeAfter(stations_[r], now_);
    }
    if (due.isValid() && (!nextChangeAt_.isValid() || due < nextChangeAt_)) nextChangeAt_ = due;
  }
  return replaceRows(at, rows);
}

// The earliest instant after `now` at which a row's cells may read
// otherwise for the clock alone: a window's start or end (what is open now,
// next or best, "common now"), or the edges of the span in which the Moon's
// figures are shown.
QDateTime StationsTableModel::rowChangeAfter(const Station& st, const QDateTime& now) const {
  const StationWindows* windows = reply_ ? windowsOf(st.call) : nullptr;
  if (!windows) return {};
  QDateTime next;
  // An edge equal to now is already in the row, so only later ones count. With windows 10:00 to
  // 11:30 and 14:00 to 15:00, at 10:20 the answer is 11:30.
  const auto consider = [&](const QDateTime& t) {
    if (t > now && (!next.isValid() || t < next)) next = t;
  };
  for (const CommonWindow& w : windows->windows) {
    consider(w.start);
    consider(w.end);
  }
  return next;
}

QDateTime StationsTableModel::moonChangeAfter(const QDateTime& now) const {
  if (!reply_) return {};
  // One second beyond the limit because 90 s still shows the figures: a reply from 12:00:00 loses
  // them at 12:01:31. The earlier edge is tried first.
  for (const QDateTime& t : {reply_->from.addSecs(-(kMoonShownSecs + 1)), reply_->from.addSecs(kMoonShownSecs + 1)})
    if (t > now) return t;
  return {};
}

bool StationsTableModel::setHeard(const QHash<QString, HeardStation>& heard) {
  heard_ = heard;
  return show(QList<Station>(stations_), std::optional<WindowsReply>(reply_), QDateTime(now_));
}

void StationsTableModel::setShownWindow(Shown shown) {
  if (shown == shownWindow_) return;
  shownWindow_ = shown;
  show(QList<Station>(stations_), std::optional<WindowsReply>(reply_), QDateTime(now_));
}

QList<StationTimeline::Row> StationsTableModel::timelineRows(const QList<int>& rows) const {
  QList<StationTimeline::Row> out;
  out.reserve(rows.size());
  for (int r : rows) {
    const QString& call = stations_[r].call;
    StationTimeline::Row row{call, {}, r};
    // The bars keep the order of the reply's windows, so a bar's number is also the window number
    // windowToolTip() takes. A station without windows still gets its empty row.
    if (const StationWindows* s = windowsOf(call)) {
      row.bars.reserve(s->windows.size());
      for (const CommonWindow& w : s->windows) row.bars.append({w.start, w.end, w.grade});
    }
    out << row;
  }
  return out;
}

QString StationsTableModel::windowToolTip(int row, int window) const {
  if (row < 0 || row >= stations_.size()) return QString();
  const StationWindows* s = windowsOf(stations_[row].call);
  if (!s || window < 0 || window >= s->windows.size()) return QString();
  const CommonWindow& w = s->windows[window];
  // The arguments must follow the place numbers: two texts, the minutes, then six texts for %4 to
  // %9.
  return tr("%1 – %2 UTC (%3 min)\nEl. máx %4°  %5\nDoppler DX %6 Hz  Dpol %7°\nDgrd %8 dB  Sol–Luna %9°")
      .arg(w.start.toString(QStringLiteral("dd/MM HH:mm")), w.end.toString(QStringLiteral("HH:mm")))
      .arg(w.minutes)
      .arg(fixed(w.peakElDeg, 1), w.grade.isEmpty() ? QStringLiteral("—") : gradeWord(w.grade), dopplerText(w),
           fixed(w.dpolDeg, 0, true), w.dgrdDb ? fixed(*w.dgrdDb, 1) : QStringLiteral("—"), fixed(w.sunMoonDeg, 0));
}

QByteArray StationsTableModel::windowsCsv(const QList<int>& rows) const {
  QByteArray out =
      "call,grid,start_utc,end_utc,minutes,grade,peak_el_deg,dx_doppler_hz,dx_doppler_uncertainty_hz,dpol_deg,"
      "dgrd_db,sun_moon_deg\r\n";
  if (!reply_) return out;
  for (int r : rows) {
    const Station& st = stations_[r];
    const StationWindows* s = windowsOf(st.call);
    // A station the reply does not know writes no line, nor does one without windows.
    if (!s) continue;
    for (const CommonWindow& w : s->windows) {
      // The fields must keep the order of the heading line. The grade is the service's own word,
      // not the translated one, and a missing figure is an empty field.
      const QStringList fields = {st.call,
                                  st.grid,
                                  isoUtc(w.start),
                                  isoUtc(w.end),
                                  QString::number(w.minutes),
                                  w.grade,
                                  fixed(w.peakElDeg, 1),
                                  fixed(w.dxDopplerHz, 0),
                                  w.dxDopplerUncertaintyHz ? fixed(*w.dxDopplerUncertaintyHz, 0) : QString(),
                                  fixed(w.dpolDeg, 1),
                                  w.dgrdDb ? fixed(*w.dgrdDb, 2) : QString(),
                                  fixed(w.sunMoonDeg, 1)};
      QByteArrayList line;
      for (const QString& f : fields) line << csvField(f);
      out += line.join(',') + "\r\n";
    }
  }
  return out;
}
