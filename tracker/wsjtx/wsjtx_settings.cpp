/*
 * Turns the key and value texts of the configuration into a WsjtxSettings and back, and judges
 * whether a set of settings can work. Reading checks each key alone first, then the whole set
 * through wsjtxSettingsProblem, because values that are good singly may not fit together. The
 * defaults come from a freshly built WsjtxSettings in both directions, so they are stated in one
 * place.
 */
#include "wsjtx/wsjtx_settings.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>

#include "shared/config_checks.h"
#include "shared/port_number.h"

namespace {

struct WsjtxSettingsTexts {
  Q_DECLARE_TR_FUNCTIONS(WsjtxSettingsTexts)
};

bool isLocalAddress(const QHostAddress& a) {
  if (a.isLoopback()) return true;
  const QList<QHostAddress> own = QNetworkInterface::allAddresses();
  return own.contains(a);
}

bool isInterfaceName(const QString& name) {
  return name.isEmpty() || QNetworkInterface::interfaceFromName(name).isValid();
}

}  // namespace

bool isHighlightColourText(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  return re.match(text).hasMatch();
}

bool isWsjtxIdText(const QString& text) {
  // Blankness is judged on the trimmed text but length on the whole, so spaces at the ends count
  // toward the 128.
  return !text.trimmed().isEmpty() && text.size() <= 128 && hasNoControlCharacters(text) && !text.contains(u'=');
}

QString wsjtxSettingsProblem(const WsjtxSettings& s) {
  // Text that does not parse, the empty one included, gives a null address. The checks stop at the
  // first problem found, so the address is reported before the interface, port or Id.
  const QHostAddress address(s.address.trimmed());
  if (address.isNull()) return WsjtxSettingsTexts::tr("«%1» no es una dirección IP").arg(s.address);
  if (s.multicast) {
    if (!address.isMulticast())
      return WsjtxSettingsTexts::tr("«%1» no es un grupo multicast (224.0.0.0 a 239.255.255.255)").arg(s.address);
    if (!isInterfaceName(s.interfaceName))
      return WsjtxSettingsTexts::tr("la interfaz «%1» no existe en este equipo").arg(s.interfaceName);
  } else if (!isLocalAddress(address)) {
    // A port open on every address would let anyone on the network change
    // the DX station and the sked: only this machine's own addresses.
    return WsjtxSettingsTexts::tr("«%1» no es una dirección de este equipo").arg(s.address);
  }
  if (s.port == 0) return WsjtxSettingsTexts::tr("el puerto debe ir de 1 a 65535");
  if (!s.senderId.isEmpty() && !isWsjtxIdText(s.senderId))
    return WsjtxSettingsTexts::tr("«%1» no es un Id de emisor").arg(s.senderId);
  return QString();
}

WsjtxSettings wsjtxSettingsFromConfig(const QMap<QString, QString>& v, QStringList* problems) {
  WsjtxSettings s;
  // The callers below convert the value again and dereference the result without a test, so they
  // rely on this being true only for a value that passed its check.
  const auto take = [&](const char* key, const QString& defaultText, auto good) {
    return takeSetting(v, QString::fromLatin1(key), defaultText, good, problems);
  };
  const auto value = [&](const char* key) { return v.value(QString::fromLatin1(key)).trimmed(); };
  const auto flag = [&](const char* key, bool* out) {
    if (take(key, *out ? QStringLiteral("1") : QStringLiteral("0"),
             [](const QString& t) { return wholeNumber(t, 0, 1).has_value(); }))
      *out = *wholeNumber(value(key), 0, 1) == 1;
  };
  flag("WSJTXON", &s.enabled);
  flag("WSJTXMCAST", &s.multicast);
  if (take("WSJTXADDR", s.address, [](const QString& t) { return !QHostAddress(t.trimmed()).isNull(); }))
    s.address = value("WSJTXADDR");
  if (take("WSJTXUDP", QString::number(s.port), [](const QString& t) { return parsePortNumber(t).has_value(); }))
    s.port = *parsePortNumber(value("WSJTXUDP"));
  if (take("WSJTXIFACE", s.interfaceName, [](const QString& t) { return t.size() <= 64 && hasNoControlCharacters(t); }))
    s.interfaceName = value("WSJTXIFACE");
  // Unlike the other texts, the Id is taken untrimmed, as the map holds it.
  if (take("WSJTXID", s.senderId, [](const QString& t) { return t.isEmpty() || isWsjtxIdText(t); }))
    s.senderId = v.value(QStringLiteral("WSJTXID"));
  flag("WSJTXDIAL", &s.followDial);
  flag("WSJTXBANDS", &s.dialChoosesBand);
  flag("WSJTXSENDDX", &s.sendDx);
  // Lower case makes "#C8F0FF" equal to the default, which is compared as text when the settings
  // are written.
  if (take("WSJTXHLCOLOR", s.highlightColour, [](const QString& t) { return isHighlightColourText(t.trimmed()); }))
    s.highlightColour = value("WSJTXHLCOLOR").toLower();
  // A pair that does not go together (a group address without multicast ...)
  // keeps the link off until the operator mends it in the dialog.
  if (s.enabled && !wsjtxSettingsProblem(s).isEmpty()) {
    if (problems) problems->append(WsjtxSettingsTexts::tr("Config.txt: WSJT-X: %1; no se escucha").arg(wsjtxSettingsProblem(s)));
    s.enabled = false;
  }
  return s;
}

QMap<QString, QString> wsjtxSettingsToConfig(const WsjtxSettings& s) {
  // One field away from its default is enough to write the whole base set: changing just the port
  // to 2238 gives seven keys, WSJTXON with 0 among them.
  if (s == WsjtxSettings()) return {};
  const auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  QMap<QString, QString> values{
      {QStringLiteral("WSJTXON"), bit(s.enabled)},
      {QStringLiteral("WSJTXMCAST"), bit(s.multicast)},
      {QStringLiteral("WSJTXADDR"), s.address},
      {QStringLiteral("WSJTXUDP"), QString::number(s.port)},
      {QStringLiteral("WSJTXIFACE"), s.interfaceName},
      {QStringLiteral("WSJTXID"), s.senderId},
      {QStringLiteral("WSJTXDIAL"), bit(s.followDial)},
  };
  // Written only when on, so that the files written before it stay as they were.
  if (s.dialChoosesBand) values.insert(QStringLiteral("WSJTXBANDS"), bit(true));
  if (s.sendDx) values.insert(QStringLiteral("WSJTXSENDDX"), bit(true));
  if (s.highlightColour != WsjtxSettings().highlightColour) values.insert(QStringLiteral("WSJTXHLCOLOR"), s.highlightColour);
  return values;
}
