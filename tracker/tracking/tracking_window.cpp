#include "tracking_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "orvane_version.h"
#include "splash_window.h"
#include "passes/pass_list_window.h"
#include "planner/planner_window.h"
#include "shared/config_file.h"
#include "shared/clock_log.h"
#include "shared/locator_key_filter.h"
#include "shared/locator_numbers.h"
#include "shared/path_loss.h"
#include "shared/number_text.h"
#include "client/position_reply.h"
#include "shared/seams.h"
#include "shared/services.h"
#include "shared/station_folders.h"
#include "shared/window_common.h"
#include "tracking/eme_panel.h"
#include "rig/rig_link.h"
#include "tracking/rig_panel.h"
#include "rotator/rotator_link.h"
#include "rotator/rotator_settings_dialog.h"
#include "client/error_reply.h"
#include "client/next_rise.h"
#include "client/pass_reply.h"
#include "ui_tracking_window.h"
#include "visibility/visibility_window.h"


namespace {

const QColor kElevationUp(0, 128, 0);
const QColor kElevationDown(128, 0, 0);

// A position reply larger than this is not a position reply.
constexpr qint64 kMaxReplyBytes = 64 * 1024;

}  // namespace

TrackingWindow::TrackingWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::TrackingWindow) {
  installFontSubstitutes();
  ui->setupUi(this);
  applyFontSizes();
  createSkyPlot();
  fixWindowSize();
  createTimer();
  fillLists();
  createRotatorLink();
  createRotatorExtras();
  createEmePanel();
  createRigPanel();
  createShortcuts();
  connect(ui->elevationEdit, &QLineEdit::textChanged, this, &TrackingWindow::colourElevation);
  connect(ui->refreshButton, &QPushButton::clicked, this, &TrackingWindow::refreshPosition);
}

void TrackingWindow::fixWindowSize() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // 13230 x 2940 twips of client area below the menu bar.
  ui->centralwidget->setFixedSize(882, kClientHeight);
  setFixedSize(882 + skyPlotWidth(), kClientHeight + ui->menubar->sizeHint().height());
}

void TrackingWindow::createTimer() {
  endProgram = [] { QCoreApplication::exit(0); };
  serviceImages = {QLatin1String(kTrackdImage), QLatin1String(kPassdImage)};
  tickTimer = new QTimer(this);
  tickTimer->setInterval(1000);
  tickTimer->setTimerType(Qt::PreciseTimer);  // one clock step per tick, not 950 ms or 1050 ms
  connect(tickTimer, &QTimer::timeout, this, &TrackingWindow::tick);
  http_ = new LoopbackHttpClient(this);
  emeHttp_ = new LoopbackHttpClient(this);
  passHttp_ = new LoopbackHttpClient(this);
  splash_ = new SplashWindow(this);
}

// Start-up, first part: lists, title, colours.
void TrackingWindow::fillLists() {
  ui->logList->clear();
  appVersion = QStringLiteral(ORVANE_VERSION);
  setWindowTitle(QStringLiteral("Orvane ") + appVersion);
  ui->bandCombo->clear();
  ui->bandCombo->addItems({QStringLiteral("144"), QStringLiteral("432"), QStringLiteral("1296")});
  ui->bandCombo->setCurrentIndex(0);
  ui->serialPortCombo->clear();
  // COM1..COM20, then the serial devices present (ttyUSB0, ttyACM0, ...).
  ui->serialPortCombo->addItems(RotatorLink::portItems());
  ui->serialPortCombo->setCurrentIndex(0);
  QPalette p = ui->elevationEdit->palette();
  p.setColor(QPalette::Text, kElevationDown);
  ui->elevationEdit->setPalette(p);
}

