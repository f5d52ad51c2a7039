// The radio link of the tracking window: Hamlib's rigctld, and the Doppler
// correction of an EME schedule applied to it each second. The window feeds
// it the /eme figures asked at the schedule frequency; the link reads PTT,
// and unless the radio transmits (PTT read from the radio, or a digital-mode
// program saying so), sets RX (and TX where the radio has split) when the
// correction moved by at least the step. What happens is reported as values
// (RigEvent, RigFailure); the window words them (tracking/rig_texts.h).
//
// On DX echo freezes E = 2 (D_dx - D_self / 2) at the first correction with a
// DX Doppler after the mode is chosen, the sked changes or the DX station
// changes (forgetDxEcho); it then holds through the schedule, so that the DX
// station's echoes stay where it hears them.
//
// With one TX correction a transmission, TX is computed for the middle of the
// T/R period that holds now + 2 s (its figures carried there along their
// rates) and kept for that whole period, so it goes out before the period
// starts and not again while it lasts.
//
// With TX following while transmitting, a radio with split gets "I" at the
// step through the transmission too (RX waits for its end). The first change
// the radio refuses (RPRT -n) turns that setting off, and from then on the
// correction is frozen while transmitting as without it.
//
// Call DX takes the dial as the operator tunes it: each second "v" and "f"
// are read before PTT. The dial is what "f" gives, the frequency of the
// current VFO; with split on and VFO B transmitting ("S 1 VFOB", as the link
// sets it) that is VFO A, the receive VFO, while "i" gives the TX VFO. TX =
// dial - D_self, D_self carried to the dial's frequency; RX is never set.
// Nothing is sent (TX stays where it was) while the dial cannot be read, the
// current VFO is the TX VFO ("v" says VFOB or Sub: TX would chase itself;
// a radio that cannot tell its VFO is taken as on VFO A), or the dial or the
// TX it implies lies outside the band chosen; the reason is told once.
#pragma once
#include <QObject>
#include <QTimer>
#include <QString>
#include <optional>

#include "hamlib/hamlib_daemon_process.h"
#include "hamlib/hamlib_failure.h"
#include "rig/doppler_rules.h"
#include "rig/rig_settings.h"
#include "rig/rigctld_client.h"

// Something the log tells.
struct RigEvent {
  enum class Kind {
    Connected,       // linked to rigctld at `address`, the dial read as `dialHz`
    Disconnected,    // the operator dropped the link to `address`
    NoSplit,         // the radio refused split with RPRT `code`: RX only
    PttOn,           // the radio transmits: corrections frozen (or TX
                     // following, `following`)
    PttOff,          // it stopped transmitting
    FrequenciesSet,  // `sent` went out ("F 432050500, I 432049500"): the first
                     // set after a connect, a sked or mode change, then at most
                     // one a minute while the correction follows the Doppler
                     // (TX alone, "I ...", while transmitting)
    TxFollowRefused,  // the radio refused `sent` while transmitting with RPRT
                      // `code`: TX following while transmitting is off
    DialRefused,      // Call DX: the dial is not used (`issue`); TX stays
    DialBack,         // Call DX: the dial `dialHz` is used again
  };
  enum class DialIssue {
    Unreadable,     // "f" answered RPRT `code`
    OnTxVfo,        // the current VFO is `vfo`, the one transmitting
    DialOutOfBand,  // the dial `dialHz` is outside the band `bandMhz`
    TxOutOfBand,    // TX `txHz` = dial - D_self would be outside the band `bandMhz`
  };
  Kind kind = Kind::Connected;
  QString address;  // "127.0.0.1:4532"
  qint64 dialHz = 0;
  int code = 0;
  QString sent{};
  bool following = false;  // PttOn: TX follows the Doppler through the transmission
  DialIssue issue = DialIssue::Unreadable;
  qint64 txHz = 0;
  int bandMhz = 0;
  QString vfo{};
};

// The link failed and is idle: the operator must see it.
struct RigFailure {
  enum class Kind {
    DaemonStart,  // the local rigctld did not start: `daemon`
    Link,         // rigctld at `address` failed: `hamlib`
  };
  Kind kind = Kind::Link;
  QString address;
  DaemonStartFailure daemon{};
  HamlibFailure hamlib{};
};

class RigLink : public QObject {
  Q_OBJECT

 public:
  // Retrying: rigctld was lost while linked; the link reconnects by itself
  // (every 5 s at first, backing off to once a minute) until it is linked
  // again or the operator disconnects.
  enum class State { Idle, Connecting, Linked, Retrying };
  static constexpr int kFirstRetryMs = 5000;
  static constexpr int kLastRetryMs = 60000;
  int retryDelayMs() const { return retryDelayMs_; }

  explicit RigLink(QObject* parent = nullptr);

