#include "sun_noise_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>

#include "client/error_reply.h"
#include "client/loopback_http.h"
#include "rig/rig_link.h"
#include "rotator/pointing_tables.h"
#include "rotator/rotator_link.h"
#include "shared/seams.h"
#include "shared/station_folders.h"
#include "shared/tracking_source.h"
#include "shared/clock_log.h"
#include "sun/sun_log.h"
#include "sun/sun_scan_map.h"
#include "sun/sun_station_dialog.h"
#include "ui_sun_noise_window.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

namespace {

constexpr qint64 kMaxReplyBytes = 64 * 1024;
constexpr int kReplyTimeoutMs = 2000;
// The pointing offsets the settings keep (AZOFFSET=, ELOFFSET=).
constexpr double kMaxOffsetDeg = kMaxCorrectionDeg;

QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
QString signedFixed(double v, int decimals) { return (v >= 0 ? QStringLiteral("+") : QString()) + fixed(v, decimals); }

}  // namespace

SunNoiseWindow::SunNoiseWindow(const TrackingSource& source, RotatorLink* rotator, RigLink* rig,
                               std::function<void(const RotatorSettings&)> applyRotatorSettings, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui(new Ui::SunNoiseWindow),
      source_(source),
      rotator_(rotator),
      rig_(rig),
      applyRotatorSettings_(std::move(applyRotatorSettings)) {
  check_ = new SunCheck(rotator_, rig_, this);
  http_ = new LoopbackHttpClient(this);
  ui->setupUi(this);
  ui->buttonsLayout->addWidget(addHelpToolButton(this, QLatin1String(HelpPages::kSun)));

  connect(ui->stationButton, &QPushButton::clicked, this, &SunNoiseWindow::editStation);
  connect(ui->measureButton, &QPushButton::clicked, this, &SunNoiseWindow::measure);
  connect(ui->scanButton, &QPushButton::clicked, this, &SunNoiseWindow::scan);
  connect(ui->stopButton, &QPushButton::clicked, this, &SunNoiseWindow::stop);
  connect(ui->applyButton, &QPushButton::clicked, this, &SunNoiseWindow::applyOffsets);
  connect(check_, &SunCheck::progressed, this, &SunNoiseWindow::showProgress);
  connect(check_, &SunCheck::measured, this, &SunNoiseWindow::showMeasurement);
  connect(check_, &SunCheck::failed, this, &SunNoiseWindow::showFailure);
  connect(check_, &SunCheck::scanned, this, &SunNoiseWindow::showScan);
  connect(check_, &SunCheck::scanPointMeasured, ui->scanMap, &SunScanMap::setPoint);
  connect(check_, &SunCheck::stopped, this, [this] {
    setStatus(tr("Detenido: el rotor queda parado hasta cerrar esta ventana o empezar otra medida."), true);
  });
  retranslate();
  showFigures();
}

SunNoiseWindow::~SunNoiseWindow() {
  http_->abort();
  delete ui;
}

QPushButton* SunNoiseWindow::applyButton() const { return ui->applyButton; }

void SunNoiseWindow::retranslate() {
  ui->retranslateUi(this);
  showFigures();
}

void SunNoiseWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QWidget::changeEvent(event);
  // Back from minimised: the figures of now at once.
  if (event->type() == QEvent::WindowStateChange &&
      (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && figuresWanted())
    refreshFigures();
}

void SunNoiseWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (figuresWanted()) refreshFigures();
}

// Out of sight: nothing more is asked, and the answer on its way is dropped.
void SunNoiseWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!check_->running()) http_->abort();
}

bool SunNoiseWindow::figuresWanted() const { return isVisible() && (!isMinimized() || check_->running()); }

bool SunNoiseWindow::requestUnderWay() const { return http_->busy(); }

void SunNoiseWindow::load(const QMap<QString, QString>& values, QStringList* problems) {
  setStation(sunStationFromConfig(values, problems));
}

void SunNoiseWindow::setStation(const SunStation& s) {
  // The figures shown stay until those of the new station arrive (the Sun's
  // place does not depend on them).
  station_ = s;
  applyCheckSettings();
  showFigures();
  if (figuresWanted()) refreshFigures();
}