// The rotator link: the window shows its state, frames, log lines and failures.
void TrackingWindow::createRotatorLink() {
  rotator_ = new RotatorLink(this);
  rotator_->setClockText([this] {
    // The clock caption while the tick runs; the clock itself otherwise.
    const QString caption = ui->clockLabel->text();
    return (tickTimer->isActive() && !caption.isEmpty()) ? caption : formatUtc(utcNow());
  });
  connect(rotator_, &RotatorLink::stateChanged, this, &TrackingWindow::showRotatorState);
  connect(rotator_, &RotatorLink::framesChanged, this, [this] {
    // Outside the limits nothing is sent and the label says so.
    ui->sentFrameLabel->setText(rotator_->linkUp() && rotator_->atLimit() ? QStringLiteral("limit")
                                                                          : rotator_->sentFrame());
    ui->nextFrameLabel->setText(rotator_->nextFrame());
    if (parkButton_) parkButton_->setText(rotator_->parked() ? QStringLiteral("Seguir") : QStringLiteral("Park"));
  });
  connect(rotator_, &RotatorLink::readBackChanged, this, &TrackingWindow::showReadBack);
  for (auto changed : {&RotatorLink::readBackChanged, &RotatorLink::framesChanged})
    connect(rotator_, changed, this, &TrackingWindow::showRotatorOnSky);
  connect(rotator_, &RotatorLink::logLine, this, [this](const QString& line) { addLog(ui->logList, line); });
  connect(rotator_, &RotatorLink::failed, this, [this](const QString& title, const QString& text) {
    Seams::showMessage(this, QMessageBox::Critical, title, text);
  });
  connect(ui->connectButton, &QPushButton::clicked, this, &TrackingWindow::toggleRotatorLink);
  ui->nextFrameLabel->hide();
}

// The EME panel below the position and rotator frames; the window grows to
// hold it and every other control keeps its place.
void TrackingWindow::createEmePanel() {
  eme_ = new EmePanel(ui->centralwidget);
  eme_->move(16, kPanelTop);
  eme_->setSettings(QString(), QString(), QStringLiteral("80"));
  LocatorKeyFilter::install(eme_->dxLocatorEdit());
}

void TrackingWindow::createShortcuts() {
  connect(ui->passSearchAction, &QAction::triggered, this, &TrackingWindow::openPassListWindow);
  connect(ui->visibilityAction, &QAction::triggered, this, &TrackingWindow::openVisibilityWindow);
  // "Planificador" (Ctrl+P) right after "Ventanas".
  plannerAction_ = new QAction(QStringLiteral("Planificador"), this);
  plannerAction_->setObjectName(QStringLiteral("plannerAction"));
  plannerAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
  const QList<QAction*> items = ui->fileMenu->actions();
  const qsizetype after = items.indexOf(ui->visibilityAction) + 1;
  ui->fileMenu->insertAction(after < items.size() ? items[after] : nullptr, plannerAction_);
  connect(plannerAction_, &QAction::triggered, this, &TrackingWindow::openPlannerWindow);
  connect(ui->exitAction, &QAction::triggered, this, &TrackingWindow::close);
  // F5, F6 and F7 reach the window whichever control has the focus.
  for (int key : {int(Qt::Key_F5), int(Qt::Key_F6), int(Qt::Key_F7), int(Qt::Key_F8)}) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [this, key] { rotatorKey(key); });
  }
  LocatorKeyFilter::install(ui->myLocatorEdit);
  // Menu shortcuts (Ctrl+B, Ctrl+V, Ctrl+P, Ctrl+S) win over the text boxes' own
  // editing keys, so Ctrl+V opens the window search wherever the focus is.
  for (QLineEdit* edit : ui->centralwidget->findChildren<QLineEdit*>()) edit->installEventFilter(this);
}

TrackingWindow::~TrackingWindow() {
  http_->abort();
  delete ui;
}

void TrackingWindow::applyFontSizes() {
  // Designer keeps whole points; the window's faces are 9.75 and 15.75 pt.
  const auto setSize = [](QWidget* w, qreal points) {
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
  };
  for (QWidget* w : std::initializer_list<QWidget*>{ui->myLocatorLabel, ui->moonLocatorLabel, ui->latitudeLabel, ui->longitudeLabel, ui->azimuthLabel,
                                                    ui->elevationLabel, ui->distanceLabel, ui->pathLossLabel, ui->bandUnitLabel, ui->latitudeEdit, ui->longitudeEdit,
                                                    ui->azimuthEdit, ui->elevationEdit, ui->distanceEdit, ui->pathLossEdit, ui->bandCombo, ui->logList,
                                                    ui->serialPortCombo, ui->tcpAddressEdit, ui->tcpPortEdit, ui->connectButton})
    setSize(w, 9.75);
  setSize(ui->sentFrameLabel, 15.75);
  setSize(ui->menubar, 8.25);
  if (QMenu* menu = ui->fileMenu) setSize(menu, 8.25);
}

