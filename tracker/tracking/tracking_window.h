// The tracking window: the main window of the program. It starts the local
// services, shows what its tracking session reports once a second, holds the
// rotator and radio frames and asks before the program ends. The clock and
// every request to the services belong to the session (tracking_session.h).
#pragma once
#include <QMainWindow>
#include <QStringList>
#include <QList>
#include <functional>

#include "shared/stop_requests.h"
#include "shared/tracking_source.h"
#include "rotator/rotator_settings.h"
#include "tracking/service_keeper.h"
#include "tracking/tracking_session.h"

class QDialog;
class InputBoxes;
class LanguageMenu;
class MoonFrame;
class StationPositionFrame;
class ProgramExit;
class QPushButton;
class QLabel;
class QRadioButton;
class SplashWindow;
class RotatorFrame;
class RotatorLink;
class SerialPortList;
class EmePanel;
class RigLink;
class RadioFrame;
class SkyPlot;
class ServiceKeeper;
class SkyView;
class TargetFrame;
class WsjtxFrame;
class HelpWindow;
class HubFrame;
class SunNoiseWindow;
class EmeLog;
class EmeLogWindow;

namespace Ui {
class TrackingWindow;
}

class TrackingWindow : public QMainWindow, public TrackingSource {
  Q_OBJECT

 public:
  // Client area below the menu bar: the position and rotator frames (the
  // first 196 pixels), then the EME panel, then the radio panel. The sky
  // plot stands to its right, as tall as the client area. (The form's
  // places.)
  static constexpr int kPanelTop = 198;
  static constexpr int kRigPanelTop = 326;
  static constexpr int kClientHeight = 420;

  // `seams` (the clock, the services, the folders, the message box) must
  // outlive the window; the windows it opens read them through seams().
  explicit TrackingWindow(Seams* seams, QWidget* parent = nullptr);
  ~TrackingWindow() override;

  // The rest of start-up, run once before the window is first shown: the
  // splash window, the services, the settings file, then the tick.
  void startUp();

  // TrackingSource
  const StationInputs& inputs() const override { return inputs_->value(); }
  const Seams& seams() const override { return *seams_; }
  std::optional<MoonSighting> moonNow() const override;
  void useDxStation(const QString& call, const QString& grid) override;
  QString chosenDxLocator() const override { return chosenDx_; }
  HorizonMask visibilityMask() const override;
  WsjtxStations* wsjtxStations() const override;

  TrackingSession* session() const { return session_; }

  // Reads Config.txt. Without one (a first start) the line under the Moon's
  // frame says the station's locator and height are not set yet and where to
  // set them; it goes when the operator types them (or gives the exact
  // position) and once the settings are saved.
  void loadSettings();
  bool stationNoteShown() const;
  // False with a reason when Config.txt could not be written.
  bool saveSettings(QString* error);
  // Closes the rotator port and ends the services this program started and
  // those left running from its own program files.
  void stopServices();
  // The services as the window keeps them (started, watched, restarted).
  ServiceKeeper* services() const { return services_; }
  // Another copy of the program was started for the same settings folder:
  // this window comes to the front (and the log says so).
  void raiseFromAnotherCopy();

  // The connect button's action (and F5's): connect or disconnect the rotator link
  // in the mode the option buttons choose.
  void toggleRotatorLink();
  RotatorLink* rotatorLink() const;
  // The polarisation rotator (its link, settings and panel line).
  class PolarisationFrame* polarisationFrame() const { return polarisation_; }
  // What the rotator points at (the Moon, the Sun, a source, RA/Dec, a
  // manual position): the list in the rotator frame, the menu, the small window.
  TargetFrame* targetFrame() const { return targetFrame_; }
  // The pointing hub: other programs read and (when allowed) command the
  // rotator through the station, and receive its state ("Concentrador…").
  HubFrame* hubFrame() const { return hub_; }
  // The serial ports the rotator may use (a test adds its pseudo-terminal).
  void setSerialPorts(const SerialPortList& ports);
  // The rotator settings (Config.txt's rotator keys; the dialog changes them).
  void setRotatorSettings(const RotatorSettings& s);

  // The radio link and its panel; the session gives the link its Doppler.
  RigLink* rigLink() const;

  SkyPlot* skyPlot() const;
  // Following the digital-mode program (the file menu's "WSJT-X...").
  WsjtxFrame* wsjtxFrame() const { return wsjtx_; }
  // The EME log of the QSOs the followed program logs, and its window (the
  // file menu's "Registro EME"), made on first use and shown.
  EmeLog* emeLog() const { return emeLog_; }
  EmeLogWindow* openEmeLogWindow();

