// The station's state as one JSON datagram, schema 1, sent once a second to
// a unicast address or a multicast group (hub_settings.h). The schema is
// documented with the HTTP reference; numbers in degrees, hertz, decibels,
// kelvin and seconds as their names say; a value not known is null.
#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include "hub/hub_snapshot.h"

class QTimer;
class QUdpSocket;

inline constexpr int kHubStateSchema = 1;

// The datagram's text for a snapshot (compact JSON, UTF-8).
QByteArray hubStateJson(const HubSnapshot& s);

class StateBroadcast : public QObject {
  Q_OBJECT
 public:
  // `snapshot` must outlive the broadcast; it is read at each send.
  StateBroadcast(const HubSnapshot* snapshot, qint64* sentCounter, QObject* parent = nullptr);
  bool start(const QHostAddress& address, quint16 port, QString* error);
  // Sends the snapshot now (a new second of the owner's clock); the
  // snapshot is sent again by itself only when no new second follows within
  // a second and a half (the owner's clock standing still).
  void sendNow();

 private:
  void send();
  const HubSnapshot* snapshot_;
  qint64* sent_;
  QUdpSocket* socket_;
  QTimer* timer_;
  QHostAddress address_;
  quint16 port_ = 0;
};