void TrackingWindow::startUp() {
  QCoreApplication::processEvents();
  splash_->setProduct(windowTitle());
  splash_->show();
  splash_->repaint();
  splash_->setStatus(QStringLiteral("cargando servers ..."));
  QCoreApplication::processEvents();

  const ServiceLaunch launch = StationFolders::serviceLaunch();
  const auto startIfNeeded = [&](const QString& image) {
    if (isProcessRunning(image)) return;
    QString error;
    if (!startService(launch, image, &error))
      addLog(ui->logList, formatUtc(utcNow()) + QStringLiteral(" No se pudo iniciar %1: %2").arg(image, error));
  };
  for (qsizetype i = 0; i < serviceImages.size(); ++i) {
    if (i > 0) splash_->setStatus(QStringLiteral("cargando servers ..."));
    startIfNeeded(serviceImages[i]);
  }

  loadSettings();
  reportPlaces();
  splash_->hide();
  tickTimer->start();
  // A station without anyone at the screen tracks from the start.
  if (rotatorSettings_.connectAtStart)
    QTimer::singleShot(0, this, [this] {
      if (rotator_->state() == RotatorLink::State::Idle) toggleRotatorLink();
    });
}

QString TrackingWindow::locator() const { return ui->myLocatorEdit->text(); }
QString TrackingWindow::heightText() const { return ui->heightEdit->text(); }
QString TrackingWindow::clockCaption() const { return ui->clockLabel->text(); }
QString TrackingWindow::bandText() const { return ui->bandCombo->currentText(); }

void TrackingWindow::setClockCaption(const QString& text) {
  if (ui->clockLabel->text() == text) return;
  ui->clockLabel->setText(text);
  if (ui->utcLabel->isHidden()) ui->utcLabel->show();
}

void TrackingWindow::tick() {
  setClockCaption(formatUtc(utcNow()));
  // Neither step throws: a request that fails is dropped (the next tick sends
  // another) and the rotator link reports its failures by signal.
  refreshPosition();
  refreshEme();
  refreshRig();
  refreshNextRise();
  rotatorStep();
  refreshSkyTrack();
}

void TrackingWindow::refreshPosition() {
  // One request at a time: while one waits (at most the time-out), the tick
  // goes on without a new one.
  if (http_->busy()) return;
  // The locator goes out as typed; characters that would change the query
  // (possible only from a hand-edited settings file) are percent-encoded.
  const QString path = positionRequestPath(ui->myLocatorEdit->text(), ui->clockLabel->text(), ui->heightEdit->text());
  const quint64 serial = ++requestSerial_;
  http_->get(Seams::trackdBase + path, kMaxReplyBytes, positionTimeoutMs_,
             [this, serial](const LoopbackHttpClient::Reply& reply) { applyPositionReply(reply, serial); });
}

void TrackingWindow::refreshEme() {
  // As for the position: one request at a time, each with the time-out.
  if (emeHttp_->busy()) return;
  EmeRequest request;
  request.locator = ui->myLocatorEdit->text();
  request.utcText = ui->clockLabel->text();
  request.height = ui->heightEdit->text();
  request.bandText = ui->bandCombo->currentText();
  request.dxLocator = eme_->dxLocator();
  request.beamText = eme_->beamText();
  request.trxText = eme_->trxText();
  const quint64 serial = ++emeSerial_;
  emeHttp_->get(Seams::trackdBase + emeRequestPath(request), kMaxReplyBytes, positionTimeoutMs_,
                [this, serial](const LoopbackHttpClient::Reply& reply) { applyEmeReply(reply, serial); });
}

