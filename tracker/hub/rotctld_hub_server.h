// The hub's rotctld-compatible TCP server (rotctld_protocol.h): several
// clients at once, each read as its bytes come (never waited for), each line
// bounded (a longer one closes that client), each client's output bounded (a
// client that reads nothing is closed once kMaxPendingBytes wait for it), at
// most kMaxClients at once, only from this machine's own networks, and each
// client's commands rate-limited: those that move the rotator (set, stop,
// park) at the operator's rate, the rest (position reads, information) at
// kReadsPerSecond, so that a client polling fast is not refused its moves,
// nor a flood of reads let through.
#pragma once
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <memory>

#include "hub/command_rate.h"

class PointingHub;
class QTcpServer;
class QTcpSocket;

class RotctldHubServer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxClients = 16;
  static constexpr qint64 kMaxPendingBytes = 64 * 1024;
  static constexpr int kReadsPerSecond = 50;

  RotctldHubServer(PointingHub* hub, int commandsPerSecond, QObject* parent = nullptr);
  ~RotctldHubServer() override;
  // False with *error when the port cannot be opened.
  bool listen(const QHostAddress& address, quint16 port, QString* error);
  int clientCount() const { return int(clients_.size()); }

 private:
  struct Client {
    QString name;  // "rotctld 127.0.0.1:50312"
    QByteArray buffer;
    CommandRate moves;
    CommandRate reads;
    bool closing = false;
  };
  void accept();
  void readFrom(QTcpSocket* socket);
  void answer(QTcpSocket* socket, Client& c, const QByteArray& line);
  void drop(QTcpSocket* socket, const QString& why);

  PointingHub* hub_;
  int commandsPerSecond_;
  QTcpServer* server_;
  QHash<QTcpSocket*, std::shared_ptr<Client>> clients_;
};
