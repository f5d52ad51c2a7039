/*
 * A dialog that holds a correction table or a horizon mask as text cells and turns them back into
 * CSV whenever they must be judged. The grid is the only store: csv() renders it, and the readers
 * of pointing_tables parse that text for the OK button, for export and for the caller's result.
 * Import goes the other way, with the file's bytes checked first and only then put into the grid
 * by fill(). Reasons for a refusal end up in the red label under the buttons.
 */
#include "pointing_table_editor.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shared/whole_file.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

// The file form quotes the refused line, the row form gives only its number. TooLarge returns
// early because it concerns the whole file and has no line to name.
QString tableProblemText(const TableProblem& p, bool asRow) {
  QString why;
  switch (p.kind) {
    case TableProblem::Kind::TooLarge:
      return PointingTableEditor::tr("el archivo pasa de %1 KiB").arg(kMaxTableFileBytes / 1024);
    case TableProblem::Kind::TooManyRows:
      why = PointingTableEditor::tr("más de %1 filas").arg(kMaxTableRows);
      break;
    case TableProblem::Kind::Columns:
      why = PointingTableEditor::tr("número de columnas incorrecto");
      break;
    case TableProblem::Kind::Kind:
      why = PointingTableEditor::tr("el tipo debe ser az o el");
      break;
    case TableProblem::Kind::Number:
      why = PointingTableEditor::tr("un valor no es un número decimal");
      break;
    case TableProblem::Kind::Range:
      why = PointingTableEditor::tr("un valor está fuera de su margen");
      break;
    case TableProblem::Kind::Duplicate:
      why = PointingTableEditor::tr("ángulo repetido");
      break;
  }
  if (asRow) return PointingTableEditor::tr("Fila %1 rechazada: %2").arg(p.line).arg(why);
  // The two-argument arg() fills both places in one pass, so a "%3" inside the quoted line is not
  // taken for a placeholder.
  return PointingTableEditor::tr("línea %1: %2 (%3)").arg(p.line).arg(why, p.text);
}

