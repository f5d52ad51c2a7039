/*
 * Turns the station's settings into the 8-bit text of Config.txt and back, and moves that text to
 * and from disk. Reading goes from the file's bytes through the line splitter into optional fields
 * and maps, so a key that was not found stays distinguishable from one that is empty. Writing
 * builds the whole text from a SavedConfig in a fixed key order and replaces the file in one step.
 * Both directions rely on the same key constants and on the same pair of path conversions, so a
 * change to one side needs its mirror on the other.
 */
#include "config_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "locator_numbers.h"
#include "seams.h"
#include "station_folders.h"
#include "whole_file.h"

namespace {
// The context of these texts in the catalogues.
struct ConfigFile {
  // The struct exists only to give tr() its context; renaming it would detach the translated texts
  // stored under "ConfigFile".
  Q_DECLARE_TR_FUNCTIONS(ConfigFile)
};
}  // namespace


namespace {

// The file is 8-bit text; Latin-1 keeps every byte as one character.
QString fromFileBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
// A character above U+00FF has no Latin-1 byte and is lost here, which is why folder paths pass
// through toPathBytes before they join the text.
QByteArray toFileBytes(const QString& text) { return text.toLatin1(); }
// A folder path is kept as the file system spells it (UTF-8 bytes), one
// Latin-1 character a byte, so that any name survives the 8-bit file.
QString toPathBytes(const QString& path) { return QString::fromLatin1(path.toUtf8()); }
// Undoes toPathBytes: "ñ" is held in the file as the two bytes C3 B1, read as two Latin-1
// characters, and joined into one again here.
QString fromPathBytes(const QString& bytes) { return QString::fromUtf8(bytes.toLatin1()); }

// Blank lines are kept as empty strings, but a line end at the very end adds none:
// "a\r\n\r\nb\r\n" gives "a", "" and "b".
QStringList splitLines(const QString& text) {
  QStringList lines;
  QString current;
  bool any = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines << current;
      current.clear();
      // Skips the LF of a CR LF pair; otherwise each such line end would also produce an empty
      // line.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  // A last line without a line end still counts, so a hand-edited file does not lose its final
  // setting.
  if (any) lines << current;
  return lines;
}

// Takes the line by value because remove() changes it in place, while the caller goes on testing
// the same line for further keys. Text in front of the key stays in the result: "xBAND=144"
// without "BAND=" is "x144".
QString without(QString line, const char* key) { return line.remove(QLatin1String(key)); }

}  // namespace

QString configFilePath(const Seams& seams) { return StationFolders::configFolder(seams) + QStringLiteral("/Config.txt"); }

QByteArray defaultConfigText() {
  return QByteArrayLiteral(
      "GRIDLOC=JJ00AA\r\n"
      "ROTORES=1\r\n"
      "ROTCOM=COM1\r\n"
      "ROTTCPA=127.0.0.1\r\n"
      "ROTTCPP=3000\r\n");
}

