/*
 * Lets the operator choose a target, shows the noise expected from it, runs the measurement or
 * scan and reports, logs or applies the outcome. Each clock tick may ask the position service for
 * new figures; the reply fills figures_, and applyCheckSettings() passes the target's place and
 * the beamwidth on to the check, which is how a running check follows the sky. The check answers
 * with signals that drive the progress, result and fit displays. figures_ is empty whenever the
 * target or station cannot be used or the service fails, and figuresProblem_ then holds the
 * reason, if one is known.
 */
#include "sun_noise_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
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
#include "sun/calibration_window.h"
#include "sun/sun_log.h"
#include "sun/sun_scan_map.h"
#include "sun/sun_station_dialog.h"
#include "ui_sun_noise_window.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

namespace {

// These limits apply to both requests, the figures and the catalogue, so an oversized or stalled
// reply cannot hold the window's data up for long.
constexpr qint64 kMaxReplyBytes = 64 * 1024;
constexpr int kReplyTimeoutMs = 2000;
// The pointing offsets the settings keep (AZOFFSET=, ELOFFSET=).
constexpr double kMaxOffsetDeg = kMaxCorrectionDeg;

QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
// Zero counts as positive and shows as "+0.00"; the minus sign of a negative value comes from the
// number itself.
QString signedFixed(double v, int decimals) { return (v >= 0 ? QStringLiteral("+") : QString()) + fixed(v, decimals); }
// A flux in Jy as a person reads it: 1680, 2.5, 0.012.
QString janskys(double jy) { return jy >= 1000 ? QString::number(jy, 'f', 0) : QString::number(jy, 'g', 4); }

// The target menu's entries beside the catalogue's names.
const QString kSunItem = QStringLiteral("\x01sun");
// The leading control character keeps these two keys apart from catalogue names, which are stored
// as item data in the same menu.
const QString kRaDecItem = QStringLiteral("\x01radec");

}  // namespace

