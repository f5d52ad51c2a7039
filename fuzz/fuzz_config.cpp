// The settings-file reader on arbitrary bytes. No value holds a line end; and
// writing what was read and reading it back gives the same values whenever no
// value contains one of the key texts (a value that does can, by the file's
// rules, set another key on its line). The checks put a default in place of
// every bad value, and the defaults pass them; the rotator's and the radio's
// readers give finite numbers within their ranges whatever the file holds.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "fuzz_check.h"
#include "rig/rig_settings.h"
#include "rotator/rotator_settings.h"
#include "shared/config_checks.h"
#include "shared/config_file.h"
#include <cmath>

namespace {

bool holds_key(const QString& v) {
  for (const char* k : {kKeyGridLoc, kKeyRotores, kKeyRotCom, kKeyRotTcpA, kKeyRotTcpP})
    if (v.contains(QLatin1String(k))) return true;
  return false;
}

bool has_line_end(const std::optional<QString>& v) {
  return v && (v->contains(u'\r') || v->contains(u'\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const ConfigValues v = parseConfigText(text);
  FUZZ_CHECK(!has_line_end(v.gridLoc) && !has_line_end(v.rotCom) && !has_line_end(v.rotTcpA) &&
                 !has_line_end(v.rotTcpP),
             "a value holds a line end");

  ConfigValues checked = v;
  QStringList problems;
  checkConfigValues(&checked, &problems);
  ConfigValues twice = checked;
  QStringList again;
  checkConfigValues(&twice, &again);
  FUZZ_CHECK(again.isEmpty(), "a default fails its own check");
  const RotatorSettings rot = rotatorSettingsFromConfig(v.rotator, &problems);
  const PointingSettings& p = rot.pointing;
  FUZZ_CHECK(std::isfinite(p.toleranceDeg) && p.toleranceDeg >= 0.01 && p.azMinDeg < p.azMaxDeg &&
                 p.elMinDeg < p.elMaxDeg && std::isfinite(rot.parkAzDeg) && std::isfinite(rot.parkElDeg) &&
                 rot.daemonModel >= kLowestHamlibModel && rot.daemonModel <= kHighestHamlibModel &&
                 p.moveFromSecond >= 0 && p.moveFromSecond <= 59,
             "a rotator setting out of its range");
  const RigSettings rig = rigSettingsFromConfig(v.rig, &problems);
  FUZZ_CHECK(rig.port >= 1 && rig.skedHz >= 0 && rig.daemonModel >= kLowestHamlibModel &&
                 rig.daemonModel <= kHighestHamlibModel && rig.daemonSpeed >= 0 && hasNoControlCharacters(rig.host),
             "a radio setting out of its range");

  SavedConfig saved;
  saved.gridLoc = v.gridLoc.value_or(QStringLiteral("JJ00AA"));
  saved.rotorSerial = v.rotorSerial.value_or(false);
  saved.rotCom = v.rotCom.value_or(QStringLiteral("COM1"));
  saved.rotTcpA = v.rotTcpA.value_or(QStringLiteral("127.0.0.1"));
  saved.rotTcpP = v.rotTcpP.value_or(QStringLiteral("3000"));
  const ConfigValues back = parseConfigText(formatConfigText(saved));
  if (holds_key(saved.gridLoc) || holds_key(saved.rotCom) || holds_key(saved.rotTcpA) || holds_key(saved.rotTcpP))
    return 0;
  FUZZ_CHECK(back.gridLoc == saved.gridLoc, "GRIDLOC round trip");
  FUZZ_CHECK(back.rotorSerial == saved.rotorSerial, "ROTORES round trip");
  FUZZ_CHECK(back.rotCom == saved.rotCom, "ROTCOM round trip");
  FUZZ_CHECK(back.rotTcpA == saved.rotTcpA, "ROTTCPA round trip");
  FUZZ_CHECK(back.rotTcpP == saved.rotTcpP, "ROTTCPP round trip");
  return 0;
}
