/*
 * Pairs a hash from call to grid with a list of the same calls by age, and mirrors both in a text
 * file. load and remember check their input, upper-case it and end in keep, where the two
 * containers change together; gridFor only reads the hash.
 */
#include "wsjtx/call_grid_memory.h"

#include <QFile>
#include <QRegularExpression>

#include "shared/input_checks.h"
#include "shared/whole_file.h"

bool isCallText(const QString& call) {
  static const QRegularExpression form(QStringLiteral("^(?=.*[A-Z])(?=.*[0-9])[A-Z0-9/]{3,16}$"));
  return form.match(call).hasMatch();
}

bool CallGridMemory::load(QString* reason) {
  grids_.clear();
  order_.clear();
  QFile file(path_);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    if (reason) *reason = file.errorString();
    return false;
  }
  // Bytes past the bound are not read. 65536 bytes over 2000 calls leave 32 a line, so a full
  // memory fits.
  const QByteArray bytes = file.read(kMaxFileBytes);
  for (const QByteArray& line : bytes.split('\n')) {
    const QStringList parts = QString::fromLatin1(line).trimmed().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2) continue;
    const QString call = parts[0].toUpper();
    if (isCallText(call) && isStationLocator(parts[1])) keep(call, parts[1].toUpper());
  }
  return true;
}

QString CallGridMemory::gridFor(const QString& call) const { return grids_.value(call.trimmed().toUpper()); }

void CallGridMemory::keep(const QString& call, const QString& grid) {
  // Taking the call out first keeps it in the list once; with a duplicate, trimming the older
  // entry would erase a grid still listed.
  if (grids_.contains(call)) order_.removeOne(call);
  grids_.insert(call, grid);
  order_.append(call);
  while (order_.size() > kMaxCalls) grids_.remove(order_.takeFirst());
}

bool CallGridMemory::remember(const QString& call, const QString& grid, QString* reason) {
  const QString c = call.trimmed().toUpper();
  const QString g = grid.trimmed().toUpper();
  if (!isCallText(c) || !isStationLocator(g)) return true;
  // A longer grid says more: a bare square does not replace its subsquare.
  const QString known = grids_.value(c);
  // With JO62QM known, JO62 ends here and the file is not written.
  if (known == g || (g.size() == 4 && known.startsWith(g))) return true;
  keep(c, g);
  QByteArray text;
  for (const QString& each : order_) text += each.toLatin1() + ' ' + grids_.value(each).toLatin1() + '\n';
  return replaceFileWhole(path_, text, reason);
}
