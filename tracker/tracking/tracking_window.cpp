#include "tracking_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "orvane_version.h"
#include "splash_window.h"
#include "passes/pass_list_window.h"
#include "planner/planner_window.h"
#include "shared/clock_log.h"
#include "shared/config_checks.h"
#include "shared/help_pages.h"
#include "shared/help_window.h"
#include "tracking/about_dialog.h"
#include "shared/input_checks.h"
#include "shared/locator_key_filter.h"
#include "shared/seams.h"
#include "shared/services.h"
#include "shared/station_folders.h"
#include "shared/window_common.h"
#include "stations/stations_window.h"
#include "sun/sun_noise_window.h"
#include "tracking/eme_panel.h"
#include "tracking/hub_frame.h"
#include "tracking/input_boxes.h"
#include "tracking/language_menu.h"
#include "tracking/moon_frame.h"
#include "tracking/moon_rise_line.h"
#include "tracking/polarisation_frame.h"
#include "tracking/station_position_frame.h"
#include "tracking/program_exit.h"
#include "tracking/sky_view.h"
#include "tracking/radio_frame.h"
#include "tracking/rotator_frame.h"
#include "rotator/rotator_link.h"
#include "tracking/service_keeper.h"
#include "ui_tracking_window.h"
#include "visibility/visibility_window.h"
#include "tracking/target_frame.h"
#include "tracking/window_keys.h"
#include "tracking/window_settings.h"
#include "tracking/wsjtx_frame.h"
#include "emelog/eme_log.h"
#include "emelog/eme_log_window.h"

TrackingWindow::TrackingWindow(Seams* seams, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TrackingWindow), seams_(seams) {
  installFontSubstitutes();
  ui->setupUi(this);
  applyFontSizes();
  fixWindowSize();
  createSession();
  fillLists();
  exit_ = new ProgramExit(this, *seams_, appVersion_,
                          {[this] { session_->stopTicking(); }, [this](QString* error) { return saveSettings(error); },
                           [this] { stopServices(); }});
  createRotatorFrame();
  eme_ = ui->emePanel;  // below the position and rotator frames (its place is the form's)
  createRigPanel();
  createWsjtxFrame();
  createHub();
  sunWindow_ = new SunNoiseWindow(
      *this, rotatorLink(), rigLink(), [this](const RotatorSettings& r) { setRotatorSettings(r); }, this);
  connect(ui->sunNoiseAction, &QAction::triggered, sunWindow_, &SunNoiseWindow::open);
  connect(session_, &TrackingSession::ticked, sunWindow_, &SunNoiseWindow::tick);
  createShortcuts();
  createLanguageMenu();
  createHelp();
  connect(ui->refreshButton, &QPushButton::clicked, session_, &TrackingSession::refreshPosition);
  // The session sends the station's inputs; the boxes edit them.
  connect(inputs_, &StationInputsOwner::changed, this, [this] { session_->setInputs(inputs()); });
  inputBoxes_ = new InputBoxes(inputs_, {ui->myLocatorEdit, ui->heightEdit, ui->bandCombo, eme_->dxLocatorEdit(),
                                         eme_->beamEdit(), eme_->trxEdit(), stationFrame_}, this);
  inputs_->update([](StationInputs& s) { s.trxK = 80; });
  watchStationNote();
  connect(session_, &TrackingSession::emeChanged, stationFrame_, &StationPositionFrame::showEme);
  connect(session_, &TrackingSession::emeFailed, stationFrame_, &StationPositionFrame::clearApparent);
  session_->setInputs(inputs());
}

void TrackingWindow::fixWindowSize() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // 13230 x 2940 twips of client area below the menu bar (the form's
  // central widget), the sky plot's dock beside it.
  setFixedSize(882 + SkyView::dockWidth(this), kClientHeight + ui->menubar->sizeHint().height());
}

// The guide (F1, Help) and the About box.
void TrackingWindow::createHelp() {
  help_ = new HelpWindow(seams_, this);
  connect(ui->helpAction, &QAction::triggered, this, [this] { help_->openFor(this, QLatin1String(HelpPages::kTracking)); });
  connect(ui->aboutAction, &QAction::triggered, this, [this] {
    AboutDialog about(*seams_, this);
    about.exec();
  });
}

