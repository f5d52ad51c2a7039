/*
 * Reads the EME log file into a table that can be sorted and filtered, and exports the rows on
 * view as ADIF or CSV. reload() parses the file into records_, then refills the model, the band
 * list and the status line, in that order. Each cell carries its raw ADIF value and its record's
 * index beside the displayed text: the proxy sorts and filters on the raw value, and the exports
 * follow the index back to records_. The model and records_ must therefore change together. A
 * filter change touches only the proxy and the status line.
 */
#include "emelog/eme_log_window.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "emelog/eme_log.h"
#include "shared/help_pages.h"
#include "shared/help_window.h"
#include "shared/listing_file.h"
#include "shared/seams.h"
#include "shared/window_common.h"

namespace {

// Kept apart from the display text because shownValue() puts separators into dates and times,
// while sorting and filtering need the value as logged.
constexpr int kValueRole = Qt::UserRole;       // the ADIF value
constexpr int kRecordRole = Qt::UserRole + 1;  // the record's index in the file

// Ties a table column to its ADIF field; `numeric` selects both the comparison in lessThan() and
// right alignment in fillTable(). The array is indexed by Column, so a new column needs its entry
// at the same position.
struct ColumnField {
  const char* field;
  bool numeric;
};
// The ADIF field of each column, in the order of EmeLogWindow::Column.
const ColumnField kColumns[EmeLogWindow::ColumnCount] = {
    {"QSO_DATE", false}, {"TIME_ON", false},  {"TIME_OFF", false},  {"CALL", false},      {"GRIDSQUARE", false},
    {"BAND", false},     {"FREQ", true},      {"MODE", false},      {"RST_SENT", true},   {"RST_RCVD", true},
    {kMoonElField, true}, {kDxMoonElField, true}, {kDopplerField, true}, {kDgrdField, true}, {kDpolField, true},
    {kSpreadField, true}, {kTskyField, true}, {kPolLossField, true}};

std::optional<double> numberIn(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Sorted numerically in the numeric columns (a cell with no number before
// every number), by text elsewhere; filtered by a part of the call and a band.
class EmeLogFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void setFilter(const QString& callPart, const QString& band) {
    callPart_ = callPart.trimmed().toUpper();
    band_ = band;
    // Only the row filter is evaluated again; the sort order does not depend on these two values.
    invalidateRowsFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const QString call = sourceModel()->index(row, EmeLogWindow::Call, parent).data(kValueRole).toString().toUpper();
    const QString band = sourceModel()->index(row, EmeLogWindow::Band, parent).data(kValueRole).toString();
    if (!callPart_.isEmpty() && !call.contains(callPart_)) return false;
    // The call matches on any part, the band only as a whole, so "2m" does not let "12m" through.
    // An empty filter lets every row pass.
    return band_.isEmpty() || band.compare(band_, Qt::CaseInsensitive) == 0;
  }
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
    const QString a = left.data(kValueRole).toString(), b = right.data(kValueRole).toString();
    if (left.column() >= 0 && left.column() < EmeLogWindow::ColumnCount && kColumns[left.column()].numeric) {
      const auto x = numberIn(a), y = numberIn(b);
      // Numbers compare by value: 9.5 comes before 10.2, which text order would reverse. Cells
      // that both lack a number fall through to the text comparison below.
      if (x && y && *x != *y) return *x < *y;
      if (x.has_value() != y.has_value()) return !x.has_value();
      if (x && y) return left.data(kRecordRole).toInt() < right.data(kRecordRole).toInt();
    }
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    // Equal values are ordered by position in the file, so QSOs of one day stay in logged order
    // when sorted by date ascending.
    return left.data(kRecordRole).toInt() < right.data(kRecordRole).toInt();
  }

 private:
  QString callPart_, band_;
};

// A value as the table shows it: dates and times with their separators.
QString shownValue(int column, const QString& v) {
  // "20240305" becomes "2024-03-05", and a time "1234" becomes "12:34" or "123456" "12:34:56". A
  // value of another length is shown unchanged rather than cut in the wrong places.
  if (column == EmeLogWindow::Date && v.size() == 8) return v.left(4) + u'-' + v.mid(4, 2) + u'-' + v.mid(6);
  if ((column == EmeLogWindow::TimeOn || column == EmeLogWindow::TimeOff) && (v.size() == 4 || v.size() == 6))
    return v.size() == 4 ? v.left(2) + u':' + v.mid(2) : v.left(2) + u':' + v.mid(2, 2) + u':' + v.mid(4);
  return v;
}

}  // namespace

