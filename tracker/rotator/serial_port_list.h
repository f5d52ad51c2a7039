// The serial ports the operator can choose for the rotator: "COM1".."COM20",
// then the serial devices present on the machine by name (ttyUSB0, ttyACM0,
// ...), then any extra named devices this list was given (a test's
// pseudo-terminal, for instance).
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

class SerialPortList {
 public:
  // An extra named device, listed last.
  void addDevice(const QString& name, const QString& path);

  QStringList items() const;
  // Device file of an item: COMn -> /dev/ttyS(n-1), a device name ->
  // /dev/<name>, an extra device -> its path; empty when the item names none.
  QString devicePath(const QString& item) const;

 private:
  QMap<QString, QString> extra_;
};