PointingTableEditor::PointingTableEditor(Kind kind, const QByteArray& csv, QWidget* parent)
    : QDialog(parent), kind_(kind) {
  setObjectName(kind == Kind::Correction ? QStringLiteral("correctionTableEditor")
                                         : QStringLiteral("horizonMaskEditor"));
  setWindowTitle(kind == Kind::Correction ? tr("Tabla de corrección") : tr("Máscara de horizonte"));
  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("rows"));
  const QStringList heads = kind == Kind::Correction
                                ? QStringList{tr("Tipo (az/el)"), tr("Ángulo °"), tr("Δ az °"), tr("Δ el °")}
                                : QStringList{tr("Azimut °"), tr("Elevación mínima °")};
  table_->setColumnCount(int(heads.size()));
  table_->setHorizontalHeaderLabels(heads);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("problemLabel"));
  problem_->setStyleSheet(QStringLiteral("color: red"));
  problem_->setWordWrap(true);

  auto* add = new QPushButton(tr("Añadir fila"));
  add->setObjectName(QStringLiteral("addRowButton"));
  auto* remove = new QPushButton(tr("Quitar filas"));
  remove->setObjectName(QStringLiteral("removeRowsButton"));
  auto* import = new QPushButton(tr("Importar CSV..."));
  import->setObjectName(QStringLiteral("importButton"));
  auto* exportButton = new QPushButton(tr("Exportar CSV..."));
  exportButton->setObjectName(QStringLiteral("exportButton"));
  connect(add, &QPushButton::clicked, this, &PointingTableEditor::addRow);
  connect(remove, &QPushButton::clicked, this, &PointingTableEditor::removeRows);
  // A default that can be replaced after construction: the button handlers below look chooseFile
  // up at each click, not when they are connected.
  chooseFile = [](QWidget* parent, bool save) {
    const QString filter = tr("Tablas CSV (*.csv)");
    return save ? QFileDialog::getSaveFileName(parent, tr("Exportar CSV"), QString(), filter)
                : QFileDialog::getOpenFileName(parent, tr("Importar CSV"), QString(), filter);
  };
  connect(import, &QPushButton::clicked, this, [this] {
    // An empty path means the file dialog was cancelled; the rows and the label stay as they are.
    if (const QString path = chooseFile(this, false); !path.isEmpty()) importFile(path);
  });
  connect(exportButton, &QPushButton::clicked, this, [this] {
    if (const QString path = chooseFile(this, true); !path.isEmpty()) exportFile(path);
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setObjectName(QStringLiteral("buttons"));
  addHelpButton(buttons, this, QLatin1String(HelpPages::kRotators));
  connect(buttons, &QDialogButtonBox::accepted, this, &PointingTableEditor::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* row = new QHBoxLayout;
  for (QPushButton* b : {add, remove, import, exportButton}) row->addWidget(b);
  auto* top = new QVBoxLayout(this);
  top->addWidget(table_);
  top->addLayout(row);
  top->addWidget(problem_);
  top->addWidget(buttons);
  resize(460, 380);
  // Comes last because fill() writes into table_, which needs its columns set before items can be
  // placed.
  fill(csv);
}

// Clears the grid before reading, so CSV that the reader refuses leaves it empty and without a
// message. A caller that must keep the old rows on a refusal has to check the text first, as
// importFile() does.
void PointingTableEditor::fill(const QByteArray& csv) {
  table_->setRowCount(0);
  if (kind_ == Kind::Correction) {
    TableProblem p;
    const std::optional<CorrectionTable> t = readCorrectionTable(csv, &p);
    if (!t) return;
    auto put = [this](const QStringList& cells) {
      const int r = table_->rowCount();
      table_->insertRow(r);
      for (int c = 0; c < cells.size(); ++c) table_->setItem(r, c, new QTableWidgetItem(cells[c]));
    };
    auto n = [](double v) { return QString::number(v, 'f', 3); };
    for (const auto& r : t->byAz) put({QStringLiteral("az"), n(r.azDeg), n(r.dAzDeg), n(r.dElDeg)});
    // The azimuth cell stays blank, since an elevation row corrects elevation only; the reader
    // takes the blank as 0.
    for (const auto& r : t->byEl) put({QStringLiteral("el"), n(r.elDeg), QString(), n(r.dElDeg)});
  } else {
    TableProblem p;
    const std::optional<HorizonMask> m = readHorizonMask(csv, &p);
    if (!m) return;
    for (const auto& pt : m->points) {
      const int r = table_->rowCount();
      table_->insertRow(r);
      table_->setItem(r, 0, new QTableWidgetItem(QString::number(pt.azDeg, 'f', 3)));
      table_->setItem(r, 1, new QTableWidgetItem(QString::number(pt.minElDeg, 'f', 3)));
    }
  }
}

// Renders the cells as typed, in grid order and without judging them. Each row gives a field for
// every column, even where no item exists, so an unfilled mask row becomes "," and is not skipped
// as a blank line. That keeps line and row numbers in step.
QByteArray PointingTableEditor::csv() const {
  // One line per row, the header first: line n + 1 is row n.
  QString s = kind_ == Kind::Correction ? QStringLiteral("kind,angle,daz,del\n") : QStringLiteral("az,min_el\n");
  for (int r = 0; r < table_->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table_->columnCount(); ++c) {
      const QTableWidgetItem* item = table_->item(r, c);
      QString t = item ? item->text().trimmed() : QString();
      // Commas separate the fields, so "12,5" left alone would split into two and the row would be
      // refused for its column count. It is sent on as "12.5".
      t.replace(u',', u'.');  // a decimal comma typed in a cell
      cells << t;
    }
    s += cells.join(u',') + u'\n';
  }
  return s.toUtf8();
}

// Parses the grid afresh on each call. The reason for a refusal is dropped here and the label is
// left alone; check() is what shows it.
std::optional<CorrectionTable> PointingTableEditor::correction() const {
  TableProblem p;
  return readCorrectionTable(csv(), &p);
}

std::optional<HorizonMask> PointingTableEditor::mask() const {
  TableProblem p;
  return readHorizonMask(csv(), &p);
}

void PointingTableEditor::showProblem(const QString& text) { problem_->setText(text); }

bool PointingTableEditor::check() {
  TableProblem p;
  const bool ok = kind_ == Kind::Correction ? readCorrectionTable(csv(), &p).has_value()
                                            : readHorizonMask(csv(), &p).has_value();
  if (ok) {
    showProblem(QString());
    return true;
  }
  // Line 1 is the header: the row is the line before.
  if (p.line > 0) p.line -= 1;
  showProblem(tableProblemText(p, true));
  return false;
}

// With a refused row the dialog stays open, the reason on show and the typed cells untouched.
void PointingTableEditor::accept() {
  if (check()) QDialog::accept();
}

void PointingTableEditor::addRow() {
  const int r = table_->rowCount();
  table_->insertRow(r);
  // A new correction row starts as "az"; for an elevation row the operator types "el" over it.
  if (kind_ == Kind::Correction) table_->setItem(r, 0, new QTableWidgetItem(QStringLiteral("az")));
  // The first value to type (the azimuth, or the angle after the kind) is
  // open for typing at once: the focus leaves the button for the table.
  const int first = kind_ == Kind::Correction ? 1 : 0;
  // The cells need real items: item() gives null for a cell without one, and scrollToItem() and
  // editItem() below work on the item.
  for (int c = first; c < table_->columnCount(); ++c) table_->setItem(r, c, new QTableWidgetItem);
  table_->setCurrentCell(r, first);
  table_->scrollToItem(table_->item(r, first));
  table_->setFocus(Qt::OtherFocusReason);
  table_->editItem(table_->item(r, first));
}

void PointingTableEditor::removeRows() {
  QList<int> rows;
  // selectedRows() lists only rows selected across all columns. With just some cells marked it is
  // empty, and the row of the current cell is removed instead.
  for (const QModelIndex& i : table_->selectionModel()->selectedRows()) rows << i.row();
  if (rows.isEmpty() && table_->currentRow() >= 0) rows << table_->currentRow();
  // Highest row first, because each removal shifts the rows below it up: taking out 2 before 5
  // would turn the old row 5 into row 4, and the wrong one would go.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  for (int r : rows) table_->removeRow(r);
}

bool PointingTableEditor::importFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    showProblem(tr("%1: %2").arg(path, file.errorString()));
    return false;
  }
  // One byte more than the limit is enough for the reader to see that the file is too large,
  // without loading all of it.
  const QByteArray bytes = file.read(kMaxTableFileBytes + 1);
  TableProblem p;
  const bool ok = kind_ == Kind::Correction ? readCorrectionTable(bytes, &p).has_value()
                                            : readHorizonMask(bytes, &p).has_value();
  if (!ok) {
    showProblem(tr("%1 no se importa: %2").arg(path, tableProblemText(p)));
    return false;
  }
  // Reached only with bytes the reader has accepted, so the clearing inside fill() cannot lose the
  // old rows to a bad file.
  fill(bytes);
  showProblem(QString());
  return true;
}

// The check comes before the file is touched, so refused rows never replace an earlier export.
// What is written is the text of the cells, not values rounded to three decimals.
bool PointingTableEditor::exportFile(const QString& path) {
  if (!check()) return false;
  QString reason;
  if (!replaceFileWhole(path, csv(), &reason)) {
    showProblem(tr("%1 no se escribió: %2").arg(path, reason));
    return false;
  }
  return true;
}
