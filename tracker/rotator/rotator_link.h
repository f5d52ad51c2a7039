// The antenna rotator link of the tracking window: a GS-232 controller on a
// serial port ("W" frames), the network controller KTR over TCP ("set_pos"
// lines), or Hamlib's rotator daemon rotctld (its extended protocol, see
// RotctldClient). What goes out follows the operator's pointing rules
// (pointing_rules.h): tolerance, limits, pre-pointing, park and the T/R
// seconds. rotctld, and a GS-232 controller asked with "C2", report the
// rotator's actual position back.
//
// The window keeps the controls; this class keeps the ports, the state, the
// frames and the failure handling, so that the window's handlers stay thin:
//   connectButton / F5 -> command(mode, port item, address, port text)
//   each tick          -> step(az text, el text)
//   stateChanged       -> caption of connectButton, enable/disableRotatorControls
//   framesChanged      -> sentFrameLabel and nextFrameLabel (the text sent)
//   readBackChanged    -> the actual position and its difference
//   logLine(text)      -> addLog(logList, text)   (text begins with the clock)
//   failed(title, text) -> a critical message box
#pragma once
#include <QMap>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <functional>
#include <optional>

#include "rotator/pointing_rules.h"
#include "rotator/rotator_settings.h"
#include "rotator/rotctld_client.h"
#include "hamlib/rotctld_process.h"


class RotatorLink : public QObject {
  Q_OBJECT

 public:
  enum class State {
    Idle,           // nothing open
    SerialOpen,     // serial port open, frames go out
    TcpConnecting,  // socket connecting, no frames yet
    TcpConnected,   // socket connected, frames go out
    HamlibConnecting,  // connecting to rotctld (or waiting for ours to listen)
    HamlibConnected,   // rotctld connected, positions go out and are read back
  };
  Q_ENUM(State)

  // Which option of the frame "Rotores" is selected.
  enum class Mode { None, Com, Tcp, Hamlib };

  // The rotator's own position as it last reported it.
  struct Position {
    double azDeg = 0, elDeg = 0;
  };

  explicit RotatorLink(QObject* parent = nullptr);
  ~RotatorLink() override;

  // Text put before every log line; default formatUtc(utcNow()). The window
  // sets it to the caption of its clock label.
  void setClockText(std::function<QString()> fn) { clockText_ = std::move(fn); }

  // The operator's rotator settings (defaults: the link as it always was).
  void setSettings(const RotatorSettings& s) { settings_ = s; }
  const RotatorSettings& settings() const { return settings_; }
  // The azimuth of the next moonrise, for pre-pointing; nothing when unknown.
  void setNextRiseAzimuth(std::optional<double> azDeg) { riseAz_ = azDeg; }
  std::optional<double> nextRiseAzimuth() const { return riseAz_; }

  // The connect button's action (and F5's): connects in the selected mode when idle,
  // disconnects an open link, and restarts a TCP connection still in progress.
  // The Hamlib mode takes rotctld's host and port from the settings.
  void command(Mode mode, const QString& portItem, const QString& address, const QString& portText);

  // The single actions behind command().
  void connectSerial(const QString& portItem);
  void connectTcp(const QString& address, const QString& portText);  // ConnectKtr
  void connectHamlib();
  void disconnectLink();
  // The Park button: sends the park position (rotctld: its own park, "K") and
  // holds the rotator there until pressed again; pressed while parked, tracking
  // resumes. Does nothing while no link is up.
  void parkOrResume();
  bool parked() const { return hold_ != Hold::None; }
  // Whether the latest step's target lay outside the limits (nothing sent).
  bool atLimit() const { return atLimit_; }
  // The position last commanded, and the rotator's own report.
  std::optional<Position> commanded() const { return commanded_; }
  std::optional<Position> readBack() const { return readBack_; }
  RotctldProcess& daemon() { return daemon_; }
  // At exit: closes whatever is open, without messages or log lines.
  void shutdown();

  // The rotator step of each tick: builds the next frame from the azimuth and
  // elevation boxes' texts and sends the frame when a link is up and the frame
  // differs from LastFrame.
  void step(const QString& azText, const QString& elText);

  State state() const { return state_; }
  // Caption of the connect button for the current state: "Desconectar" while a link is
  // up (serial open, TCP or rotctld connected), else "Conectar".
  QString caption() const;
  // Whether the mode controls (the two options, the serial port list, the address and port boxes) are
  // enabled: only while idle.
  bool modeControlsEnabled() const { return state_ == State::Idle; }