EmeLogWindow::EmeLogWindow(const Seams& seams, EmeLog* log, QWidget* parent)
    : QDialog(parent), seams_(seams), log_(log) {
  setObjectName(QStringLiteral("EmeLogWindow"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  auto* controls = new QHBoxLayout;
  callLabel_ = new QLabel(this);
  callEdit_ = new QLineEdit(this);
  callEdit_->setObjectName(QStringLiteral("callFilterEdit"));
  callEdit_->setClearButtonEnabled(true);
  callEdit_->setMaxLength(20);
  callLabel_->setBuddy(callEdit_);
  bandLabel_ = new QLabel(this);
  bandCombo_ = new QComboBox(this);
  bandCombo_->setObjectName(QStringLiteral("bandFilterCombo"));
  bandCombo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  bandLabel_->setBuddy(bandCombo_);
  adifButton_ = new QPushButton(this);
  adifButton_->setObjectName(QStringLiteral("exportAdifButton"));
  csvButton_ = new QPushButton(this);
  csvButton_->setObjectName(QStringLiteral("exportCsvButton"));
  controls->addWidget(callLabel_);
  controls->addWidget(callEdit_);
  controls->addWidget(bandLabel_);
  controls->addWidget(bandCombo_);
  controls->addStretch(1);
  controls->addWidget(adifButton_);
  controls->addWidget(csvButton_);
  controls->addWidget(addHelpToolButton(this, QLatin1String(HelpPages::kWsjtx)));
  layout->addLayout(controls);

  model_ = new QStandardItemModel(0, ColumnCount, this);
  proxy_ = new EmeLogFilter(this);
  proxy_->setSourceModel(model_);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("emeLogTable"));
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->sortByColumn(Date, Qt::AscendingOrder);
  layout->addWidget(table_, 1);
  statusLabel_ = new QLabel(this);
  statusLabel_->setObjectName(QStringLiteral("statusLabel"));
  statusLabel_->setWordWrap(true);
  layout->addWidget(statusLabel_);

  // The cast holds because the constructor puts an EmeLogFilter into proxy_, which the header can
  // only declare by its base class. The status follows the filter because it counts the rows that
  // passed.
  const auto refilter = [this] {
    static_cast<EmeLogFilter*>(proxy_)->setFilter(callEdit_->text(), bandCombo_->currentData().toString());
    showStatus();
  };
  connect(callEdit_, &QLineEdit::textChanged, this, refilter);
  connect(bandCombo_, &QComboBox::currentIndexChanged, this, refilter);
  connect(adifButton_, &QPushButton::clicked, this, &EmeLogWindow::exportAdif);
  connect(csvButton_, &QPushButton::clicked, this, &EmeLogWindow::exportCsv);
  // Without a log object there is no path to read either, so the table stays empty and no signals
  // are connected.
  if (log_) {
    connect(log_, &EmeLog::written, this, &EmeLogWindow::reload);
    connect(log_, &EmeLog::problemChanged, this, &EmeLogWindow::showStatus);
  }
  // Texts and headings come first; reload() then fills the rows and rebuilds the band list and
  // status that retranslate() made from the still empty records_.
  retranslate();
  reload();
  resize(1100, 420);
}

EmeLogWindow::~EmeLogWindow() = default;

void EmeLogWindow::retranslate() {
  setWindowTitle(tr("Registro EME"));
  callLabel_->setText(tr("&Indicativo:"));
  callEdit_->setPlaceholderText(tr("parte del indicativo"));
  bandLabel_->setText(tr("&Banda:"));
  adifButton_->setText(tr("Exportar &ADIF"));
  csvButton_->setText(tr("Exportar &CSV"));
  const QStringList headings = {tr("Fecha"),    tr("Inicio"),       tr("Fin"),          tr("Indicativo"),
                                tr("Locator"),  tr("Banda"),        tr("MHz"),          tr("Modo"),
                                tr("Enviado"),  tr("Recibido"),     tr("El. Luna (°)"), tr("El. Luna DX (°)"),
                                tr("Doppler DX (Hz)"), tr("Dgrd (dB)"), tr("Dpol (°)"), tr("Spread DX (Hz)"),
                                tr("Tsky (K)"), tr("Pérdida pol. (dB)")};
  // Labels are assigned by position, so the headings must keep the order of Column. The band list
  // is rebuilt as well because its first entry is a translated word.
  model_->setHorizontalHeaderLabels(headings);
  fillBands();
  showStatus();
}

void EmeLogWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QDialog::changeEvent(event);
}

