// The settings-file reader on arbitrary bytes. No value holds a line end; and
// writing what was read and reading it back gives the same values whenever no
// value contains one of the key texts (a value that does can, by the file's
// rules, set another key on its line).
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "fuzz_check.h"
#include "shared/config_file.h"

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