void TrackingWindow::createSession() {
  endProgram = [] { QCoreApplication::exit(0); };
  serviceImages = {QLatin1String(kTrackdImage), QLatin1String(kPassdImage)};
  session_ = new TrackingSession(*seams_, this);
  inputs_ = new StationInputsOwner(this);
  connect(session_, &TrackingSession::ticked, this, &TrackingWindow::showClock);
  connect(session_, &TrackingSession::moonChanged, this, &TrackingWindow::showMoon);
  connect(session_, &TrackingSession::emeChanged, this, [this](const EmeFigures& figures) {
    lastRefusal_.clear();
    eme_->showFigures(figures);
  });
  connect(session_, &TrackingSession::emeFailed, ui->emePanel, &EmePanel::showFailure);
  // A refused locator: in the EME panel's red line each tick, in the log once.
  connect(session_, &TrackingSession::inputsRefused, this, [this](const QString& why) {
    eme_->showProblem(why);
    if (why == lastRefusal_) return;
    lastRefusal_ = why;
    log(why);
  });
  skyView_ = new SkyView(ui->skyPlot, ui->skyDock, inputs_, session_, this);
  splash_ = new SplashWindow(this);
  services_ = new ServiceKeeper(*seams_, [this](const QString& line) { log(line); }, this);
}

// Start-up, first part: lists, title, colours.
void TrackingWindow::fillLists() {
  ui->logList->clear();
  appVersion_ = QStringLiteral(ORVANE_VERSION);
  setWindowTitle(QStringLiteral("Orvane ") + appVersion_);
  moonFrame_ = new MoonFrame({ui->clockLabel, ui->utcLabel, ui->moonLocatorEdit, ui->latitudeEdit,
                              ui->longitudeEdit, ui->azimuthEdit, ui->elevationEdit, ui->distanceEdit, ui->pathLossEdit,
                              ui->bandCombo},
                             inputs_, this);
  // The next moonrise or moonset, beside the frame's title and in its font.
  (new MoonRiseLine(ui->moonFrame, session_))->setFont(ui->subLunarLabel->font());
  stationFrame_ = new StationPositionFrame(ui->centralwidget);
  stationFrame_->move(250, 0);
  // The place line under the locator and height, beside the WSJT-X lines.
  QLabel* place = stationFrame_->placeLabel();
  place->setParent(ui->centralwidget);
  place->setGeometry(16, 43, 314, 30);
  place->show();
}

// The line under the Moon's frame: a height refused, and on a first start
// (no Config.txt) what of the station is still the default and where to set it.
void TrackingWindow::showStationNote() {
  QString text;
  if (!heightRefusal_.isEmpty())
    text = tr("Altura: %1; se sigue usando %2 m").arg(heightRefusal_, heightQueryText(inputs().heightM));
  else if (locatorUnset_ && heightUnset_)
    text = tr("Locator y altura de la estación sin fijar: escriba su locator en «Mi Grid» y su altura en «Altura (m)»");
  else if (locatorUnset_)
    text = tr("Locator de la estación sin fijar: escriba su locator en «Mi Grid» (o use «Posición…»)");
  else if (heightUnset_)
    text = tr("Altura de la estación sin fijar: escriba su altura en «Altura (m)»");
  ui->firstStartLabel->setText(text);
  ui->firstStartLabel->setToolTip(
      locatorUnset_ || heightUnset_
          ? tr("No había Config.txt: hasta que los fije se usan el locator %1 y %2 m. «Posición…» da la latitud y "
               "la longitud exactas. Se guardan en Config.txt al salir.")
                .arg(QLatin1String(kDefaultGridLoc), heightQueryText(kDefaultHeightM))
          : QString());
  ui->firstStartLabel->setVisible(!text.isEmpty());
}

bool TrackingWindow::stationNoteShown() const { return !ui->firstStartLabel->isHidden(); }