// Picks up changes made to the file while the window was hidden, including those for which the log
// sent no signal.
void EmeLogWindow::showEvent(QShowEvent* event) {
  reload();
  QDialog::showEvent(event);
}

// A missing file is not an error: it gives an empty table and no problem text. A file that cannot
// be opened, text that is not ADIF, and single refused records each leave their own message in
// readProblem_.
void EmeLogWindow::reload() {
  records_.clear();
  readProblem_.clear();
  const QString path = log_ ? log_->path() : QString();
  QFile file(path);
  if (!path.isEmpty() && file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      readProblem_ = tr("No se pudo leer %1: %2").arg(path, file.errorString());
    } else {
      QStringList problems;
      if (!readEmeLog(QString::fromUtf8(file.readAll()), &records_, &problems))
        readProblem_ = tr("%1 no es un archivo ADIF que se pueda leer").arg(path);
      else if (!problems.isEmpty())
        readProblem_ = tr("%n registro(s) de %1 no se leen", nullptr, int(problems.size())).arg(path);
    }
  }
  fillTable();
  fillBands();
  // Comes last because fillBands() can reset the band filter and so change the number of rows
  // shown.
  showStatus();
}

void EmeLogWindow::fillTable() {
  model_->removeRows(0, model_->rowCount());
  for (int i = 0; i < records_.size(); ++i) {
    QList<QStandardItem*> row;
    for (int c = 0; c < ColumnCount; ++c) {
      const QString value = records_[i].value(QLatin1String(kColumns[c].field));
      auto* item = new QStandardItem(shownValue(c, value));
      item->setData(value, kValueRole);
      item->setData(i, kRecordRole);
      if (kColumns[c].numeric) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      row << item;
    }
    // The row is appended once its items hold both roles, so the proxy sorts and filters it on
    // complete data.
    model_->appendRow(row);
  }
}

void EmeLogWindow::fillBands() {
  // Remembered before the list is cleared, so a reload or language change keeps the operator's
  // choice.
  const QString chosen = bandCombo_->currentData().toString();
  QStringList bands;
  QList<double> lowest;
  for (const EmeLogRecord& r : records_) {
    const QString band = r.value(QStringLiteral("BAND")).trimmed();
    // Bands differing only in case share one entry, spelled as in the first record that has it.
    if (band.isEmpty() || bands.contains(band, Qt::CaseInsensitive)) continue;
    bands << band;
  }
  // Bands from the longest wave to the shortest, as the frequencies go.
  const auto mhzOf = [this](const QString& band) {
    // A band whose records have no usable frequency keeps this huge value and sorts after the
    // others.
    double low = 1e12;
    for (const EmeLogRecord& r : records_)
      if (r.value(QStringLiteral("BAND")).trimmed().compare(band, Qt::CaseInsensitive) == 0 && r.freqMhz() > 0)
        low = std::min(low, r.freqMhz());
    return low;
  };
  std::sort(bands.begin(), bands.end(), [&](const QString& a, const QString& b) { return mhzOf(a) < mhzOf(b); });
  // Clearing and refilling would otherwise emit currentIndexChanged and filter by passing
  // selections. With signals blocked, the filter has to be set by hand at the end.
  const QSignalBlocker block(bandCombo_);
  bandCombo_->clear();
  bandCombo_->addItem(tr("todas"), QString());
  for (const QString& b : bands) bandCombo_->addItem(b, b);
  const int at = bandCombo_->findData(chosen);
  // A chosen band that is gone from the log falls back to the first entry, all bands.
  bandCombo_->setCurrentIndex(at < 0 ? 0 : at);
  static_cast<EmeLogFilter*>(proxy_)->setFilter(callEdit_->text(), bandCombo_->currentData().toString());
}

