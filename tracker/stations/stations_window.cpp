/*
 * Runs the stations dialog: it keeps the station list, asks the pass service for the windows and
 * shows both in a filtered table and a timeline. tick() runs once a second and either lets
 * schedule_ send what prepareRequest() builds or moves the model's clock on. Answers come to
 * onReply(), and both replies and list edits reach the model through fillTable(). An edit raises
 * listVersion_, fills the table, saves the file and asks again. The table's rows are the filter's,
 * so they pass through mapToSource() before the model or the timeline may use them.
 */
#include "stations_window.h"

#include <QDir>
#include <QFile>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QRegularExpression>
#include <algorithm>
#include <QRegularExpressionValidator>

#include "client/error_reply.h"
#include "shared/input_checks.h"
#include "shared/listing_file.h"
#include "shared/seams.h"
#include "shared/station_folders.h"
#include "shared/tracking_source.h"
#include "shared/whole_file.h"
#include "shared/window_common.h"
#include "stations/station_edit_dialog.h"
#include "stations/stations_filter.h"
#include "ui_stations_window.h"
#include "wsjtx/message_calls.h"
#include "wsjtx/wsjtx_stations.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

namespace {

const QStringList kBands = {QStringLiteral("50"),   QStringLiteral("144"),   QStringLiteral("432"),
                            QStringLiteral("1296"), QStringLiteral("2304"),  QStringLiteral("3400"),
                            QStringLiteral("5760"), QStringLiteral("10368"), QStringLiteral("24048")};

// The horizon the windows were asked with, so that a changed one asks again.
QString maskKey(const HorizonMask& mask) {
  // Points at azimuth 90 with 5 degrees and 180 with 10 give "90:5,180:10"; no points give an
  // empty text.
  QStringList points;
  for (const HorizonMask::Point& p : mask.points) points << QString::number(p.azDeg) + u':' + QString::number(p.minElDeg);
  return points.join(u',');
}

}  // namespace

