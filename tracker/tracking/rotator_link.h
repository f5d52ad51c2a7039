// The antenna rotator link of the tracking window: a GS-232 controller on a
// serial port ("W" frames) or the network controller KTR over TCP ("set_pos"
// lines). The link only writes; whatever a controller sends back is dropped.
//
// The window keeps the controls; this class keeps the ports, the state, the
// frames and the failure handling, so that the window's handlers stay thin:
//   connectButton / F5 -> command(mode, port item, address, port text)
//   each tick          -> step(az text, el text)
//   stateChanged       -> caption of connectButton, enable/disableRotatorControls
//   framesChanged      -> sentFrameLabel and nextFrameLabel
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


class RotatorLink : public QObject {
  Q_OBJECT

 public:
  enum class State {
    Idle,           // nothing open
    SerialOpen,     // serial port open, frames go out
    TcpConnecting,  // socket connecting, no frames yet
    TcpConnected,   // socket connected, frames go out
  };
  Q_ENUM(State)

  // Which option of the frame "Rotores" is selected.
  enum class Mode { None, Com, Tcp };

  explicit RotatorLink(QObject* parent = nullptr);
  ~RotatorLink() override;

  // Text put before every log line; default formatUtc(utcNow()). The window
  // sets it to the caption of its clock label.
  void setClockText(std::function<QString()> fn) { clockText_ = std::move(fn); }

  // The connect button's action (and F5's): connects in the selected mode when idle,
  // disconnects an open link, and restarts a TCP connection still in progress.
  void command(Mode mode, const QString& portItem, const QString& address, const QString& portText);

  // The single actions behind command().
  void connectSerial(const QString& portItem);
  void connectTcp(const QString& address, const QString& portText);  // ConnectKtr
  void disconnectLink();
  // At exit: closes whatever is open, without messages or log lines.
  void shutdown();

  // The rotator step of each tick: builds the next frame from the azimuth and
  // elevation boxes' texts and sends the frame when a link is up and the frame
  // differs from LastFrame.
  void step(const QString& azText, const QString& elText);

  State state() const { return state_; }
  // Caption of the connect button for the current state: "Desconectar" while a link is
  // up (serial open or TCP connected), else "Conectar".
  QString caption() const;
  // Whether the mode controls (the two options, the serial port list, the address and port boxes) are
  // enabled: only while idle.
  bool modeControlsEnabled() const { return state_ == State::Idle; }

  QString sentFrame() const { return sentFrame_; }            // last frame sent, shown
  QString nextFrame() const { return nextFrame_; }  // frame of the latest step
  QString lastFrame() const { return lastFrame_; }

  // --- Pure helpers (also used by the tests) --------------------------------

  // A number from a box written in the user's locale (QLocale()), falling back
  // to "." as decimal point; nothing when the text holds no finite number.
  static std::optional<double> readBoxNumber(const QString& text);
  // "W" + azimuth part + " " + elevation part, from the boxes' texts.
  static QString buildFrame(const QString& azText, const QString& elText);
  // "set_pos A E" (without CR LF), or nothing when a box holds no number.
  static std::optional<QString> buildSetPos(const QString& azText, const QString& elText);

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

 private:
  void setState(State s);
  void log(const QString& text);
  void clearFrames();
  void serialFailure(int number, const QString& description);
  void onSerialError(QSerialPort::SerialPortError error);
  void onSocketError(QAbstractSocket::SocketError error);
  void onSocketConnected();
  void handleSerialLost();
  void handleSocketFailed();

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

  static QMap<QString, QString>& extraDevices();
};