// Walks the proxy in view order but returns the full records, so the ADIF export also carries
// fields that have no column.
QList<EmeLogRecord> EmeLogWindow::shownRecords() const {
  QList<EmeLogRecord> shown;
  for (int row = 0; row < proxy_->rowCount(); ++row)
    shown << records_.value(proxy_->index(row, 0).data(kRecordRole).toInt());
  return shown;
}

QString EmeLogWindow::shownAdif() const { return emeLogText(shownRecords(), seams_.utcNow()); }

QString EmeLogWindow::shownCsv() const {
  QStringList columns, headings;
  const QHeaderView* header = table_->horizontalHeader();
  for (int visual = 0; visual < ColumnCount; ++visual) {
    // Columns and headings follow the header's visual order, both looked up by the same logical
    // index so that they stay paired.
    const int c = header->logicalIndex(visual);
    columns << QLatin1String(kColumns[c].field);
    headings << model_->headerData(c, Qt::Horizontal).toString();
  }
  return emeLogCsv(shownRecords(), columns, headings);
}

// With no rows on view it tells the operator, writes nothing and returns an empty path. The file
// name carries the UTC stamp to the minute.
QString EmeLogWindow::exportAdif() {
  if (proxy_->rowCount() == 0) {
    seams_.showMessage(this, QMessageBox::Information, windowTitle(), tr("No hay QSO que exportar"));
    return QString();
  }
  //: The exported EME log's file name: %1 the stamp.
  const QString name = safeNamePart(tr("registro_eme_%1.adi").arg(seams_.utcNow().toString(QStringLiteral("yyyyMMdd_HHmm"))));
  return saveInSaveFolder(seams_, this, savedTextBytes(shownAdif(), savedTextCodeset(seams_)), name);
}

QString EmeLogWindow::exportCsv() {
  if (proxy_->rowCount() == 0) {
    seams_.showMessage(this, QMessageBox::Information, windowTitle(), tr("No hay QSO que exportar"));
    return QString();
  }
  //: The exported EME log's CSV file name: %1 the stamp.
  const QString name = safeNamePart(tr("registro_eme_%1.csv").arg(seams_.utcNow().toString(QStringLiteral("yyyyMMdd_HHmm"))));
  return saveInSaveFolder(seams_, this, savedTextBytes(shownCsv(), savedTextCodeset(seams_)), name);
}

QString EmeLogWindow::statusText() const { return statusLabel_->text(); }

// One message at a time: the log's own problem goes before a reading problem, and the row count
// appears only when there is neither. The first two are shown in red.
void EmeLogWindow::showStatus() {
  const QString problem = log_ ? log_->problem() : QString();
  QString text;
  bool bad = true;
  if (!problem.isEmpty())
    text = problem;
  else if (!readProblem_.isEmpty())
    text = readProblem_;
  else {
    bad = false;
    text = tr("%n QSO(s) mostrado(s) de %1", nullptr, int(proxy_->rowCount())).arg(records_.size());
    if (log_) text += QStringLiteral(" · ") + log_->path();
  }
  statusLabel_->setText(text);
  statusLabel_->setStyleSheet(bad ? QStringLiteral("color: #b00000;") : QString());
}
