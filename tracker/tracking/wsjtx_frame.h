// The tracking window's share of following a digital-mode program: the
// listener (wsjtx/wsjtx_listener.h), its settings dialog and Config.txt keys, the
// small status lines under the menu, and what a followed Status changes:
//  - the DX call or grid changed: the station's DX locator (the DX Grid
//    box, the EME panel and the radio follow it) becomes the message's grid, or when it has none the
//    call's grid in the station list (stations.csv), else the grid last seen
//    with that call; a grid that is not a locator is refused and logged,
//    never guessed, and a call with no known grid empties it;
//  - "follow the dial": the dial frequency becomes the sked when it lies in
//    the band chosen (its amateur edges, rig/doppler_rules.h); a dial in
//    another band of the list switches to that band when the operator lets
//    it ("the dial also chooses the band"); any other dial is refused in the
//    radio's red line and logged once, and the sked and the radio stay;
//  - Tx enabled, transmitting and the T/R period go to the tracking session,
//    the T/R period to the rotator's T/R-second rule too. A sender that goes
//    quiet, closes or stops being followed leaves neither transmitting.
// Back to the program, when the operator lets it (wsjtx/wsjtx_stations.h):
// the DX station chosen in the stations window ("Use as DX"), and a DX
// locator typed in the DX Grid box that is the locator of one station of the
// list, once the typing settles, as its DX call and grid. The Status that
// shows them back is known as their echo and moves nothing here (a Status
// with the new call and the old grid would otherwise put the old grid in
// the box).
#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "shared/station_inputs.h"
#include "wsjtx/wsjtx_listener.h"

class CallGridMemory;
class QComboBox;
class QLineEdit;
class QTimer;
class WsjtxStations;
class StationList;
class QLabel;
class QWidget;
class RotatorLink;
class TrackingSession;
struct Seams;

class WsjtxFrame : public QObject {
  Q_OBJECT

 public:
  struct Targets {
    QLabel* statusLabel = nullptr;
    StationInputsOwner* inputs = nullptr;  // the DX locator, the sked and the band chosen
    TrackingSession* session = nullptr;
    RotatorLink* rotator = nullptr;
    QComboBox* bandCombo = nullptr;  // the list of bands
    std::function<void(const QString&)> showDialRefusal;  // the radio's red line; empty: taken back
    QLineEdit* dxBox = nullptr;  // the DX Grid box, whose typed locators may go to the program
  };
  // `log` adds a line to the window's log; `window` is the dialog's parent.
  // The call → grid memory is kept in the settings folder of `seams`.
  WsjtxFrame(const Seams& seams, const Targets& targets, std::function<void(const QString&)> log, QWidget* window);
  ~WsjtxFrame() override;

  WsjtxListener* listener() const { return listener_; }
  CallGridMemory& memory() const { return *memory_; }
  WsjtxStations* stations() const { return stations_link_; }
  // How long the DX Grid box must stay as typed before its locator is sent.
  static constexpr int kTypedDxSettleMs = 1000;

  // The operator made this station the DX one here: it goes to the program
  // when sending is on.
  void dxChosen(const QString& call, const QString& grid);

  void setSettings(const WsjtxSettings& s);
  const WsjtxSettings& settings() const { return listener_->settings(); }
  // "WSJT-X..." in the file menu: OK applies the settings at once.
  void openSettings();
  // Config.txt's keys; bad values are named in *problems.
  void load(const QMap<QString, QString>& values, QStringList* problems = nullptr);
  QMap<QString, QString> save() const;
  // Writes the status lines again (after a change of language too).
  void refresh();

 private:
  void follow(const QString& id, const WsjtxStatus& status);
  void followDx(const QString& call, const QString& grid);
  // `mayChooseBand`: a dial in another listed band may switch to it (not
  // when the operator has just chosen the band).
  void followDial(quint64 dialHz, bool mayChooseBand);
  void takeDial(quint64 dialHz);
  // The operator chose another band: the dial last followed is weighed again.
  void bandChosen();
  void setDigitalState(bool txEnabled, bool transmitting, int trPeriodSecs);
  void listenerChanged();
  // The call's grid in the station list, read again when its file changed.
  QString listedGrid(const QString& call);
  void readStationList();
  void typedDxSettled();

  const Seams& seams_;
  Targets targets_;
  std::function<void(const QString&)> log_;
  QWidget* window_ = nullptr;
  WsjtxListener* listener_ = nullptr;
  std::unique_ptr<CallGridMemory> memory_;
  std::unique_ptr<StationList> stations_;
  WsjtxStations* stations_link_ = nullptr;
  QTimer* typedDx_ = nullptr;
  QString typedDxRefused_;  // the typed locator last said not to go, so that it is said once
  QDateTime stationsModified_;
  qint64 stationsSize_ = -1;
  // What was last followed, so that only a change moves anything.
  QString lastId_, lastCall_, lastGrid_, lastRefusal_;
  quint64 lastDialHz_ = 0;
  // The dial refusal last logged (the band chosen and where the dial was),
  // so that a refused dial is logged once until it is taken or moves to
  // another band; the red line says each refusal.
  QString dialRefusalLogged_;
  bool choosingBand_ = false;  // the frame itself switches the band
  QString shownCall_, shownGrid_;
  QString loggedDx_;  // the DX station ("CALL GRID") last logged
  bool notCall_ = false;  // shownCall_ was refused as a call
  bool digitalActive_ = false;  // a state was handed on and not yet taken back
};
