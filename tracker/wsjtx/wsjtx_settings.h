// The operator's settings for following a digital-mode program over UDP:
// off by default; a port on a local address (127.0.0.1:2237), or a multicast
// group joined on one network interface; the sender followed (empty: the
// most recent); whether its dial frequency sets the sked, and whether a dial
// in another band of the tracking window's list chooses that band. Kept in
// Config.txt (see shared/config_file.h), written only once they differ from
// the defaults. Sending back to it (the DX chosen here as its DX call and
// grid, the stations whose Moon is common now highlighted in its band
// activity with the colour chosen) is off by default; its keys are written
// only when not at their defaults, so that files written before keep their
// bytes.
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

inline constexpr const char* kDefaultHighlightColour = "#c8f0ff";  // a light sky blue

// A colour as the settings keep it: "#" and six hex digits.
bool isHighlightColourText(const QString& text);

struct WsjtxSettings {
  bool enabled = false;
  bool multicast = false;
  QString address = QStringLiteral("127.0.0.1");  // the local address, or the group
  quint16 port = 2237;
  QString interfaceName;  // multicast: the interface the group is joined on; empty: the system's choice
  QString senderId;       // empty: whichever sender spoke last
  bool followDial = false;
  bool dialChoosesBand = false;  // with followDial: a dial in another listed band switches to it
  bool sendDx = false;            // the DX chosen here goes to it; the common-now stations are highlighted
  QString highlightColour = QString::fromLatin1(kDefaultHighlightColour);  // "#rrggbb", the highlight's background
  bool operator==(const WsjtxSettings&) const = default;
};

inline constexpr const char* kDefaultMulticastGroup = "239.255.0.1";

// Why these settings cannot be used (the address is not one of this
// machine's for a unicast port, not a multicast group for a group, the Id
// not one a sender could have ...); empty when they can.
QString wsjtxSettingsProblem(const WsjtxSettings& s);

// An Id a sender could have and Config.txt can keep: 1 to 128 characters,
// no control characters and no "=".
bool isWsjtxIdText(const QString& text);

// Settings from Config.txt's keys (by key without "="); a missing value
// keeps its default; a bad one keeps it too and is named once in *problems.
WsjtxSettings wsjtxSettingsFromConfig(const QMap<QString, QString>& values, QStringList* problems = nullptr);
// The values written back: none at all while every setting is its default;
// WSJTXBANDS only when the dial chooses the band, WSJTXSENDDX only when on,
// WSJTXHLCOLOR only when not the default colour.
QMap<QString, QString> wsjtxSettingsToConfig(const WsjtxSettings& s);