void TrackingWindow::applyEmeReply(const LoopbackHttpClient::Reply& reply, quint64 serial) {
  if (serial != emeSerial_) return;
  if (reply.status == 200 && reply.complete) {
    if (const auto figures = parseEmeReply(reply.body)) {
      eme_->showFigures(*figures);
      showSunOnSky(figures->sunAzDeg, figures->sunElDeg);
      return;
    }
    eme_->showProblem(QStringLiteral("EME: respuesta ilegible de trackd"));
  } else if (reply.status != 0) {
    const QString why = errorReplyText(reply.body);
    eme_->showProblem(QStringLiteral("EME: ") +
                      (why.isEmpty() ? QStringLiteral("HTTP %1").arg(reply.status) : why));
  } else if (!reply.timedOut) {
    eme_->showProblem(QStringLiteral("EME: sin respuesta de trackd"));
  }
}

void TrackingWindow::applyPositionReply(const LoopbackHttpClient::Reply& reply, quint64 serial) {
  // Only the newest request may write; anything else is stale.
  if (serial != requestSerial_) return;
  if (reply.status != 200 || !reply.complete) return;
  const QByteArray& body = reply.body;
  PositionReply r;
  if (!parsePositionReply(body, &r)) return;

  moonLatitude = r.lat;
  moonLongitude = r.lon;
  moonAzimuth = roundTenthHalfEven(r.az);
  moonElevation = roundTenthHalfEven(r.el);
  moonDistanceKm = r.distKm;

  ui->latitudeEdit->setText(generalNumberText(moonLatitude));
  ui->longitudeEdit->setText(generalNumberText(moonLongitude));
  ui->azimuthEdit->setText(generalNumberText(moonAzimuth));
  ui->elevationEdit->setText(generalNumberText(moonElevation));
  setWindowTitle(QStringLiteral("Orvane ") + appVersion + QStringLiteral(" (") + ui->azimuthEdit->text() +
                 QStringLiteral(" ") + ui->elevationEdit->text() + QStringLiteral(")"));
  ui->distanceEdit->setText(generalNumberText(moonDistanceKm));

  if (ui->myLocatorEdit->text().isEmpty()) {
    ui->moonLocatorEdit->setText(QStringLiteral("??????"));
  } else if (std::isfinite(moonLatitude) && std::isfinite(moonLongitude) && std::fabs(moonLatitude) <= 90.0 &&
             std::fabs(moonLongitude) <= 180.0) {
    ui->moonLocatorEdit->setText(locatorFromLatLon(moonLatitude, moonLongitude));
  } else {
    // A point off the globe has no locator.
    ui->moonLocatorEdit->setText(QStringLiteral("??????"));
  }

  const double bandMhz = parseDecimal(ui->bandCombo->currentText());
  if (moonElevation >= -5.0)
    ui->pathLossEdit->setText(oneDecimalText(echoPathLossDb(moonDistanceKm, bandMhz)));
  else
    ui->pathLossEdit->setText(QStringLiteral("no Visible!"));
  showMoonOnSky();
  emit positionShown();
}

void TrackingWindow::colourElevation() {
  QPalette p = ui->elevationEdit->palette();
  p.setColor(QPalette::Text, readLeadingNumber(ui->elevationEdit->text()) >= 0 ? kElevationUp : kElevationDown);
  ui->elevationEdit->setPalette(p);
}

void TrackingWindow::rotatorStep() { rotator_->step(ui->azimuthEdit->text(), ui->elevationEdit->text()); }

void TrackingWindow::closeRotatorPort() { rotator_->shutdown(); }

void TrackingWindow::toggleRotatorLink() {
  rotator_->setSettings(rotatorSettings_);
  const RotatorLink::Mode mode = hamlibOption_->isChecked()     ? RotatorLink::Mode::Hamlib
                                 : ui->tcpOption->isChecked()   ? RotatorLink::Mode::Tcp
                                 : ui->serialOption->isChecked() ? RotatorLink::Mode::Com
                                                            : RotatorLink::Mode::None;
  rotator_->command(mode, ui->serialPortCombo->currentText(), ui->tcpAddressEdit->text(), ui->tcpPortEdit->text());
}

