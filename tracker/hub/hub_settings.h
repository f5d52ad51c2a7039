// The pointing hub's settings: what other programs may read from the station
// and send to its rotator. Everything is off by default and listens on
// 127.0.0.1; commanding the rotator from another program is a separate
// permission, off by default. Kept in Config.txt (see shared/config_file.h,
// kHubKeys), written only once they differ from the defaults:
//   HUBROTCTLD=0/1  the rotctld-compatible server    HUBROTADDR=, HUBROTPORT= (127.0.0.1, 4535)
//   HUBALLOWCMD=0/1 other programs may command       HUBTIMEOUT= seconds back to the previous target (0: never)
//   HUBN1MM=0/1     N1MM rotor datagrams in          HUBN1MMUDP= (12040)
//   HUBPST=0/1      PstRotator datagrams in          HUBPSTUDP= (12000; queries answered on +1)
//   HUBUDPADDR=     the address both UDP ports listen on (127.0.0.1)
//   HUBJSON=0/1     the state broadcast              HUBJSONADDR=, HUBJSONUDP= (127.0.0.1, 45300)
//   HUBRATE=        commands a second taken from one client (10)
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

struct HubSettings {
  bool rotctldEnabled = false;
  QString rotctldAddress = QStringLiteral("127.0.0.1");
  quint16 rotctldPort = 4535;
  bool allowCommands = false;
  int manualTimeoutSecs = 600;
  bool n1mmEnabled = false;
  quint16 n1mmPort = 12040;
  bool pstEnabled = false;
  quint16 pstPort = 12000;
  QString udpAddress = QStringLiteral("127.0.0.1");
  bool jsonEnabled = false;
  QString jsonAddress = QStringLiteral("127.0.0.1");  // unicast, or a multicast group
  quint16 jsonPort = 45300;
  int commandsPerSecond = 10;
  bool operator==(const HubSettings&) const = default;
};

inline constexpr int kMaxManualTimeoutSecs = 86400;
inline constexpr int kMaxCommandsPerSecond = 100;

// Why these settings cannot be used (an address not of this machine for a
// port that listens, a broadcast address neither this machine's, a
// multicast group nor one on its networks, a port used twice); empty when
// they can.
QString hubSettingsProblem(const HubSettings& s);

// Whether `address` is this machine's (loopback or one of its interfaces').
bool isOwnAddress(const QString& address);

// Settings from Config.txt's keys (by key without "="); a missing value keeps
// its default; a bad one keeps it too and is named once in *problems. Settings
// that do not go together leave every part off, said in *problems.
HubSettings hubSettingsFromConfig(const QMap<QString, QString>& values, QStringList* problems = nullptr);
// The values written back: none while every setting is its default, else
// only those that differ.
QMap<QString, QString> hubSettingsToConfig(const HubSettings& s);