  void setSettings(const RigSettings& s);
  const RigSettings& settings() const { return settings_; }
  // The band chosen (MHz): Call DX sends nothing outside it.
  void setBandMhz(int mhz) { bandMhz_ = mhz; }
  // Call DX: the dial last read and used, while it is.
  std::optional<qint64> dialHz() const { return dialHz_; }
  // Call DX: why the dial is not used now.
  std::optional<RigEvent::DialIssue> dialIssue() const { return dialIssue_; }

  // Connects to rigctld (starting the local one first when asked).
  void connectRig();
  // Drops the link without a message.
  void disconnectRig();
  State state() const { return state_; }
  bool linked() const { return state_ == State::Linked; }

  // One second's figures from /eme at the schedule frequency, for the
  // instant `utcMs` (ms since the epoch): PTT is read, then the frequencies
  // set when due (nothing while transmitting).
  void applyDoppler(const DopplerFigures& figures, qint64 utcMs);
  // The same without rates, at the clock's instant.
  void applyDoppler(double selfDopplerHz, std::optional<double> dxDopplerHz);

  // What a digital-mode program says: transmitting (no retune while it is),
  // and its T/R period in seconds (0: the setting's).
  void setDigitalTransmitting(bool transmitting);
  void setDigitalTrPeriod(int seconds);
  int trPeriodS() const;
  // The DX station changed: on DX echo freezes E again; the next set is logged.
  void forgetDxEcho();
  // The frozen E of on DX echo, when one is.
  std::optional<double> dxEchoHz() const { return dxEchoHz_; }

  // What was last sent to the radio; the correction last computed.
  std::optional<RigFrequencies> lastSet() const { return lastSet_; }
  std::optional<RigFrequencies> lastComputed() const { return computed_; }
  // Whether the radio took split (known once a correction went out).
  bool split() const { return split_; }
  bool pttOn() const { return ptt_; }
  // The radio transmits: PTT read on, or a digital-mode program transmitting.
  bool transmitting() const { return ptt_ || digitalTx_; }
  // TX follows the Doppler through this transmission (the setting, with split).
  bool followingWhileTransmitting() const { return settings_.txFollowWhileTransmitting && split_; }
  RigctldClient& client() { return client_; }
  // While the correction follows the Doppler, one set a minute is logged.
  static constexpr qint64 kSetLogIntervalMs = 60000;
  HamlibDaemonProcess& daemon() { return daemon_; }

 signals:
  // The link's state or the figures shown changed.
  void changed();
  // Something for the window's log.
  void logged(const RigEvent& event);
  // The link failed (daemon gone, a refused frequency ...) and is idle.
  void failed(const RigFailure& failure);
  // The link to rigctld was lost and retries by itself (told once; Connected
  // is logged when it is back).
  void lost(const RigFailure& failure);

 private:
  void onPtt(bool on);
  // computed_ from the last figures (and, in Call DX, the dial).
  void compute();
  void onDial(std::optional<qint64> hz, int code);
  void refuseDial(RigEvent::DialIssue issue, qint64 dialHz, qint64 txHz, int code);
  void followWhileTransmitting();
  void logSet(RigEvent e, bool fresh);
  void onFailed(const HamlibFailure& failure);
  void retry();
  void log(RigEvent::Kind kind);
  QString address() const;
  RigFailure linkFailure(const HamlibFailure& failure) const;

  RigSettings settings_;
  RigctldClient client_;
  HamlibDaemonProcess daemon_{QStringLiteral("rigctld")};
  State state_ = State::Idle;
  bool split_ = false, splitKnown_ = false;
  bool ptt_ = false;
  std::optional<RigFrequencies> computed_, lastSet_;
  std::optional<double> dxEchoHz_;
  bool digitalTx_ = false;
  int digitalTrPeriodS_ = 0;
  // The TX held for one T/R period (its start, ms since the epoch), from
  // the sked (Call DX: from the dial).
  struct HeldTx {
    qint64 periodStartMs = 0;
    qint64 txOffsetHz = 0;
  };
  std::optional<DopplerFigures> figures_;
  int bandMhz_ = 0;
  std::optional<qint64> dialHz_;
  std::optional<qint64> refusedTxHz_;  // Call DX: the TX outside the band last computed
  std::optional<RigEvent::DialIssue> dialIssue_;
  QString vfo_;  // the current VFO as "v" last said it (empty: cannot tell)
  std::optional<HeldTx> heldTx_;
  bool waitingPtt_ = false;
  // The instant of the figures being applied, and of the set last logged.
  qint64 applyingUtcMs_ = 0;
  std::optional<qint64> setLoggedUtcMs_;
  static constexpr int kConnectTries = 3;
  int connectTries_ = 0;
  // Until then our own freshly started rigctld may not listen yet: keep trying.
  static constexpr qint64 kDaemonStartMs = 5000;
  qint64 daemonListensByMs_ = 0;
  QTimer* retryTimer_ = nullptr;
  int retryDelayMs_ = 0;
};
