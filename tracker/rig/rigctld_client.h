// A client of Hamlib's radio daemon rigctld over TCP, in its extended
// protocol (see HamlibClient): read the dial frequency, set the receive
// frequency (the current VFO), switch split on with VFO B transmitting and set
// the transmit frequency there, read PTT. Frequencies are whole hertz.
#pragma once
#include <QObject>
#include <QString>
#include <functional>

#include "hamlib/hamlib_client.h"

// The signal levels a radio may report.
enum class RigLevel { Strength, RawStrength };

class RigctldClient : public QObject {
  Q_OBJECT

 public:
  explicit RigctldClient(QObject* parent = nullptr);

  void connectTo(const QString& host, quint16 port) { link_.connectTo(host, port); }
  void close() { link_.close(); }
  bool isConnected() const { return link_.isConnected(); }
  int pendingCount() const { return link_.pendingCount(); }

  // The commands; each returns the text sent (without "+"), empty when
  // nothing was sent (not connected, or the same read still unanswered).
  QString readFrequency();                 // "f" -> frequencyRead
  QString setFrequency(qint64 hz);         // "F hz"
  QString enableSplit();                   // "S 1 VFOB" -> splitChecked
  QString setTxFrequency(qint64 hz);       // "I hz" (split TX)
  // "I hz" while the radio transmits: a radio that refuses (RPRT -n) is not
  // a failure of the link; txFrequencyAnswered tells what it said.
  QString setTxFrequencyWhileTransmitting(qint64 hz);
  // The dial as the operator tuned it: "f" (the current VFO's frequency) ->
  // dialRead, or dialUnavailable when the radio answers RPRT -n.
  QString readDial();
  // "v" -> vfoRead ("VFOA", "VFOB", "Main" ...), or vfoUnavailable.
  QString readVfo();
  QString readPtt();                       // "t" -> pttRead
  // "l STRENGTH" (dB against S9) or "l RAWSTR" (the radio's raw reading) ->
  // levelRead, or levelUnavailable when the radio cannot tell (RPRT -n).
  QString readLevel(RigLevel level);

 signals:
  void connected();
  void frequencyRead(qint64 hz);
  // Whether the radio took split; when not, the RPRT code it gave.
  void splitChecked(bool available, int code);
  void pttRead(bool on);
  void txFrequencyAnswered(qint64 hz, int code, const QString& sent);
  void dialRead(qint64 hz);
  void dialUnavailable(int code);
  void vfoRead(const QString& vfo);
  void vfoUnavailable(int code);
  void levelRead(RigLevel level, double value);
  void levelUnavailable(RigLevel level, int code);
  void failed(const HamlibFailure& failure);

 private:
  QString send(const QString& text, const QString& echo);
  // A read of one numeric value line; not sent while the same read waits.
  QString readValue(const QString& text, const QString& echo, const QString& key,
                    const std::function<void(double)>& use,
                    const std::function<void()>& unavailable = {});

  HamlibClient link_{QStringLiteral("rigctld")};
  int lastCode_ = 0;  // the RPRT code of the last read the radio could not answer
};
