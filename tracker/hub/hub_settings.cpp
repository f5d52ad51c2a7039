/*
 * Checks the hub's settings and converts them to and from the text keys of Config.txt. Reading
 * starts from the defaults, replaces one field at a time with a value that passes its own test,
 * then runs hubSettingsProblem over the whole set, since some rules span several fields. Writing
 * compares with the same defaults, so a key left out reads back as the default. The address checks
 * ask the system for its interfaces at each call, so their answer can change with the network.
 */
#include "hub/hub_settings.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>

#include "shared/config_checks.h"
#include "shared/port_number.h"

namespace {

// Gives the free functions below a tr(). The struct's name is the translation context, so renaming
// it loses the existing translations.
struct HubSettingsTexts {
  Q_DECLARE_TR_FUNCTIONS(HubSettingsTexts)
};

// With an interface on a /24 network, the hosts of that network and its broadcast address match; a
// host of the next network does not.
bool onOwnNetworks(const QHostAddress& a) {
  if (a.isLoopback()) return true;
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
    for (const QNetworkAddressEntry& e : iface.addressEntries())
      if (a.isInSubnet(e.ip(), e.prefixLength())) return true;
  return false;
}

}  // namespace

// Only a numeric IP address parses, so a host name or an empty text gives false. The wildcard
// address gives false too, being neither loopback nor an interface's own.
bool isOwnAddress(const QString& address) {
  const QHostAddress a(address.trimmed());
  if (a.isNull()) return false;
  return a.isLoopback() || QNetworkInterface::allAddresses().contains(a);
}

// Returns the first problem found. Addresses are judged just for the parts that are on; ports,
// timeout and rate are judged even while their part is off.
QString hubSettingsProblem(const HubSettings& s) {
  const auto listening = [](const QString& address) -> QString {
    if (QHostAddress(address.trimmed()).isNull()) return HubSettingsTexts::tr("«%1» no es una dirección IP").arg(address);
    // A port open on every address, or on another machine's, would let anyone
    // turn the antenna: only this machine's own addresses.
    if (!isOwnAddress(address)) return HubSettingsTexts::tr("«%1» no es una dirección de este equipo").arg(address);
    return {};
  };
  if (s.rotctldEnabled)
    if (const QString p = listening(s.rotctldAddress); !p.isEmpty()) return p;
  if (s.n1mmEnabled || s.pstEnabled)
    if (const QString p = listening(s.udpAddress); !p.isEmpty()) return p;
  if (s.jsonEnabled) {
    const QHostAddress a(s.jsonAddress.trimmed());
    if (a.isNull()) return HubSettingsTexts::tr("«%1» no es una dirección IP").arg(s.jsonAddress);
    // This address is sent to, not listened on, so another machine on a local network is accepted
    // here, unlike in the listening check.
    if (!a.isMulticast() && !onOwnNetworks(a))
      return HubSettingsTexts::tr("«%1» no es de las redes de este equipo ni un grupo multicast").arg(s.jsonAddress);
  }
  if (s.rotctldPort == 0 || s.n1mmPort == 0 || s.pstPort == 0 || s.pstPort == 65535 || s.jsonPort == 0)
    return HubSettingsTexts::tr("los puertos deben ir de 1 a 65535 (el de PstRotator hasta 65534)");
  // With PstRotator on 12000 its answers use 12001, so N1MM is refused on both and accepted on
  // 12002.
  if (s.n1mmEnabled && s.pstEnabled && (s.n1mmPort == s.pstPort || s.n1mmPort == s.pstPort + 1))
    return HubSettingsTexts::tr("N1MM y PstRotator no pueden usar el mismo puerto UDP (PstRotator usa también el siguiente)");
  if (s.manualTimeoutSecs < 0 || s.manualTimeoutSecs > kMaxManualTimeoutSecs)
    return HubSettingsTexts::tr("el tiempo de vuelta debe ir de 0 a %1 s").arg(kMaxManualTimeoutSecs);
  if (s.commandsPerSecond < 1 || s.commandsPerSecond > kMaxCommandsPerSecond)
    return HubSettingsTexts::tr("las órdenes por segundo deben ir de 1 a %1").arg(kMaxCommandsPerSecond);
  return {};
}