void SunNoiseWindow::open() {
  show();
  raise();
  activateWindow();
  refreshFigures();
}

void SunNoiseWindow::tick(const QDateTime& utc) {
  tickUtc_ = utc;
  if (figuresWanted()) refreshFigures();
}

void SunNoiseWindow::applyCheckSettings() {
  SunCheck::Settings s = check_->settings();
  s.averageSecs = station_.averageSecs;
  s.coldAzOffsetDeg = station_.coldAzOffsetDeg;
  if (figures_) s.beamDeg = figures_->beamDeg;
  check_->setSettings(s);
  check_->setSun(figures_ ? std::optional<SunPlace>(SunPlace{figures_->sunAzDeg, figures_->sunElDeg}) : std::nullopt);
}

void SunNoiseWindow::refreshFigures() {
  if (!sunStationComplete(station_)) {
    figures_.reset();
    figuresProblem_ = tr("Faltan datos de la estación: la antena (diámetro o ganancia) y al menos un flujo solar.");
    applyCheckSettings();
    showFigures();
    return;
  }
  if (http_->busy()) return;
  SunRequest r;
  r.locator = source_.locator().trimmed();
  r.height = heightQueryText(source_.inputs().heightM);
  r.bandText = QString::number(source_.inputs().bandMhz);
  r.utcText = formatUtc(tickUtc_.isValid() ? tickUtc_ : source_.seams().utcNow());
  r.fluxList = fluxListText(station_.flux);
  r.dishM = station_.dishM;
  r.efficiency = station_.efficiency;
  r.gainDbi = station_.gainDbi;
  r.beamDeg = station_.beamDeg;
  r.tsysK = station_.tsysK;
  r.nfDb = station_.nfDb;
  r.lossDb = station_.lossDb;
  http_->get(source_.seams().trackdBase + sunRequestPath(r), kMaxReplyBytes, kReplyTimeoutMs,
             [this](const LoopbackHttpClient::Reply& reply) {
               std::optional<SunFigures> f;
               if (reply.complete && reply.status == 200) f = parseSunReply(reply.body);
               if (f) {
                 figures_ = f;
                 figuresProblem_.clear();
               } else {
                 figures_.reset();
                 const QString said = reply.complete ? errorReplyText(reply.body) : QString();
                 figuresProblem_ = said.isEmpty() ? tr("El servicio de posición no da las cifras del Sol.")
                                                  : tr("El servicio de posición no da las cifras del Sol: %1").arg(said);
               }
               applyCheckSettings();
               showFigures();
               emit figuresChanged();
             });
}

void SunNoiseWindow::showFigures() {
  if (!figures_) {
    ui->expectedLabel->setText(figuresProblem_.isEmpty() ? tr("Esperando las cifras del Sol...") : figuresProblem_);
    return;
  }
  const SunFigures& f = *figures_;
  ui->expectedLabel->setText(
      tr("Sol: Az %1° El %2°, tamaño %3° a %4 MHz\nFlujo a la banda: %5 SFU\nAntena: %6 dBi, haz %7°, Tsys %8 K\n"
         "Ruido solar esperado: %9 dB (corrección de haz %10)\nRuido lunar esperado: %11 dB (Luna %12 K, relleno %13)")
          .arg(fixed(f.sunAzDeg, 1), fixed(f.sunElDeg, 1), fixed(f.sunSizeDeg, 2), QString::number(f.mhz, 'g', 10),
               fixed(f.fluxSfu, 1), fixed(f.gainDbi, 1), fixed(f.beamDeg, 2), fixed(f.tsysK, 0), fixed(f.sunYDb, 2))
          .arg(fixed(f.bwcf, 3), fixed(f.moonYDb, 2), fixed(f.moonBrightnessK, 0), fixed(f.moonFill, 3)));
}

void SunNoiseWindow::setStatus(const QString& text, bool problem) {
  ui->statusLabel->setStyleSheet(problem ? QStringLiteral("color: #c00000;") : QString());
  ui->statusLabel->setText(text);
}

