/*
 * Writes the hub's snapshot as one compact JSON object and sends it over UDP to one address, on a
 * timer and on demand. Small helpers turn a missing value into null, so a receiver finds the same
 * top-level keys in each datagram. StateBroadcast holds pointers to a snapshot and a counter it
 * does not own, and reads the snapshot afresh at each send. Nothing is sent until start has
 * succeeded.
 */
#include "hub/state_broadcast.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUdpSocket>

namespace {

// An unknown figure becomes null and not 0, which would read as a real value.
QJsonValue number(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue text(const QString& s) { return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s); }
QJsonValue azEl(const std::optional<HubAzEl>& p) {
  if (!p) return QJsonValue::Null;
  return QJsonObject{{QStringLiteral("az_deg"), p->azDeg}, {QStringLiteral("el_deg"), p->elDeg}};
}

// Null as a whole when there are no figures; otherwise tsky_k, dgrd_db and dx can each be null on
// their own.
QJsonValue eme(const std::optional<EmeFigures>& f) {
  if (!f) return QJsonValue::Null;
  QJsonObject o{
      {QStringLiteral("mhz"), f->mhz},
      {QStringLiteral("doppler_hz"), f->dopplerHz},
      {QStringLiteral("doppler_rate_hz_min"), f->dopplerRateHzMin},
      {QStringLiteral("echo_delay_s"), f->echoDelayS},
      {QStringLiteral("spread_hz"), f->spreadHz},
      {QStringLiteral("pol_angle_deg"), f->polAngleDeg},
      {QStringLiteral("dec_deg"), f->decDeg},
      {QStringLiteral("sun_az_deg"), f->sunAzDeg},
      {QStringLiteral("sun_el_deg"), f->sunElDeg},
      {QStringLiteral("sun_moon_deg"), f->sunMoonDeg},
      {QStringLiteral("tsky_k"), number(f->tskyK)},
      {QStringLiteral("dgrd_db"), number(f->dgrdDb)},
  };
  if (f->dx) {
    o.insert(QStringLiteral("dx"), QJsonObject{
                                       {QStringLiteral("az_deg"), f->dx->azDeg},
                                       {QStringLiteral("el_deg"), f->dx->elDeg},
                                       {QStringLiteral("doppler_hz"), f->dx->dopplerHz},
                                       {QStringLiteral("doppler_rate_hz_min"), f->dx->dopplerRateHzMin},
                                       {QStringLiteral("spread_hz"), f->dx->spreadHz},
                                       {QStringLiteral("dpol_deg"), f->dx->dpolDeg},
                                       {QStringLiteral("dpol_loss_db"), f->dx->dpolLossDb},
                                       {QStringLiteral("mnr_db"), number(f->dx->mnrDb)},
                                   });
  } else {
    // Keeps the key, so that dx is an object or null but never absent.
    o.insert(QStringLiteral("dx"), QJsonValue::Null);
  }
  return o;
}

}  // namespace

QByteArray hubStateJson(const HubSnapshot& s) {
  // The order written here is not the order sent, since QJsonObject sorts its keys. utc goes out
  // in ISO form with whole seconds, or as null when not set.
  const QJsonObject o{
      {QStringLiteral("schema"), kHubStateSchema},
      {QStringLiteral("program"), QStringLiteral("orvane")},
      {QStringLiteral("utc"), s.utc.isValid() ? QJsonValue(s.utc.toUTC().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null)},
      {QStringLiteral("target"), QJsonObject{{QStringLiteral("name"), text(s.targetName)},
                                             {QStringLiteral("position"), azEl(s.target)}}},
      {QStringLiteral("moon"), azEl(s.moon)},
      {QStringLiteral("eme"), eme(s.eme)},
      {QStringLiteral("rotator"),
       QJsonObject{{QStringLiteral("commanded"), azEl(s.commanded)},
                   {QStringLiteral("read_back"), azEl(s.readBack)},
                   {QStringLiteral("limits"), QJsonObject{{QStringLiteral("az_min_deg"), s.azMinDeg},
                                                          {QStringLiteral("az_max_deg"), s.azMaxDeg},
                                                          {QStringLiteral("el_min_deg"), s.elMinDeg},
                                                          {QStringLiteral("el_max_deg"), s.elMaxDeg}}}}},
      {QStringLiteral("radio"), QJsonObject{{QStringLiteral("rx_hz"), number(s.rxHz)},
                                            {QStringLiteral("tx_hz"), number(s.txHz)},
                                            {QStringLiteral("doppler_mode"), text(s.dopplerMode)},
                                            {QStringLiteral("ptt"), s.ptt},
                                            {QStringLiteral("transmitting"), s.transmitting}}},
      {QStringLiteral("dx"), QJsonObject{{QStringLiteral("call"), text(s.dxCall)}, {QStringLiteral("grid"), text(s.dxGrid)}}},
  };
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Both pointers are kept and later used without a null check, so what they point to must exist and
// outlive this object. The socket and the timer are its children and are deleted with it.
StateBroadcast::StateBroadcast(const HubSnapshot* snapshot, qint64* sentCounter, QObject* parent)
    : QObject(parent), snapshot_(snapshot), sent_(sentCounter), socket_(new QUdpSocket(this)), timer_(new QTimer(this)) {
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &StateBroadcast::send);
}

bool StateBroadcast::start(const QHostAddress& address, quint16 port, QString* error) {
  address_ = address;
  port_ = port;
  // Multicast stays on this machine's link unless the network routes it on.
  if (address.isMulticast()) socket_->setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
  // Binds the wildcard address of the destination's own family, since an IPv4 socket cannot send
  // to an IPv6 address; port 0 lets the system choose the source port. On failure the timer stays
  // stopped, so no send follows.
  if (!socket_->bind(address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0)) {
    if (error) *error = socket_->errorString();
    return false;
  }
  timer_->start();
  return true;
}

void StateBroadcast::sendNow() {
  // The timer is started only after the bind, so a running timer also means a bound socket.
  if (!timer_->isActive()) return;  // not started
  send();
  timer_->start(1500);
}

void StateBroadcast::send() {
  if (!snapshot_->utc.isValid()) return;  // nothing handed over yet
  // writeDatagram gives -1 on failure, so only a datagram the socket took is counted. A failed one
  // is not repeated; the next send builds its text anew.
  if (socket_->writeDatagram(hubStateJson(*snapshot_), address_, port_) > 0) ++*sent_;
}