ConfigValues parseConfigText(const QByteArray& text) {
  ConfigValues v;
  for (const QString& line : splitLines(fromFileBytes(text))) {
    if (line.contains(QLatin1String(kKeyGridLoc))) v.gridLoc = without(line, kKeyGridLoc);
    // Both flags are set together, so a later ROTORES line fully overrides an earlier one. 1 gives
    // serial, 3 gives Hamlib, and any other number leaves both false, which means TCP.
    if (line.contains(QLatin1String(kKeyRotores))) {
      const double kind = readLeadingNumber(without(line, kKeyRotores));
      v.rotorSerial = kind == 1.0;
      v.rotorHamlib = kind == 3.0;
    }
    if (line.contains(QLatin1String(kKeyRotCom))) v.rotCom = without(line, kKeyRotCom);
    if (line.contains(QLatin1String(kKeyRotTcpA))) v.rotTcpA = without(line, kKeyRotTcpA);
    if (line.contains(QLatin1String(kKeyRotTcpP))) v.rotTcpP = without(line, kKeyRotTcpP);
    if (line.contains(QLatin1String(kKeyDxGrid))) v.dxGrid = without(line, kKeyDxGrid);
    if (line.contains(QLatin1String(kKeyEmeBeam))) v.emeBeam = without(line, kKeyEmeBeam);
    if (line.contains(QLatin1String(kKeyEmeTrx))) v.emeTrx = without(line, kKeyEmeTrx);
    // The map name is the key less its "=", so "ROTTOL=0.5" is stored as "ROTTOL" with "0.5";
    // insert() replaces the value of an earlier line.
    for (const char* key : kRotatorKeys)
      if (line.contains(QLatin1String(key))) v.rotator.insert(QString::fromLatin1(key).chopped(1), without(line, key));
    for (const char* key : kRigKeys)
      if (line.contains(QLatin1String(key))) v.rig.insert(QString::fromLatin1(key).chopped(1), without(line, key));
    for (const char* key : kPointingKeys)
      if (line.contains(QLatin1String(key))) v.rotator.insert(QString::fromLatin1(key).chopped(1), without(line, key));
    for (const char* key : kSunKeys)
      if (line.contains(QLatin1String(key))) v.sun.insert(QString::fromLatin1(key).chopped(1), without(line, key));
    if (line.contains(QLatin1String(kKeyBand))) v.band = without(line, kKeyBand);
    if (line.contains(QLatin1String(kKeyTrackWhileOpen))) v.trackWhileOpen = without(line, kKeyTrackWhileOpen);
    if (line.contains(QLatin1String(kKeySaveDir))) v.saveDir = fromPathBytes(without(line, kKeySaveDir));
    for (const char* key : kLateRigKeys)
      if (line.contains(QLatin1String(key))) {
        const QString value = without(line, key);
        // AZELPATH is the one path among these keys, so it alone is decoded from UTF-8 bytes; the
        // others are kept as read.
        v.rig.insert(QString::fromLatin1(key).chopped(1), QLatin1String(key) == QLatin1String(kKeyAzelPath) ? fromPathBytes(value) : value);
      }
    for (const char* key : kWsjtxKeys)
      if (line.contains(QLatin1String(key))) v.wsjtx.insert(QString::fromLatin1(key).chopped(1), without(line, key));
    for (const char* key : kHubKeys)
      if (line.contains(QLatin1String(key))) v.hub.insert(QString::fromLatin1(key).chopped(1), without(line, key));
    for (const char* key : kPolarisationKeys)
      if (line.contains(QLatin1String(key)))
        v.polarisation.insert(QString::fromLatin1(key).chopped(1), without(line, key));
    // From here on, blanks around the value are dropped, unlike the values above, which keep them.
    if (line.contains(QLatin1String(kKeyStationLat))) v.stationLat = without(line, kKeyStationLat).trimmed();
    if (line.contains(QLatin1String(kKeyStationLon))) v.stationLon = without(line, kKeyStationLon).trimmed();
    if (line.contains(QLatin1String(kKeyRotApparent))) v.rotApparent = without(line, kKeyRotApparent).trimmed();
    if (line.contains(QLatin1String(kKeyRiseSetRefraction)))
      v.riseSetRefraction = without(line, kKeyRiseSetRefraction).trimmed();
    if (line.contains(QLatin1String(kKeyStationHeight))) v.stationHeight = without(line, kKeyStationHeight).trimmed();
    if (line.contains(QLatin1String(kKeyRotTarget))) v.rotTarget = without(line, kKeyRotTarget).trimmed();
    if (line.contains(QLatin1String(kKeyRotSource))) v.rotSource = without(line, kKeyRotSource).trimmed();
    if (line.contains(QLatin1String(kKeyLanguage))) v.language = without(line, kKeyLanguage).trimmed();
  }
  return v;
}