void TrackingWindow::rotatorKey(int key) {
  switch (key) {
    case Qt::Key_F5:
      toggleRotatorLink();
      break;
    case Qt::Key_F6:
      if (ui->serialOption->isEnabled()) ui->serialOption->setChecked(true);
      break;
    case Qt::Key_F7:
      if (ui->tcpOption->isEnabled()) ui->tcpOption->setChecked(true);
      break;
    case Qt::Key_F8:
      if (hamlibOption_->isEnabled()) hamlibOption_->setChecked(true);
      break;
    default:
      break;
  }
}

void TrackingWindow::showRotatorState() {
  ui->connectButton->setText(rotator_->caption());
  if (rotator_->modeControlsEnabled())
    enableRotatorControls();
  else
    disableRotatorControls();
  parkButton_->setEnabled(rotator_->linkUp());
  showReadBack();
}

void TrackingWindow::enableRotatorControls() {
  for (QWidget* w : std::initializer_list<QWidget*>{ui->tcpOption, ui->serialOption, hamlibOption_, ui->serialPortCombo, ui->tcpAddressEdit, ui->tcpPortEdit})
    w->setEnabled(true);
}

void TrackingWindow::disableRotatorControls() {
  for (QWidget* w : std::initializer_list<QWidget*>{ui->tcpOption, ui->serialOption, hamlibOption_, ui->serialPortCombo, ui->tcpAddressEdit, ui->tcpPortEdit})
    w->setEnabled(false);
}

void TrackingWindow::loadSettings() {
  QString error;
  ConfigValues values;
  if (!ensureConfigFile(&error)) {
    addLog(ui->logList, formatUtc(utcNow()) + QStringLiteral(" No se pudo crear Config.txt (%1); valores por defecto").arg(error));
    values = parseConfigText(defaultConfigText());
  } else if (!readConfigFile(&values, &error)) {
    addLog(ui->logList, formatUtc(utcNow()) + QStringLiteral(" No se pudo leer Config.txt (%1)").arg(error));
    return;
  }
  if (values.gridLoc) ui->myLocatorEdit->setText(*values.gridLoc);
  if (values.rotorSerial)
    (*values.rotorSerial ? ui->serialOption : values.rotorHamlib.value_or(false) ? hamlibOption_ : ui->tcpOption)
        ->setChecked(true);
  setRotatorSettings(rotatorSettingsFromConfig(values.rotator));
  if (values.rotCom) {
    // A port the list does not hold leaves the list as it was.
    const int index = ui->serialPortCombo->findText(*values.rotCom, Qt::MatchExactly);
    if (index >= 0) ui->serialPortCombo->setCurrentIndex(index);
  }
  if (values.rotTcpA) ui->tcpAddressEdit->setText(*values.rotTcpA);
  if (values.rotTcpP) ui->tcpPortEdit->setText(*values.rotTcpP);
  eme_->setSettings(values.dxGrid.value_or(eme_->dxLocator()), values.emeBeam.value_or(eme_->beamText()),
                    values.emeTrx.value_or(eme_->trxText()));
  rig_->setSettings(rigSettingsFromConfig(values.rig));
  rigPanel_->setSettings(rig_->settings());
  if (Seams::installed) StationFolders::setChosenSaveFolder(values.saveDir.value_or(QString()));
  if (rig_->settings().autoConnect && rig_->state() == RigLink::State::Idle)
    QTimer::singleShot(0, this, &TrackingWindow::toggleRigLink);
}

bool TrackingWindow::saveSettings(QString* error) {
  SavedConfig values;
  values.gridLoc = ui->myLocatorEdit->text();
  values.rotorSerial = ui->serialOption->isChecked();
  values.rotorHamlib = hamlibOption_->isChecked();
  values.rotator = rotatorSettingsToConfig(rotatorSettings_);
  values.rotCom = ui->serialPortCombo->currentText();
  values.rotTcpA = ui->tcpAddressEdit->text();
  values.rotTcpP = ui->tcpPortEdit->text();
  values.dxGrid = eme_->dxLocator();
  values.emeBeam = eme_->beamText();
  values.emeTrx = eme_->trxText();
  values.rig = rigSettingsToConfig(rigPanel_->settings(rig_->settings()));
  if (Seams::installed) values.saveDir = StationFolders::chosenSaveFolder();
  return writeConfigFile(values, error);
}

