/*
 * Turns radio operations into rigctld text commands, queues them on link_ and reports the answers
 * as signals. A method returns at once with the text sent, or an empty string; the result arrives
 * later through the command's done callback. Reads and the frequency change during transmission
 * are held back while a command with the same echo waits, so a slow radio does not pile them up.
 * Where acceptErrors is set, a refusal by the radio reaches the callback as a non-zero code
 * instead of counting as a link failure.
 */
#include "rigctld_client.h"

#include <cmath>

RigctldClient::RigctldClient(QObject* parent) : QObject(parent) {
  connect(&link_, &HamlibClient::connected, this, &RigctldClient::connected);
  connect(&link_, &HamlibClient::failed, this, &RigctldClient::failed);
}

// For commands whose answer carries nothing of use: no value keys and no callback, so success
// raises no signal.
QString RigctldClient::send(const QString& text, const QString& echo) {
  return link_.send(HamlibClient::Command{text, echo, {}, {}}) ? text : QString();
}

// Sent without a pending test, so successive calls queue up: 144125000 goes out as "F 144125000".
QString RigctldClient::setFrequency(qint64 hz) { return send(QStringLiteral("F %1").arg(hz), QStringLiteral("set_freq")); }

QString RigctldClient::setTxFrequency(qint64 hz) {
  return send(QStringLiteral("I %1").arg(hz), QStringLiteral("set_split_freq"));
}

QString RigctldClient::setTxFrequencyWhileTransmitting(qint64 hz) {
  const QString echo = QStringLiteral("set_split_freq");
  // The echo is shared with setTxFrequency, so an unanswered change from either method holds this
  // one back. The caller gets an empty string and has to try again with a fresh frequency.
  if (link_.isPending(echo)) return {};
  const QString text = QStringLiteral("I %1").arg(hz);
  HamlibClient::Command c{text, echo, {}, {}};
  c.acceptErrors = true;
  // hz and text are captured by value because the answer comes after this method has returned; the
  // signal can then say which request it belongs to. Code 0 means the radio took it.
  c.done = [this, hz, text](int code, const HamlibClient::Values&) { emit txFrequencyAnswered(hz, code, text); };
  return link_.send(std::move(c)) ? text : QString();
}

// Uses the same echo as readFrequency, so while one of the two waits the other is not sent.
QString RigctldClient::readDial() {
  return readValue(QStringLiteral("f"), QStringLiteral("get_freq"), QStringLiteral("Frequency"),
                   [this](double hz) { emit dialRead(qRound64(hz)); }, [this] { emit dialUnavailable(lastCode_); });
}

// Cannot go through readValue, which accepts numbers only; the VFO is a name.
QString RigctldClient::readVfo() {
  const QString text = QStringLiteral("v");
  const QString echo = QStringLiteral("get_vfo");
  if (link_.isPending(echo)) return {};
  HamlibClient::Command c{text, echo, {QStringLiteral("VFO")}, {}};
  c.acceptErrors = true;  // a radio that cannot tell says so with an RPRT -n
  c.done = [this](int code, const HamlibClient::Values& values) {
    if (code != 0)
      emit vfoUnavailable(code);
    else
      emit vfoRead(values.value(QStringLiteral("VFO")).trimmed());
  };
  return link_.send(std::move(c)) ? text : QString();
}

// Leaving out unavailable makes a refusal a link failure, so pass it wherever a radio may lack the
// reading.
QString RigctldClient::readValue(const QString& text, const QString& echo, const QString& key,
                                 const std::function<void(double)>& use, const std::function<void()>& unavailable) {
  if (link_.isPending(echo)) return {};
  HamlibClient::Command c{text, echo, {key}, {}};
  // With `unavailable`, an RPRT -n reply is the radio saying it cannot tell,
  // not a failure of the link.
  c.acceptErrors = static_cast<bool>(unavailable);
  c.done = [this, text, key, use, unavailable](int code, const HamlibClient::Values& values) {
    if (code != 0) {
      // Stored before the callback runs, because readDial's callback takes the code from
      // lastCode_.
      lastCode_ = code;
      unavailable();
      return;
    }
    bool ok = false;
    const double value = values.value(key).toDouble(&ok);
    // A missing key yields an empty string, which fails here just as unreadable text does; use is
    // not called.
    if (!ok) {
      link_.failBadValues(text, {key}, {values.value(key)});
      return;
    }
    use(value);
  };
  return link_.send(std::move(c)) ? text : QString();
}

// Unlike readDial, gives no unavailable callback: here a radio that cannot report its frequency is
// a failure.
QString RigctldClient::readFrequency() {
  return readValue(QStringLiteral("f"), QStringLiteral("get_freq"), QStringLiteral("Frequency"),
                   [this](double hz) { emit frequencyRead(qRound64(hz)); });
}

QString RigctldClient::readPtt() {
  // A radio (or a rigctld started without a PTT type) that cannot report its
  // PTT counts as not transmitting, so the corrections go on.
  return readValue(QStringLiteral("t"), QStringLiteral("get_ptt"), QStringLiteral("PTT"),
                   [this](double ptt) { emit pttRead(ptt != 0); }, [this] { emit pttRead(false); });
}

QString RigctldClient::enableSplit() {
  const QString text = QStringLiteral("S 1 VFOB");
  HamlibClient::Command c{text, QStringLiteral("set_split_vfo"), {}, {}};
  c.acceptErrors = true;  // a radio without split says so with an RPRT -n
  // A single signal covers both outcomes: code 0 gives (true, 0), and -11 gives (false, -11).
  c.done = [this](int code, const HamlibClient::Values&) { emit splitChecked(code == 0, code); };
  return link_.send(std::move(c)) ? text : QString();
}

QString RigctldClient::readLevel(RigLevel level) {
  const QString name = level == RigLevel::Strength ? QStringLiteral("STRENGTH") : QStringLiteral("RAWSTR");
  const QString text = QStringLiteral("l ") + name;
  const QString echo = QStringLiteral("get_level");
  // Both levels share this echo, so a waiting STRENGTH read also holds back RAWSTR; ask for the
  // second after the first is answered.
  if (link_.isPending(echo)) return {};
  HamlibClient::Command c{text, echo, {name}, {}};
  c.bareValueKey = name;
  c.acceptErrors = true;  // a radio without the level says so with an RPRT -n
  c.done = [this, text, name, level](int code, const HamlibClient::Values& values) {
    if (code != 0) {
      emit levelUnavailable(level, code);
      return;
    }
    bool ok = false;
    const double value = values.value(name).toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
      link_.failBadValues(text, {name}, {values.value(name)});
      return;
    }
    emit levelRead(level, value);
  };
  return link_.send(std::move(c)) ? text : QString();
}
