/*
 * Builds a table of pointing corrections for the rotator from repeated scans of the Sun. While a
 * session is active, figures from the Sun window reach onFigures(), which starts a scan through
 * that window when due() agrees. onScanned() turns the result into a fit, addFit() logs it, and
 * refit() works out the model and the proposed table from the fits held so far. The rotator's
 * settings change only in apply(), after the operator agrees and the file is written. scanOurs_
 * tells the session's scans from others, as both come through the same signals.
 */
#include "shared/help_pages.h"
#include "shared/help_window.h"
#include "calibration_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "rotator/pointing_tables.h"
#include "rotator/rotator_link.h"
#include "shared/seams.h"
#include "shared/station_folders.h"
#include "sun/sun_log.h"
#include "sun/sun_noise_window.h"

namespace {

QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
// Zero gets a plus as well: with three decimals it shows as +0.000.
QString signedFixed(double v, int decimals) { return (v >= 0 ? QStringLiteral("+") : QString()) + fixed(v, decimals); }

// The difference b - a of two azimuths, in (-180, 180].
double azDifference(double a, double b) {
  // fmod keeps the sign of b - a, so one turn added or taken is enough: from 350 to 20 it gives
  // -330, then 30; from 10 to 350 it gives 340, then -20. Exactly -180 becomes 180.
  double d = std::fmod(b - a, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Midway between two places of the Sun (across north too).
SunPlace midway(const SunPlace& a, const SunPlace& b) {
  // Half the signed difference keeps the result on the short arc: 350 and 20 give 350 + 30 / 2 =
  // 365, which the next line brings to 5. A plain average would give 185.
  double az = a.azDeg + azDifference(a.azDeg, b.azDeg) / 2;
  // The turn added first keeps the result from going negative: 10 and 340 give -5, and so 355.
  az = std::fmod(az + 360.0, 360.0);
  return {az, (a.elDeg + b.elDeg) / 2};
}

QTableWidgetItem* cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// Puts the azimuth rows first and the elevation rows after them; the first column tells them
// apart. setItem() deletes the cell it replaces, so a table can be filled again without clearing
// it.
void fillTable(QTableWidget* table, const CorrectionTable& t) {
  table->setRowCount(int(t.byAz.size() + t.byEl.size()));
  int row = 0;
  for (const auto& r : t.byAz) {
    table->setItem(row, 0, cell(QStringLiteral("az")));
    table->setItem(row, 1, cell(fixed(r.azDeg, 0)));
    table->setItem(row, 2, cell(signedFixed(r.dAzDeg, 3)));
    table->setItem(row, 3, cell(signedFixed(r.dElDeg, 3)));
    ++row;
  }
  for (const auto& r : t.byEl) {
    table->setItem(row, 0, cell(QStringLiteral("el")));
    table->setItem(row, 1, cell(fixed(r.elDeg, 0)));
    // An elevation row shows no azimuth correction. The empty cell is still set, since an earlier
    // fill may have left an azimuth figure here.
    table->setItem(row, 2, cell(QString()));
    table->setItem(row, 3, cell(signedFixed(r.dElDeg, 3)));
    ++row;
  }
}

QTableWidget* makeTable(int columns, QWidget* parent) {
  auto* t = new QTableWidget(0, columns, parent);
  t->verticalHeader()->hide();
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return t;
}

}  // namespace

// The ten names must stay in the order in which calibrationLogLine() writes its ten values.
QString calibrationLogHeader() {
  return QStringLiteral(
      "utc,az_deg,el_deg,daz_deg,del_deg,beam_x_deg,beam_el_deg,peak_y_db,applied_daz_deg,applied_del_deg");
}

// QString::number() writes a decimal point whatever the language, so a comma only ever parts two
// fields and nothing needs quoting.
QString calibrationLogLine(const CalibrationFit& f) {
  return f.utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u',' + fixed(f.azDeg, 3) + u',' +
         fixed(f.elDeg, 3) + u',' + fixed(f.dAzDeg, 3) + u',' + fixed(f.dElDeg, 3) + u',' + fixed(f.beamXDeg, 3) +
         u',' + fixed(f.beamElDeg, 3) + u',' + fixed(f.peakYDb, 2) + u',' + fixed(f.appliedDAzDeg, 3) + u',' +
         fixed(f.appliedDElDeg, 3);
}

// sunWindow and rotator must be given and must outlive this window: both are used without a check,
// already in here, since retranslate() fills the current table from the rotator's settings.
CalibrationWindow::CalibrationWindow(SunNoiseWindow* sunWindow, RotatorLink* rotator, const Seams& seams,
                                     std::function<void(const RotatorSettings&)> applyRotatorSettings,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window),
      sunWindow_(sunWindow),
      rotator_(rotator),
      seams_(seams),
      applyRotatorSettings_(std::move(applyRotatorSettings)) {
  auto* main = new QVBoxLayout(this);
  auto* pace = new QHBoxLayout;
  minutesRadio_ = new QRadioButton(this);
  minutesSpin_ = new QSpinBox(this);
  minutesSpin_->setRange(5, 240);
  minutesSpin_->setValue(minutes_);
  motionRadio_ = new QRadioButton(this);
  // Checked before toggled is connected below, so the handler does not run here and pace_ keeps
  // its initial value, which has to be Minutes to agree with the button.
  minutesRadio_->setChecked(true);
  pace->addWidget(minutesRadio_);
  pace->addWidget(minutesSpin_);
  pace->addSpacing(12);
  pace->addWidget(motionRadio_);
  pace->addStretch(1);
  startButton_ = new QPushButton(this);
  stopButton_ = new QPushButton(this);
  stopButton_->setEnabled(false);
  pace->addWidget(startButton_);
  pace->addWidget(stopButton_);
  main->addLayout(pace);
  statusLabel_ = new QLabel(this);
  statusLabel_->setWordWrap(true);
  main->addWidget(statusLabel_);

  fitsTitle_ = new QLabel(this);
  main->addWidget(fitsTitle_);
  fitsTable_ = makeTable(10, this);
  main->addWidget(fitsTable_, 2);

  modelLabel_ = new QLabel(this);
  modelLabel_->setWordWrap(true);
  modelLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  main->addWidget(modelLabel_);

  auto* tables = new QGridLayout;
  currentTitle_ = new QLabel(this);
  proposedTitle_ = new QLabel(this);
  currentTable_ = makeTable(4, this);
  proposedTable_ = makeTable(4, this);
  tables->addWidget(currentTitle_, 0, 0);
  tables->addWidget(proposedTitle_, 0, 1);
  tables->addWidget(currentTable_, 1, 0);
  tables->addWidget(proposedTable_, 1, 1);
  main->addLayout(tables, 3);

  auto* bottom = new QHBoxLayout;
  rmsLabel_ = new QLabel(this);
  rmsLabel_->setWordWrap(true);
  bottom->addWidget(rmsLabel_, 1);
  applyButton_ = new QPushButton(this);
  applyButton_->setEnabled(false);
  bottom->addWidget(applyButton_);
  bottom->addWidget(addHelpToolButton(this, QLatin1String(HelpPages::kSun)));
  main->addLayout(bottom);

  connect(startButton_, &QPushButton::clicked, this, &CalibrationWindow::start);
  connect(stopButton_, &QPushButton::clicked, this, &CalibrationWindow::stopSession);
  connect(applyButton_, &QPushButton::clicked, this, &CalibrationWindow::apply);
  connect(minutesSpin_, &QSpinBox::valueChanged, this, [this](int m) { minutes_ = m; });
  // The two radio buttons share a parent and so exclude each other: choosing the motion button
  // turns this one off, and one handler covers both.
  connect(minutesRadio_, &QRadioButton::toggled, this, [this](bool on) {
    pace_ = on ? Pace::Minutes : Pace::SunMotion;
    minutesSpin_->setEnabled(on);
  });
  connect(sunWindow_, &SunNoiseWindow::figuresChanged, this, &CalibrationWindow::onFigures);
  connect(sunWindow_->check(), &SunCheck::scanned, this, &CalibrationWindow::onScanned);
  // The time and place of the last scan stay as startScan() set them, so the next try waits a full
  // turn instead of following at once.
  connect(sunWindow_->check(), &SunCheck::failed, this, [this] {
    if (!scanOurs_) return;
    scanOurs_ = false;
    setStatus(tr("El barrido no terminó (%1); se intentará de nuevo en el próximo turno.").arg(sunWindow_->statusText()),
              true);
  });
  // Only the scan ends here. active_ is left alone, so a session that is still on scans again when
  // the next turn falls due.
  connect(sunWindow_->check(), &SunCheck::stopped, this, [this] {
    if (scanOurs_) scanOurs_ = false;
  });
  // Sets the texts and fills the tables, so all the widgets must exist by now.
  retranslate();
  resize(820, 720);
}

void CalibrationWindow::retranslate() {
  setWindowTitle(tr("Calibración del apuntado"));
  minutesRadio_->setText(tr("Barrer cada (min):"));
  motionRadio_->setText(tr("Cada %1° de elevación o %2° de acimut del Sol").arg(kElStepDeg).arg(kAzStepDeg));
  startButton_->setText(tr("Empezar"));
  stopButton_->setText(tr("Parar"));
  applyButton_->setText(tr("Aplicar..."));
  fitsTitle_->setText(tr("Barridos (en %1):").arg(QLatin1String(kCalibrationLogFileName)));
  fitsTable_->setHorizontalHeaderLabels({tr("UTC"), tr("Az (°)"), tr("El (°)"), tr("Δaz (°)"), tr("Δel (°)"),
                                         tr("Haz × (°)"), tr("Haz el (°)"), tr("Y pico (dB)"), tr("Antes (°)"),
                                         tr("Después (°)")});
  const QStringList columns{tr("Tipo"), tr("Ángulo (°)"), tr("Δaz (°)"), tr("Δel (°)")};
  currentTable_->setHorizontalHeaderLabels(columns);
  proposedTable_->setHorizontalHeaderLabels(columns);
  currentTitle_->setText(tr("Tabla actual (%1):").arg(QLatin1String(kCorrectionFileName)));
  proposedTitle_->setText(tr("Tabla propuesta:"));
  // A status already shown is kept, so a change of language does not wipe out what the session
  // last said.
  if (status_.isEmpty()) setStatus(tr("Sin sesión. El Sol se barre con los ajustes de la ventana Ruido solar."));
  showFits();
  showTables();
}

void CalibrationWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QWidget::changeEvent(event);
}

void CalibrationWindow::closeEvent(QCloseEvent* event) {
  // The session goes on behind a closed window only while the Sun window
  // asks for the Sun; closing it ends the session.
  stopSession();
  QWidget::closeEvent(event);
}

// Reads the rotator's correction again, so the current table follows settings changed since it was
// last filled.
void CalibrationWindow::open() {
  showTables();
  show();
  raise();
  activateWindow();
}

QString CalibrationWindow::statusText() const { return statusLabel_->text(); }
QString CalibrationWindow::modelText() const { return modelLabel_->text(); }

void CalibrationWindow::setStatus(const QString& text, bool problem) {
  status_ = text;
  statusProblem_ = problem;
  statusLabel_->setText(text);
  statusLabel_->setStyleSheet(problem ? QStringLiteral("color: #b00020;") : QString());
}

// Checking a button sets pace_ through the toggled handler only when its state changes; the
// assignment covers one already checked. minutes_ is read back because the spin box keeps it
// within 5 to 240: a 2 becomes 5.
void CalibrationWindow::setPace(Pace pace, int minutes) {
  minutesSpin_->setValue(minutes);
  (pace == Pace::Minutes ? minutesRadio_ : motionRadio_)->setChecked(true);
  pace_ = pace;
  minutes_ = minutesSpin_->value();
}

void CalibrationWindow::start() {
  if (active_) return;
  if (sunWindow_->target().kind != SunTarget::Kind::Sun) {
    setStatus(tr("La calibración barre el Sol: elija el Sol como objetivo en la ventana Ruido solar."), true);
    return;
  }
  active_ = true;
  // With no last scan, due() says yes to the first figures. fits_ is not cleared, so fits from
  // earlier sessions of this window go on counting in the model.
  lastScanUtc_ = QDateTime();
  lastScanSun_.reset();
  startButton_->setEnabled(false);
  stopButton_->setEnabled(true);
  // The Sun window asks for the Sun's place while it is shown.
  sunWindow_->open();
  setStatus(tr("Sesión en marcha: el primer barrido empieza con la próxima posición del Sol."));
  // The Sun window may hold figures already; without this call the first scan would wait for the
  // next figuresChanged.
  onFigures();
}

// Stops the Sun window's scan only when the session began it. The fits and the proposed table
// stay, so the table can still be applied. closeEvent() calls this without a session too, and the
// status is then left as it was.
void CalibrationWindow::stopSession() {
  if (scanOurs_ && sunWindow_->check()->running()) sunWindow_->stop();
  scanOurs_ = false;
  if (!active_) return;
  active_ = false;
  startButton_->setEnabled(true);
  stopButton_->setEnabled(false);
  setStatus(tr("Sesión parada (%n barrido(s)).", nullptr, int(fits_.size())));
}

bool CalibrationWindow::due(const SunPlace& sun) const {
  if (!lastScanSun_ || !lastScanUtc_.isValid()) return true;
  // Counted from the start of the last scan, not its end: at 5 minutes the next one is due 300
  // seconds after the last began.
  if (pace_ == Pace::Minutes) return lastScanUtc_.secsTo(seams_.utcNow()) >= qint64(minutes_) * 60;
  // Either step is enough, measured from the Sun's place when the last scan began. azDifference()
  // makes a move from 359 to 1 count as 2 degrees, not 358.
  return std::abs(sun.elDeg - lastScanSun_->elDeg) >= kElStepDeg ||
         std::abs(azDifference(lastScanSun_->azDeg, sun.azDeg)) >= kAzStepDeg;
}

// A running scan holds back a new one, whoever started it. The turn is not lost: the last scan's
// time and place are untouched, so due() is asked again with the next figures.
void CalibrationWindow::onFigures() {
  if (!active_ || scanOurs_ || sunWindow_->check()->running()) return;
  const std::optional<SunFigures> f = sunWindow_->figures();
  if (!f) return;
  const SunPlace sun{f->sunAzDeg, f->sunElDeg};
  if (due(sun)) startScan(sun);
}

void CalibrationWindow::startScan(const SunPlace& sun) {
  // Counted as done whether it starts or not: a refusal waits for the next turn.
  lastScanUtc_ = seams_.utcNow();
  lastScanSun_ = sun;
  sunWindow_->scan();
  // A scan that began leaves the check running; otherwise the Sun window's own status text is
  // passed on as the reason.
  if (!sunWindow_->check()->running()) {
    setStatus(tr("No se pudo barrer: %1").arg(sunWindow_->statusText()), true);
    return;
  }
  // Set only once the scan is seen to run. Left set after a refusal, it would make onFigures()
  // wait for a result that never comes.
  scanOurs_ = true;
  scanStartSun_ = sun;
  setStatus(tr("Barriendo el Sol en acimut %1°, elevación %2°...").arg(fixed(sun.azDeg, 1), fixed(sun.elDeg, 1)));
}

void CalibrationWindow::onScanned(const std::optional<SunScanFit>& fit, double floorDb) {
  if (!scanOurs_) return;
  // Cleared before the fit is looked at, so a scan without a clear peak also frees onFigures() for
  // the next turn.
  scanOurs_ = false;
  if (!fit) {
    setStatus(tr("El último barrido no mostró un máximo claro; no se anota."), true);
    return;
  }
  // The scan followed the Sun: its fit belongs to the middle of its path.
  SunPlace sun = *scanStartSun_;
  // When the Sun window has no figures at this moment, the place at the start of the scan stands.
  if (const std::optional<SunFigures> f = sunWindow_->figures()) sun = midway(sun, {f->sunAzDeg, f->sunElDeg});
  // Starting from the floor keeps peakYDb from going below zero, even when no point has a level.
  // With a floor of 3 dB and a highest point of 10.5 dB it comes to 7.5 dB.
  double peakDb = floorDb;
  for (const SunScanPoint& p : sunWindow_->check()->scanPoints())
    if (p.levelDb) peakDb = std::max(peakDb, *p.levelDb);
  CalibrationFit c;
  c.utc = seams_.utcNow();
  c.azDeg = sun.azDeg;
  c.elDeg = sun.elDeg;
  c.dAzDeg = fit->azOffsetDeg;
  c.dElDeg = fit->elOffsetDeg;
  c.beamXDeg = fit->xWidthDeg;
  c.beamElDeg = fit->yWidthDeg;
  c.peakYDb = peakDb - floorDb;
  // What the present correction adds at this place is kept with the fit: an azimuth of 120
  // corrected to 120.4 gives 0.4. Fits made under different tables can then be used together, and
  // applying a new table does not alter the older ones.
  const auto [az, el] = rotator_->settings().correction.apply(c.azDeg, c.elDeg);
  c.appliedDAzDeg = az - c.azDeg;
  c.appliedDElDeg = el - c.elDeg;
  addFit(c);
}

// The fit counts in the model even when its log line cannot be written. refit() does not touch the
// status, so the message about the log stays in view.
void CalibrationWindow::addFit(const CalibrationFit& fit) {
  fits_.append(fit);
  QString reason;
  const QString path = StationFolders::saveFolder(seams_) + u'/' + QLatin1String(kCalibrationLogFileName);
  if (!appendLogLine(path, calibrationLogHeader(), calibrationLogLine(fit), &reason))
    setStatus(tr("El barrido no se pudo anotar en %1: %2").arg(path, reason), true);
  else
    setStatus(tr("%n barrido(s); el último en acimut %1°, elevación %2°.", nullptr, int(fits_.size()))
                  .arg(fixed(fit.azDeg, 1), fixed(fit.elDeg, 1)));
  refit();
  emit fitAdded(int(fits_.size()));
}

// Starts again from all the fits, so a new scan can change the proposal or withdraw it.
// fitPointingModel() has to give a refusal whenever it gives no model: showTables() reads refusal_
// unchecked once there are fits.
void CalibrationWindow::refit() {
  const ModelResult r = fitPointingModel(fits_);
  model_ = r.model;
  refusal_ = r.refusal;
  proposed_.reset();
  if (model_) {
    const PointingCorrection& now = rotator_->settings().correction;
    // apply() replaces only the table, so the fixed offsets stay in force beside it; that is why
    // they are passed in here.
    proposed_ = proposedTable(*model_, fits_, now.azOffsetDeg, now.elOffsetDeg);
    // model_ stays set although its table is refused, so having a model does not mean there is
    // something to apply.
    if (!proposed_) refusal_ = ModelRefusal{ModelRefusal::Kind::TooLarge, int(fits_.size()), QString()};
  }
  showFits();
  showTables();
}

QString CalibrationWindow::refusalText(const ModelRefusal& r) const {
  switch (r.kind) {
    case ModelRefusal::Kind::TooFewFits:
      return tr("Hacen falta al menos %1 barridos para los seis términos del modelo (hay %2).")
          .arg(kMinCalibrationFits)
          .arg(r.fits);
    case ModelRefusal::Kind::Degenerate:
      return tr("Los barridos no separan el término %1 de los demás: hacen falta posiciones del Sol más repartidas en "
                "acimut y en elevación.")
          .arg(r.term);
    case ModelRefusal::Kind::TooHigh:
      return tr("Un barrido está a más de %1° de elevación, donde el acimut no se puede corregir; quítelo de la "
                "sesión.")
          .arg(kMaxCalibrationElDeg);
    case ModelRefusal::Kind::TooLarge:
      return tr("La tabla del modelo pasaría de ±%1° en alguna fila; no se propone.").arg(kMaxCorrectionDeg);
  }
  return QString();
}

void CalibrationWindow::showFits() {
  fitsTable_->setRowCount(int(fits_.size()));
  std::optional<PointingCorrection> after;
  // Only the table is swapped in this copy, the fixed offsets stay, so the last column shows the
  // miss that would be left after apply().
  if (proposed_) {
    after = rotator_->settings().correction;
    after->table = *proposed_;
  }
  for (int i = 0; i < fits_.size(); ++i) {
    const CalibrationFit& f = fits_[i];
    fitsTable_->setItem(i, 0, cell(f.utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    fitsTable_->setItem(i, 1, cell(fixed(f.azDeg, 1)));
    fitsTable_->setItem(i, 2, cell(fixed(f.elDeg, 1)));
    fitsTable_->setItem(i, 3, cell(signedFixed(f.dAzDeg, 3)));
    fitsTable_->setItem(i, 4, cell(signedFixed(f.dElDeg, 3)));
    fitsTable_->setItem(i, 5, cell(fixed(f.beamXDeg, 2)));
    fitsTable_->setItem(i, 6, cell(fixed(f.beamElDeg, 2)));
    fitsTable_->setItem(i, 7, cell(fixed(f.peakYDb, 1)));
    // Worked out from the fit alone, which carries the correction it was scanned with, so applying
    // a new table does not change this column.
    fitsTable_->setItem(i, 8, cell(fixed(missBefore(f).totalDeg(), 3)));
    fitsTable_->setItem(i, 9, cell(after ? fixed(missWith(f, *after).totalDeg(), 3) : QString()));
  }
}

void CalibrationWindow::showTables() {
  const PointingCorrection& now = rotator_->settings().correction;
  fillTable(currentTable_, now.table);
  if (proposed_)
    fillTable(proposedTable_, *proposed_);
  else
    proposedTable_->setRowCount(0);
  applyButton_->setEnabled(proposed_.has_value());
  if (!model_ || !proposed_) {
    // While fits_ is empty no refit() has run, so refusal_ must not be read then.
    modelLabel_->setText(fits_.isEmpty() ? tr("Sin barridos todavía.") : refusalText(*refusal_));
    rmsLabel_->clear();
    return;
  }
  const PointingModel& m = *model_;
  // The first arg() call fills %1 to %6 and the second takes the lowest two left, %7 and %8, so
  // the order of the calls matters.
  modelLabel_->setText(tr("Modelo: IA %1°, IE %2°, colimación CA %3°, inclinación del eje de acimut %4° al norte y %5° "
                          "al este, caída S %6° (Δaz = IA + CA sec E + tan E (TN sen A − TE cos A); Δel = IE + S cos E "
                          "+ TN cos A + TE sen A). Fuera de la tabla quedan AZOFFSET %7° y ELOFFSET %8°.")
                           .arg(signedFixed(m.iaDeg, 3), signedFixed(m.ieDeg, 3), signedFixed(m.caDeg, 3),
                                signedFixed(m.tnDeg, 3), signedFixed(m.teDeg, 3), signedFixed(m.sagDeg, 3))
                           .arg(signedFixed(now.azOffsetDeg, 3), signedFixed(now.elOffsetDeg, 3)));
  // Three figures over the same fits: as scanned, with the model's formula, and with the proposed
  // table beside the fixed offsets. The last is what apply() would bring at these places.
  QList<PointingMiss> before, withModel, withTable;
  PointingCorrection after = now;
  after.table = *proposed_;
  for (const CalibrationFit& f : fits_) {
    before.append(missBefore(f));
    withModel.append(missWith(f, m));
    withTable.append(missWith(f, after));
  }
  rmsLabel_->setText(tr("Error de apuntado en los barridos (RMS): %1° con la corrección actual, %2° con el modelo, %3° "
                        "con la tabla propuesta.")
                         .arg(fixed(rmsDeg(before), 3), fixed(rmsDeg(withModel), 3), fixed(rmsDeg(withTable), 3)));
}

// The order matters: the old file is copied before the new one is written, and the rotator gets
// the table only once the file is saved. A refusal or a failure on the way returns with the
// settings in use unchanged.
void CalibrationWindow::apply() {
  if (!proposed_) return;
  const QString folder = StationFolders::configFolder(seams_);
  const QString path = folder + u'/' + QLatin1String(kCorrectionFileName);
  const bool present = QFileInfo::exists(path);
  const QString backup =
      path + QStringLiteral(".bak-") + seams_.utcNow().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QString question =
      present ? tr("¿Sustituir %1 por la tabla propuesta? La tabla actual se guarda como %2.")
                    .arg(path, QFileInfo(backup).fileName())
              : tr("¿Escribir la tabla propuesta en %1?").arg(path);
  if (seams_.showMessage(this, QMessageBox::Question, tr("Calibración del apuntado"), question,
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  if (present) {
    // QFile::copy() does not overwrite, so a backup of the same second has to go first. If it
    // cannot be removed, the copy fails and nothing is applied.
    QFile::remove(backup);
    QFile old(path);
    if (!old.copy(backup)) {
      setStatus(tr("No se aplica: la tabla actual no se pudo guardar como %1 (%2).").arg(backup, old.errorString()), true);
      return;
    }
  }
  QString reason;
  if (!saveTableFile(path, writeCorrectionTable(*proposed_), false, &reason)) {
    setStatus(tr("No se pudo escribir %1: %2").arg(path, reason), true);
    return;
  }
  // Only the table changes in this copy; the other settings, the fixed offsets among them, are
  // handed over as they are.
  RotatorSettings s = rotator_->settings();
  s.correction.table = *proposed_;
  applyRotatorSettings_(s);
  setStatus(present ? tr("Tabla aplicada; la anterior quedó en %1.").arg(QFileInfo(backup).fileName())
                    : tr("Tabla aplicada."));
  // What the scans missed by is measured against the table they were made with.
  showTables();
}
