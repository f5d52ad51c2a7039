/*
 * Lets the user edit a SunStation: the constructor fills the widgets, station() reads them back,
 * and accept() closes the dialog only when that succeeds. Flux values reach the table through
 * showFlux, and both pasted and typed ones are checked by parseFluxText, so the same rules hold
 * for each. Refusals are explained in problemLabel while the dialog stays open.
 */
#include "sun_station_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <algorithm>

#include "ui_sun_station_dialog.h"

SunStationDialog::SunStationDialog(const SunStation& s, QWidget* parent)
    : QDialog(parent), ui(new Ui::SunStationDialog), base_(s) {
  ui->setupUi(this);
  ui->dishSpin->setValue(s.dishM);
  ui->efficiencySpin->setValue(s.efficiency);
  ui->gainSpin->setValue(s.gainDbi);
  ui->beamSpin->setValue(s.beamDeg);
  ui->tsysSpin->setValue(static_cast<int>(s.tsysK));
  ui->nfSpin->setValue(s.nfDb);
  ui->lossSpin->setValue(s.lossDb);
  ui->averageSpin->setValue(s.averageSecs);
  ui->coldSpin->setValue(s.coldAzOffsetDeg);
  ui->fluxTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  ui->fluxTable->verticalHeader()->hide();
  showFlux(s.flux);
  connect(ui->pasteButton, &QPushButton::clicked, this,
          [this] { pasteFlux(QGuiApplication::clipboard()->text()); });
  // An empty list still leaves the observatories' rows, with their flux cells blank.
  connect(ui->clearFluxButton, &QPushButton::clicked, this, [this] { showFlux({}); });
  connect(ui->buttons, &QDialogButtonBox::accepted, this, &SunStationDialog::accept);
  connect(ui->buttons, &QDialogButtonBox::rejected, this, &SunStationDialog::reject);
}

// This frees only the structure of pointers; the widgets are children of the dialog and go with
// it.
SunStationDialog::~SunStationDialog() { delete ui; }

void SunStationDialog::showFlux(const QList<SolarFlux>& flux) {
  // The observatories' frequencies stand ready to be filled in; other given
  // frequencies join them.
  QList<double> rows(std::begin(kObservatoryMhz), std::end(kObservatoryMhz));
  // Frequencies are compared exactly. A given 1296 gets its own row, which the sort puts between
  // 610 and 1415, while 1415 fills the row already there.
  for (const SolarFlux& f : flux)
    if (!rows.contains(f.mhz)) rows.append(f.mhz);
  std::sort(rows.begin(), rows.end());
  ui->fluxTable->setRowCount(rows.size());
  for (int r = 0; r < rows.size(); ++r) {
    QString sfu;
    for (const SolarFlux& f : flux)
      if (f.mhz == rows[r]) sfu = QString::number(f.sfu, 'g', 10);
    // The table owns its items and deletes the one being replaced, so filling it again leaks
    // nothing.
    ui->fluxTable->setItem(r, 0, new QTableWidgetItem(QString::number(rows[r], 'g', 10)));
    ui->fluxTable->setItem(r, 1, new QTableWidgetItem(sfu));
  }
}

bool SunStationDialog::pasteFlux(const QString& text) {
  int bad = 0;
  // The whole text is parsed before the table is touched, so a refused paste leaves the earlier
  // entries standing.
  const auto flux = parseFluxText(text, &bad);
  if (!flux) {
    ui->problemLabel->setText(tr("La línea %1 de la lista no es un par «MHz SFU» válido (1 a 100000 MHz, flujo "
                                 "mayor que 0, cada frecuencia una vez, hasta %2 valores).")
                                  .arg(bad)
                                  .arg(kMaxFluxValues));
    return false;
  }
  ui->problemLabel->clear();
  // The paste replaces rather than merges: a flux typed before for a frequency not in the list is
  // gone.
  showFlux(*flux);
  return true;
}

std::optional<SunStation> SunStationDialog::station() {
  // Starting from the given station means a field added to SunStation later keeps its value even
  // before it has a widget here.
  SunStation s = base_;
  s.dishM = ui->dishSpin->value();
  s.efficiency = ui->efficiencySpin->value();
  s.gainDbi = ui->gainSpin->value();
  s.beamDeg = ui->beamSpin->value();
  s.tsysK = ui->tsysSpin->value();
  s.nfDb = ui->nfSpin->value();
  s.lossDb = ui->lossSpin->value();
  s.averageSecs = ui->averageSpin->value();
  s.coldAzOffsetDeg = ui->coldSpin->value();
  // The table's rows with a flux, as a list the same checks read.
  QString lines;
  QList<int> rowOfLine;
  for (int r = 0; r < ui->fluxTable->rowCount(); ++r) {
    // item() is null for a cell that was never given an item, hence the test before reading its
    // text.
    const QString mhz = ui->fluxTable->item(r, 0) ? ui->fluxTable->item(r, 0)->text().trimmed() : QString();
    const QString sfu = ui->fluxTable->item(r, 1) ? ui->fluxTable->item(r, 1)->text().trimmed() : QString();
    // A frequency without a flux is simply unused, not an error; this is how the untouched
    // observatory rows drop out.
    if (sfu.isEmpty()) continue;
    lines += mhz + u' ' + sfu + u'\n';
    rowOfLine.append(r);
  }
  int bad = 0;
  const auto flux = parseFluxText(lines, &bad);
  if (!flux) {
    ui->problemLabel->setText(tr("La fila %1 del flujo no es válida (1 a 100000 MHz, flujo mayor que 0, cada "
                                 "frecuencia una vez, hasta %2 valores).")
                                  .arg(bad >= 1 && bad <= rowOfLine.size() ? rowOfLine[bad - 1] + 1 : bad)
                                  .arg(kMaxFluxValues));
    return std::nullopt;
  }
  s.flux = *flux;
  return s;
}

// The base class's accept() closes the dialog, so it is reached only with a good table. The
// station built here is just a test; calling station() again gives the figures.
void SunStationDialog::accept() {
  if (station()) QDialog::accept();
}
