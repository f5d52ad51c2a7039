// A client of Hamlib's rotator daemon rotctld over TCP, in its extended
// protocol (see HamlibClient): point, read the position, stop, park. An error
// reply, a line that does not belong to the protocol, no reply within the
// time-out, or the connection lost: failed() once with what happened, and the
// client stops.
#pragma once
#include <QObject>
#include <QString>

#include "hamlib/hamlib_client.h"

// The rotator's range as the daemon holds it (its model's, or what -C
// min_az=,max_az=,min_el=,max_el= set), degrees.
struct RotctldRange {
  double minAzDeg = 0, maxAzDeg = 0, minElDeg = 0, maxElDeg = 0;
  // Whether "P az el" (two decimals) is inside it.
  bool holds(double azDeg, double elDeg) const;
};

class RotctldClient : public QObject {
  Q_OBJECT

 public:
  explicit RotctldClient(QObject* parent = nullptr);

  // Starts connecting; connected() or failed() follows.
  void connectTo(const QString& host, quint16 port) { link_.connectTo(host, port); }
  // Drops the connection and whatever is unanswered, without signals.
  void close() { link_.close(); }
  bool isConnected() const { return link_.isConnected(); }

  // The commands; each returns the text sent (without "+" and line end), for
  // the operator's display and log. Nothing is sent when not connected.
  QString setPosition(double azDeg, double elDeg);  // "P az el"
  // "p"; not sent again while an earlier one is unanswered (empty then).
  QString readPosition();
  QString stop();  // "S"
  QString park();  // "K"
  // "\dump_state": rangeRead() with the daemon's range, or rangeUnknown()
  // when it does not tell it (an older daemon refusing the command).
  QString readRange();

  int pendingCount() const { return link_.pendingCount(); }

  // "P 123.40 45.60": two decimals, "." as point.
  static QString positionCommand(double azDeg, double elDeg);

 signals:
  void connected();
  void positionRead(double azDeg, double elDeg);
  void rangeRead(const RotctldRange& range);
  void rangeUnknown();
  void failed(const HamlibFailure& failure);

 private:
  QString send(const QString& text, const QString& echo);

  HamlibClient link_{QStringLiteral("rotctld")};
};