QString SunNoiseWindow::statusText() const { return ui->statusLabel->text(); }
QString SunNoiseWindow::resultText() const { return ui->resultLabel->text(); }
QString SunNoiseWindow::fitText() const { return ui->fitLabel->text(); }

void SunNoiseWindow::showRefusal(SunCheck::Refusal why) {
  QString reason;
  switch (why) {
    case SunCheck::Refusal::Busy:
      reason = tr("ya hay una medida en curso.");
      break;
    case SunCheck::Refusal::RotatorNotUp:
      reason = tr("el rotor no está conectado.");
      break;
    case SunCheck::Refusal::RadioNotLinked:
      reason = tr("la radio no está conectada.");
      break;
    case SunCheck::Refusal::SunUnknown:
      reason = tr("aún no se conoce la posición del Sol (%1)")
                   .arg(figuresProblem_.isEmpty() ? tr("esperando al servicio") : figuresProblem_);
      break;
    case SunCheck::Refusal::SunBelowHorizon:
      reason = tr("el Sol está bajo el horizonte (elevación %1°).").arg(fixed(figures_ ? figures_->sunElDeg : 0, 1));
      break;
    case SunCheck::Refusal::ColdSkyTooClose:
      reason = tr("el cielo frío quedaría a menos de cinco anchos de haz del Sol; aumente su desplazamiento.");
      break;
  }
  setStatus(tr("No se puede empezar: %1").arg(reason), true);
}

void SunNoiseWindow::measure() {
  applyCheckSettings();
  if (const auto why = check_->startMeasurement()) return showRefusal(*why);
  ui->resultLabel->clear();
  setRunning(true);
}

void SunNoiseWindow::scan() {
  applyCheckSettings();
  if (const auto why = check_->startScan()) return showRefusal(*why);
  fit_.reset();
  ui->fitLabel->clear();
  ui->applyButton->setEnabled(false);
  ui->scanMap->setPoints(check_->scanPoints());
  setRunning(true);
}

void SunNoiseWindow::stop() {
  check_->stop();
  setRunning(false);
}

void SunNoiseWindow::setRunning(bool running) {
  // The figures stay as they are while a check uses them.
  ui->stopButton->setEnabled(running);
  ui->stationButton->setEnabled(!running);
}

void SunNoiseWindow::showProgress(int done, int total, SunCheck::Step step) {
  ui->progress->setRange(0, std::max(total, 1));
  ui->progress->setValue(done);
  switch (step) {
    case SunCheck::Step::Idle:
      setRunning(false);
      setStatus(tr("Terminado."));
      break;
    case SunCheck::Step::ToSun:
      setStatus(tr("Llevando el rotor al Sol..."));
      break;
    case SunCheck::Step::OnSun:
      setStatus(tr("Promediando el nivel en el Sol (%1 s)...").arg(station_.averageSecs));
      break;
    case SunCheck::Step::ToCold:
      setStatus(tr("Llevando el rotor al cielo frío (%1° en acimut)...")
                    .arg(fixed(check_->coldAzOffsetDeg(figures_ ? figures_->sunElDeg : 0), 1)));
      break;
    case SunCheck::Step::OnCold:
      setStatus(tr("Promediando el nivel en el cielo frío (%1 s)...").arg(station_.averageSecs));
      break;
    case SunCheck::Step::ScanMove:
    case SunCheck::Step::ScanAverage:
      setStatus(done == 0 ? tr("Barrido: midiendo el cielo frío...")
                          : tr("Barrido: punto %1 de %2").arg(done).arg(total - 1));
      break;
  }
}

void SunNoiseWindow::showMeasurement(const SunCheck::Measurement& m) {
  QString text = tr("Medido: Sol %1 dB, cielo frío %2 dB: Y = %3 dB").arg(fixed(m.sunDb, 1), fixed(m.coldDb, 1),
                                                                           fixed(m.yDb, 2));
  if (figures_) {
    text += u'\n' + tr("Esperado %1 dB; diferencia %2 dB").arg(fixed(figures_->sunYDb, 2), signedFixed(m.yDb - figures_->sunYDb, 2));
    const QString folder = StationFolders::saveFolder(source_.seams());
    QString reason;
    const QString path = QDir(folder).filePath(QLatin1String(kSunLogFileName));
    if (StationFolders::makeFolder(folder, &reason) &&
        appendSunLog(path, SunLogRow{source_.seams().utcNow(), figures_->mhz, figures_->fluxSfu, figures_->sunYDb, m.yDb},
                     &reason)) {
      emit measurementLogged(path);
    } else {
      setStatus(tr("No se pudo anotar la medida en %1: %2").arg(path, reason), true);
    }
  }
  ui->resultLabel->setText(text);
}

