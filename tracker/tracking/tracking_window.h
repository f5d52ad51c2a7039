// The tracking window: the main window of the program. It starts the local
// services, shows the Moon's position once a second, keeps the rotator
// pointed and asks before the program ends.
#pragma once
#include <QDateTime>
#include <QMainWindow>
#include <QStringList>
#include <functional>

#include "client/loopback_http.h"
#include "shared/stop_requests.h"
#include "shared/tracking_source.h"
#include "rotator/rotator_settings.h"

class QTimer;
class QPushButton;
class QLabel;
class QRadioButton;
class SplashWindow;
class RotatorLink;
class EmePanel;
class RigLink;
class RigPanel;
class SkyPlot;

namespace Ui {
class TrackingWindow;
}

class TrackingWindow : public QMainWindow, public TrackingSource {
  Q_OBJECT

 public:
  // Client area below the menu bar: the position and rotator frames (the
  // first 196 pixels), then the EME panel, then the radio panel. The sky
  // plot stands to its right, as tall as the client area.
  static constexpr int kPanelTop = 198;
  static constexpr int kRigPanelTop = 326;
  static constexpr int kClientHeight = 420;

  explicit TrackingWindow(QWidget* parent = nullptr);
  ~TrackingWindow() override;

  // The rest of start-up, run once before the window is first shown: the
  // splash window, the services, the settings file, then the tick.
  void startUp();

  // TrackingSource
  QString locator() const override;
  QString heightText() const override;
  QString clockCaption() const override;
  QString bandText() const override;

  // One tick of tickTimer: the clock, the position refresh, the rotator step.
  void tick();
  // Sends the position request unless one is still waiting; its reply fills
  // the boxes when it arrives.
  void refreshPosition();
  // Builds and sends the rotator frame from the az and el boxes. Runs at the
  // end of every tick, after refreshPosition has sent its request (the boxes
  // hold the latest reply that has arrived).
  void rotatorStep();

  void loadSettings();
  // False with a reason when Config.txt could not be written.
  bool saveSettings(QString* error);
  // Closes the rotator port and ends every trackd and passd of this user.
  void stopServices();

  // The connect button's action (and F5's): connect or disconnect the rotator link
  // in the mode the option buttons choose.
  void toggleRotatorLink();
  // The mode controls (the two options, the serial port list, the address and port boxes) together.
  void enableRotatorControls();
  void disableRotatorControls();
  RotatorLink* rotatorLink() const { return rotator_; }
  // The rotator settings (Config.txt's rotator keys; the dialog changes them).
  const RotatorSettings& rotatorSettings() const { return rotatorSettings_; }
  void setRotatorSettings(const RotatorSettings& s);
  // "Rotor..." in the file menu and the frame's settings button.
  void openRotatorSettings();
  // Asks passd for the next moonrise when pre-pointing needs it.
  void refreshNextRise();

  // The radio link and its panel. Each tick, while a Doppler mode is on and
  // the radio is linked, /eme is asked at the schedule frequency and its
  // figures go to the link.
  RigLink* rigLink() const { return rig_; }
  void refreshRig();
  void toggleRigLink();
  // The Radio frame's settings button ("Radio…"): the local
  // rigctld and connect at start-up (Config.txt's RIGDSTART, RIGDMODEL,
  // RIGDDEV, RIGDSPEED, RIGAUTOCON).
  void openRigSettings();

  // The sky plot; each tick moves its clock, and asks trackd for the Moon's
  // track when the one it has is older than ten minutes (a minute after a
  // failure) or was for another locator.
  SkyPlot* skyPlot() const { return skyPlot_; }
  void refreshSkyTrack();

  // A position request not answered within this time counts as failed.
  int positionTimeoutMs() const { return positionTimeoutMs_; }
  void setPositionTimeoutMs(int ms) { positionTimeoutMs_ = ms; }
  bool positionRequestPending() const { return http_->busy(); }

  // The confirmed exit without the question (on SIGINT, SIGTERM, SIGHUP):
  // settings saved (a failure said on stderr), rotator port closed, services
  // ended, then endProgram. Nothing once an exit is under way.
  void exitWithoutQuestion();