void TrackingWindow::watchStationNote() {
  connect(ui->myLocatorEdit, &QLineEdit::textEdited, this, [this] {
    locatorUnset_ = false;
    showStationNote();
  });
  connect(ui->heightEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    heightRefusal_.clear();
    if (!heightFromText(text, &heightRefusal_)) {
      if (text.trimmed().isEmpty()) heightRefusal_.clear();  // being typed
    } else {
      heightUnset_ = false;
    }
    showStationNote();
  });
  connect(ui->heightEdit, &QLineEdit::editingFinished, this, [this] {
    // What the box holds when the operator leaves it: the height in use.
    heightRefusal_.clear();
    ui->heightEdit->setText(heightQueryText(inputs().heightM));
    showStationNote();
  });
  connect(stationFrame_, &StationPositionFrame::changed, this, [this] {
    if (stationFrame_->position().exact()) locatorUnset_ = false;
    showStationNote();
  });
}

// A rotator log line, after the clock caption while the tick runs (the clock
// itself otherwise).
void TrackingWindow::logRotatorLine(const QString& text) {
  const QString caption = ui->clockLabel->text();
  const bool clockRuns = session_->ticking() && !moonFrame_->held();
  addLog(ui->logList, ((clockRuns && !caption.isEmpty()) ? caption : formatUtc(seams_->utcNow())) + u' ' + text);
}

void TrackingWindow::createShortcuts() {
  connect(ui->passSearchAction, &QAction::triggered, this, &TrackingWindow::openPassListWindow);
  connect(ui->visibilityAction, &QAction::triggered, this, &TrackingWindow::openVisibilityWindow);
  connect(ui->plannerAction, &QAction::triggered, this, &TrackingWindow::openPlannerWindow);
  connect(ui->stationsAction, &QAction::triggered, this, [this] { StationsWindow::showFor(this, this); });
  connect(ui->saveFolderAction, &QAction::triggered, this, &TrackingWindow::chooseSaveFolder);
  // The save folder is chosen in the installed layout only: the portable
  // program folder holds everything, its menu as it always was.
  if (!seams_->installed) ui->fileMenu->removeAction(ui->saveFolderAction);
  connect(ui->exitAction, &QAction::triggered, this, &TrackingWindow::close);
  for (QLineEdit* edit : {ui->myLocatorEdit, eme_->dxLocatorEdit()}) LocatorKeyFilter::install(edit);
  new WindowKeys(this,
                 {{MenuKey::PassSearch, ui->passSearchAction}, {MenuKey::Visibility, ui->visibilityAction},
                  {MenuKey::Planner, ui->plannerAction}, {MenuKey::Stations, ui->stationsAction},
                  {MenuKey::EmeLog, ui->emeLogAction}, {MenuKey::Help, ui->helpAction}, {MenuKey::Exit, ui->exitAction}},
                 {ui->myLocatorEdit, ui->moonLocatorEdit, ui->heightEdit, ui->latitudeEdit, ui->longitudeEdit,
                  ui->azimuthEdit, ui->elevationEdit, ui->distanceEdit, ui->pathLossEdit, ui->tcpAddressEdit,
                  ui->tcpPortEdit},
                 [this](int key) { rotatorFrame_->key(key); });
}

TrackingWindow::~TrackingWindow() {
  // Boxes losing the focus as they go report an edit; nothing may answer it now.
  for (QWidget* w : findChildren<QWidget*>()) w->blockSignals(true);
  delete ui;
}

void TrackingWindow::applyFontSizes() {
  // The form keeps whole points; the window's faces are 9.75 pt, the menu's 8.25 pt.
  for (QWidget* w : std::initializer_list<QWidget*>{ui->myLocatorLabel, ui->moonLocatorLabel, ui->latitudeLabel, ui->longitudeLabel, ui->azimuthLabel,
                                                    ui->elevationLabel, ui->distanceLabel, ui->pathLossLabel, ui->bandUnitLabel, ui->latitudeEdit, ui->longitudeEdit,
                                                    ui->azimuthEdit, ui->elevationEdit, ui->distanceEdit, ui->pathLossEdit, ui->bandCombo, ui->logList,
                                                    ui->serialPortCombo, ui->tcpAddressEdit, ui->tcpPortEdit, ui->connectButton})
    setPointSize(w, 9.75);
  setPointSize(ui->menubar, 8.25);
  setPointSize(ui->fileMenu, 8.25);
}

