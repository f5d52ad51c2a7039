// The radio link of the tracking window: Hamlib's rigctld, and the Doppler
// correction of an EME schedule applied to it each second. The window feeds
// it the /eme figures asked at the schedule frequency; the link reads PTT,
// and unless the radio transmits, sets RX (and TX where the radio has split)
// when the correction moved by at least the step.
#pragma once
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

#include "rig/doppler_rules.h"
#include "rig/rigctld_client.h"
#include "hamlib/rotctld_process.h"

// Config.txt's rig keys (see config_file.h).
struct RigSettings {
  DopplerMode mode = DopplerMode::Off;
  qint64 skedHz = 0;         // 0: none typed
  int stepHz = -1;           // -1: the default for the band; 0: every second
  QString host = QStringLiteral("127.0.0.1");
  quint16 port = 4532;
  bool startDaemon = false;  // start a local rigctld on connect
  int daemonModel = 1;
  QString daemonDevice;
  int daemonSpeed = 9600;
  bool autoConnect = false;  // connect the radio right after start-up

  int effectiveStepHz() const { return stepHz >= 0 ? stepHz : defaultDopplerStepHz(skedHz); }
};

class RigLink : public QObject {
  Q_OBJECT

 public:
  enum class State { Idle, Connecting, Linked };

  explicit RigLink(QObject* parent = nullptr);

  void setSettings(const RigSettings& s);
  const RigSettings& settings() const { return settings_; }

  // Connects to rigctld (starting the local one first when asked).
  void connectRig();
  // Drops the link without a message.
  void disconnectRig();
  State state() const { return state_; }
  bool linked() const { return state_ == State::Linked; }

  // One second's figures from /eme at the schedule frequency: PTT is read,
  // then the frequencies set when due (nothing while PTT is on).
  void applyDoppler(double selfDopplerHz, std::optional<double> dxDopplerHz);

  // What was last sent to the radio; the correction last computed.
  std::optional<RigFrequencies> lastSet() const { return lastSet_; }
  std::optional<RigFrequencies> lastComputed() const { return computed_; }
  // Whether the radio took split (known once a correction went out).
  bool split() const { return split_; }
  bool pttOn() const { return ptt_; }
  // The dial frequency read when the link came up.
  qint64 dialHz() const { return dialHz_; }
  RigctldClient& client() { return client_; }
  RotctldProcess& daemon() { return daemon_; }

 signals:
  // The link's state or the figures shown changed.
  void changed();
  // A line for the window's log.
  void logLine(const QString& text);
  // Something the operator must see (daemon gone, a refused frequency).
  void problem(const QString& text);

 private:
  void onPtt(bool on);
  void onFailed(const QString& text);
  QString address() const;

  RigSettings settings_;
  RigctldClient client_;
  RotctldProcess daemon_;
  State state_ = State::Idle;
  bool split_ = false, splitKnown_ = false;
  bool ptt_ = false;
  std::optional<RigFrequencies> computed_, lastSet_;
  bool waitingPtt_ = false;
  qint64 dialHz_ = 0;
  static constexpr int kConnectTries = 3;
  int connectTries_ = 0;
};

// RigSettings from Config.txt's rig keys (by key without "="); missing or
// unreadable values keep the defaults.
RigSettings rigSettingsFromConfig(const QMap<QString, QString>& values);
QMap<QString, QString> rigSettingsToConfig(const RigSettings& s);
