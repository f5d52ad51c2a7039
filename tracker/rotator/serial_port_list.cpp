/*
 * Builds the list of port names offered and maps a chosen name back to its device path. Both sides
 * rely on the same COMn to ttyS(n-1) rule and the same extra devices, so they have to be changed
 * together.
 */
#include "serial_port_list.h"

#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

void SerialPortList::addDevice(const QString& name, const QString& path) { extra_.insert(name, path); }

QStringList SerialPortList::items() const {
  QStringList items;
  for (int n = 1; n <= 20; ++n) items << QStringLiteral("COM%1").arg(n);
#ifndef Q_OS_WIN
  // Serial devices present, by name; ttyS0..ttyS19 are already COM1..COM20.
  static const QRegularExpression comAlias(QStringLiteral("^ttyS(1?[0-9])$"));
  QStringList present;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    // ttyS19 is dropped here because COM20 stands for it; ttyS20 has no COM entry and stays under
    // its own name.
    const QString name = info.portName();
    if (name.isEmpty() || comAlias.match(name).hasMatch() || items.contains(name) || present.contains(name))
      continue;
    present << name;
  }
  std::sort(present.begin(), present.end());
  items << present;
#endif
  for (auto it = extra_.cbegin(); it != extra_.cend(); ++it)
    if (!items.contains(it.key())) items << it.key();
  return items;
}

QString SerialPortList::devicePath(const QString& item) const {
  // Looked up first, so an added device wins over a COM item of the same name.
  if (extra_.contains(item)) return extra_.value(item);
  static const QRegularExpression comItem(QStringLiteral("^COM([0-9]+)$"));
  const QRegularExpressionMatch m = comItem.match(item.toUpper());
  if (m.hasMatch()) {
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    // COM21 to COM256 are accepted though not listed; COM0 or a number too large for int gives an
    // empty path.
    if (!ok || n < 1 || n > 256) return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
  }
#ifdef Q_OS_WIN
  return {};
#else
  // A bare device name only: no folder parts.
  static const QRegularExpression deviceName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
  if (!deviceName.match(item).hasMatch()) return {};
  return QStringLiteral("/dev/") + item;
#endif
}