  bool linkUp() const {
    return state_ == State::SerialOpen || state_ == State::TcpConnected || state_ == State::HamlibConnected;
  }
  QString sentFrame() const { return sentFrame_; }  // last text sent, shown
  QString nextFrame() const { return nextFrame_; }  // text of the latest step in the current mode
  QString lastFrame() const { return lastFrame_; }

  // --- Pure helpers (also used by the tests) --------------------------------

  // A number from a box written in the user's locale (QLocale()), falling back
  // to "." as decimal point; nothing when the text holds no finite number.
  static std::optional<double> readBoxNumber(const QString& text);
  // "W" + azimuth part + " " + elevation part, from the boxes' texts.
  static QString buildFrame(const QString& azText, const QString& elText);
  // "set_pos A E" (without CR LF), or nothing when a box holds no number.
  static std::optional<QString> buildSetPos(const QString& azText, const QString& elText);
  // The same from numbers (nothing: the box held none).
  static QString buildFrame(std::optional<double> az, std::optional<double> el);
  static std::optional<QString> buildSetPos(std::optional<double> az, std::optional<double> el);
  // A GS-232 position report ("AZ=123 EL=045", or "+0123+0045"); nothing
  // when the line is not one.
  static std::optional<Position> readGs232Position(const QString& line);

  // The items of the serial port list: "COM1".."COM20", then the serial devices present on
  // the machine by name (ttyUSB0, ttyACM0, ...), then any extra devices.
  static QStringList portItems();
  // Device file of a serial port item: COMn -> /dev/ttyS(n-1), a device name ->
  // /dev/<name>, an extra device -> its path; empty when the item names none.
  static QString devicePath(const QString& portItem);
  // Extra named devices (a test's pseudo-terminal, for instance).
  static void addExtraDevice(const QString& name, const QString& path);
  static void clearExtraDevices();

 signals:
  void stateChanged(RotatorLink::State state);
  void framesChanged();  // sentFrame() or nextFrame() may have changed
  void logLine(const QString& text);
  // The link failed and is idle again: the window tells the operator (a
  // critical message box with this title and text). Emitted before the
  // failure's log line.
  void failed(const QString& title, const QString& text);
  void readBackChanged();

 private:
  void setState(State s);
  void log(const QString& text);
  void clearFrames();
  // Forgets what was sent, the commanded and reported positions and a park.
  void forgetSent();
  void serialFailure(int number, const QString& description);
  void onSerialError(QSerialPort::SerialPortError error);
  void onSocketError(QAbstractSocket::SocketError error);
  void onSocketConnected();
  void handleSerialLost();
  void handleSocketFailed();
  void onHamlibConnected();
  void onHamlibFailed(const QString& text);
  void onSerialData();
  // Sends one position in the current link's own form; false when refused.
  bool sendPosition(const Aim& aim, const QString& frame, const std::optional<QString>& setPos);
  bool writeSerial(const QString& frame);
  void sendPark();

  QSerialPort serial_;
  QTcpSocket socket_;
  State state_ = State::Idle;
  QString sentFrame_, nextFrame_, lastFrame_;
  QString serialItem_;                  // serial port item of the open port
  QString tcpAddress_, tcpPortText_;    // address and port text of the connection
  bool opening_ = false;                // inside connectSerial: errors handled there
  bool failurePending_ = false;         // a lost link waits for its handling
  quint64 generation_ = 0;              // bumped by every connect and disconnect
  int pendingNumber_ = 0;
  QString pendingDescription_;
  std::function<QString()> clockText_;

  enum class Hold { None, Manual, UntilRise };
  Mode mode_ = Mode::Com;               // mode of the latest command (the text shown)
  RotatorSettings settings_;
  std::optional<double> riseAz_;
  std::optional<Aim> lastAim_;          // the aim last sent
  std::optional<double> lastMoonEl_;    // the Moon's elevation on the previous step
  std::optional<Position> commanded_, readBack_;
  Hold hold_ = Hold::None;
  bool atLimit_ = false;
  RotctldClient hamlib_;
  RotctldProcess daemon_;
  QString hamlibHost_, hamlibPortText_;
  QByteArray serialInput_;
  qint64 hamlibRetryUntilMs_ = 0;       // reconnect while our rotctld starts up

  static QMap<QString, QString>& extraDevices();
};