  // The confirmed exit without the question (on SIGINT, SIGTERM, SIGHUP):
  // settings saved (a failure said on stderr), rotator port closed, services
  // ended, then endProgram. Nothing once an exit is under way.
  void exitWithoutQuestion();

  // The language of the texts: "auto" or a code of program_language.h's
  // table. The menu's choice is kept in Config.txt (LANGUAGE=); the command
  // line's (--language) wins for this run until the operator chooses.
  void chooseLanguage(const QString& choice);
  void setCommandLineLanguage(const QString& choice);
  QString languageChoice() const;

  // Installed layout: "Carpeta de archivos..." in the file menu asks for the
  // folder saved listings, reports and plans go to (kept as SAVEDIR= in
  // Config.txt). A folder that cannot be written is refused with a message.
  void chooseSaveFolder();

  // Whether the rotator and the radio keep tracking while the pass listing
  // or the visibility window is open (the menu's check entry; Config.txt's
  // TRACKWHILEOPEN). The window's clock and position boxes stand still then.
  bool tracksWhileListing() const;
  void setTracksWhileListing(bool on);
  // The clock and position boxes stand still (a listing window is open).
  bool displayHeld() const;

  // What stops the child windows' long work; handed to the pass listing and
  // visibility windows, cleared of Escape each time this window is active.
  StopRequests& stopRequests() { return stopRequests_; }
  // The guide's window (one for the program).
  HelpWindow* helpWindow() const { return help_; }

  // How a confirmed exit ends the program (tests replace it).
  std::function<void()> endProgram;
  // Image names of the services started at start-up and ended at exit:
  // trackd's, then passd's (tests use harmless stand-ins).
  QStringList serviceImages;

 signals:
  // A good position reply has been written into the boxes.
  void positionShown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Construction, step by step.
  void createLanguageMenu();
  void createHelp();
  void retranslate();
  void fixWindowSize();
  void createSession();
  void fillLists();
  void logRotatorLine(const QString& text);
  // A line in the log after the clock.
  void log(const QString& line);
  void createShortcuts();
  void createRigPanel();
  void createRotatorFrame();
  void createHub();
  void createWsjtxFrame();
  void createEmeLog();
  void applyFontSizes();
  void watchStationNote();
  void showStationNote();

  // What the session reports.
  void showClock(const QDateTime& utc);
  void showMoon(const TrackingSession::Moon& moon);


  void onActivated();
  void runListingWindow(QDialog& window);
  void openPassListWindow();
  void openVisibilityWindow();
  void openPlannerWindow();
  // Where settings, saved files and the services are: on stderr, and in the
  // log in the installed layout.
  void reportPlaces();
  struct WindowSettingsParts settingsParts() const;

  Ui::TrackingWindow* ui;
  Seams* seams_;
  TrackingSession* session_ = nullptr;
  StationInputsOwner* inputs_ = nullptr;  // the station's inputs; the boxes edit them
  InputBoxes* inputBoxes_ = nullptr;
  SplashWindow* splash_ = nullptr;
  ServiceKeeper* services_ = nullptr;
  RotatorFrame* rotatorFrame_ = nullptr;
  class PolarisationFrame* polarisation_ = nullptr;
  TargetFrame* targetFrame_ = nullptr;
  HubFrame* hub_ = nullptr;
  StopRequests stopRequests_;
  EmePanel* eme_ = nullptr;
  RadioFrame* radioFrame_ = nullptr;
  SkyView* skyView_ = nullptr;
  QString appVersion_;
  bool centred_ = false;
  QString lastRefusal_;  // the refused locator last logged
  bool locatorUnset_ = false, heightUnset_ = false;  // a first start: still the defaults
  QString heightRefusal_;  // why the height being typed is not taken
  LanguageMenu* languageMenu_ = nullptr;
  MoonFrame* moonFrame_ = nullptr;
  StationPositionFrame* stationFrame_ = nullptr;
  ProgramExit* exit_ = nullptr;
  QString chosenDx_;  // the DX locator last taken from the station list
  WsjtxFrame* wsjtx_ = nullptr;
  SunNoiseWindow* sunWindow_ = nullptr;  // the Sun-noise check, opened from the menu
  HelpWindow* help_ = nullptr;           // the guide, one window for every window of the program
  EmeLog* emeLog_ = nullptr;
  EmeLogWindow* emeLogWindow_ = nullptr;
};