QByteArray formatConfigText(const SavedConfig& values) {
  QString text;
  text += QLatin1String(kKeyGridLoc) + values.gridLoc + QStringLiteral("\r\n");
  // Serial wins if both flags are set. The numbers mirror parseConfigText: 1 and 3 set their flag
  // again, and 2 reads back as neither.
  text += QLatin1String(kKeyRotores) +
          (values.rotorSerial ? QStringLiteral("1") : values.rotorHamlib ? QStringLiteral("3") : QStringLiteral("2")) +
          QStringLiteral("\r\n");
  text += QLatin1String(kKeyRotCom) + values.rotCom + QStringLiteral("\r\n");
  text += QLatin1String(kKeyRotTcpA) + values.rotTcpA + QStringLiteral("\r\n");
  text += QLatin1String(kKeyRotTcpP) + values.rotTcpP + QStringLiteral("\r\n");
  text += QLatin1String(kKeyDxGrid) + values.dxGrid + QStringLiteral("\r\n");
  text += QLatin1String(kKeyEmeBeam) + values.emeBeam + QStringLiteral("\r\n");
  text += QLatin1String(kKeyEmeTrx) + values.emeTrx + QStringLiteral("\r\n");
  // Walks the key array, not the map, so the lines follow the array's order instead of QMap's
  // sorted one. A map entry whose name is not in the array is skipped, and a present entry with an
  // empty value still gets its "KEY=" line.
  const auto writeKeys = [&text](const auto& keys, const QMap<QString, QString>& map) {
    for (const char* key : keys) {
      const QString name = QString::fromLatin1(key).chopped(1);
      if (map.contains(name))
        text += QLatin1String(key) + (QLatin1String(key) == QLatin1String(kKeyAzelPath) ? toPathBytes(map.value(name)) : map.value(name)) +
                QStringLiteral("\r\n");
    }
  };
  writeKeys(kRotatorKeys, values.rotator);
  writeKeys(kRigKeys, values.rig);
  if (values.band) text += QLatin1String(kKeyBand) + *values.band + QStringLiteral("\r\n");
  if (values.trackWhileOpen)
    text += QLatin1String(kKeyTrackWhileOpen) + (*values.trackWhileOpen ? QStringLiteral("1") : QStringLiteral("0")) +
            QStringLiteral("\r\n");
  if (!values.saveDir.isEmpty()) text += QLatin1String(kKeySaveDir) + toPathBytes(values.saveDir) + QStringLiteral("\r\n");
  // Second pass over the same rig map: the first one used kRigKeys and so passed over these names.
  writeKeys(kLateRigKeys, values.rig);
  writeKeys(kPointingKeys, values.rotator);
  writeKeys(kWsjtxKeys, values.wsjtx);
  if (!values.stationLat.isEmpty()) text += QLatin1String(kKeyStationLat) + values.stationLat + QStringLiteral("\r\n");
  if (!values.stationLon.isEmpty()) text += QLatin1String(kKeyStationLon) + values.stationLon + QStringLiteral("\r\n");
  // A false flag leaves no line at all, so on the next read its field stays unset rather than
  // holding "0".
  if (values.rotApparent) text += QLatin1String(kKeyRotApparent) + QStringLiteral("1\r\n");
  if (values.riseSetRefraction) text += QLatin1String(kKeyRiseSetRefraction) + QStringLiteral("1\r\n");
  if (!values.stationHeight.isEmpty())
    text += QLatin1String(kKeyStationHeight) + values.stationHeight + QStringLiteral("\r\n");
  writeKeys(kSunKeys, values.sun);
  if (!values.rotTarget.isEmpty()) text += QLatin1String(kKeyRotTarget) + values.rotTarget + QStringLiteral("\r\n");
  if (!values.rotSource.isEmpty()) text += QLatin1String(kKeyRotSource) + values.rotSource + QStringLiteral("\r\n");
  writeKeys(kHubKeys, values.hub);
  writeKeys(kPolarisationKeys, values.polarisation);
  if (!values.language.isEmpty() && values.language != QLatin1String("auto"))
    text += QLatin1String(kKeyLanguage) + values.language + QStringLiteral("\r\n");
  return toFileBytes(text);
}

// A file already there is left as it is, whatever it contains; only a missing one gets the default
// text.
bool ensureConfigFile(const Seams& seams, QString* error) {
  const QString path = configFilePath(seams);
  const QFileInfo info(path);
  if (info.isFile()) return true;
  // Something else holds the name, such as a folder, so this reports it rather than trying to
  // replace it.
  if (info.exists()) {
    if (error) *error = ConfigFile::tr("%1 existe pero no es un archivo").arg(QDir::toNativeSeparators(path));
    return false;
  }
  // Filled by whichever step fails: when the folder cannot be made, the || ends there and the file
  // is not attempted.
  QString reason;
  // The installed layout's settings folder may not exist yet (a missing
  // program folder is not made: that is a failure to report).
  if ((seams.installed && !StationFolders::makeFolder(info.absolutePath(), &reason)) ||
      !replaceFileWhole(path, defaultConfigText(), &reason)) {
    if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
  }
  return true;
}

// On failure *out keeps what it held; on success it is replaced whole, so fields set earlier do
// not survive. At most the first 1048576 bytes are parsed.
bool readConfigFile(const Seams& seams, ConfigValues* out, QString* error) {
  QFile file(configFilePath(seams));
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    return false;
  }
  // A settings file is a few lines; anything huge is not ours.
  const QByteArray text = file.read(1 << 20);
  *out = parseConfigText(text);
  return true;
}

// The new text comes from `values` alone, so lines of the old file with unknown keys or notes are
// not carried over.
bool writeConfigFile(const Seams& seams, const SavedConfig& values, QString* error) {
  const QString path = configFilePath(seams);
  QString reason;
  if (!replaceFileWhole(path, formatConfigText(values), &reason)) {
    if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
  }
  return true;
}