void TrackingWindow::startUp() {
  QCoreApplication::processEvents();
  splash_->setProduct(windowTitle());
  splash_->show();
  splash_->repaint();
  splash_->setStatus(tr("cargando servers ..."));
  QCoreApplication::processEvents();

  services_->setServices(ServiceKeeper::byRole(serviceImages));
  services_->startMissing(StationFolders::serviceLaunch(*seams_));

  loadSettings();
  reportPlaces();
  splash_->hide();
  session_->startTicking();
  // A station without anyone at the screen tracks from the start.
  if (rotatorFrame_->settings().connectAtStart)
    QTimer::singleShot(0, this, [this] {
      if (rotatorLink()->state() == RotatorLink::State::Idle) toggleRotatorLink();
    });
}

std::optional<TrackingSource::MoonSighting> TrackingWindow::moonNow() const {
  const auto m = session_->moon();
  return m ? std::optional<MoonSighting>({m->utc, m->azDeg, m->elDeg, m->distKm}) : std::nullopt;
}
void TrackingWindow::useDxStation(const QString& call, const QString& grid) {
  inputs_->update([&grid](StationInputs& s) { s.dxLocator = grid; });  // the figures and the radio's DX modes follow
  chosenDx_ = grid;
  hub_->setDxCall(call);
  log(tr("DX: %1 %2").arg(call, grid));
  wsjtx_->dxChosen(call, grid);  // and to WSJT-X, when the operator lets it
}
WsjtxStations* TrackingWindow::wsjtxStations() const { return wsjtx_->stations(); }

// The listing windows start from the instant the clock shows.
void TrackingWindow::showClock(const QDateTime& utc) {
  if (moonFrame_->showClock(utc)) inputs_->update([&utc](StationInputs& s) { s.listingStartUtc = utc; });
}

void TrackingWindow::showMoon(const TrackingSession::Moon& moon) {
  if (moonFrame_->showMoon(moon))
    setWindowTitle(QStringLiteral("Orvane ") + appVersion_ + QStringLiteral(" (") + ui->azimuthEdit->text() +
                   QStringLiteral(" ") + ui->elevationEdit->text() + QStringLiteral(")"));
  if (!moonFrame_->held()) emit positionShown();
}

void TrackingWindow::toggleRotatorLink() { rotatorFrame_->toggle(); }
RotatorLink* TrackingWindow::rotatorLink() const { return rotatorFrame_->link(); }
HorizonMask TrackingWindow::visibilityMask() const { return rotatorFrame_->visibilityMask(); }
void TrackingWindow::setRotatorSettings(const RotatorSettings& s) { rotatorFrame_->setSettings(s); }
void TrackingWindow::setSerialPorts(const SerialPortList& ports) { rotatorFrame_->setSerialPorts(ports); }

void TrackingWindow::loadSettings() {
  bool firstStart = false;
  for (const QString& line : loadWindowSettings(settingsParts(), &firstStart)) log(line);
  locatorUnset_ = heightUnset_ = firstStart;
  showStationNote();
}
bool TrackingWindow::saveSettings(QString* error) {
  if (!saveWindowSettings(settingsParts(), error)) return false;
  // What was saved is the station's, set or not.
  locatorUnset_ = heightUnset_ = false;
  showStationNote();
  return true;
}
WindowSettingsParts TrackingWindow::settingsParts() const {
  return {seams_,       inputs_,      inputBoxes_,    rotatorFrame_, moonFrame_, stationFrame_,
          radioFrame_, wsjtx_, sunWindow_, languageMenu_, ui->trackWhileOpenAction, hub_,
          polarisation_};
}

void TrackingWindow::stopServices() {
  rotatorLink()->shutdown();
  polarisation_->link()->shutdown();
  services_->stopOwn();
}

void TrackingWindow::raiseFromAnotherCopy() {
  if (exit_->confirmed()) return;
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  log(tr("Otra copia de Orvane pidió esta ventana"));
  std::fprintf(stderr, "orvane: otra copia pidió esta ventana; queda al frente\n");
}

