/*
 * Turns rotator requests into rotctld command lines, hands them to the HamlibClient link and turns
 * the replies into signals. Each request returns the text it sent, or an empty string when nothing
 * went out, so a caller learns at once whether it was sent. Replies come later, through the done
 * callbacks of the two reads, while the link's connected and failed signals are passed straight
 * on.
 */
#include "rotctld_client.h"

#include <cmath>

RotctldClient::RotctldClient(QObject* parent) : QObject(parent) {
  connect(&link_, &HamlibClient::connected, this, &RotctldClient::connected);
  connect(&link_, &HamlibClient::failed, this, &RotctldClient::failed);
}

QString RotctldClient::positionCommand(double azDeg, double elDeg) {
  return QStringLiteral("P %1 %2").arg(azDeg, 0, 'f', 2).arg(elDeg, 0, 'f', 2);
}

QString RotctldClient::setPosition(double azDeg, double elDeg) {
  return send(positionCommand(azDeg, elDeg), QStringLiteral("set_pos"));
}

QString RotctldClient::readPosition() {
  const QString echo = QStringLiteral("get_pos");
  // Polling faster than the daemon answers would pile up requests, so a new read is dropped while
  // an earlier one waits.
  if (link_.isPending(echo)) return {};
  const QString text = QStringLiteral("p");
  HamlibClient::Command c{text, echo, {QStringLiteral("Azimuth"), QStringLiteral("Elevation")}, {}};
  c.done = [this, text](int, const HamlibClient::Values& values) {
    bool okAz = false, okEl = false;
    const double az = values.value(QStringLiteral("Azimuth")).toDouble(&okAz);
    const double el = values.value(QStringLiteral("Elevation")).toDouble(&okEl);
    if (!okAz || !okEl) {
      link_.failBadValues(text, {QStringLiteral("Azimuth"), QStringLiteral("Elevation")},
                          {values.value(QStringLiteral("Azimuth")), values.value(QStringLiteral("Elevation"))});
      return;
    }
    emit positionRead(az, el);
  };
  return link_.send(std::move(c)) ? text : QString();
}

bool RotctldRange::holds(double azDeg, double elDeg) const {
  // The daemon compares the two-decimal figures it is sent.
  const auto sent = [](double v) { return std::round(v * 100.0) / 100.0; };
  // With maxAzDeg 360, 360.004 is sent as 360.00 and fits, while 360.006 goes out as 360.01 and
  // does not.
  const double az = sent(azDeg), el = sent(elDeg);
  return az >= minAzDeg && az <= maxAzDeg && el >= minElDeg && el <= maxElDeg;
}

QString RotctldClient::readRange() {
  const QString text = QStringLiteral("\\dump_state");
  HamlibClient::Command c{text, QStringLiteral("dump_state"), {}, {}};
  c.acceptErrors = true;
  c.otherLines = true;
  c.done = [this](int code, const HamlibClient::Values& values) {
    const QString keys[] = {QStringLiteral("Minimum Azimuth"), QStringLiteral("Maximum Azimuth"),
                            QStringLiteral("Minimum Elevation"), QStringLiteral("Maximum Elevation")};
    double v[4];
    for (int i = 0; i < 4; ++i) {
      bool ok = false;
      v[i] = values.value(keys[i]).toDouble(&ok);
      // A refusal, a missing key or a non-finite figure ends here with one rangeUnknown(). NaN has
      // to stop here because it would pass both comparisons below.
      if (code != 0 || !ok || !std::isfinite(v[i])) {
        emit rangeUnknown();
        return;
      }
    }
    if (v[0] > v[1] || v[2] > v[3]) {
      emit rangeUnknown();
      return;
    }
    emit rangeRead(RotctldRange{v[0], v[1], v[2], v[3]});
  };
  return link_.send(std::move(c)) ? text : QString();
}

QString RotctldClient::stop() { return send(QStringLiteral("S"), QStringLiteral("stop")); }

QString RotctldClient::park() { return send(QStringLiteral("K"), QStringLiteral("park")); }

QString RotctldClient::send(const QString& text, const QString& echo) {
  return link_.send(HamlibClient::Command{text, echo, {}, {}}) ? text : QString();
}