HubSettings hubSettingsFromConfig(const QMap<QString, QString>& v, QStringList* problems) {
  HubSettings s;
  const auto take = [&](const char* key, const QString& used, auto good) {
    return takeSetting(v, QString::fromLatin1(key), used, good, problems);
  };
  const auto value = [&](const char* key) { return v.value(QString::fromLatin1(key)).trimmed(); };
  // *out holds the default on entry and changes only once take accepts the text. The value is then
  // parsed again and dereferenced without a test, so in these readers the check handed to take
  // must stay the same as the parse below it.
  const auto flag = [&](const char* key, bool* out) {
    if (take(key, *out ? QStringLiteral("1") : QStringLiteral("0"),
             [](const QString& t) { return wholeNumber(t, 0, 1).has_value(); }))
      *out = *wholeNumber(value(key), 0, 1) == 1;
  };
  const auto port = [&](const char* key, quint16* out) {
    if (take(key, QString::number(*out), [](const QString& t) { return parsePortNumber(t).has_value(); }))
      *out = *parsePortNumber(value(key));
  };
  const auto address = [&](const char* key, QString* out) {
    if (take(key, *out, [](const QString& t) { return !QHostAddress(t.trimmed()).isNull(); })) *out = value(key);
  };
  const auto whole = [&](const char* key, int* out, int lo, int hi) {
    if (take(key, QString::number(*out), [=](const QString& t) { return wholeNumber(t, lo, hi).has_value(); }))
      *out = int(*wholeNumber(value(key), lo, hi));
  };
  flag("HUBROTCTLD", &s.rotctldEnabled);
  address("HUBROTADDR", &s.rotctldAddress);
  port("HUBROTPORT", &s.rotctldPort);
  flag("HUBALLOWCMD", &s.allowCommands);
  whole("HUBTIMEOUT", &s.manualTimeoutSecs, 0, kMaxManualTimeoutSecs);
  flag("HUBN1MM", &s.n1mmEnabled);
  port("HUBN1MMUDP", &s.n1mmPort);
  flag("HUBPST", &s.pstEnabled);
  port("HUBPSTUDP", &s.pstPort);
  address("HUBUDPADDR", &s.udpAddress);
  flag("HUBJSON", &s.jsonEnabled);
  address("HUBJSONADDR", &s.jsonAddress);
  port("HUBJSONUDP", &s.jsonPort);
  whole("HUBRATE", &s.commandsPerSecond, 1, kMaxCommandsPerSecond);
  const QString problem = hubSettingsProblem(s);
  // With all four parts off nothing would be opened, so a conflict goes unsaid. Only the switches
  // are cleared: addresses, ports and the command permission stay as read.
  if (!problem.isEmpty() && (s.rotctldEnabled || s.n1mmEnabled || s.pstEnabled || s.jsonEnabled)) {
    if (problems) problems->append(HubSettingsTexts::tr("Config.txt: concentrador: %1; queda apagado").arg(problem));
    s.rotctldEnabled = s.n1mmEnabled = s.pstEnabled = s.jsonEnabled = false;
  }
  return s;
}

QMap<QString, QString> hubSettingsToConfig(const HubSettings& s) {
  // The reference for every put: port 4535 writes nothing, 4536 writes HUBROTPORT=4536. Changing a
  // default in the struct also changes what existing files without that key mean.
  const HubSettings d;
  QMap<QString, QString> out;
  const auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  const auto put = [&](const char* key, const QString& value, const QString& defaultValue) {
    if (value != defaultValue) out.insert(QString::fromLatin1(key), value);
  };
  put("HUBROTCTLD", bit(s.rotctldEnabled), bit(d.rotctldEnabled));
  put("HUBROTADDR", s.rotctldAddress, d.rotctldAddress);
  put("HUBROTPORT", QString::number(s.rotctldPort), QString::number(d.rotctldPort));
  put("HUBALLOWCMD", bit(s.allowCommands), bit(d.allowCommands));
  put("HUBTIMEOUT", QString::number(s.manualTimeoutSecs), QString::number(d.manualTimeoutSecs));
  put("HUBN1MM", bit(s.n1mmEnabled), bit(d.n1mmEnabled));
  put("HUBN1MMUDP", QString::number(s.n1mmPort), QString::number(d.n1mmPort));
  put("HUBPST", bit(s.pstEnabled), bit(d.pstEnabled));
  put("HUBPSTUDP", QString::number(s.pstPort), QString::number(d.pstPort));
  put("HUBUDPADDR", s.udpAddress, d.udpAddress);
  put("HUBJSON", bit(s.jsonEnabled), bit(d.jsonEnabled));
  put("HUBJSONADDR", s.jsonAddress, d.jsonAddress);
  put("HUBJSONUDP", QString::number(s.jsonPort), QString::number(d.jsonPort));
  put("HUBRATE", QString::number(s.commandsPerSecond), QString::number(d.commandsPerSecond));
  return out;
}
