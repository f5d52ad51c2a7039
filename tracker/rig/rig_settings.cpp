/*
 * Converts the rig part of Config.txt into a RigSettings and back, and judges whether an azel.dat
 * path can be used. Reading starts from a default-built RigSettings and replaces a field once its
 * text has passed that key's check, so one bad value costs one setting and not the rest. Checking
 * and converting are separate steps: the conversions dereference their result untested, so they
 * must come after a successful check of the same key. Writing uses the same keys and number forms,
 * so the two directions have to be changed together.
 */
#include "rig_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "shared/config_checks.h"
#include "shared/port_number.h"

namespace {

// The sked box takes 12 digits.
constexpr qint64 kMaxSkedHz = 999999999999;

// The context of these texts in the catalogues.
struct RigSettingsTexts {
  // Gives the free functions below a static tr(), which they would otherwise lack outside a
  // QObject class.
  Q_DECLARE_TR_FUNCTIONS(RigSettingsTexts)
};

}  // namespace

// The tests run in order and the first that fails supplies the text, so at most one reason is
// returned.
QString azelPathProblem(const QString& path) {
  if (path.isEmpty()) return {};
  if (!hasNoControlCharacters(path)) return RigSettingsTexts::tr("la ruta de azel.dat tiene caracteres de control");
  const QFileInfo file(path);
  if (!file.isAbsolute()) return RigSettingsTexts::tr("la ruta de azel.dat debe ser absoluta");
  // The slash test also catches a folder that does not exist yet, for which isDir() is false.
  if (path.endsWith(u'/') || file.isDir()) return RigSettingsTexts::tr("azel.dat debe ser un archivo, no una carpeta");
  // The file itself may be missing, but its folder may not: "/data/azel.dat" without "/data" is
  // refused with "/data" in the text.
  if (!file.absoluteDir().exists())
    return RigSettingsTexts::tr("la carpeta de azel.dat no existe: %1").arg(QDir::toNativeSeparators(file.absolutePath()));
  return {};
}