  // Installed layout: "Carpeta de archivos..." in the file menu asks for the
  // folder saved listings, reports and plans go to (kept as SAVEDIR= in
  // Config.txt). A folder that cannot be written is refused with a message.
  void chooseSaveFolder();

  // What stops the child windows' long work; handed to the pass listing and
  // visibility windows, cleared of Escape each time this window is active.
  StopRequests& stopRequests() { return stopRequests_; }

  // How a confirmed exit ends the program (tests replace it).
  std::function<void()> endProgram;
  // Image names of the services started at start-up and ended at exit
  // (tests use harmless stand-ins).
  QStringList serviceImages;

  QTimer* tickTimer = nullptr;
  QString appVersion;
  // Values of the last good position reply (0 until the first one).
  double moonAzimuth = 0, moonElevation = 0, moonDistanceKm = 0, moonLatitude = 0, moonLongitude = 0;

 signals:
  // A good position reply has been written into the boxes.
  void positionShown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What a confirmed exit does before the program ends; a failed save is
  // shown in a message box when `interactive`, else written to stderr.
  void runConfirmedExit(bool interactive);

  // Construction, step by step.
  void fixWindowSize();
  void createTimer();
  void fillLists();
  void createRotatorLink();
  void createEmePanel();
  void createShortcuts();
  void createRigPanel();
  void createSkyPlot();
  int skyPlotWidth() const;
  void showRotatorOnSky();
  void showMoonOnSky();
  void showSunOnSky(double azDeg, double elDeg);
  void applyRigReply(const LoopbackHttpClient::Reply& reply, quint64 serial);
  void rigSettingsEdited();
  void checkSkedBand();

  void onActivated();
  void setClockCaption(const QString& text);
  void applyPositionReply(const LoopbackHttpClient::Reply& reply, quint64 serial);
  void refreshEme();
  void applyEmeReply(const LoopbackHttpClient::Reply& reply, quint64 serial);
  void colourElevation();
  void openPassListWindow();
  void openVisibilityWindow();
  void openPlannerWindow();
  bool askExit();
  // Closes the rotator's serial port if it is open (part of stopServices).
  void closeRotatorPort();
  void showRotatorState();
  void rotatorKey(int key);
  void applyFontSizes();
  void createRotatorExtras();
  // Where settings, saved files and the services are: on stderr, and in the
  // log in the installed layout. Adds the save-folder menu entry there.
  void reportPlaces();
  void showReadBack();

  Ui::TrackingWindow* ui;
  SplashWindow* splash_ = nullptr;
  RotatorLink* rotator_ = nullptr;
  LoopbackHttpClient* http_ = nullptr;
  LoopbackHttpClient* emeHttp_ = nullptr;
  LoopbackHttpClient* passHttp_ = nullptr;
  RotatorSettings rotatorSettings_;
  QRadioButton* hamlibOption_ = nullptr;
  QPushButton* parkButton_ = nullptr;
  QAction* plannerAction_ = nullptr;
  QAction* saveFolderAction_ = nullptr;
  QPushButton* rotatorSettingsButton_ = nullptr;
  QLabel* readBackLabel_ = nullptr;
  StopRequests stopRequests_;
  QDateTime nextRiseUtc_;        // AOS of the cached next moonrise
  QDateTime nextRiseAskedUtc_;   // when passd was last asked
  EmePanel* eme_ = nullptr;
  RigLink* rig_ = nullptr;
  RigPanel* rigPanel_ = nullptr;
  LoopbackHttpClient* rigHttp_ = nullptr;
  SkyPlot* skyPlot_ = nullptr;
  LoopbackHttpClient* skyHttp_ = nullptr;
  QDateTime skyTrackAskedUtc_;   // when trackd was last asked for the track
  quint64 rigSerial_ = 0;
  quint64 emeSerial_ = 0;
  quint64 requestSerial_ = 0;
  int positionTimeoutMs_ = 700;
  bool centred_ = false;
  bool askingExit_ = false;
  bool exitConfirmed_ = false;
};