SunNoiseWindow::SunNoiseWindow(const TrackingSource& source, RotatorLink* rotator, RigLink* rig,
                               std::function<void(const RotatorSettings&)> applyRotatorSettings, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui(new Ui::SunNoiseWindow),
      source_(source),
      rotator_(rotator),
      rig_(rig),
      applyRotatorSettings_(std::move(applyRotatorSettings)) {
  // The check gets the same rotator and radio links as the window. It is a child object, so it is
  // destroyed with the window, and its destructor gives the rotator back.
  check_ = new SunCheck(rotator_, rig_, this);
  http_ = new LoopbackHttpClient(this);
  // The catalogue has its own client so that dropping a figures request, as a change of target
  // does, leaves a catalogue request running.
  sourcesHttp_ = new LoopbackHttpClient(this);
  ui->setupUi(this);
  // activated fires on the operator's choice and not when code changes the index, so refilling the
  // menu does not come back as a new target.
  connect(ui->targetCombo, &QComboBox::activated, this, &SunNoiseWindow::takeTargetControls);
  for (QLineEdit* edit : {ui->raEdit, ui->decEdit, ui->fluxEdit}) {
    connect(edit, &QLineEdit::editingFinished, this, &SunNoiseWindow::takeTargetControls);
    // Room for a position to a ten-thousandth of a degree, or a flux in Jy.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-359.99999")) + 16);
  }
  // This button is made in code and not by the form. It must exist before retranslate() runs
  // below, since that sets its text.
  calibrationButton_ = new QPushButton(this);
  ui->buttonsLayout->insertWidget(ui->buttonsLayout->indexOf(ui->measureButton), calibrationButton_);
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
  // Each measured point goes straight to the map under its scan index, which fits because scan()
  // loads the map with the same list of points.
  connect(check_, &SunCheck::scanPointMeasured, ui->scanMap, &SunScanMap::setPoint);
  connect(check_, &SunCheck::stopped, this, [this] {
    setStatus(tr("Detenido: el rotor queda parado hasta cerrar esta ventana o empezar otra medida."), true);
  });
  calibration_ = new CalibrationWindow(this, rotator_, source_.seams(), applyRotatorSettings_, this);
  connect(calibrationButton_, &QPushButton::clicked, calibration_, &CalibrationWindow::open);
  retranslate();
  showFigures();
}

SunNoiseWindow::~SunNoiseWindow() {
  // Replies are handled by lambdas that use this window and its widgets, so both requests are
  // dropped before ui is deleted.
  http_->abort();
  sourcesHttp_->abort();
  delete ui;
}

QPushButton* SunNoiseWindow::applyButton() const { return ui->applyButton; }

void SunNoiseWindow::retranslate() {
  ui->retranslateUi(this);
  // The form's own retranslation does not know this button, so its texts are set again here.
  calibrationButton_->setText(tr("Calibración..."));
  calibrationButton_->setToolTip(tr("Barridos del Sol durante horas y la tabla de corrección que dan"));
  // The menu has translated entries and is rebuilt whole; the chosen target is found again from
  // target_, not from the old menu index.
  fillTargetControls();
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
  // A running check still needs the target's place, so its request is left to finish even when the
  // window goes out of sight.
  if (!check_->running()) http_->abort();
}

// A minimised window normally asks for nothing, but during a check the figures carry the moving
// position the rotator follows, so asking goes on.
bool SunNoiseWindow::figuresWanted() const { return isVisible() && (!isMinimized() || check_->running()); }

bool SunNoiseWindow::requestUnderWay() const { return http_->busy(); }

void SunNoiseWindow::load(const QMap<QString, QString>& values, QStringList* problems) {
  setStation(sunStationFromConfig(values, problems));
}

void SunNoiseWindow::setStation(const SunStation& s) {
  // The figures shown stay until those of the new station arrive (the Sun's
  // place does not depend on them).
  station_ = s;
  // Averaging time and cold-sky offset reach the check at once; the beamwidth comes from the
  // service's figures and follows with a later reply.
  applyCheckSettings();
  showFigures();
  if (figuresWanted()) refreshFigures();
}

void SunNoiseWindow::open() {
  show();
  raise();
  activateWindow();
  // A window that was already visible gets no show event, so the figures are asked for here as
  // well. If showEvent() has just sent the request, the second call finds the client busy and
  // returns.
  refreshFigures();
}

void SunNoiseWindow::tick(const QDateTime& utc) {
  // The time is kept even when nothing is asked, so a request made later, on showing the window
  // for instance, uses the latest tick.
  tickUtc_ = utc;
  if (figuresWanted()) refreshFigures();
}

void SunNoiseWindow::applyCheckSettings() {
  // Starting from the check's present settings leaves those not set here, such as the grid size
  // and the move timeout, as they were.
  SunCheck::Settings s = check_->settings();
  s.averageSecs = station_.averageSecs;
  s.coldAzOffsetDeg = station_.coldAzOffsetDeg;
  if (figures_) s.beamDeg = figures_->beamDeg;
  check_->setSettings(s);
  std::optional<SunPlace> place;
  if (figures_ && target_.kind == SunTarget::Kind::Sun) place = SunPlace{figures_->sunAzDeg, figures_->sunElDeg};
  // For a source or a J2000 position the service returns the target's own place beside the Sun's,
  // and that is the one to point at. The check calls it the Sun all the same.
  if (figures_ && figures_->source) place = SunPlace{figures_->source->azDeg, figures_->source->elDeg};
  // Without figures the place is empty. A new check is then refused as SunUnknown, and a running
  // one leaves its last command standing until a place arrives.
  check_->setSun(place);
}

void SunNoiseWindow::setTarget(const SunTarget& target) {
  // Leaving a field without changing it also ends up here, and must not discard good figures.
  // After a typing error the same target does go through, so that the error is cleared.
  if (target == target_ && typingProblem_.isEmpty()) return;
  target_ = target;
  typingProblem_.clear();
  http_->abort();  // an answer on its way is the old target's
  figures_.reset();
  figuresProblem_.clear();
  fit_.reset();
  // Called with the figures already cleared, this takes the old target's place away from the
  // check, so a measurement cannot start on it under the new name.
  applyCheckSettings();
  fillTargetControls();
  showFigures();
  if (isVisible()) refreshFigures();
}

// Finds the target in the catalogue by name, ignoring case. The pointer leads into sources_ and is
// good only until that list is replaced; it is null for the Sun, a typed position or a name not
// listed.
const RadioSource* SunNoiseWindow::catalogueEntry() const {
  if (target_.kind != SunTarget::Kind::Source) return nullptr;
  for (const RadioSource& s : sources_)
    if (s.name.compare(target_.name, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

QString SunNoiseWindow::targetName() const {
  switch (target_.kind) {
    case SunTarget::Kind::Sun:
      return tr("el Sol");
    case SunTarget::Kind::Source:
      return target_.name;
    case SunTarget::Kind::RaDec:
      return tr("AR %1° Dec %2°").arg(fixed(target_.raDeg, 4), signedFixed(target_.decDeg, 4));
  }
  return QString();
}

// Why the target cannot be asked for as it stands; empty when it can.
QString SunNoiseWindow::targetProblem() const {
  if (!typingProblem_.isEmpty()) return typingProblem_;
  if (target_.kind == SunTarget::Kind::Sun) return QString();
  // The range tests are written as a negated "inside", so a NaN, which fails every comparison, is
  // refused too.
  if (target_.fluxJy && !(*target_.fluxJy >= kFaintestSourceJy && *target_.fluxJy <= kBrightestSourceJy))
    return tr("El flujo %1 Jy queda fuera de %2 a %3 Jy.")
        .arg(janskys(*target_.fluxJy), janskys(kFaintestSourceJy), janskys(kBrightestSourceJy));
  const QString band = QString::number(source_.inputs().bandMhz, 'g', 10);
  if (target_.kind == SunTarget::Kind::RaDec) {
    // Right ascension takes 0 but not 360, which is the same direction; declination takes both of
    // its ends.
    if (!(target_.raDeg >= 0 && target_.raDeg < 360))
      return tr("La ascensión recta %1° queda fuera de 0 a 360°.").arg(QString::number(target_.raDeg, 'g', 10));
    if (!(target_.decDeg >= -90 && target_.decDeg <= 90))
      return tr("La declinación %1° queda fuera de -90 a +90°.").arg(QString::number(target_.decDeg, 'g', 10));
    if (!target_.fluxJy) return tr("Falta el flujo de la posición a %1 MHz: escríbalo en Jy.").arg(band);
    return QString();
  }
  if (target_.name.trimmed().isEmpty()) return tr("Elija una fuente.");
  // A name missing from the catalogue raises no problem here, so the request is still sent and the
  // service decides. A listed source without a flux needs one typed.
  if (const RadioSource* s = catalogueEntry(); s && !s->fluxJy && !target_.fluxJy)
    return tr("El catálogo no da el flujo de %1 a %2 MHz: escríbalo en Jy.").arg(s->name, band);
  return QString();
}

void SunNoiseWindow::askSources() {
  const double mhz = source_.inputs().bandMhz;
  // The catalogue is asked for once per band. While the list is still empty, each refresh tries
  // again; a band of zero, below zero or NaN asks for nothing.
  if (sourcesHttp_->busy() || !(mhz > 0) || (sourcesMhz_ && *sourcesMhz_ == mhz && !sources_.isEmpty())) return;
  sourcesMhz_ = mhz;
  const QString utc = formatUtc(tickUtc_.isValid() ? tickUtc_ : source_.seams().utcNow());
  sourcesHttp_->get(source_.seams().trackdBase + sourcesRequestPath(mhz, utc), kMaxReplyBytes, kReplyTimeoutMs,
                    [this](const LoopbackHttpClient::Reply& reply) {
                      std::optional<QList<RadioSource>> list;
                      if (reply.complete && reply.status == 200) list = parseSourcesReply(reply.body);
                      if (!list) return;  // the menu keeps the Sun and the typed position
                      sources_ = *list;
                      // The new list changes the menu's names and the catalogue flux shown as a
                      // hint, so both are rebuilt at once.
                      fillTargetControls();
                      // A source of the catalogue without its flux now asks for it.
                      if (target_.kind == SunTarget::Kind::Source && !targetProblem().isEmpty()) {
                        // The request under way was sent before the lack of a flux was known.
                        // Without the abort its answer would arrive after refreshFigures() has
                        // shown the problem, and replace it.
                        http_->abort();
                        figures_.reset();
                        refreshFigures();
                      }
                      emit sourcesChanged();
                    });
}

// The target's menu and fields as the target stands.
void SunNoiseWindow::fillTargetControls() {
  QComboBox* combo = ui->targetCombo;
  // Clearing and refilling moves the current index several times; the blocker keeps those passing
  // states from being signalled.
  const QSignalBlocker block(combo);
  combo->clear();
  combo->addItem(tr("Sol"), kSunItem);
  for (const RadioSource& s : sources_) combo->addItem(s.name, s.name);
  // A chosen source that the present catalogue does not list gets an entry of its own, so the menu
  // can still show it as selected.
  if (target_.kind == SunTarget::Kind::Source && !catalogueEntry()) combo->addItem(target_.name, target_.name);
  combo->addItem(tr("Posición J2000 (AR/Dec)"), kRaDecItem);
  const QString chosen = target_.kind == SunTarget::Kind::Sun     ? kSunItem
                         : target_.kind == SunTarget::Kind::RaDec ? kRaDecItem
                                                                  : target_.name;
  int index = combo->findData(chosen);
  // findData() matches case exactly, while catalogueEntry() does not. This second pass lets a
  // target kept as "cas a" select the entry "Cas A".
  if (index < 0 && target_.kind == SunTarget::Kind::Source)
    for (int i = 0; i < combo->count(); ++i)
      if (combo->itemData(i).toString().compare(target_.name, Qt::CaseInsensitive) == 0) index = i;
  // Should nothing match, entry 0 is shown, which is the Sun.
  combo->setCurrentIndex(std::max(index, 0));

  const bool radec = target_.kind == SunTarget::Kind::RaDec;
  const bool source = target_.kind != SunTarget::Kind::Sun;
  for (QWidget* w : {static_cast<QWidget*>(ui->raLabel), static_cast<QWidget*>(ui->raEdit),
                     static_cast<QWidget*>(ui->decLabel), static_cast<QWidget*>(ui->decEdit)})
    w->setVisible(radec);
  ui->fluxLabel->setVisible(source);
  ui->fluxEdit->setVisible(source);
  // After a typing error the fields keep the operator's text for correction; rewriting them from
  // target_ would wipe it.
  if (typingProblem_.isEmpty()) {
    if (radec) {
      ui->raEdit->setText(QString::number(target_.raDeg, 'f', 4));
      ui->decEdit->setText(QString::number(target_.decDeg, 'f', 4));
    }
    ui->fluxEdit->setText(target_.fluxJy ? janskys(*target_.fluxJy) : QString());
  }
  const RadioSource* entry = catalogueEntry();
  // The hint is visible only while the field is empty, which is when no typed flux replaces the
  // catalogue's.
  ui->fluxEdit->setPlaceholderText(entry && entry->fluxJy ? tr("catálogo: %1").arg(janskys(*entry->fluxJy))
                                                          : QString());
}

// The target the operator chose in the menu and typed in the fields.
void SunNoiseWindow::takeTargetControls() {
  const QString item = ui->targetCombo->currentData().toString();
  SunTarget t;
  QString problem;
  // Reads one field. An empty field gives no value and no complaint, since only the caller knows
  // whether it is required; of several unreadable fields, the first one is reported.
  auto typed = [&](QLineEdit* edit, const QString& what) -> std::optional<double> {
    if (edit->text().trimmed().isEmpty()) return std::nullopt;
    const auto v = typedNumber(edit->text());
    if (!v && problem.isEmpty()) problem = tr("%1 no es un número: «%2».").arg(what, edit->text().trimmed());
    return v;
  };
  if (item == kSunItem) {
    t.kind = SunTarget::Kind::Sun;
  } else {
    t.kind = item == kRaDecItem ? SunTarget::Kind::RaDec : SunTarget::Kind::Source;
    if (t.kind == SunTarget::Kind::Source) t.name = item;
    if (t.kind == SunTarget::Kind::RaDec) {
      // A position newly chosen starts from the one before (or the south meridian's equator).
      if (target_.kind == SunTarget::Kind::RaDec) {
        const auto ra = typed(ui->raEdit, tr("La ascensión recta"));
        const auto dec = typed(ui->decEdit, tr("La declinación"));
        if (!ra && problem.isEmpty()) problem = tr("Falta la ascensión recta (grados J2000).");
        if (!dec && problem.isEmpty()) problem = tr("Falta la declinación (grados J2000).");
        t.raDeg = ra.value_or(0);
        t.decDeg = dec.value_or(0);
      }
    }
    // The flux typed goes with the target it was typed for.
    if (t.kind == target_.kind && t.name == target_.name) t.fluxJy = typed(ui->fluxEdit, tr("El flujo"));
  }
  if (problem.isEmpty()) {
    setTarget(t);
    return;
  }
  // Set directly and not through setTarget(), which would clear the typing error and write over
  // the text in the fields.
  target_ = t;
  typingProblem_ = problem;
  http_->abort();
  figures_.reset();
  figuresProblem_ = problem;
  applyCheckSettings();
  showFigures();
}

// Brings the figures up to date, or explains why they cannot be. Local problems are dealt with
// before the service is asked, and each clears the figures and passes that on to the check, so no
// run can start from values that no longer match what is typed.
void SunNoiseWindow::refreshFigures() {
  askSources();
  if (!sunStationComplete(station_)) {
    figures_.reset();
    figuresProblem_ = tr("Faltan datos de la estación: la antena (diámetro o ganancia) y al menos un flujo solar.");
    applyCheckSettings();
    showFigures();
    return;
  }
  if (const QString problem = targetProblem(); !problem.isEmpty()) {
    figures_.reset();
    figuresProblem_ = problem;
    applyCheckSettings();
    showFigures();
    return;
  }
  // One request at a time: a tick that finds the last one unanswered is skipped, and the next tick
  // tries again.
  if (http_->busy()) return;
  SunRequest r;
  r.locator = source_.locator().trimmed();
  r.height = heightQueryText(source_.inputs().heightM);
  r.bandText = QString::number(source_.inputs().bandMhz);
  // The clock stands in for the tick time until the first tick has come.
  r.utcText = formatUtc(tickUtc_.isValid() ? tickUtc_ : source_.seams().utcNow());
  r.fluxList = fluxListText(station_.flux);
  r.dishM = station_.dishM;
  r.efficiency = station_.efficiency;
  r.gainDbi = station_.gainDbi;
  r.beamDeg = station_.beamDeg;
  r.tsysK = station_.tsysK;
  r.nfDb = station_.nfDb;
  r.lossDb = station_.lossDb;
  if (target_.kind == SunTarget::Kind::Source) r.sourceName = target_.name;
  if (target_.kind == SunTarget::Kind::RaDec) {
    r.raDeg = target_.raDeg;
    r.decDeg = target_.decDeg;
  }
  // Left empty unless the operator typed a flux; for a catalogue source, targetProblem() has by
  // now made sure that a known entry has a flux of its own.
  if (target_.kind != SunTarget::Kind::Sun) r.fluxJy = target_.fluxJy;
  // Captured by value, so the reply is judged by what was asked for and not by the target at the
  // time it arrives.
  const bool wantSource = target_.kind != SunTarget::Kind::Sun;
  http_->get(source_.seams().trackdBase + sunRequestPath(r), kMaxReplyBytes, kReplyTimeoutMs,
             [this, wantSource](const LoopbackHttpClient::Reply& reply) {
               std::optional<SunFigures> f;
               if (reply.complete && reply.status == 200) f = parseSunReply(reply.body);
               // A reply of the wrong kind, such as one with the Sun alone when a source was asked
               // for, is treated as a failure; otherwise the Sun's figures would be shown and used
               // for the source.
               if (f && wantSource != f->source.has_value()) f.reset();
               if (f) {
                 figures_.emplace(std::move(*f));
                 figuresProblem_.clear();
               } else {
                 figures_.reset();
                 // The service's own words are looked for only in a reply that arrived whole; a
                 // timeout or a cut connection gets the general text.
                 const QString said = reply.complete ? errorReplyText(reply.body) : QString();
                 if (wantSource)
                   figuresProblem_ = said.isEmpty()
                                         ? tr("El servicio de posición no da las cifras de %1.").arg(targetName())
                                         : tr("El servicio de posición no da las cifras de %1: %2").arg(targetName(), said);
                 else
                   figuresProblem_ = said.isEmpty() ? tr("El servicio de posición no da las cifras del Sol.")
                                                    : tr("El servicio de posición no da las cifras del Sol: %1").arg(said);
               }
               // The check gets the new place before anything is displayed or announced, so
               // whoever handles figuresChanged() finds the two in step.
               applyCheckSettings();
               showFigures();
               emit figuresChanged();
             });
}

void SunNoiseWindow::showFigures() {
  if (!figures_) {
    const QString waiting = target_.kind == SunTarget::Kind::Sun ? tr("Esperando las cifras del Sol...")
                                                                 : tr("Esperando las cifras de %1...").arg(targetName());
    ui->expectedLabel->setText(figuresProblem_.isEmpty() ? waiting : figuresProblem_);
    return;
  }
  const SunFigures& f = *figures_;
  if (f.source) {
    const SourceFigures& s = *f.source;
    // One arg() call takes nine strings at most and fills the lowest-numbered markers: the first
    // call fills %1 to %9, the second %10 to %14. Moving a value between the calls shifts the ones
    // after it.
    ui->expectedLabel->setText(
        tr("%1: Az %2° El %3°, %4 a %5 MHz\nFlujo a la banda: %6 Jy\nAntena: %7 dBi, haz %8°, Tsys %9 K\n"
           "Ruido esperado de la fuente: %10 dB (corrección de haz %11)\nG/T esperada: %12 dB/K\n"
           "Sol: Az %13° El %14°")
            .arg(targetName(), fixed(s.azDeg, 1), fixed(s.elDeg, 1),
                 s.sizeDeg ? tr("tamaño %1°").arg(fixed(*s.sizeDeg, 3)) : tr("puntual"), QString::number(f.mhz, 'g', 10),
                 janskys(s.fluxJy), fixed(f.gainDbi, 1), fixed(f.beamDeg, 2), fixed(f.tsysK, 0))
            .arg(fixed(s.yDb, 2), fixed(s.bwcf, 3), fixed(expectedGOverTDbPerK(f.gainDbi, f.tsysK), 2),
                 fixed(f.sunAzDeg, 1), fixed(f.sunElDeg, 1)));
    return;
  }
  ui->expectedLabel->setText(
      tr("Sol: Az %1° El %2°, tamaño %3° a %4 MHz\nFlujo a la banda: %5 SFU\nAntena: %6 dBi, haz %7°, Tsys %8 K\n"
         "Ruido solar esperado: %9 dB (corrección de haz %10)\nRuido lunar esperado: %11 dB (Luna %12 K, relleno %13)")
          .arg(fixed(f.sunAzDeg, 1), fixed(f.sunElDeg, 1), fixed(f.sunSizeDeg, 2), QString::number(f.mhz, 'g', 10),
               fixed(f.fluxSfu, 1), fixed(f.gainDbi, 1), fixed(f.beamDeg, 2), fixed(f.tsysK, 0), fixed(f.sunYDb, 2))
          .arg(fixed(f.bwcf, 3), fixed(f.moonYDb, 2), fixed(f.moonBrightnessK, 0), fixed(f.moonFill, 3)));
}

void SunNoiseWindow::setStatus(const QString& text, bool problem) {
  // An empty style sheet removes the red of an earlier problem, so the colour follows the latest
  // message alone.
  ui->statusLabel->setStyleSheet(problem ? QStringLiteral("color: #c00000;") : QString());
  ui->statusLabel->setText(text);
}

QString SunNoiseWindow::statusText() const { return ui->statusLabel->text(); }
QString SunNoiseWindow::resultText() const { return ui->resultLabel->text(); }
QString SunNoiseWindow::fitText() const { return ui->fitLabel->text(); }

// Words the reason in the status line and leaves the buttons alone, because a Busy refusal comes
// while another run is still using them.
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
      if (target_.kind == SunTarget::Kind::Sun)
        reason = tr("aún no se conoce la posición del Sol (%1)")
                     .arg(figuresProblem_.isEmpty() ? tr("esperando al servicio") : figuresProblem_);
      else
        reason = tr("aún no se conocen la posición y el flujo de %1 (%2)")
                     .arg(targetName(), figuresProblem_.isEmpty() ? tr("esperando al servicio") : figuresProblem_);
      break;
    case SunCheck::Refusal::SunBelowHorizon:
      if (target_.kind == SunTarget::Kind::Sun)
        reason = tr("el Sol está bajo el horizonte (elevación %1°).").arg(fixed(figures_ ? figures_->sunElDeg : 0, 1));
      else
        reason = tr("%1 está bajo el horizonte (elevación %2°).")
                     .arg(targetName(), fixed(figures_ && figures_->source ? figures_->source->elDeg : 0, 1));
      break;
    case SunCheck::Refusal::ColdSkyTooClose:
      reason = target_.kind == SunTarget::Kind::Sun
                   ? tr("el cielo frío quedaría a menos de cinco anchos de haz del Sol; aumente su desplazamiento.")
                   : tr("el cielo frío quedaría a menos de cinco anchos de haz de %1; aumente su desplazamiento.")
                         .arg(targetName());
      break;
  }
  setStatus(tr("No se puede empezar: %1").arg(reason), true);
}

void SunNoiseWindow::measure() {
  // The check takes the newest place, beamwidth and averaging time before it decides whether it
  // may start.
  applyCheckSettings();
  if (const auto why = check_->startMeasurement()) return showRefusal(*why);
  ui->resultLabel->clear();
  setRunning(true);
}

void SunNoiseWindow::scan() {
  applyCheckSettings();
  if (const auto why = check_->startScan()) return showRefusal(*why);
  // The old fit goes as soon as a new scan is accepted, and the apply button with it, so offsets
  // from an earlier scan cannot be applied meanwhile. A refused scan leaves them in place.
  fit_.reset();
  ui->fitLabel->clear();
  ui->applyButton->setEnabled(false);
  // Read after startScan(), which builds the grid; the points have no levels when the grid is
  // built, and the map gets them one by one as they are measured.
  ui->scanMap->setPoints(check_->scanPoints());
  setRunning(true);
}

void SunNoiseWindow::stop() {
  // The rotator is halted even when no check is running, so the stop button and Escape also work
  // as a plain halt.
  check_->stop();
  setRunning(false);
}

void SunNoiseWindow::setRunning(bool running) {
  // The figures stay as they are while a check uses them.
  ui->stopButton->setEnabled(running);
  // Changing the target would clear the figures and take the place away from the check in mid-run.
  // The measure and scan buttons are not locked here; pressing them during a run brings a Busy
  // refusal.
  ui->stationButton->setEnabled(!running);
  for (QWidget* w : {static_cast<QWidget*>(ui->targetCombo), static_cast<QWidget*>(ui->raEdit),
                     static_cast<QWidget*>(ui->decEdit), static_cast<QWidget*>(ui->fluxEdit)})
    w->setEnabled(!running);
}

void SunNoiseWindow::showProgress(int done, int total, SunCheck::Step step) {
  // A range of 0 to 0 would turn the bar into Qt's endless busy indicator, so the maximum is at
  // least 1.
  ui->progress->setRange(0, std::max(total, 1));
  ui->progress->setValue(done);
  switch (step) {
    // Idle comes here when a run completes. Failures and stops have signals of their own and do
    // not pass this way.
    case SunCheck::Step::Idle:
      setRunning(false);
      setStatus(tr("Terminado."));
      break;
    case SunCheck::Step::ToSun:
      if (target_.kind == SunTarget::Kind::Sun)
        setStatus(tr("Llevando el rotor al Sol..."));
      else
        setStatus(tr("Llevando el rotor a %1...").arg(targetName()));
      break;
    case SunCheck::Step::OnSun:
      if (target_.kind == SunTarget::Kind::Sun)
        setStatus(tr("Promediando el nivel en el Sol (%1 s)...").arg(station_.averageSecs));
      else
        setStatus(tr("Promediando el nivel en %1 (%2 s)...").arg(targetName()).arg(station_.averageSecs));
      break;
    case SunCheck::Step::ToCold: {
      // The offset widens with elevation, so it is worked out for the body being measured: the
      // source when there is one, otherwise the Sun. The text gives its size and no sign, as the
      // check may choose either side.
      const double elDeg = !figures_ ? 0 : figures_->source ? figures_->source->elDeg : figures_->sunElDeg;
      setStatus(tr("Llevando el rotor al cielo frío (%1° en acimut)...").arg(fixed(check_->coldAzOffsetDeg(elDeg), 1)));
      break;
    }
    case SunCheck::Step::OnCold:
      setStatus(tr("Promediando el nivel en el cielo frío (%1 s)...").arg(station_.averageSecs));
      break;
    case SunCheck::Step::ScanMove:
    case SunCheck::Step::ScanAverage:
      // Target 0 of a scan is the cold sky, so done is also the number of the grid point. A grid
      // of 9 by 9 makes 82 targets and reads from "1 de 81" to "81 de 81".
      setStatus(done == 0 ? tr("Barrido: midiendo el cielo frío...")
                          : tr("Barrido: punto %1 de %2").arg(done).arg(total - 1));
      break;
  }
}

void SunNoiseWindow::showMeasurement(const SunCheck::Measurement& m) {
  if (figures_ && figures_->source) {
    const SourceFigures& s = *figures_->source;
    // The G/T formula takes Y as a power ratio: 3.01 dB goes in as about 2.0. The result is empty
    // when the source does not rise above the cold sky.
    const auto gOverT = gOverTDbPerK(std::pow(10.0, m.yDb / 10.0), s.fluxJy, figures_->mhz, s.bwcf);
    const double expectedGOverT = expectedGOverTDbPerK(figures_->gainDbi, figures_->tsysK);
    QString text = tr("Medido: %1 %2 dB, cielo frío %3 dB: Y = %4 dB")
                       .arg(targetName(), fixed(m.sunDb, 1), fixed(m.coldDb, 1), fixed(m.yDb, 2));
    text += u'\n' + tr("Esperado %1 dB; diferencia %2 dB").arg(fixed(s.yDb, 2), signedFixed(m.yDb - s.yDb, 2));
    text += u'\n' + (gOverT ? tr("G/T medida: %1 dB/K (esperada %2 dB/K; diferencia %3 dB)")
                                   .arg(fixed(*gOverT, 2), fixed(expectedGOverT, 2), signedFixed(*gOverT - expectedGOverT, 2))
                             : tr("G/T: la fuente no supera al cielo frío (esperada %1 dB/K).").arg(fixed(expectedGOverT, 2)));
    ui->resultLabel->setText(text);
    logSourceMeasurement(m, s, gOverT);
    return;
  }
  QString text = tr("Medido: Sol %1 dB, cielo frío %2 dB: Y = %3 dB").arg(fixed(m.sunDb, 1), fixed(m.coldDb, 1),
                                                                           fixed(m.yDb, 2));
  // Without figures there is nothing to compare with; the measured value is still shown, but no
  // row is logged.
  if (figures_) {
    text += u'\n' + tr("Esperado %1 dB; diferencia %2 dB").arg(fixed(figures_->sunYDb, 2), signedFixed(m.yDb - figures_->sunYDb, 2));
    const QString folder = StationFolders::saveFolder(source_.seams());
    QString reason;
    const QString path = QDir(folder).filePath(QLatin1String(kSunLogFileName));
    // The append is tried only once the folder is there, so reason tells of whichever step failed.
    if (StationFolders::makeFolder(folder, &reason) &&
        appendSunLog(path, SunLogRow{source_.seams().utcNow(), figures_->mhz, figures_->fluxSfu, figures_->sunYDb, m.yDb},
                     &reason)) {
      emit measurementLogged(path);
    } else {
      // This replaces the "Terminado." set a moment earlier, because the check sends its last
      // progress signal before the result.
      setStatus(tr("No se pudo anotar la medida en %1: %2").arg(path, reason), true);
    }
  }
  ui->resultLabel->setText(text);
}

// Writes one row for a source or position. figures_ must be set, since it is read without a test;
// showMeasurement() calls this only after checking it.
void SunNoiseWindow::logSourceMeasurement(const SunCheck::Measurement& m, const SourceFigures& s,
                                          std::optional<double> gOverT) {
  SourceLogRow row;
  row.utc = source_.seams().utcNow();
  row.target = target_.kind == SunTarget::Kind::Source ? target_.name : QString();
  if (const RadioSource* entry = catalogueEntry()) {
    // The catalogue's spelling replaces the one typed, so rows for one source carry the same name
    // however its case was entered. A J2000 position leaves the name empty and is known by its
    // coordinates.
    row.target = entry->name;
    row.raDeg = entry->raDeg;
    row.decDeg = entry->decDeg;
  } else if (target_.kind == SunTarget::Kind::RaDec) {
    row.raDeg = target_.raDeg;
    row.decDeg = target_.decDeg;
  }
  row.bandMhz = figures_->mhz;
  row.fluxJy = s.fluxJy;
  row.bwcf = s.bwcf;
  row.expectedDb = s.yDb;
  row.measuredDb = m.yDb;
  row.gOverTDbK = gOverT;
  row.expectedGOverTDbK = expectedGOverTDbPerK(figures_->gainDbi, figures_->tsysK);
  const QString folder = StationFolders::saveFolder(source_.seams());
  QString reason;
  const QString path = QDir(folder).filePath(QLatin1String(kSourceLogFileName));
  if (StationFolders::makeFolder(folder, &reason) && appendSourceLog(path, row, &reason))
    emit measurementLogged(path);
  else
    setStatus(tr("No se pudo anotar la medida en %1: %2").arg(path, reason), true);
}

void SunNoiseWindow::showFailure(const SunCheck::Failure& f) {
  // A failed check sends no Idle progress, so the controls are unlocked here.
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
  // An empty fit is passed on as well, so the map does not keep the peak of an earlier scan.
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
  // The fit is what remains with the present correction in force, so it is added and does not
  // replace it: 0.5° already set and a fit of -0.2° give 0.3°. The limit below applies to that
  // sum, and when either axis exceeds it neither is changed.
  const double az = s.correction.azOffsetDeg + fit_->azOffsetDeg;
  const double el = s.correction.elOffsetDeg + fit_->elOffsetDeg;
  if (std::abs(az) > kMaxOffsetDeg || std::abs(el) > kMaxOffsetDeg) {
    setStatus(tr("Los desplazamientos resultantes (%1°, %2°) superan ±%3°; no se aplican.")
                  .arg(signedFixed(az, 2), signedFixed(el, 2))
                  .arg(kMaxOffsetDeg),
              true);
    return;
  }
  // Kept to a thousandth of a degree, the same three decimals that the status line shows.
  s.correction.azOffsetDeg = std::round(az * 1000.0) / 1000.0;
  s.correction.elOffsetDeg = std::round(el * 1000.0) / 1000.0;
  applyRotatorSettings_(s);
  // A second press would add the same fit again, taking 0.3° to 0.1° in the example above, so a
  // new scan is needed first.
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
  // Stopping comes before releasing: the halt ends the check's own movement, and release() then
  // lets tracking resume. The release is made even when nothing is running, because a run that was
  // stopped or failed earlier has left the rotator held.
  if (check_->running()) check_->stop();
  check_->release();
  http_->abort();
  sourcesHttp_->abort();
  QWidget::closeEvent(event);
}
