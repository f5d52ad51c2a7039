// The pointing hub in the tracking window: the hub (hub/pointing_hub.h)
// made and kept by the window, its settings from and to Config.txt, the
// menu entry that opens its dialog, and the two ways between them:
//  - out: once a tick, the station's state (the session's clock, the
//    target and the Moon, the EME panel's figures, the rotator's commanded
//    and read-back positions and limits, the radio, the DX) as the hub's
//    snapshot, handed over when the tick's figures have come;
//  - in: a position another program asks for becomes the manual target as
//    if the operator had typed it and pressed "Ir" (the same refusal rules
//    decide first), a stop and a park go to the rotator as its own, and
//    when the hub's time runs out the target from before the first
//    external position comes back.
// The hub speaks directions on the sky (the rotator's corrections, cable
// wrap side and flip stay Orvane's), as the manual target does.
#pragma once
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

#include "client/eme_reply.h"
#include "hub/pointing_hub.h"
#include "shared/rotator_target.h"

class QAction;
class QWidget;
class RadioFrame;
class RotatorFrame;
class StationInputsOwner;
class TargetFrame;
class TrackingSession;

class HubFrame : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    TrackingSession* session;
    StationInputsOwner* inputs;
    RotatorFrame* rotator;
    TargetFrame* target;
    RadioFrame* radio;
    QAction* settingsAction;  // opens the dialog
    QWidget* window;          // the dialog's parent
  };
  // `log` adds one line to the window's log.
  HubFrame(const Parts& parts, std::function<void(const QString&)> log);

  PointingHub* hub() const { return hub_; }

  // Config.txt's hub keys (by key without "="): the hub opened as they say;
  // bad values and ports that cannot be opened are named in *problems.
  void load(const QMap<QString, QString>& values, QStringList* problems = nullptr);
  QMap<QString, QString> save() const;
  // The dialog (the menu entry): OK applies its settings.
  void openSettings();
  void applySettings(const HubSettings& s);

  // The DX station's call, when one was chosen by it (the grid is the inputs').
  void setDxCall(const QString& call) { dxCall_ = call; }

  // The refusal rules for a position another program asks for (the
  // operator's own, and a rotator that is linked and not held by the operator).
  QString refusal(double azDeg, double elDeg) const;
  // The snapshot of the session's current second, as handed to the hub.
  HubSnapshot snapshotNow() const;

 private:
  void onTicked(const QDateTime& utc);
  void publish();
  void onPosition(double azDeg, double elDeg, const QString& client);
  void onExpired(const QString& client);
  void onStop(const QString& client);
  void onPark(const QString& client);

  Parts p_;
  std::function<void(const QString&)> log_;
  PointingHub* hub_ = nullptr;
  QDateTime tickUtc_;          // the tick whose snapshot waits for its figures
  QDateTime publishedUtc_;     // the last second handed to the hub
  std::optional<EmeFigures> figures_;  // the EME panel's, of figuresUtc_
  QDateTime figuresUtc_;
  QString dxCall_;
  // The target before the first external position, and the one the hub set
  // (the operator's own choice meanwhile is kept at the timeout).
  std::optional<RotatorTarget> targetBefore_, hubTarget_;
  bool heldByHub_ = false;  // the rotator was stopped or parked from outside
};