void TrackingWindow::closeEvent(QCloseEvent* event) {
  if (exit_->confirmed()) {
    event->accept();
    return;
  }
  event->ignore();
  if (!exit_->askAndRun()) return;
  event->accept();
  if (endProgram) endProgram();
}

void TrackingWindow::exitWithoutQuestion() {
  if (exit_->runWithoutQuestion() && endProgram) endProgram();
}

void TrackingWindow::onActivated() {
  if (!session_->ticking()) session_->startTicking();
  stopRequests_.escapePressed = false;
  ui->connectButton->setFocus();
}

void TrackingWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslate();
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !exit_->confirmed()) onActivated();
}

// --- The language ------------------------------------------------------------

void TrackingWindow::createLanguageMenu() {
  languageMenu_ = new LanguageMenu(ui->menubar, ui->languageMenu, ui->automaticLanguageAction,
                                   [this](const QString& line) { log(line); }, this);
}
void TrackingWindow::chooseLanguage(const QString& choice) { languageMenu_->choose(choice); }
void TrackingWindow::setCommandLineLanguage(const QString& choice) { languageMenu_->setCommandLineChoice(choice); }
QString TrackingWindow::languageChoice() const { return languageMenu_->storedChoice(); }

// The form's texts, then those the code sets (the title keeps the Moon's
// position, the rotator frame its link's state).
void TrackingWindow::retranslate() {
  const QString title = windowTitle();
  ui->retranslateUi(this);
  setWindowTitle(title);
  if (moonFrame_) moonFrame_->showTips();
  showStationNote();
  if (rotatorFrame_) rotatorFrame_->refresh();
  if (targetFrame_) targetFrame_->refresh();
  if (wsjtx_) wsjtx_->refresh();
}

void TrackingWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (centred_) return;
  centred_ = true;
  centreOnScreen(this);
}

bool TrackingWindow::tracksWhileListing() const { return ui->trackWhileOpenAction->isChecked(); }
void TrackingWindow::setTracksWhileListing(bool on) { ui->trackWhileOpenAction->setChecked(on); }

// The listing windows start from the instant the clock shows, so it and the
// position boxes stand still while one is open. The session goes on
// ticking behind them (the rotator and the radio keep following the Moon, the
// panels and the sky plot show it) unless the operator turned that off: then
// the tick stops as long as the window is open.
void TrackingWindow::runListingWindow(QDialog& window) {
  if (tracksWhileListing())
    moonFrame_->setHeld(true);
  else
    session_->stopTicking();
  window.exec();
  if (moonFrame_->held()) {
    moonFrame_->setHeld(false);
    if (session_->instant().isValid()) showClock(session_->instant());
    if (const auto moon = session_->moon(); moon && moon->utc.isValid()) showMoon(*moon);
  }
  onActivated();
}

void TrackingWindow::openPassListWindow() {
  PassListWindow window(this, &stopRequests_, this);
  runListingWindow(window);
}

void TrackingWindow::openVisibilityWindow() {
  VisibilityWindow window(this, &stopRequests_, this);
  runListingWindow(window);
}

// The planner asks passd on its own; the clock keeps ticking behind it.
void TrackingWindow::openPlannerWindow() {
  PlannerWindow window(this, this);
  window.exec();
}

// Below the EME panel (its place is the form's).
void TrackingWindow::createRigPanel() {
  radioFrame_ = new RadioFrame(ui->rigPanel, inputs_, [this](const QString& line) { log(line); },
                               seams_->rigListProgram, this);
  session_->setRig(radioFrame_->link());
  connect(session_, &TrackingSession::dopplerFailed, radioFrame_, &RadioFrame::showDopplerProblem);
  connect(session_, &TrackingSession::dopplerApplied, radioFrame_, &RadioFrame::showDopplerApplied);
  connect(session_, &TrackingSession::azelFailed, radioFrame_, &RadioFrame::showAzelFailure);
}

RigLink* TrackingWindow::rigLink() const { return radioFrame_->link(); }

