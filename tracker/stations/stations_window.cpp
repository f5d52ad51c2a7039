#include "stations_window.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "client/error_reply.h"
#include "client/loopback_http.h"
#include "shared/grade_words.h"
#include "shared/input_checks.h"
#include "shared/listing_file.h"
#include "shared/locator_numbers.h"
#include "shared/seams.h"
#include "shared/station_folders.h"
#include "shared/tracking_source.h"
#include "shared/whole_file.h"
#include "shared/window_common.h"
#include "stations/station_edit_dialog.h"
#include "stations/station_geometry.h"
#include "ui_stations_window.h"

namespace {

constexpr int kSortRole = Qt::UserRole;
constexpr int kUpNowRole = Qt::UserRole + 1;
constexpr int kNextStartRole = Qt::UserRole + 2;  // seconds since 1970 UTC, or -1
constexpr int kBandsRole = Qt::UserRole + 3;
constexpr int kGridRole = Qt::UserRole + 4;

const QStringList kBands = {QStringLiteral("50"),   QStringLiteral("144"),   QStringLiteral("432"),
                            QStringLiteral("1296"), QStringLiteral("2304"),  QStringLiteral("3400"),
                            QStringLiteral("5760"), QStringLiteral("10368"), QStringLiteral("24048")};

QString isoUtc(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")); }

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

QStandardItem* cell(const QString& text, const QVariant& sortValue) {
  auto* item = new QStandardItem(text);
  item->setData(sortValue, kSortRole);
  return item;
}

// The window that is open now or comes next, or none.
const CommonWindow* nextWindow(const StationWindows& s, const QDateTime& now) {
  for (const CommonWindow& w : s.windows)
    if (w.end > now) return &w;
  return nullptr;
}

// The horizon the windows were asked with, so that a changed one asks again.
QString maskKey(const HorizonMask& mask) {
  QStringList points;
  for (const HorizonMask::Point& p : mask.points) points << QString::number(p.azDeg) + u':' + QString::number(p.minElDeg);
  return points.join(u',');
}

}  // namespace

// The filters of the table: the call's wildcard, workable now, a window within
// the next hours, the band.
class StationsFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  QString callPattern;
  bool nowOnly = false;
  int withinHours = 0;  // 0: any
  QString band;         // empty: any
  QDateTime now;

  void apply() { invalidateFilter(); }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const QModelIndex first = sourceModel()->index(row, StationsWindow::Call, parent);
    const QString call = first.data(Qt::DisplayRole).toString();
    if (!callPattern.isEmpty()) {
      const QString pattern = callPattern.toUpper();
      if (pattern.contains(u'*') || pattern.contains(u'?')) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (!re.match(call).hasMatch()) return false;
      } else if (!call.contains(pattern, Qt::CaseInsensitive)) {
        return false;
      }
    }
    const bool upNow = first.data(kUpNowRole).toBool();
    if (nowOnly && !upNow) return false;
    if (withinHours > 0 && !upNow) {
      const qint64 start = first.data(kNextStartRole).toLongLong();
      if (start < 0 || start > now.toSecsSinceEpoch() + qint64(withinHours) * 3600) return false;
    }
    if (!band.isEmpty()) {
      static const QRegularExpression separators(QStringLiteral("[^0-9.]+"));
      if (!first.data(kBandsRole).toString().split(separators, Qt::SkipEmptyParts).contains(band)) return false;
    }
    return true;
  }
};