void SunNoiseWindow::showFailure(const SunCheck::Failure& f) {
  setRunning(false);
  QString why;
  switch (f.kind) {
    case SunCheck::Failure::Kind::RotatorTimeout:
      why = tr("el rotor no llegó a la posición en %1 s; rotor detenido.").arg(f.seconds);
      break;
    case SunCheck::Failure::Kind::OutsideLimits:
      why = tr("la posición queda fuera de los límites del rotor.");
      break;
    case SunCheck::Failure::Kind::BelowHorizon:
      why = tr("la posición queda bajo el horizonte o la máscara del rotor.");
      break;
    case SunCheck::Failure::Kind::RotatorLost:
      why = tr("se perdió la conexión con el rotor.");
      break;
    case SunCheck::Failure::Kind::RadioLost:
      why = tr("se perdió la conexión con la radio.");
      break;
    case SunCheck::Failure::Kind::LevelUnavailable:
      why = tr("la radio no da el nivel de señal (l STRENGTH, RPRT %1).").arg(f.code);
      break;
  }
  setStatus(tr("Medida interrumpida: %1").arg(why), true);
}

void SunNoiseWindow::showScan(const std::optional<SunScanFit>& fit, double) {
  fit_ = fit;
  ui->scanMap->setFit(fit);
  if (!fit) {
    ui->fitLabel->setText(tr("El barrido no muestra un máximo claro; no hay desplazamientos que aplicar."));
    ui->applyButton->setEnabled(false);
    return;
  }
  ui->fitLabel->setText(tr("Máximo del haz: %1° cruzado, %2° en elevación (%3 puntos).\nDesplazamientos: acimut %4°, "
                        "elevación %5° (se suman a lo ordenado).")
                         .arg(signedFixed(fit->xDeg, 2), signedFixed(fit->yDeg, 2))
                         .arg(fit->pointsUsed)
                         .arg(signedFixed(fit->azOffsetDeg, 2), signedFixed(fit->elOffsetDeg, 2)));
  ui->applyButton->setEnabled(true);
}

void SunNoiseWindow::applyOffsets() {
  if (!fit_) return;
  RotatorSettings s = rotator_->settings();
  const double az = s.correction.azOffsetDeg + fit_->azOffsetDeg;
  const double el = s.correction.elOffsetDeg + fit_->elOffsetDeg;
  if (std::abs(az) > kMaxOffsetDeg || std::abs(el) > kMaxOffsetDeg) {
    setStatus(tr("Los desplazamientos resultantes (%1°, %2°) superan ±%3°; no se aplican.")
                  .arg(signedFixed(az, 2), signedFixed(el, 2))
                  .arg(kMaxOffsetDeg),
              true);
    return;
  }
  s.correction.azOffsetDeg = std::round(az * 1000.0) / 1000.0;
  s.correction.elOffsetDeg = std::round(el * 1000.0) / 1000.0;
  applyRotatorSettings_(s);
  ui->applyButton->setEnabled(false);
  setStatus(tr("Desplazamientos del rotor ahora: acimut %1°, elevación %2°.")
                .arg(signedFixed(s.correction.azOffsetDeg, 3), signedFixed(s.correction.elOffsetDeg, 3)));
}

void SunNoiseWindow::editStation() {
  SunStationDialog dialog(station_, this);
  if (dialog.exec() == QDialog::Accepted)
    if (const auto s = dialog.station()) setStation(*s);
}

void SunNoiseWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    stop();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SunNoiseWindow::closeEvent(QCloseEvent* event) {
  if (check_->running()) check_->stop();
  check_->release();
  http_->abort();
  QWidget::closeEvent(event);
}
