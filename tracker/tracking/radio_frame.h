// The frame "Radio" of the tracking window and the radio link behind it: the
// sked, mode, step and address typed in the panel, its connect and settings
// buttons, what the link did, and the panel's one red line (the link's
// failures, the sked outside the band chosen, the radio's dial not used in
// Call DX, TX refused while transmitting, the digital-mode program's dial
// refused as the sked, a tick without Doppler). The
// frame chooses the words (rig_texts.h); the tracking session gives the
// link its Doppler each tick.
#pragma once
#include <QObject>
#include <functional>

#include "rig/rig_link.h"
#include "shared/station_inputs.h"
#include "tracking/tracking_session.h"

class RigPanel;
class QWidget;

class RadioFrame : public QObject {
  Q_OBJECT

 public:
  // `inputs` are the station's: the band chosen, and the sked, which the
  // panel's box and the link share with them (a sked set there from outside,
  // as the digital-mode program's dial, is shown and given to the link as if
  // typed); `log` adds a
  // line to the window's log; `listProgram` lists Hamlib's radio models for
  // the settings dialog; `window` is the parent of that dialog.
  RadioFrame(RigPanel* panel, StationInputsOwner* inputs, std::function<void(const QString&)> log,
             QString listProgram, QWidget* window);

  RigLink* link() const { return link_; }
  // The connect button's action: connect when idle, else drop the link.
  void toggle();
  // The panel's settings button ("Radio…"): the local rigctld and connect at
  // start-up; OK gives the link the lot, Cancel leaves everything as it was.
  void openSettings();
  // The digital-mode program's dial refused as the sked (`text` says why):
  // in the panel's red line until an empty text takes it back.
  void showDialRefusal(const QString& text);
  // The sked frequency against the band chosen: said in the panel's red
  // line, and taken back when either changes so that they agree again.
  void checkSkedBand();
  // Config.txt's rig keys: shown in the panel and given to the link; the
  // panel's typed values over the link's for saving. Values that fail their
  // checks are named in *problems.
  void load(const QMap<QString, QString>& values, QStringList* problems = nullptr);
  QMap<QString, QString> save() const;

  // What the session reports of this tick's correction.
  void showDopplerApplied();
  void showDopplerProblem(TrackingSession::DopplerProblem problem);
  // azel.dat could not be written: one log line (the session tells it once).
  void showAzelFailure(const QString& reason);

 private:
  // What the panel's red line says, so that it is taken back when that
  // cause is gone, whatever the language of its words.
  // Dial: the digital-mode program's dial refused as the sked; CallDxDial:
  // the radio's dial not used in Call DX; TxFollow: the radio refused TX
  // while transmitting.
  enum class Problem { None, Link, Sked, SkedBand, Dial, Doppler, DxNeeded, CallDxDial, TxFollow };
  void settingsEdited();
  // A sked from the station's inputs (already checked).
  void takeSked(qint64 hz);
  // The link's sked into the station's inputs.
  void shareSked();
  void showProblem(Problem kind, const QString& text);
  void clearProblem(Problem kind);

  RigPanel* panel_ = nullptr;
  RigLink* link_ = nullptr;
  StationInputsOwner* inputs_ = nullptr;
  std::function<void(const QString&)> log_;
  QString listProgram_;
  QWidget* window_ = nullptr;
  Problem shown_ = Problem::None;
  QString dialRefusal_;  // the dial refused as the sked, while it is
};