// The status lines under the menu; the station's DX locator, sked and band,
// the session and the rotator follow the digital-mode program.
void TrackingWindow::createWsjtxFrame() {
  wsjtx_ = new WsjtxFrame(*seams_, {ui->wsjtxLabel, inputs_, session_, rotatorLink(), ui->bandCombo,
                                    [this](const QString& text) { radioFrame_->showDialRefusal(text); },
                                    eme_->dxLocatorEdit()},
                          [this](const QString& line) { log(line); }, this);
  connect(ui->wsjtxAction, &QAction::triggered, wsjtx_, &WsjtxFrame::openSettings);
  createEmeLog();
}

// Every QSO the followed program logs goes to eme_log.adi with its Moon,
// asked of trackd for this station; the window shows the file.
void TrackingWindow::createEmeLog() {
  const auto station = [this]() -> std::optional<EmeRequest> {
    const StationInputs& in = inputs();
    if (!isStationLocator(in.locator)) return std::nullopt;
    EmeRequest r;
    r.locator = in.locator;
    r.latText = in.position.latText;
    r.lonText = in.position.lonText;
    r.height = heightQueryText(in.heightM);
    r.bandText = QString::number(in.bandMhz);
    if (in.beamDeg) r.beamText = QString::number(*in.beamDeg, 'g', 17);
    if (in.trxK) r.trxText = QString::number(*in.trxK, 'g', 17);
    return r;
  };
  emeLog_ = new EmeLog(*seams_, wsjtx_->listener(), {station, [this](const QString& line) { log(line); }}, this);
  connect(ui->emeLogAction, &QAction::triggered, this, &TrackingWindow::openEmeLogWindow);
}

EmeLogWindow* TrackingWindow::openEmeLogWindow() {
  if (!emeLogWindow_) emeLogWindow_ = new EmeLogWindow(*seams_, emeLog_, this);
  emeLogWindow_->show();
  emeLogWindow_->raise();
  emeLogWindow_->activateWindow();
  return emeLogWindow_;
}

// The Hamlib option in the middle band under TCP; in the bottom band the
// connect, Park and settings buttons, the text sent, and the rotator's own
// position with its difference from the commanded one (all in the form).
void TrackingWindow::createRotatorFrame() {
  rotatorFrame_ = new RotatorFrame(*seams_, {ui->serialOption, ui->tcpOption, ui->hamlibOption, ui->serialPortCombo, ui->tcpAddressEdit,
                                    ui->tcpPortEdit, ui->connectButton, ui->parkButton, ui->rotatorSettingsButton,
                                    ui->sentFrameLabel, ui->nextFrameLabel, ui->readBackLabel},
                                   [this](const QString& line) { logRotatorLine(line); }, this);
  connect(ui->rotatorSettingsAction, &QAction::triggered, rotatorFrame_, &RotatorFrame::openSettings);
  connect(rotatorFrame_, &RotatorFrame::positionsChanged, this, [this] { skyView_->showRotator(*rotatorLink()); });
  session_->setRotator(rotatorFrame_->link());
  targetFrame_ = new TargetFrame({seams_, inputs_, session_, rotatorFrame_, skyView_, ui->rotatorFrame, ui->menubar,
                                  ui->helpMenu->menuAction(), this},
                                 [this](const QString& line) { log(line); });
  polarisation_ = new PolarisationFrame(session_, rotatorFrame_->link(), ui->emePanel, this);
  polarisation_->log = [this](const QString& line) { log(line); };
  polarisation_->addMenuAction(this, ui->rotatorSettingsAction);
}
// The pointing hub beside the rotator: its settings in the file menu, after
// the rotator's.
void TrackingWindow::createHub() {
  hub_ = new HubFrame({session_, inputs_, rotatorFrame_, targetFrame_, radioFrame_, ui->hubSettingsAction, this},
                      [this](const QString& line) { log(line); });
}

bool TrackingWindow::displayHeld() const { return moonFrame_->held(); }
SkyPlot* TrackingWindow::skyPlot() const { return ui->skyPlot; }

void TrackingWindow::log(const QString& line) { addLog(ui->logList, formatUtc(seams_->utcNow()) + u' ' + line); }