// The model, the filter and the schedule are children of the window and go with it; source is only
// pointed to and must outlive it. The schedule calls back for the time, the inputs' key and the
// request.
StationsWindow::StationsWindow(TrackingSource* source, QWidget* parent)
    : QDialog(parent), source_(source), ui(new Ui::StationsWindow), model_(new StationsTableModel(this)),
      filter_(new StationsFilter(this)),
      schedule_(new WindowsSchedule({[this] { return source_->seams().utcNow(); }, [this] { return inputsKey(); },
                                     [this] { return prepareRequest(); }},
                                    this)) {
  ui->setupUi(this);
  // "?" at the end of the row of buttons.
  ui->buttonLayout->addWidget(addHelpToolButton(this, QLatin1String(HelpPages::kStations)));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  filter_->setSourceModel(model_);
  filter_->setSortRole(StationsTableModel::SortRole);
  // Rows named in the model's dataChanged are sorted and filtered again by themselves, which is
  // why the model announces only what changed.
  filter_->setDynamicSortFilter(true);
  ui->stationsTable->setModel(filter_);
  ui->stationsTable->verticalHeader()->hide();
  ui->stationsTable->verticalHeader()->setDefaultSectionSize(20);
  ui->stationsTable->horizontalHeader()->setStretchLastSection(true);
  ui->stationsTable->sortByColumn(Call, Qt::AscendingOrder);
  // Letters, digits, "/" and the two wildcards, at most 20 characters; an empty text is accepted.
  ui->callFilterEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9/*?]{0,20}")), this));
  // Entry 0 is the "all" choice. Its text comes from retranslate(), so the filter tests the index
  // and not the words.
  ui->bandFilterCombo->addItem(QString());
  ui->bandFilterCombo->addItems(kBands);
  // In the order next, best; the slot below takes index 1 as the best. It is connected after the
  // entries are added, since the first one added changes the current index.
  ui->shownWindowCombo->addItems({QString(), QString()});
  connect(ui->shownWindowCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The new choice can change many rows, so the filter is kept from following each announced
    // run; turning it on again sorts once, and apply() then filters every row anew.
    filter_->setDynamicSortFilter(false);
    model_->setShownWindow(index == 1 ? StationsTableModel::Shown::Best : StationsTableModel::Shown::Next);
    filter_->setDynamicSortFilter(true);
    filter_->apply();
    fillTimeline();
  });
  retranslate();
  // The sort indicator needs room, so the column it moves to may have to be widened.
  connect(ui->stationsTable->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &StationsWindow::fitHeaders);
  ui->splitter->setStretchFactor(0, 1);
  ui->splitter->setStretchFactor(1, 1);
  ui->splitter->setSizes({420, 300});

  // Every control is copied whatever changed, so the filter's fields always match the form
  // together.
  const auto refilter = [this] {
    filter_->callPattern = ui->callFilterEdit->text();
    filter_->nowOnly = ui->workableNowCheck->isChecked();
    filter_->withinHours = ui->withinHoursSpin->value();
    filter_->band = ui->bandFilterCombo->currentIndex() > 0 ? ui->bandFilterCombo->currentText() : QString();
    filter_->heardWithinMin = ui->heardWithinSpin->value();
    // Set before apply(), because the limits in hours and minutes count from it.
    filter_->now = source_->seams().utcNow();
    filter_->apply();
    fillTimeline();
  };
  connect(ui->callFilterEdit, &QLineEdit::textChanged, this, refilter);
  connect(ui->workableNowCheck, &QCheckBox::toggled, this, refilter);
  connect(ui->withinHoursSpin, &QSpinBox::valueChanged, this, refilter);
  connect(ui->bandFilterCombo, &QComboBox::currentIndexChanged, this, refilter);
  connect(ui->heardWithinSpin, &QSpinBox::valueChanged, this, refilter);
  // Rows the filter let in or out, or sorted otherwise, as cells changed:
  // the timeline follows once the change is over.
  const auto timelineLater = [this] {
    if (timelineDue_) return;
    // Many signals in one change lead to a single fill when the event loop runs again.
    // fillTimeline() clears the mark, so a direct call in between leaves the waiting one nothing
    // to do.
    timelineDue_ = true;
    QTimer::singleShot(0, this, [this] {
      if (timelineDue_) fillTimeline();
    });
  };
  connect(filter_, &QSortFilterProxyModel::layoutChanged, this, timelineLater);
  connect(filter_, &QSortFilterProxyModel::rowsInserted, this, timelineLater);
  connect(filter_, &QSortFilterProxyModel::rowsRemoved, this, timelineLater);
  connect(filter_, &QSortFilterProxyModel::modelReset, this, timelineLater);
  // The timeline's row keys are model rows, so they need no mapping through the filter.
  ui->timeline->toolTipText = [this](int row, int window) { return model_->windowToolTip(row, window); };
  connect(ui->stationsTable, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { useShownRow(index.row()); });
  connect(ui->useDxButton, &QPushButton::clicked, this, [this] {
    const QModelIndex current = ui->stationsTable->currentIndex();
    if (current.isValid()) useShownRow(current.row());
  });
  connect(ui->addButton, &QPushButton::clicked, this, &StationsWindow::addStation);
  connect(ui->editButton, &QPushButton::clicked, this, &StationsWindow::editStation);
  connect(ui->removeButton, &QPushButton::clicked, this, &StationsWindow::removeSelected);
  connect(ui->addHeardButton, &QPushButton::clicked, this, &StationsWindow::addHeard);
  wsjtx_ = source_->wsjtxStations();
  // Without a WSJT-X source the button is off, and the methods that use wsjtx_ test it for null.
  ui->addHeardButton->setEnabled(wsjtx_ != nullptr);
  if (wsjtx_) connect(wsjtx_, &WsjtxStations::heardChanged, this, &StationsWindow::showHeard);
  connect(ui->importButton, &QPushButton::clicked, this, &StationsWindow::chooseImport);
  connect(ui->exportListButton, &QPushButton::clicked, this, &StationsWindow::exportList);
  connect(ui->exportWindowsButton, &QPushButton::clicked, this, &StationsWindow::exportWindows);
  connect(schedule_, &WindowsSchedule::answered, this, &StationsWindow::onReply);

  QStringList problems;
  QString error;
  if (!loadStationList(stationListPath(source_->seams()), &list_, &problems, &error)) {
    // Remembered so that saveList() asks before it replaces a file whose stations were never read.
    listUnreadable_ = true;
    setStatus(tr("No se pudo leer la lista de estaciones (%1)").arg(error), true);
  } else if (!problems.isEmpty()) {
    setStatus(tr("Lista de estaciones: %1").arg(problems.join(QStringLiteral("; ")).left(300)), true);
  }
  // No reply exists yet, so the stations stand in the table with dashes until the first answer.
  fillTable();
  showHeard();
  tick_.setInterval(1000);
  connect(&tick_, &QTimer::timeout, this, &StationsWindow::tick);
  tick_.start();
  // The first request need not wait a full second; it goes out once the event loop runs, after the
  // constructor has finished.
  QTimer::singleShot(0, this, &StationsWindow::tick);
}

StationsWindow::~StationsWindow() {
  // The highlights live in the other program, so they are withdrawn before this window goes.
  if (wsjtx_) wsjtx_->setHighlighted({});
  delete ui;
}

void StationsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Tables filled while the window was hidden left the highlights alone, so they are brought up to
  // date here.
  updateHighlights();
}

// Closed (not minimised): WSJT-X's highlights are taken away.
void StationsWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // A spontaneous hide comes from the window system, as when minimising, and keeps the highlights.
  if (!event->spontaneous() && wsjtx_) wsjtx_->setHighlighted({});
}

void StationsWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    ui->retranslateUi(this);
    retranslate();
  }
}

// The texts set here, not in the form, and the columns' widths for them.
void StationsWindow::retranslate() {
  ui->bandFilterCombo->setItemText(0, tr("todas"));
  ui->shownWindowCombo->setItemText(0, tr("la próxima ventana"));
  ui->shownWindowCombo->setItemText(1, tr("la mejor del periodo"));
  model_->retranslate();
  // One width for each column but Notes, the last, which stretches.
  static const QList<int> kWidths = {86, 70, 72, 100, 92, 92, 92, 72, 84, 84, 116, 66, 84, 44, 40, 48, 50};
  for (int c = 0; c < kWidths.size(); ++c) ui->stationsTable->setColumnWidth(c, kWidths[c]);
  fitHeaders();
}

// Each column at least as wide as its header in bold (the header marks the
// selected row's columns so), the sorted one with its indicator too. Only
// ever widened: a column the operator made wider stays so.
void StationsWindow::fitHeaders() {
  QHeaderView* header = ui->stationsTable->horizontalHeader();
  QFont bold = header->font();
  bold.setBold(true);
  for (int c = 0; c < ColumnCount - 1; ++c) {  // the last one stretches
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.fontMetrics = QFontMetrics(bold);
    opt.text = model_->headerData(c, Qt::Horizontal).toString();
    opt.section = c;
    opt.orientation = Qt::Horizontal;
    // Only the room for the arrow matters, so its direction here need not be the real one.
    opt.sortIndicator = header->sortIndicatorSection() == c ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    const int need = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
    // The test against the present width is what keeps this from narrowing a column.
    if (ui->stationsTable->columnWidth(c) < need) ui->stationsTable->setColumnWidth(c, need);
  }
}

StationsWindow* StationsWindow::showFor(TrackingSource* source, QWidget* owner) {
  // One window an owner: one that was closed but still exists is found among the direct children
  // and shown again, with its list, filters and place. Only a new one is centred.
  auto* window = owner->findChild<StationsWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (!window) {
    window = new StationsWindow(source, owner);
    centreOnOwner(window, owner);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

QSortFilterProxyModel* StationsWindow::shownModel() const { return filter_; }
QString StationsWindow::statusText() const { return status_; }
bool StationsWindow::requestUnderWay() const { return schedule_->busy(); }

void StationsWindow::setStatus(const QString& text, bool problem) {
  status_ = text;
  ui->statusLabel->setText(text);
  QPalette p = ui->statusLabel->palette();
  // Red for a problem, dark blue for plain news.
  p.setColor(QPalette::WindowText, problem ? QColor(192, 0, 0) : QColor(0, 0, 128));
  ui->statusLabel->setPalette(p);
}

// ---------------------------------------------------------------- asking

// What the windows depend on; a change asks again at once.
QString StationsWindow::inputsKey() const {
  // Whatever prepareRequest() sends must be here too, or changing it would not ask at once. The
  // time is left out, since it differs at every tick; the list is stood for by listVersion_, which
  // each edit must raise.
  return QStringList{source_->locator().trimmed().toUpper(), heightQueryText(source_->inputs().heightM), QString::number(source_->inputs().bandMhz),
                     QString::number(ui->periodHoursSpin->value()), QString::number(ui->ownMinElSpin->value()),
                     QString::number(listVersion_), source_->stationPosition().latText,
                     source_->stationPosition().lonText, maskKey(source_->visibilityMask())}
      .join(u'|');
}

// Once a second: a request when one is due; the cells that move with the
// clock only when they do (a window opens or closes, the Moon's figures
// age); the filters that count from now every kTableStepSecs while set.
void StationsWindow::tick() {
  const QDateTime now = source_->seams().utcNow();
  ui->timeline->setNow(now);
  if (schedule_->due()) {
    refresh();
    // The cells wait for the next tick when a request is due.
    return;
  }
  if (!lastReply()) return;
  if (model_->advanceTo(now)) {
    filter_->now = now;
    filterAppliedAt_ = now;
    // The time limits can let in or drop rows whose cells did not change, so the whole filter runs
    // again. Without such limits the changed rows have already been filtered by themselves.
    if (timeFilters()) filter_->apply();
    fillTimeline();
    updateHighlights();
  } else if (timeFilters() && (!filterAppliedAt_.isValid() || std::abs(filterAppliedAt_.secsTo(now)) >= kTableStepSecs)) {
    // No cell changed, yet a station may have passed out of the last minutes or come within the
    // next hours. The absolute difference also catches a clock that was set back.
    filter_->now = now;
    filterAppliedAt_ = now;
    filter_->apply();
    fillTimeline();
  }
}

bool StationsWindow::timeFilters() const { return filter_->withinHours > 0 || filter_->heardWithinMin > 0; }

void StationsWindow::refresh() { schedule_->refresh(); }

std::optional<WindowsSchedule::Post> StationsWindow::prepareRequest() {
  if (list_.isEmpty()) {
    // No request follows, so the last reply is cleared as well instead of standing beside an empty
    // list.
    fillTable(std::nullopt);
    setStatus(tr("La lista de estaciones está vacía: «Importar...» o «Añadir...»"), false);
    return std::nullopt;
  }
  const QString locator = source_->locator().trimmed();
  // Checked before anything is built: without a valid locator of one's own there is no request,
  // and the status line says why.
  if (!isStationLocator(locator)) {
    fillTable(std::nullopt);  // windows worked out for another station would mislead
    setStatus(locatorRefusedText(tr("Mi Grid"), locator) + tr("; sin ventanas"), true);
    return std::nullopt;
  }
  WindowsRequest request;
  request.locator = locator;
  request.latText = source_->stationPosition().latText;
  request.lonText = source_->stationPosition().lonText;
  request.height = heightQueryText(source_->inputs().heightM);
  request.utc = source_->seams().utcNow();
  request.hours = ui->periodHoursSpin->value();
  request.bandText = QString::number(source_->inputs().bandMhz);
  request.minElDeg = ui->ownMinElSpin->value();
  for (const HorizonMask::Point& p : source_->visibilityMask().points) request.mask.append({p.azDeg, p.minElDeg});
  // Each station goes with its own least elevation, apart from the one set for this station above.
  for (const Station& s : list_.stations()) request.stations.append({s.call, s.grid, s.minElDeg});
  return WindowsSchedule::Post{source_->seams().passdBase + QLatin1String(kWindowsPath), windowsRequestBody(request)};
}

// Sorts the answer into failures, each with its reason in why, and a reply that could be read.
// Status 0 stands for no HTTP answer at all, and timedOut tells the two cases of it apart.
void StationsWindow::onReply(int status, const QByteArray& body, const QString& error, bool timedOut) {
  QString why;
  std::optional<WindowsReply> reply;
  if (status == 0)
    why = timedOut ? tr("el servicio de pasos no respondió a tiempo") : tr("el servicio de pasos no responde (%1)").arg(error);
  else if (status != 200) {
    // The service's own error text when the body has one, else the first 200 bytes drawn onto one
    // line, so that a long page does not fill the status.
    const QString said = errorReplyText(body).isEmpty() ? QString::fromUtf8(body.left(200)).simplified() : errorReplyText(body);
    why = tr("el servicio de pasos rehusó (%1): %2").arg(status).arg(serviceRefusalText(said.left(200)));
  } else if (!(reply = parseWindowsReply(body))) {
    why = tr("respuesta ilegible del servicio de pasos");
  }
  // The table keeps the last good reply; only the status line and refreshFailed() tell that it was
  // not renewed.
  if (!why.isEmpty()) {
    const QString line = tr("Ventanas sin actualizar: %1").arg(why);
    setStatus(line, true);
    emit refreshFailed(line);
    return;
  }
  fillTable(reply);
  // Counts with the table's rule: a window starting exactly now is open, one ending exactly now is
  // not.
  int workable = 0;
  const QDateTime now = source_->seams().utcNow();
  for (const StationWindows& s : reply->stations)
    for (const CommonWindow& w : s.windows)
      if (w.start <= now && now < w.end) ++workable;
  setStatus(tr("%1 estaciones, %2 con la Luna común ahora; calculado a las %3 UTC")
                .arg(list_.size())
                .arg(workable)
                .arg(reply->from.toString(QStringLiteral("HH:mm"))),
            false);
  emit refreshed();
}

// ---------------------------------------------------------------- the table

void StationsWindow::showReply(const WindowsReply& reply) { fillTable(reply); }

// The same windows with the present list. A newly added station shows dashes until a reply knows
// its call.
void StationsWindow::fillTable() { fillTable(model_->reply()); }

void StationsWindow::fillTable(const std::optional<WindowsReply>& reply) {
  // The call is remembered, not the row number, because a changed list resets the model and moves
  // the rows.
  QString selected;
  if (const int row = selectedSourceRow(); row >= 0) selected = model_->index(row, Call).data().toString();
  const QDateTime now = source_->seams().utcNow();
  // The rows that changed are sorted and filtered again where they stand
  // (the filter follows the model's changes); an unchanged table is left be.
  filter_->now = now;
  if (!model_->show(list_.stations(), reply, now)) return;
  if (timeFilters()) {
    filterAppliedAt_ = now;
    filter_->apply();
  }
  // A changed list resets the rows: the station selected stays selected.
  if (selectedSourceRow() < 0 && !selected.isEmpty()) {
    // Sought among the filter's rows, so a station the filters now hide is not selected again.
    const QModelIndexList found = filter_->match(filter_->index(0, Call), Qt::DisplayRole, selected, 1, Qt::MatchExactly);
    if (!found.isEmpty()) ui->stationsTable->setCurrentIndex(found.first());
  }
  fillTimeline();
  updateHighlights();
}

// The heard marks of the session into the table.
void StationsWindow::showHeard() {
  if (!wsjtx_) return;
  QHash<QString, HeardStation> heard;
  // Keyed by base call, the form rowFor() searches by; of two entries with one base call the later
  // stays.
  for (const HeardStation& h : wsjtx_->heardStations()) heard.insert(h.baseCall, h);
  filter_->now = source_->seams().utcNow();
  if (!model_->setHeard(heard)) return;
  if (timeFilters()) filter_->apply();
  fillTimeline();
}

// The stations with the Moon common now, highlighted in WSJT-X while the
// window is open (a station whose Moon has set is taken away).
void StationsWindow::updateHighlights() {
  // Nothing is sent while the window is hidden; showEvent() calls this again.
  if (!wsjtx_ || !isVisible()) return;
  QStringList calls;
  // Reads the model and not the filter, so stations hidden by the filters are highlighted too.
  for (int r = 0; r < model_->rowCount(); ++r)
    if (model_->index(r, Call).data(StationsTableModel::UpNowRole).toBool()) calls << model_->index(r, Call).data().toString();
  wsjtx_->setHighlighted(calls);
}

// Offers the heard stations the list does not have and returns how many went in; 0 also when there
// are none or the operator declines.
int StationsWindow::addHeard() {
  if (!wsjtx_) return 0;
  QList<Station> toAdd;
  for (const HeardStation& h : wsjtx_->heardStations()) {
    // Skips a station listed under either its full or its base call, and one heard without a valid
    // locator, as the request needs a grid for each station.
    if (list_.indexOf(h.call) >= 0 || list_.indexOf(h.baseCall) >= 0 || !isStationLocator(h.grid)) continue;
    if (h.call.size() > kMaxCallLength) continue;
    Station st;
    st.call = h.call;
    st.grid = h.grid;
    st.notes = tr("oída en WSJT-X el %1 UTC").arg(h.utc.toString(QStringLiteral("dd/MM HH:mm")));
    toAdd << st;
  }
  // Gives the question a steady order, and decides who gets in if the list fills up on the way.
  std::sort(toAdd.begin(), toAdd.end(), [](const Station& a, const Station& b) { return a.call < b.call; });
  if (toAdd.isEmpty()) {
    setStatus(tr("No hay estaciones oídas con locator que no estén en la lista"), false);
    return 0;
  }
  QStringList named;
  // With 25 stations the question names 20 and adds "... y 5 más".
  for (const Station& st : toAdd.mid(0, 20)) named << st.call + u' ' + st.grid;
  if (toAdd.size() > 20) named << tr("... y %1 más").arg(toAdd.size() - 20);
  if (source_->seams().showMessage(this, QMessageBox::Question, windowTitle(),
                                   tr("¿Añadir a la lista %n estación(es) oída(s)?", nullptr, int(toAdd.size())) +
                                       QStringLiteral("\n\n") + named.join(u'\n'),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return 0;
  int added = 0;
  for (const Station& st : toAdd) {
    // The first refusal ends the loop; the stations put before it stay, and the status line tells
    // how many they were.
    if (!list_.put(st)) break;
    ++added;
  }
  ++listVersion_;
  fillTable();
  saveList();
  setStatus(tr("%n estación(es) oída(s) añadida(s) a la lista", nullptr, added), false);
  refresh();
  return added;
}

// Model rows in the order the table shows them, so the timeline and the CSV follow its sorting and
// filters.
QList<int> StationsWindow::shownSourceRows() const {
  QList<int> rows;
  rows.reserve(filter_->rowCount());
  for (int r = 0; r < filter_->rowCount(); ++r) rows << filter_->mapToSource(filter_->index(r, 0)).row();
  return rows;
}

void StationsWindow::fillTimeline() {
  // Cleared first, so a fill still waiting in the event loop finds nothing due.
  timelineDue_ = false;
  // Without a reply the timeline keeps the period it had, and its rows come without bars.
  if (const auto& reply = model_->reply()) ui->timeline->setPeriod(reply->from, reply->to);
  ui->timeline->setRows(model_->timelineRows(shownSourceRows()));
  if (ui->timeline->minimumHeight() != ui->timeline->sizeHint().height())
    ui->timeline->setMinimumHeight(ui->timeline->sizeHint().height());
}

// Goes by the table's current cell; -1 when there is none.
int StationsWindow::selectedSourceRow() const {
  const QModelIndex current = ui->stationsTable->currentIndex();
  return current.isValid() ? filter_->mapToSource(current).row() : -1;
}

// row is the table's own number, not the model's; one out of range does nothing.
void StationsWindow::useShownRow(int row) {
  const QModelIndex first = filter_->index(row, Call);
  if (!first.isValid()) return;
  // The grid is read at the Call column because GridRole is answered there alone.
  const QString call = first.data().toString(), grid = first.data(StationsTableModel::GridRole).toString();
  source_->useDxStation(call, grid);
  setStatus(tr("%1 (%2) es ahora la estación DX").arg(call, grid), false);
}

// ---------------------------------------------------------------- the list

bool StationsWindow::saveList() {
  const QString path = stationListPath(source_->seams());
  // The file may still hold stations that could not be read, so it is replaced only with the
  // operator's consent. On "No" the edits live in this window alone.
  if (listUnreadable_) {
    const auto answer = source_->seams().showMessage(
        this, QMessageBox::Question, windowTitle(),
        tr("%1 no se pudo leer. ¿Reemplazarlo por la lista de esta ventana?").arg(QDir::toNativeSeparators(path)),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return false;
  }
  QString error;
  // The folder is made first and a failure there skips the writing, so error tells of the step
  // that failed.
  if (!StationFolders::makeFolder(StationFolders::configFolder(source_->seams()), &error) ||
      !saveStationList(path, list_, &error)) {
    source_->seams().showMessage(this, QMessageBox::Warning, windowTitle(),
                                 tr("No se pudo guardar la lista de estaciones en %1: %2")
                                     .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  // Cleared only after a good save; after a failed one the question comes again.
  listUnreadable_ = false;
  return true;
}

// Returns whether the file was saved. On false from saveList() the station is nevertheless in the
// list and the table.
bool StationsWindow::putStation(const Station& station) {
  if (!list_.put(station)) {
    source_->seams().showMessage(this, QMessageBox::Warning, windowTitle(),
                                 tr("La lista ya tiene %1 estaciones").arg(kMaxStations));
    return false;
  }
  // Raised before refresh() so that the inputs' key already differs from the one last asked with.
  ++listVersion_;
  fillTable();
  const bool saved = saveList();
  refresh();
  return saved;
}

bool StationsWindow::removeStation(const QString& call) {
  // False here means the call was not in the list; below it means the list was changed but not
  // saved.
  if (!list_.remove(call)) return false;
  ++listVersion_;
  fillTable();
  const bool saved = saveList();
  refresh();
  return saved;
}

void StationsWindow::addStation() {
  StationEditDialog dialog(std::nullopt, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // put() would replace an entry with the same call, so the operator is asked first.
  if (list_.indexOf(dialog.station().call) >= 0 &&
      source_->seams().showMessage(this, QMessageBox::Question, windowTitle(),
                                   tr("%1 ya está en la lista. ¿Reemplazarlo?").arg(dialog.station().call),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  putStation(dialog.station());
}

void StationsWindow::editStation() {
  const int row = selectedSourceRow();
  if (row < 0) return;
  // Found by call, as the table's row number is not the list's once the table is sorted or
  // filtered.
  const int at = list_.indexOf(model_->index(row, Call).data().toString());
  if (at < 0) return;
  // A copy, since old.call is still read after the dialog, when the list may be changing.
  const Station old = list_.stations()[at];
  StationEditDialog dialog(old, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // A renamed station would otherwise stay under its old call beside the new one.
  if (dialog.station().call != old.call) list_.remove(old.call);
  putStation(dialog.station());
}

void StationsWindow::removeSelected() {
  const int row = selectedSourceRow();
  if (row < 0) return;
  const QString call = model_->index(row, Call).data().toString();
  if (source_->seams().showMessage(this, QMessageBox::Question, windowTitle(),
                                   tr("¿Quitar %1 de la lista?").arg(call),
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    removeStation(call);
}

void StationsWindow::chooseImport() {
  const QString path = source_->seams().chooseFile(this, tr("Importar estaciones"),
                                                    StationFolders::saveFolder(source_->seams()),
                                                    tr("Listas de estaciones (*.csv *.txt *.TXT);;Todos los archivos (*)"));
  // An empty path means the choice was cancelled.
  if (!path.isEmpty()) importFile(path);
}

bool StationsWindow::importFile(const QString& path) {
  const Seams& seams = source_->seams();
  QFile file(path);
  QString failure;
  QByteArray bytes;
  // The size is tested before reading so that a huge file is never loaded, and the read has its
  // own bound as well. Any failure leaves the list untouched.
  if (!file.open(QIODevice::ReadOnly))
    failure = file.errorString();
  else if (file.size() > kMaxStationFileBytes)
    failure = tr("el archivo tiene más de %1 MB").arg(kMaxStationFileBytes / (1024 * 1024));
  else
    bytes = file.read(kMaxStationFileBytes + 1);
  StationImport import;
  if (failure.isEmpty()) {
    import = readStationFile(bytes, ui->allLinesCheck->isChecked());
    failure = import.failure;
  }
  if (!failure.isEmpty()) {
    seams.showMessage(this, QMessageBox::Warning, windowTitle(),
                      tr("No se importó %1: %2").arg(QDir::toNativeSeparators(path), failure));
    return false;
  }
  int added = 0, updated = 0;
  QStringList notes = import.problems;
  for (const Station& s : import.stations) {
    // Asked before merge(), after which a new call would be known as well.
    const bool known = list_.indexOf(s.call) >= 0;
    // A refusal is noted and the loop goes on, so each later station still gets its own try.
    if (!list_.merge(s)) {
      notes << tr("%1: la lista ya tiene %2 estaciones").arg(s.call).arg(kMaxStations);
      continue;
    }
    ++(known ? updated : added);
  }
  notes << import.repeated;
  QString text = tr("%1 estaciones leídas: %2 nuevas, %3 actualizadas.")
                     .arg(import.stations.size())
                     .arg(added)
                     .arg(updated);
  if (import.skippedNotEme > 0) text += u' ' + tr("%1 líneas sin EME no se tomaron.").arg(import.skippedNotEme);
  if (!import.unreadableLines.isEmpty()) {
    // With eight such lines the first five numbers are shown, followed by "…".
    constexpr int kNumbersShown = 5;
    QStringList numbers;
    for (int n : import.unreadableLines.mid(0, kNumbersShown)) numbers << QString::number(n);
    if (import.unreadableLines.size() > kNumbersShown) numbers << QStringLiteral("…");
    text += u' ' + tr("%1 líneas no son estaciones y no se leyeron (líneas %2).")
                       .arg(import.unreadableLines.size())
                       .arg(numbers.join(QStringLiteral(", ")));
  }
  // Lines left out for not being EME do not alone make this a warning.
  const bool warn = !notes.isEmpty() || !import.unreadableLines.isEmpty();
  if (!notes.isEmpty()) {
    constexpr int kShown = 15;
    text += QStringLiteral("\n\n") + notes.mid(0, kShown).join(u'\n');
    // With 18 notes, 15 are listed and the last line says "... y 3 más".
    if (notes.size() > kShown) text += u'\n' + tr("... y %1 más").arg(notes.size() - kShown);
  }
  ++listVersion_;
  fillTable();
  // Saved before the report opens, so the file does not wait for the operator to close it.
  const bool saved = saveList();
  seams.showMessage(this, warn ? QMessageBox::Warning : QMessageBox::Information, windowTitle(), text);
  refresh();
  return saved;
}

// ---------------------------------------------------------------- export

QByteArray StationsWindow::windowsCsv() const { return model_->windowsCsv(shownSourceRows()); }

// Writes the text (UTF-8 bytes) whole into a folder the operator chooses, in
// the character set of saved text files; says where, or why not.
QString StationsWindow::writeChosen(const QByteArray& utf8, const QString& fileName) {
  const Seams& seams = source_->seams();
  // Made before the folder dialog opens, so what is written is the state at the click, though the
  // clock runs on meanwhile.
  const QByteArray bytes = savedTextBytes(QString::fromUtf8(utf8), savedTextCodeset(seams));
  const QString folder = seams.chooseFolder(this, tr("Carpeta del archivo"), StationFolders::saveFolder(seams));
  // Cancelling ends silently; like a failed write it gives an empty path, but without a message.
  if (folder.isEmpty()) return QString();
  const QString path = QDir(folder).filePath(fileName);
  QString error;
  if (!replaceFileWhole(path, bytes, &error)) {
    seams.showMessage(this, QMessageBox::Warning, windowTitle(),
                      tr("No se pudo escribir %1: %2").arg(QDir::toNativeSeparators(path), error));
    return QString();
  }
  seams.showMessage(this, QMessageBox::Information, windowTitle(),
                    tr("Archivo:") + QStringLiteral("\r\n") + QDir::toNativeSeparators(path));
  return path;
}

QString StationsWindow::exportWindows() {
  const auto& reply = model_->reply();
  if (!reply) {
    source_->seams().showMessage(this, QMessageBox::Information, windowTitle(), tr("Aún no hay ventanas que exportar"));
    return QString();
  }
  // Stamped with the reply's start, not the present time, so the name tells which instant the
  // windows were worked out from.
  const QString stamp = reply->from.toString(QStringLiteral("yyyyMMdd_HHmm"));
  //: The saved common windows' file name: %1 the locator, %2 the stamp.
  return writeChosen(windowsCsv(), safeNamePart(tr("ventanas_%1_%2.csv").arg(source_->locator().trimmed(), stamp)));
}

// Writes the whole list whatever the filters hide, unlike exportWindows(), and stamps the name
// with the present time.
QString StationsWindow::exportList() {
  //: The exported station list's file name: %1 the stamp.
  return writeChosen(stationsCsvBytes(list_.stations()),
                     safeNamePart(tr("estaciones_%1.csv").arg(source_->seams().utcNow().toString(QStringLiteral("yyyyMMdd_HHmm")))));
}
