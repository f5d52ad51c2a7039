/*
 * Puts a station's Sun-noise figures into boxes and a flux table, and reads them back checked. The
 * constructor keeps the given station as base_ and fills the widgets; station() lays their values
 * over a copy of it and either returns the result or writes the reason into problemLabel. accept()
 * goes through station(), so OK closes the dialog only on figures that pass. Typed rows and pasted
 * text both go through parseFluxText, which holds them to the same rules.
 */
#include "sun_station_dialog.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <algorithm>

#include "ui_sun_station_dialog.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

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
  // A spin box's own width holds its special text ("por la figura de
  // ruido") to the pixel, without the line's cursor: the text would scroll
  // and lose its last letter. A character more for each.
  for (QAbstractSpinBox* spin : findChildren<QAbstractSpinBox*>())
    spin->setMinimumWidth(spin->sizeHint().width() + spin->fontMetrics().averageCharWidth());
  ui->fluxTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  ui->fluxTable->verticalHeader()->hide();
  showFlux(s.flux);
  connect(ui->pasteButton, &QPushButton::clicked, this,
          [this] { pasteFlux(QGuiApplication::clipboard()->text()); });
  connect(ui->clearFluxButton, &QPushButton::clicked, this, [this] { showFlux({}); });
  connect(ui->buttons, &QDialogButtonBox::accepted, this, &SunStationDialog::accept);
  connect(ui->buttons, &QDialogButtonBox::rejected, this, &SunStationDialog::reject);
  addHelpButton(ui->buttons, this, QLatin1String(HelpPages::kSun));
}

SunStationDialog::~SunStationDialog() { delete ui; }

void SunStationDialog::showFlux(const QList<SolarFlux>& flux) {
  // The observatories' frequencies stand ready to be filled in; other given
  // frequencies join them.
  QList<double> rows(std::begin(kObservatoryMhz), std::end(kObservatoryMhz));
  // A frequency already listed gets no second row. The comparison is exact, so a given 1415 falls
  // on the observatories' row while 1415.5 gets a row of its own.
  for (const SolarFlux& f : flux)
    if (!rows.contains(f.mhz)) rows.append(f.mhz);
  std::sort(rows.begin(), rows.end());
  // Both cells of each row are set anew below, and setItem deletes the item it replaces, so no old
  // flux is left behind: showFlux({}) gives the nine observatory rows with empty flux cells.
  ui->fluxTable->setRowCount(rows.size());
  for (int r = 0; r < rows.size(); ++r) {
    QString sfu;
    for (const SolarFlux& f : flux)
      if (f.mhz == rows[r]) sfu = QString::number(f.sfu, 'g', 10);
    // Ten significant digits keep 10368.125 whole; the default six would write 10368.1, and
    // station() would read that back as another frequency.
    ui->fluxTable->setItem(r, 0, new QTableWidgetItem(QString::number(rows[r], 'g', 10)));
    ui->fluxTable->setItem(r, 1, new QTableWidgetItem(sfu));
  }
}

// The table changes only after the whole list has been read: a bad line leaves the rows as they
// were, and a good list replaces the values typed before instead of joining them.
bool SunStationDialog::pasteFlux(const QString& text) {
  int bad = 0;
  const auto flux = parseFluxText(text, &bad);
  if (!flux) {
    ui->problemLabel->setText(tr("La línea %1 de la lista no es un par «MHz SFU» válido (%2 a %3 MHz, flujo de "
                                 "%4 a %5 SFU, cada frecuencia una vez, hasta %6 valores).")
                                  .arg(bad)
                                  .arg(kSunLowestMhz)
                                  .arg(kSunHighestMhz)
                                  .arg(kSunLowestSfu)
                                  .arg(kSunHighestSfu)
                                  .arg(kMaxFluxValues));
    return false;
  }
  ui->problemLabel->clear();
  showFlux(*flux);
  return true;
}

QString SunStationDialog::refusalText(SunStationFigure figure) const {
  switch (figure) {
    case SunStationFigure::Dish:
      return tr("El diámetro de la antena debe ser 0 (antena por su ganancia) o de %1 a %2 m.")
          .arg(kSunSmallestDishM)
          .arg(kSunLargestDishM);
    case SunStationFigure::Efficiency:
      return tr("La eficiencia de apertura debe estar entre %1 y %2.").arg(kSunLowestEfficiency).arg(kSunHighestEfficiency);
    case SunStationFigure::Gain:
      return tr("La ganancia debe estar entre 0 y %1 dBi.").arg(kSunHighestGainDbi);
    case SunStationFigure::Beam:
      return tr("El ancho de haz debe ser automático o de %1 a %2°.").arg(kSunNarrowestBeamDeg).arg(kSunWidestBeamDeg);
    // The gain comes from the box because the enum tells only which check failed. For example 5
    // dBi is a factor of 3.16, and sqrt(29000 / 3.16) is about 96°, beyond the 90° limit.
    case SunStationFigure::GainBeam:
      return tr("Con %1 dBi el haz calculado de la ganancia pasaría de %2°: indique el ancho de haz o una ganancia "
                "mayor.")
          .arg(ui->gainSpin->value())
          .arg(kSunWidestBeamDeg);
    case SunStationFigure::Tsys:
      return tr("La Tsys debe ser 0 (por la figura de ruido) o de %1 a %2 K.").arg(kSunColdestTsysK).arg(kSunHottestTsysK);
    case SunStationFigure::NoiseFigure:
      return tr("La figura de ruido debe estar entre 0 y %1 dB.").arg(kSunHighestNfDb);
    case SunStationFigure::Loss:
      return tr("Las pérdidas deben estar entre 0 y %1 dB.").arg(kSunHighestLossDb);
  }
  // Reached only by a value outside the enum; a new figure needs its own case above, or its
  // refusal would show an empty text.
  return QString();
}

std::optional<SunStation> SunStationDialog::station() {
  // Each present field is overwritten below. Starting from base_ means that a field added to
  // SunStation without a box here keeps its given value instead of falling to its default.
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
    // item() is null for a cell that holds no item, which counts as empty.
    const QString mhz = ui->fluxTable->item(r, 0) ? ui->fluxTable->item(r, 0)->text().trimmed() : QString();
    const QString sfu = ui->fluxTable->item(r, 1) ? ui->fluxTable->item(r, 1)->text().trimmed() : QString();
    if (sfu.isEmpty()) continue;
    lines += mhz + u' ' + sfu + u'\n';
    rowOfLine.append(r);
  }
  int bad = 0;
  const auto flux = parseFluxText(lines, &bad);
  if (!flux) {
    ui->problemLabel->setText(tr("La fila %1 del flujo no es válida (%2 a %3 MHz, flujo de %4 a %5 SFU, cada "
                                 "frecuencia una vez, hasta %6 valores).")
                                  .arg(bad >= 1 && bad <= rowOfLine.size() ? rowOfLine[bad - 1] + 1 : bad)
                                  .arg(kSunLowestMhz)
                                  .arg(kSunHighestMhz)
                                  .arg(kSunLowestSfu)
                                  .arg(kSunHighestSfu)
                                  .arg(kMaxFluxValues));
    return std::nullopt;
  }
  // This comes after the flux check, so with both wrong the flux row is the one named. s.flux
  // still holds base_'s values here; the new list goes in once both checks have passed.
  if (const auto refused = sunStationFigureRefused(s)) {
    ui->problemLabel->setText(refusalText(*refused));
    return std::nullopt;
  }
  ui->problemLabel->clear();
  s.flux = *flux;
  return s;
}

void SunStationDialog::accept() {
  if (station()) QDialog::accept();
}