void TrackingWindow::stopServices() {
  closeRotatorPort();
  for (const QString& image : serviceImages) killProcessesByName(image);
}

bool TrackingWindow::askExit() {
  const auto answer = Seams::messageBox(this, QMessageBox::Question, QStringLiteral("Orvane"),
                                        QStringLiteral("Sale de Orvane ") + appVersion + QStringLiteral("?"),
                                        QMessageBox::Yes | QMessageBox::No);
  return answer == QMessageBox::Yes;
}

void TrackingWindow::closeEvent(QCloseEvent* event) {
  if (exitConfirmed_) {
    event->accept();
    return;
  }
  event->ignore();
  if (askingExit_) return;
  askingExit_ = true;
  const bool yes = askExit();
  askingExit_ = false;
  if (!yes || exitConfirmed_) return;  // (a signal may have ended it meanwhile)

  runConfirmedExit(true);
  event->accept();
  if (endProgram) endProgram();
}

void TrackingWindow::exitWithoutQuestion() {
  if (exitConfirmed_) return;
  runConfirmedExit(false);
  if (endProgram) endProgram();
}

void TrackingWindow::runConfirmedExit(bool interactive) {
  exitConfirmed_ = true;
  tickTimer->stop();
  QString error;
  if (!saveSettings(&error)) {
    const QString text = QStringLiteral("No se pudo guardar la configuración.\r\n") + error;
    if (interactive)
      Seams::showMessage(this, QMessageBox::Warning, QStringLiteral("Orvane"), text);
    else
      std::fprintf(stderr, "orvane: %s\n", qPrintable(text.simplified()));
  }
  stopServices();
}

void TrackingWindow::onActivated() {
  if (!tickTimer->isActive()) tickTimer->start();
  stopRequests_.escapePressed = false;
  ui->connectButton->setFocus();
}

void TrackingWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !exitConfirmed_) onActivated();
}

void TrackingWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (centred_) return;
  centred_ = true;
  centreOnScreen(this);
}

