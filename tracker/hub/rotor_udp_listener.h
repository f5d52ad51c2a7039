// Rotor datagrams in (rotor_datagrams.h): N1MM's or PstRotator's, on a UDP
// port of this machine. Only datagrams from this machine's own networks are
// read; each is bounded and read strictly; each sender's commands are
// rate-limited. A turn that gives no elevation (N1MM turns the azimuth only)
// keeps the rotator's read-back elevation; PstRotator's queries are answered
// to the sender on the listening port + 1.
#pragma once
#include <QHash>
#include <QHostAddress>
#include <QObject>

#include "hub/command_rate.h"

class PointingHub;
class QUdpSocket;

class RotorUdpListener : public QObject {
  Q_OBJECT
 public:
  enum class Kind { N1mm, Pst };
  static constexpr int kMaxSenders = 64;
  static constexpr int kDatagramsPerTurn = 256;

  RotorUdpListener(Kind kind, PointingHub* hub, int commandsPerSecond, QObject* parent = nullptr);
  bool listen(const QHostAddress& address, quint16 port, QString* error);

 private:
  void readPending();
  void take(const QByteArray& bytes, const QHostAddress& from, quint16 fromPort);
  bool fromOwnNetworks(const QHostAddress& from) const;

  Kind kind_;
  PointingHub* hub_;
  int commandsPerSecond_;
  QUdpSocket* socket_;
  quint16 port_ = 0;
  QList<QPair<QHostAddress, int>> ownNetworks_;
  QHash<QString, CommandRate> rates_;
};
