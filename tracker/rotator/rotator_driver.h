// One kind of rotator controller behind the rotator link: how to connect to
// it, the form a position takes on its wire, when a new one is due, how it
// parks and whether it reports where it stands. The link (rotator_link.h)
// keeps the state and the pointing rules and drives whichever driver the
// operator's mode chose (rotator_driver_factory.h); the drivers report what
// happens as values (RotatorFailure, RotatorEvent) and never word them.
#pragma once
#include <QMetaType>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "hamlib/hamlib_failure.h"
#include "rotator/pointing_rules.h"
#include "rotator/rotator_settings.h"

// Which option of the frame "Rotores" is selected.
enum class RotatorMode { None, Com, Tcp, Hamlib };

// Azimuth and elevation of the rotator, in degrees.
struct RotatorPosition {
  double azDeg = 0, elDeg = 0;
};

// What the frame "Rotores" holds when the operator connects.
struct RotatorEndpoint {
  QString serialItem;  // the serial port list's item
  QString address;     // the network controller's address, as typed
  QString portText;    // its port, as typed
};

// The link failed and is idle again; the window tells the operator.
struct RotatorFailure {
  enum class Kind {
    SerialNoDevice,      // the port item names no device
    SerialGone,          // the device vanished under the open port
    SerialPort,          // the port did not open, refused a write or failed
    TcpBadPort,          // the controller's port text is no port number
    TcpSocket,           // the connection was refused, failed or lost
    RotctldBadPort,      // rotctld's port in the settings is no port number
    RotctldDaemonStart,  // our rotctld did not start: `daemon`
    Rotctld,             // rotctld's connection or reply failed: `hamlib`
  };
  Kind kind = Kind::SerialPort;
  QString where;        // the serial port item, the controller's address or rotctld's host
  QString portText;     // the TCP port as typed
  int number = 0;       // the platform's error number
  QString description;  // the platform's words
  DaemonStartFailure daemon;
  HamlibFailure hamlib;
  QString daemonOutput;  // what our own rotctld said lately; empty when we did not start it
};
Q_DECLARE_METATYPE(RotatorFailure)

// Something the log tells.
struct RotatorEvent {
  enum class Kind {
    Connected,      // `text`: who ("pty0", "127.0.0.1:3000", "rotctld 127.0.0.1:4533")
    Disconnected,   // `text`: who
    Sent,           // `text`: what went out, without its line end
    Resumed,        // tracking resumes after a park
    DaemonStarted,  // `text`: the program, `pid` its process id
    OutOfRange,     // `text`: "az el" the controller cannot take; nothing sent
    ControllerRange,  // `range`: the controller's own, narrower than the settings' limits
    // The Moon went below the floor (`floor`, `floorDeg`, `moonElDeg`) and
    // the antenna: stays where it is (`heldAt`, when something was
    // commanded), waits at the next moonrise (`riseAzDeg`), or is parked.
    WaitHolding,
    WaitPrePointing,
    WaitParked,
    MoonUp,  // the Moon is above the floor again (`moonElDeg`): followed
  };
  // What the floor below the Moon is.
  enum class Floor { Horizon, Mask, LowerLimit };
  Kind kind = Kind::Sent;
  QString text;
  qint64 pid = 0;
  Floor floor = Floor::Horizon;
  double floorDeg = 0, moonElDeg = 0, riseAzDeg = 0;
  std::optional<RotatorPosition> heldAt{};
  // The wait events of another target than the Moon: its name ("Cas A");
  // empty for the Moon.
  QString target{};
  struct {
    double minAzDeg = 0, maxAzDeg = 0, minElDeg = 0, maxElDeg = 0;
  } range{};
};
Q_DECLARE_METATYPE(RotatorEvent)

// One position in a controller's own form.
struct RotatorCommand {
  QString text;       // what goes out (without line end), shown; empty: nothing to send
  QString changeKey;  // what must change before a new command is due (frame controllers)
  std::optional<RotatorPosition> commanded;  // where the rotator is sent
};

class RotatorDriver : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void setSettings(const RotatorSettings& s) { settings_ = s; }

  // Starts connecting (closing first whatever was open): up() or failed()
  // follows, either of them possibly before open() returns.
  void open(const RotatorEndpoint& where);
  // Whether the link counts as up from the start of open() (a serial port
  // opens at once, so the mode controls go off before it does).
  virtual bool upWhileOpening() const { return false; }
  // Asks the rotator to stand where it is before an orderly close.
  virtual void stop() {}
  // Closes without signals; what was still to be reported is dropped.
  void close();
  // At exit: closes and ends whatever the driver started.
  virtual void shutdown() { close(); }
  // Who the link talks to, for the log.
  virtual QString peer() const = 0;
  // Whether a failure is about to be reported (nothing more goes out).
  bool failing() const { return pending_; }

  // The position for this tick: `aim` by the pointing rules, from the Moon's
  // azimuth and elevation (nothing where unknown).
  virtual RotatorCommand build(const Aim& aim, std::optional<double> moonAzDeg,
                               std::optional<double> moonElDeg) const = 0;
  // Whether `next` should go out, given the last change key and aim sent.
  // Frame controllers' rule: when the change key changed, and with a
  // tolerance other than 1 degree, also the tolerance cell.
  virtual bool due(const RotatorCommand& next, const QString& lastKey, const std::optional<Aim>& lastAim,
                   const Aim& aim) const;
  // Whether the controller's wire can carry this position (the GS-232 "W"
  // frame: azimuth 0–450, elevation up to 180).
  virtual bool carries(const RotatorPosition&) const { return true; }
  // Sends a position; false when nothing went out.
  virtual bool send(const RotatorCommand& command) = 0;
  // Sends the park position (or the controller's own park): what went out.
  virtual std::optional<RotatorCommand> park(double azDeg, double elDeg) = 0;
  // Asks where the rotator stands (positionRead() follows), if it can tell.
  virtual void askPosition() {}

 signals:
  void up();
  void failed(const RotatorFailure& failure);
  void logged(const RotatorEvent& event);
  void positionRead(const RotatorPosition& position);

 protected:
  virtual void openConnection(const RotatorEndpoint& where) = 0;
  virtual void closeConnection() = 0;
  // Closes and reports the failure now.
  void fail(const RotatorFailure& failure);
  // Reports it from the event loop, not inside a port's own notification;
  // once one waits, later ones are dropped.
  void failLater(const RotatorFailure& failure);
  // Runs `fn` after `ms` unless the driver was closed or opened since.
  void afterDelay(int ms, const std::function<void()>& fn);
  bool active() const { return active_; }

  // Frame controllers (GS-232, network controller) get the Moon's own
  // position unless pre-pointing or a raised lower limit replaces it.
  std::pair<std::optional<double>, std::optional<double>> framePosition(const Aim& aim, std::optional<double> az,
                                                                        std::optional<double> el) const;
  // A failure at `where` (and `portText`).
  static RotatorFailure failureAt(RotatorFailure::Kind kind, const QString& where, const QString& portText = {},
                                  int number = 0, const QString& description = {});

  RotatorSettings settings_;

 private:
  quint64 generation_ = 0;
  bool pending_ = false;
  bool active_ = false;
};