RigSettings rigSettingsFromConfig(const QMap<QString, QString>& v, QStringList* problems) {
  RigSettings s;
  // Keys present whose value fails its check keep the default and are named.
  const auto take = [&](const char* key, const QString& defaultText, auto good) {
    return takeSetting(v, QString::fromLatin1(key), defaultText, good, problems);
  };
  // Builds a range check with both limits included; lo and hi are captured by value because the
  // returned check outlives this call.
  const auto whole = [](qint64 lo, qint64 hi) {
    return [lo, hi](const QString& t) { return wholeNumber(t, lo, hi).has_value(); };
  };
  // Dereferences without a test, so call it just after take has accepted the key. The upper limit
  // is that of RIGSKED, the widest range; the narrower one was applied by take.
  const auto n = [&](const char* key) { return *wholeNumber(v.value(QString::fromLatin1(key)), 0, kMaxSkedHz); };
  // The field's present value serves as the default text, and a refused key leaves it alone: "1"
  // sets true, "0" false, and "2" changes nothing.
  const auto flag = [&](const char* key, bool* out) {
    if (take(key, *out ? QStringLiteral("1") : QStringLiteral("0"), whole(0, 1))) *out = n(key) == 1;
  };
  if (take("RIGMODE", QString::number(dopplerModeNumber(s.mode)), whole(0, kLastDopplerModeNumber)))
    s.mode = dopplerModeFromNumber(static_cast<int>(n("RIGMODE")));
  if (take("RIGSKED", QString::number(s.skedHz), whole(0, kMaxSkedHz))) s.skedHz = n("RIGSKED");
  // Empty: the band's default step.
  if (take("RIGSTEP", QString(), [](const QString& t) { return t.trimmed().isEmpty() || wholeNumber(t, 0, 1000000); }))
    s.stepHz = v.value(QStringLiteral("RIGSTEP")).trimmed().isEmpty() ? -1 : static_cast<int>(n("RIGSTEP"));
  if (take("RIGHOST", s.host, isHostText)) s.host = v.value(QStringLiteral("RIGHOST")).trimmed();
  if (take("RIGPORT", QString::number(s.port), [](const QString& t) { return parsePortNumber(t).has_value(); }))
    s.port = *parsePortNumber(v.value(QStringLiteral("RIGPORT")));
  flag("RIGDSTART", &s.startDaemon);
  if (take("RIGDMODEL", QString::number(s.daemonModel), whole(kLowestHamlibModel, kHighestHamlibModel)))
    s.daemonModel = static_cast<int>(n("RIGDMODEL"));
  if (take("RIGDDEV", s.daemonDevice, hasNoControlCharacters))
    s.daemonDevice = v.value(QStringLiteral("RIGDDEV")).trimmed();
  if (take("RIGDSPEED", QString::number(s.daemonSpeed), whole(0, kHighestSerialSpeed)))
    s.daemonSpeed = static_cast<int>(n("RIGDSPEED"));
  flag("RIGAUTOCON", &s.autoConnect);
  flag("RIGTXHOLD", &s.txOncePerPeriod);
  // The range test comes first so that the cast to int cannot overflow; isTrPeriodSetting then
  // narrows 1 to 3600 down to the periods in use.
  if (take("RIGTRPERIOD", QString::number(s.trPeriodS),
           [](const QString& t) { return wholeNumber(t, 1, 3600) && isTrPeriodSetting(int(*wholeNumber(t, 1, 3600))); }))
    s.trPeriodS = static_cast<int>(n("RIGTRPERIOD"));
  // A path that cannot be written is refused, so azel.dat stays off.
  if (take("AZELPATH", QString(), [](const QString& t) { return azelPathProblem(t.trimmed()).isEmpty(); }))
    s.azelPath = v.value(QStringLiteral("AZELPATH")).trimmed();
  flag("AZELEXTRA", &s.azelExtraLine);
  flag("RIGTXFOLLOW", &s.txFollowWhileTransmitting);
  return s;
}

// A negative step is written as empty text, which rigSettingsFromConfig turns back into -1.
QMap<QString, QString> rigSettingsToConfig(const RigSettings& s) {
  QMap<QString, QString> map{
      {QStringLiteral("RIGMODE"), QString::number(dopplerModeNumber(s.mode))},
      {QStringLiteral("RIGSKED"), QString::number(s.skedHz)},
      {QStringLiteral("RIGSTEP"), s.stepHz < 0 ? QString() : QString::number(s.stepHz)},
      {QStringLiteral("RIGHOST"), s.host},
      {QStringLiteral("RIGPORT"), QString::number(s.port)},
      {QStringLiteral("RIGDSTART"), s.startDaemon ? QStringLiteral("1") : QStringLiteral("0")},
      {QStringLiteral("RIGDMODEL"), QString::number(s.daemonModel)},
      {QStringLiteral("RIGDDEV"), s.daemonDevice},
      {QStringLiteral("RIGDSPEED"), QString::number(s.daemonSpeed)},
      {QStringLiteral("RIGAUTOCON"), s.autoConnect ? QStringLiteral("1") : QStringLiteral("0")},
  };
  // An absent key reads back as the default, so leaving out a false flag, the default period or an
  // empty path loses nothing.
  if (s.txOncePerPeriod) map.insert(QStringLiteral("RIGTXHOLD"), QStringLiteral("1"));
  if (s.trPeriodS != kDefaultTrPeriodS) map.insert(QStringLiteral("RIGTRPERIOD"), QString::number(s.trPeriodS));
  if (!s.azelPath.isEmpty()) map.insert(QStringLiteral("AZELPATH"), s.azelPath);
  if (s.azelExtraLine) map.insert(QStringLiteral("AZELEXTRA"), QStringLiteral("1"));
  if (s.txFollowWhileTransmitting) map.insert(QStringLiteral("RIGTXFOLLOW"), QStringLiteral("1"));
  return map;
}