StationsWindow::StationsWindow(TrackingSource* source, QWidget* parent)
    : QDialog(parent), source_(source), ui(new Ui::StationsWindow), model_(new QStandardItemModel(this)),
      filter_(new StationsFilter(this)), http_(new LoopbackHttpClient(this)) {
  ui->setupUi(this);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  model_->setColumnCount(ColumnCount);
  model_->setHorizontalHeaderLabels({tr("Indicativo"), tr("Locator"), tr("Dist. (km)"), tr("El. Luna DX (°)"),
                                     tr("Común ahora"), tr("Inicio (UTC)"), tr("Fin (UTC)"), tr("Duración"),
                                     tr("El. máx (°)"), tr("Calidad"), tr("Doppler DX (Hz)"), tr("Dpol (°)"),
                                     tr("Notas")});
  filter_->setSourceModel(model_);
  filter_->setSortRole(kSortRole);
  filter_->setDynamicSortFilter(true);
  ui->stationsTable->setModel(filter_);
  ui->stationsTable->verticalHeader()->hide();
  ui->stationsTable->verticalHeader()->setDefaultSectionSize(20);
  ui->stationsTable->horizontalHeader()->setStretchLastSection(true);
  ui->stationsTable->sortByColumn(Call, Qt::AscendingOrder);
  ui->callFilterEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9/*?]{0,20}")), this));
  ui->bandFilterCombo->addItem(tr("todas"));
  ui->bandFilterCombo->addItems(kBands);
  const QList<int> widths = {86, 70, 72, 100, 92, 92, 92, 72, 84, 84, 116, 66};
  for (int c = 0; c < widths.size(); ++c) ui->stationsTable->setColumnWidth(c, widths[c]);
  ui->splitter->setStretchFactor(0, 1);
  ui->splitter->setStretchFactor(1, 1);
  ui->splitter->setSizes({420, 300});

  const auto refilter = [this] {
    filter_->callPattern = ui->callFilterEdit->text();
    filter_->nowOnly = ui->workableNowCheck->isChecked();
    filter_->withinHours = ui->withinHoursSpin->value();
    filter_->band = ui->bandFilterCombo->currentIndex() > 0 ? ui->bandFilterCombo->currentText() : QString();
    filter_->now = source_->seams().utcNow();
    filter_->apply();
    fillTimeline();
  };
  connect(ui->callFilterEdit, &QLineEdit::textChanged, this, refilter);
  connect(ui->workableNowCheck, &QCheckBox::toggled, this, refilter);
  connect(ui->withinHoursSpin, &QSpinBox::valueChanged, this, refilter);
  connect(ui->bandFilterCombo, &QComboBox::currentIndexChanged, this, refilter);
  connect(filter_, &QSortFilterProxyModel::layoutChanged, this, &StationsWindow::fillTimeline);
  connect(ui->stationsTable, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { useShownRow(index.row()); });
  connect(ui->useDxButton, &QPushButton::clicked, this, [this] {
    const QModelIndex current = ui->stationsTable->currentIndex();
    if (current.isValid()) useShownRow(current.row());
  });
  connect(ui->addButton, &QPushButton::clicked, this, &StationsWindow::addStation);
  connect(ui->editButton, &QPushButton::clicked, this, &StationsWindow::editStation);
  connect(ui->removeButton, &QPushButton::clicked, this, &StationsWindow::removeSelected);
  connect(ui->importButton, &QPushButton::clicked, this, &StationsWindow::chooseImport);
  connect(ui->exportListButton, &QPushButton::clicked, this, &StationsWindow::exportList);
  connect(ui->exportWindowsButton, &QPushButton::clicked, this, &StationsWindow::exportWindows);

  QStringList problems;
  QString error;
  if (!loadStationList(stationListPath(source_->seams()), &list_, &problems, &error)) {
    listUnreadable_ = true;
    setStatus(tr("No se pudo leer la lista de estaciones (%1)").arg(error), true);
  } else if (!problems.isEmpty()) {
    setStatus(tr("Lista de estaciones: %1").arg(problems.join(QStringLiteral("; ")).left(300)), true);
  }
  fillTable();
  tick_.setInterval(1000);
  connect(&tick_, &QTimer::timeout, this, &StationsWindow::tick);
  tick_.start();
  QTimer::singleShot(0, this, &StationsWindow::tick);
}

StationsWindow::~StationsWindow() {
  http_->abort();
  delete ui;
}

StationsWindow* StationsWindow::showFor(TrackingSource* source, QWidget* owner) {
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
bool StationsWindow::requestUnderWay() const { return http_->busy(); }

void StationsWindow::setStatus(const QString& text, bool problem) {
  status_ = text;
  ui->statusLabel->setText(text);
  QPalette p = ui->statusLabel->palette();
  p.setColor(QPalette::WindowText, problem ? QColor(192, 0, 0) : QColor(0, 0, 128));
  ui->statusLabel->setPalette(p);
}

// ---------------------------------------------------------------- asking

// What the windows depend on; a change asks again at once.
QString StationsWindow::inputsKey() const {
  return QStringList{source_->locator().trimmed().toUpper(), source_->heightText().trimmed(), source_->bandText(),
                     QString::number(ui->periodHoursSpin->value()), QString::number(ui->ownMinElSpin->value()),
                     QString::number(listVersion_), source_->stationPosition().latText,
                     source_->stationPosition().lonText, maskKey(source_->visibilityMask())}
      .join(u'|');
}

void StationsWindow::tick() {
  const QDateTime now = source_->seams().utcNow();
  filter_->now = now;
  ui->timeline->setNow(now);
  if (inputsKey() != sentKey_ || !sentAt_.isValid() || sentAt_.secsTo(now) >= kRefreshIntervalSecs) refresh();
  else if (reply_ && (!filledAt_.isValid() || filledAt_.secsTo(now) >= kTableStepSecs))
    fillTable();  // the Moon at the DX now, and "common now", move on
}

void StationsWindow::refresh() {
  if (http_->busy()) {
    pending_ = true;
    return;
  }
  send();
}

void StationsWindow::send() {
  if (http_->busy()) {
    pending_ = true;
    return;
  }
  pending_ = false;
  const QDateTime now = source_->seams().utcNow();
  sentKey_ = inputsKey();
  sentAt_ = now;
  if (list_.isEmpty()) {
    reply_.reset();
    fillTable();
    setStatus(tr("La lista de estaciones está vacía: «Importar...» o «Añadir...»"), false);
    return;
  }
  const QString locator = source_->locator().trimmed();
  if (!isStationLocator(locator)) {
    reply_.reset();  // windows worked out for another station would mislead
    fillTable();
    setStatus(locatorRefusedText(tr("Mi Grid"), locator) + tr("; sin ventanas"), true);
    return;
  }
  WindowsRequest request;
  request.locator = locator;
  request.latText = source_->stationPosition().latText;
  request.lonText = source_->stationPosition().lonText;
  request.height = source_->heightText();
  request.utc = now;
  request.hours = ui->periodHoursSpin->value();
  request.bandText = source_->bandText();
  request.minElDeg = ui->ownMinElSpin->value();
  for (const HorizonMask::Point& p : source_->visibilityMask().points) request.mask.append({p.azDeg, p.minElDeg});
  for (const Station& s : list_.stations()) request.stations.append({s.call, s.grid, s.minElDeg});
  const QByteArray key = sentKey_.toUtf8();
  http_->postJson(source_->seams().passdBase + QLatin1String(kWindowsPath), windowsRequestBody(request),
                  kMaxWindowsReplyBytes, kWindowsTimeoutMs, [this, key](const LoopbackHttpClient::Reply& r) {
                    onReply(key, r.status, r.body, r.error, r.timedOut);
                  });
}

void StationsWindow::onReply(const QByteArray& sentKey, int status, const QByteArray& body, const QString& error,
                             bool timedOut) {
  if (pending_ || sentKey != sentKey_.toUtf8()) {
    // The inputs changed while it was out: ask again, show nothing stale.
    QTimer::singleShot(0, this, &StationsWindow::send);
    return;
  }
  QString why;
  std::optional<WindowsReply> reply;
  if (status == 0)
    why = timedOut ? tr("el servicio de pasos no respondió a tiempo") : tr("el servicio de pasos no responde (%1)").arg(error);
  else if (status != 200) {
    const QString said = errorReplyText(body).isEmpty() ? QString::fromUtf8(body.left(200)).simplified() : errorReplyText(body);
    why = tr("el servicio de pasos rehusó (%1): %2").arg(status).arg(serviceRefusalText(said.left(200)));
  } else if (!(reply = parseWindowsReply(body))) {
    why = tr("respuesta ilegible del servicio de pasos");
  }
  if (!why.isEmpty()) {
    const QString line = tr("Ventanas sin actualizar: %1").arg(why);
    setStatus(line, true);
    emit refreshFailed(line);
    return;
  }
  reply_ = std::move(reply);
  fillTable();
  int workable = 0;
  const QDateTime now = source_->seams().utcNow();
  for (const StationWindows& s : reply_->stations)
    for (const CommonWindow& w : s.windows)
      if (w.start <= now && now < w.end) ++workable;
  setStatus(tr("%1 estaciones, %2 con la Luna común ahora; calculado a las %3 UTC")
                .arg(list_.size())
                .arg(workable)
                .arg(reply_->from.toString(QStringLiteral("HH:mm"))),
            false);
  emit refreshed();
}

// ---------------------------------------------------------------- the table

void StationsWindow::showReply(const WindowsReply& reply) {
  reply_ = reply;
  fillTable();
}

void StationsWindow::fillTable() {
  const QDateTime now = source_->seams().utcNow();
  QHash<QString, const StationWindows*> byCall;
  if (reply_)
    for (const StationWindows& s : reply_->stations) byCall.insert(s.call.toUpper(), &s);
  const auto home = locatorCentre(source_->locator());
  const auto sighting = source_->moonNow();
  const bool sightingFresh = sighting && sighting->utc.isValid() && std::abs(sighting->utc.secsTo(now)) <= 30;
  const double homeHeight = parseDecimal(source_->heightText());
  const QString none = QStringLiteral("—");

  filledAt_ = now;
  // The same stations in the same order (the clock moved on, a new reply):
  // the cells are changed where they stand, so the operator's place in the
  // table and the selection stay.
  bool inPlace = model_->rowCount() == list_.size();
  for (int r = 0; inPlace && r < list_.size(); ++r) inPlace = model_->item(r, Call)->text() == list_.stations()[r].call;
  QString selected;
  if (const int row = selectedSourceRow(); row >= 0) selected = model_->item(row, Call)->text();
  if (!inPlace) model_->removeRows(0, model_->rowCount());
  // Sorted and filtered once at the end, not cell by cell.
  filter_->setDynamicSortFilter(false);
  for (int index = 0; index < list_.size(); ++index) {
    const Station& st = list_.stations()[index];
    QList<QStandardItem*> row;
    const auto dx = locatorCentre(st.grid);
    const StationWindows* windows = byCall.value(st.call, nullptr);
    const CommonWindow* next = windows ? nextWindow(*windows, now) : nullptr;
    const bool upNow = next && next->start <= now;
    auto* first = cell(st.call, st.call);
    first->setData(upNow, kUpNowRole);
    first->setData(next ? next->start.toSecsSinceEpoch() : qint64(-1), kNextStartRole);
    first->setData(st.bands, kBandsRole);
    first->setData(st.grid, kGridRole);
    row << first << cell(st.grid, st.grid);
    if (home && dx) {
      const double km = distanceKm(*home, *dx);
      row << cell(QString::number(km, 'f', 0), km);
    } else {
      row << cell(none, -1.0);
    }
    if (home && dx && sightingFresh) {
      const double el = dxMoonElevationDeg(*home, homeHeight, *sighting, *dx);
      row << cell(fixed(el, 1, true), el);
    } else {
      row << cell(none, -999.0);
    }
    row << cell(windows ? (upNow ? tr("sí") : tr("no")) : none, windows ? int(upNow) : -1);
    if (next) {
      row << cell(next->start.toString(QStringLiteral("dd/MM HH:mm")), next->start.toSecsSinceEpoch())
          << cell(next->end.toString(QStringLiteral("dd/MM HH:mm")), next->end.toSecsSinceEpoch())
          << cell(QStringLiteral("%1:%2").arg(next->minutes / 60).arg(next->minutes % 60, 2, 10, QChar(u'0')),
                  next->minutes)
          << cell(fixed(next->peakElDeg, 1), next->peakElDeg)
          << cell(next->grade.isEmpty() ? none : gradeWord(next->grade), next->grade)
          << cell(dopplerText(*next), next->dxDopplerHz) << cell(fixed(next->dpolDeg, 0, true), next->dpolDeg);
      row[Grade]->setBackground(QColor(StationTimeline::gradeColour(next->grade)).lighter(170));
    } else {
      for (int c = Start; c <= Dpol; ++c)
        row << cell(windows ? (c == Start ? tr("sin ventana") : QString()) : none, c == Start ? QVariant(qint64(1) << 60) : QVariant(-1e9));
    }
    row << cell(st.notes, st.notes);
    if (upNow)
      for (QStandardItem* item : row.mid(Call, CommonNow + 1)) item->setForeground(QColor(0, 110, 0));
    for (int c = Distance; c <= Dpol; ++c) row[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!inPlace) {
      model_->appendRow(row);
      continue;
    }
    for (int c = 0; c < ColumnCount; ++c) {
      QStandardItem* item = model_->item(index, c);
      for (int role : {int(Qt::DisplayRole), kSortRole, kUpNowRole, kNextStartRole, kBandsRole, kGridRole,
                       int(Qt::ForegroundRole), int(Qt::BackgroundRole), int(Qt::TextAlignmentRole)})
        if (item->data(role) != row[c]->data(role)) item->setData(row[c]->data(role), role);
    }
    qDeleteAll(row);
  }
  filter_->setDynamicSortFilter(true);
  filter_->apply();
  if (!inPlace && !selected.isEmpty()) {
    const QModelIndexList found = filter_->match(filter_->index(0, Call), Qt::DisplayRole, selected, 1, Qt::MatchExactly);
    if (!found.isEmpty()) ui->stationsTable->setCurrentIndex(found.first());
  }
  fillTimeline();
}

void StationsWindow::fillTimeline() {
  QList<StationTimeline::Row> rows;
  QHash<QString, const StationWindows*> byCall;
  if (reply_) {
    for (const StationWindows& s : reply_->stations) byCall.insert(s.call.toUpper(), &s);
    ui->timeline->setPeriod(reply_->from, reply_->to);
  }
  for (int r = 0; r < filter_->rowCount(); ++r) {
    const QString call = filter_->index(r, Call).data().toString();
    StationTimeline::Row row{call, {}};
    if (const StationWindows* s = byCall.value(call, nullptr)) {
      for (const CommonWindow& w : s->windows) {
        const QString tip =
            tr("%1 – %2 UTC (%3 min)\nEl. máx %4°  %5\nDoppler DX %6 Hz  Dpol %7°\nDgrd %8 dB  Sol–Luna %9°")
                .arg(w.start.toString(QStringLiteral("dd/MM HH:mm")), w.end.toString(QStringLiteral("HH:mm")))
                .arg(w.minutes)
                .arg(fixed(w.peakElDeg, 1), w.grade.isEmpty() ? QStringLiteral("—") : gradeWord(w.grade),
                     dopplerText(w), fixed(w.dpolDeg, 0, true),
                     w.dgrdDb ? fixed(*w.dgrdDb, 1) : QStringLiteral("—"), fixed(w.sunMoonDeg, 0));
        row.bars.append({w.start, w.end, w.grade, tip});
      }
    }
    rows << row;
  }
  ui->timeline->setRows(rows);
  ui->timeline->setMinimumHeight(ui->timeline->sizeHint().height());
}

int StationsWindow::selectedSourceRow() const {
  const QModelIndex current = ui->stationsTable->currentIndex();
  return current.isValid() ? filter_->mapToSource(current).row() : -1;
}

void StationsWindow::useShownRow(int row) {
  const QModelIndex first = filter_->index(row, Call);
  if (!first.isValid()) return;
  const QString call = first.data().toString(), grid = first.data(kGridRole).toString();
  source_->useDxStation(call, grid);
  setStatus(tr("%1 (%2) es ahora la estación DX").arg(call, grid), false);
}

// ---------------------------------------------------------------- the list

bool StationsWindow::saveList() {
  const QString path = stationListPath(source_->seams());
  if (listUnreadable_) {
    const auto answer = source_->seams().showMessage(
        this, QMessageBox::Question, windowTitle(),
        tr("%1 no se pudo leer. ¿Reemplazarlo por la lista de esta ventana?").arg(QDir::toNativeSeparators(path)),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return false;
  }
  QString error;
  if (!StationFolders::makeFolder(StationFolders::configFolder(source_->seams()), &error) ||
      !saveStationList(path, list_, &error)) {
    source_->seams().showMessage(this, QMessageBox::Warning, windowTitle(),
                                 tr("No se pudo guardar la lista de estaciones en %1: %2")
                                     .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  listUnreadable_ = false;
  return true;
}

bool StationsWindow::putStation(const Station& station) {
  if (!list_.put(station)) {
    source_->seams().showMessage(this, QMessageBox::Warning, windowTitle(),
                                 tr("La lista ya tiene %1 estaciones").arg(kMaxStations));
    return false;
  }
  ++listVersion_;
  fillTable();
  const bool saved = saveList();
  refresh();
  return saved;
}

bool StationsWindow::removeStation(const QString& call) {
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
  const int at = list_.indexOf(model_->item(row, Call)->text());
  if (at < 0) return;
  const Station old = list_.stations()[at];
  StationEditDialog dialog(old, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (dialog.station().call != old.call) list_.remove(old.call);
  putStation(dialog.station());
}

void StationsWindow::removeSelected() {
  const int row = selectedSourceRow();
  if (row < 0) return;
  const QString call = model_->item(row, Call)->text();
  if (source_->seams().showMessage(this, QMessageBox::Question, windowTitle(),
                                   tr("¿Quitar %1 de la lista?").arg(call),
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    removeStation(call);
}

void StationsWindow::chooseImport() {
  const QString path = source_->seams().chooseFile(this, tr("Importar estaciones"),
                                                    StationFolders::saveFolder(source_->seams()),
                                                    tr("Listas de estaciones (*.csv *.txt *.TXT);;Todos los archivos (*)"));
  if (!path.isEmpty()) importFile(path);
}

bool StationsWindow::importFile(const QString& path) {
  const Seams& seams = source_->seams();
  QFile file(path);
  QString failure;
  QByteArray bytes;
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
    const bool known = list_.indexOf(s.call) >= 0;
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
  if (!notes.isEmpty()) {
    constexpr int kShown = 15;
    text += QStringLiteral("\n\n") + notes.mid(0, kShown).join(u'\n');
    if (notes.size() > kShown) text += u'\n' + tr("... y %1 más").arg(notes.size() - kShown);
  }
  ++listVersion_;
  fillTable();
  const bool saved = saveList();
  seams.showMessage(this, notes.isEmpty() ? QMessageBox::Information : QMessageBox::Warning, windowTitle(), text);
  refresh();
  return saved;
}

// ---------------------------------------------------------------- export

QByteArray StationsWindow::windowsCsv() const {
  QByteArray out =
      "call,grid,start_utc,end_utc,minutes,grade,peak_el_deg,dx_doppler_hz,dx_doppler_uncertainty_hz,dpol_deg,"
      "dgrd_db,sun_moon_deg\r\n";
  if (!reply_) return out;
  QHash<QString, const StationWindows*> byCall;
  for (const StationWindows& s : reply_->stations) byCall.insert(s.call.toUpper(), &s);
  for (int r = 0; r < filter_->rowCount(); ++r) {
    const QString call = filter_->index(r, Call).data().toString();
    const StationWindows* s = byCall.value(call, nullptr);
    if (!s) continue;
    const QString grid = filter_->index(r, Call).data(kGridRole).toString();
    for (const CommonWindow& w : s->windows) {
      const QStringList fields = {call,
                                  grid,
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

// Writes the bytes whole into a folder the operator chooses; says where, or why not.
QString StationsWindow::writeChosen(const QByteArray& bytes, const QString& fileName) {
  const Seams& seams = source_->seams();
  const QString folder = seams.chooseFolder(this, tr("Carpeta del archivo"), StationFolders::saveFolder(seams));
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
  if (!reply_) {
    source_->seams().showMessage(this, QMessageBox::Information, windowTitle(), tr("Aún no hay ventanas que exportar"));
    return QString();
  }
  const QString stamp = reply_->from.toString(QStringLiteral("yyyyMMdd_HHmm"));
  return writeChosen(windowsCsv(), QStringLiteral("ventanas_%1_%2.csv").arg(safeNamePart(source_->locator().trimmed()), stamp));
}

QString StationsWindow::exportList() {
  return writeChosen(stationsCsvBytes(list_.stations()),
                     QStringLiteral("estaciones_%1.csv").arg(source_->seams().utcNow().toString(QStringLiteral("yyyyMMdd_HHmm"))));
}