bool TrackingWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (QAction* action : {ui->passSearchAction, ui->visibilityAction, plannerAction_, ui->exitAction}) {
      if (action->isEnabled() && action->shortcut() == pressed) {
        event->ignore();
        return true;  // not taken by the box: the menu shortcut runs
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TrackingWindow::openPassListWindow() {
  tickTimer->stop();
  PassListWindow window(this, &stopRequests_, this);
  window.exec();
  onActivated();
}

void TrackingWindow::openVisibilityWindow() {
  tickTimer->stop();
  VisibilityWindow window(this, &stopRequests_, this);
  window.exec();
  onActivated();
}

// The planner asks passd on its own; the clock keeps ticking behind it.
void TrackingWindow::openPlannerWindow() {
  PlannerWindow window(this, this);
  window.exec();
}

// --- The rotator frame's further controls -------------------------------------

// The Hamlib option in the middle band under TCP; in the bottom band the
// connect, Park and settings buttons, the text sent, and the rotator's own
// position with its difference from the commanded one.
void TrackingWindow::createRotatorExtras() {
  QWidget* frame = ui->rotatorFrame;
  const QFont small(ui->connectButton->font().family(), 8);
  hamlibOption_ = new QRadioButton(QStringLiteral("Hamlib"), frame);
  hamlibOption_->setObjectName(QStringLiteral("hamlibOption"));
  hamlibOption_->setToolTip(QStringLiteral("F8: Hamlib rotctld"));
  hamlibOption_->setFont(small);
  hamlibOption_->setGeometry(8, 98, 70, 24);
  ui->connectButton->setGeometry(8, 131, 89, 23);
  parkButton_ = new QPushButton(QStringLiteral("Park"), frame);
  parkButton_->setObjectName(QStringLiteral("parkButton"));
  parkButton_->setFont(small);
  parkButton_->setGeometry(100, 131, 48, 23);
  parkButton_->setToolTip(QStringLiteral("Aparcar el rotor / seguir la Luna"));
  rotatorSettingsButton_ = new QPushButton(QStringLiteral("Rotor…"), frame);
  rotatorSettingsButton_->setObjectName(QStringLiteral("rotatorSettingsButton"));
  rotatorSettingsButton_->setFont(small);
  rotatorSettingsButton_->setGeometry(151, 131, 66, 23);
  QFont sent = ui->sentFrameLabel->font();
  sent.setPointSizeF(9);
  ui->sentFrameLabel->setFont(sent);
  ui->sentFrameLabel->setGeometry(8, 155, 209, 15);
  readBackLabel_ = new QLabel(frame);
  readBackLabel_->setObjectName(QStringLiteral("readBackLabel"));
  readBackLabel_->setFont(small);
  readBackLabel_->setGeometry(8, 170, 209, 13);
  readBackLabel_->setToolTip(QStringLiteral("Posición real del rotor y diferencia con la ordenada"));

  auto* action = new QAction(QStringLiteral("Rotor..."), this);
  action->setObjectName(QStringLiteral("rotatorSettingsAction"));
  ui->fileMenu->insertAction(ui->helpAction, action);
  connect(action, &QAction::triggered, this, &TrackingWindow::openRotatorSettings);
  connect(rotatorSettingsButton_, &QPushButton::clicked, this, &TrackingWindow::openRotatorSettings);
  connect(parkButton_, &QPushButton::clicked, rotator_, &RotatorLink::parkOrResume);
  showRotatorState();
}

void TrackingWindow::showReadBack() {
  if (!readBackLabel_) return;
  const std::optional<RotatorLink::Position> real = rotator_->readBack();
  if (!real) {
    readBackLabel_->clear();
    return;
  }
  QString text = QStringLiteral("real %1 %2").arg(real->azDeg, 0, 'f', 1).arg(real->elDeg, 0, 'f', 1);
  if (const std::optional<RotatorLink::Position> cmd = rotator_->commanded())
    text += QStringLiteral("  Δ %1 %2")
                .arg(real->azDeg - cmd->azDeg, 0, 'f', 1)
                .arg(real->elDeg - cmd->elDeg, 0, 'f', 1);
  readBackLabel_->setText(text);
}

void TrackingWindow::setRotatorSettings(const RotatorSettings& s) {
  rotatorSettings_ = s;
  rotator_->setSettings(s);
  if (!s.pointing.prePoint) rotator_->setNextRiseAzimuth(std::nullopt);
}

void TrackingWindow::openRotatorSettings() {
  RotatorSettingsDialog dialog(rotatorSettings_, this);
  if (dialog.exec() == QDialog::Accepted) setRotatorSettings(dialog.settings());
}

void TrackingWindow::refreshNextRise() {
  if (!rotatorSettings_.pointing.prePoint || passHttp_->busy()) return;
  const QDateTime now = utcNow();
  const bool cached = nextRiseUtc_.isValid() && nextRiseUtc_ > now;
  const bool askedLately = nextRiseAskedUtc_.isValid() && nextRiseAskedUtc_.secsTo(now) < 600;
  if (cached || askedLately) return;
  nextRiseAskedUtc_ = now;
  const QString path = passRequestPath(ui->myLocatorEdit->text(), formatUtc(now), 2, ui->heightEdit->text(),
                                       ui->bandCombo->currentText());
  passHttp_->get(Seams::passdBase + path, kMaxPassReplyBytes, 30000, [this, now](const LoopbackHttpClient::Reply& r) {
    if (!r.complete || r.status != 200) return;  // asked again in a while
    const std::optional<NextRise> rise = nextRiseFromPasses(passReplyLines(r.body), now);
    nextRiseUtc_ = rise ? rise->aosUtc : QDateTime();
    rotator_->setNextRiseAzimuth(rise ? std::optional<double>(rise->azDeg) : std::nullopt);
    if (rise) nextRiseAskedUtc_ = QDateTime();
  });
}
