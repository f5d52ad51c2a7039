// The station's pointing hub: other programs read the rotator's position and
// the station's state through Orvane, and (when the operator allows it)
// command the rotator, without a second program owning its port.
//  - a rotctld-compatible TCP server (rotctld_hub_server.h),
//  - N1MM and PstRotator rotor datagrams in (rotor_udp_listener.h),
//  - a JSON datagram of the station's state once a second (hub_state_json.h).
// Its owner hands it a snapshot each second and a check function with the
// operator's own refusal rules; what another program asks for comes out as
// the signals below, only after the permission, the rate limit and that
// check let it through. Log lines name the client.
#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include "hub/hub_settings.h"
#include "hub/hub_snapshot.h"

class QTimer;
class RotctldHubServer;
class RotorUdpListener;
class StateBroadcast;

// What the hub counted since it was made.
struct HubCounters {
  qint64 accepted = 0;        // positions, stops and parks handed on
  qint64 notAllowed = 0;      // commands while commanding is not allowed
  qint64 refusedByCheck = 0;  // positions the owner's rules refused
  qint64 malformed = 0;       // lines and datagrams that could not be read
  qint64 rateLimited = 0;     // commands over a client's rate
  qint64 foreign = 0;         // datagrams from outside this machine's networks
  qint64 closedClients = 0;   // clients closed for an endless line or a full output
  qint64 broadcasts = 0;      // state datagrams sent
};

class PointingHub : public QObject {
  Q_OBJECT
 public:
  explicit PointingHub(QObject* parent = nullptr);
  ~PointingHub() override;

  void setCheck(HubCheck check) { check_ = std::move(check); }
  void setSnapshot(const HubSnapshot& s) { snapshot_ = s; }
  const HubSnapshot& snapshot() const { return snapshot_; }
  // A snapshot of a new second of the owner's clock: broadcast at once (when
  // the broadcast is on) rather than at the broadcast's own second, so that
  // each datagram carries one tick's figures; a second already published is
  // only kept (the servers read it), not sent twice.
  void publish(const HubSnapshot& s);

  // Closes what is open and opens what the settings say. Returns the
  // problems (a port that cannot be opened), each also logged; what could be
  // opened stays open.
  QStringList apply(const HubSettings& s);
  const HubSettings& settings() const { return settings_; }
  const HubCounters& counters() const { return counters_; }
  HubCounters& counters() { return counters_; }
  int rotctldClients() const;

  // A request from a client, decided: 0 when handed on, else the Hamlib code
  // (hamlib_code in rotctld_protocol.h) and *reason. Used by the servers.
  int requestPosition(double azDeg, double elDeg, const QString& client, QString* reason = nullptr);
  int requestStop(const QString& client, QString* reason = nullptr);
  int requestPark(const QString& client, QString* reason = nullptr);
  void log(const QString& line) { emit logLine(line); }

 signals:
  void manualTargetRequested(double azDeg, double elDeg, const QString& client);
  // The time back to the previous target ran out since the last position asked.
  void manualTargetExpired(const QString& client);
  void stopRequested(const QString& client);
  void parkRequested(const QString& client);
  void logLine(const QString& text);

 private:
  int permitted(const QString& what, const QString& client, QString* reason);

  HubSettings settings_;
  HubSnapshot snapshot_;
  HubCheck check_;
  HubCounters counters_;
  RotctldHubServer* rotctld_ = nullptr;
  RotorUdpListener* n1mm_ = nullptr;
  RotorUdpListener* pst_ = nullptr;
  StateBroadcast* broadcast_ = nullptr;
  QTimer* manualTimer_ = nullptr;
  QString manualClient_;
  QDateTime publishedUtc_;
};
