/*
 * Reads, writes and applies the pointing correction and the horizon mask, both kept as small CSV
 * files. Text passes through splitRows(), which drops blank lines, "#" lines and the header, and
 * then through a reader that checks each field and refuses the whole table at the first bad row.
 * Accepted rows come out sorted by angle, which the interpolation relies on. PointingCorrection
 * uses them in both directions, from sky to rotator and back.
 */
#include "pointing_tables.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "shared/around_circle.h"
#include "shared/config_checks.h"
#include "shared/whole_file.h"

namespace {

// Linear interpolation over rows sorted by elevation; the end values beyond.
double alongElevation(const QList<CorrectionTable::ElRow>& rows, double elDeg) {
  // `rows` must not be empty. The two end checks also guarantee a row on either side for the
  // search below. With rows 0 (1.0) and 10 (2.0), elevation 4 gives 1.0 + 1.0 * 4 / 10 = 1.4.
  if (elDeg <= rows.front().elDeg) return rows.front().dElDeg;
  if (elDeg >= rows.back().elDeg) return rows.back().dElDeg;
  auto hi = std::upper_bound(rows.begin(), rows.end(), elDeg,
                             [](double x, const CorrectionTable::ElRow& r) { return x < r.elDeg; });
  auto lo = hi - 1;
  return lo->dElDeg + (hi->dElDeg - lo->dElDeg) * (elDeg - lo->elDeg) / (hi->elDeg - lo->elDeg);
}

// Makes a refused line fit for a message: at most 60 characters, with control characters such as
// tabs shown as "?".
QString shownLine(const QString& line) {
  QString t = line.left(60);
  for (QChar& c : t)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u'?';
  return t;
}

// The rows of a file: (line number, fields) of each line that holds data.
struct Rows {
  QList<std::pair<int, QStringList>> rows;
};

// `lines` receives every raw line, skipped ones too, so a row's number minus 1 is its index there
// and matches what a text editor shows. `problem` may be null, `lines` may not.
std::optional<Rows> splitRows(const QByteArray& text, const QString& headerFirstField, TableProblem* problem,
                              QStringList* lines) {
  auto refuse = [problem](TableProblem::Kind kind, int line, const QString& t) {
    if (problem) *problem = TableProblem{kind, line, shownLine(t)};
    return std::nullopt;
  };
  if (text.size() > kMaxTableFileBytes) return refuse(TableProblem::Kind::TooLarge, 0, QString());
  Rows out;
  const QString all = QString::fromUtf8(text);
  *lines = all.split(u'\n');
  bool first = true;
  for (int i = 0; i < lines->size(); ++i) {
    QString line = (*lines)[i];
    if (line.endsWith(u'\r')) line.chop(1);
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u'#')) continue;
    QStringList fields = t.split(u',');
    for (QString& f : fields) f = f.trimmed();
    // Only the first line with data can be the header, and it may be missing. A "kind" line
    // further down counts as a row, and the correction reader refuses it.
    const bool header = first && fields.front().compare(headerFirstField, Qt::CaseInsensitive) == 0 &&
                        !fields.front().isEmpty() && !fields.front().front().isDigit();
    first = false;
    if (header) continue;
    if (out.rows.size() >= kMaxTableRows) return refuse(TableProblem::Kind::TooManyRows, i + 1, line);
    out.rows.append({i + 1, fields});
  }
  return out;
}

// The wide first range tells two refusals apart: a number outside lo..hi sets outOfRange, while a
// field decimalNumber() does not accept leaves it false and is reported as not a number.
std::optional<double> number(const QString& field, double lo, double hi, bool* outOfRange) {
  *outOfRange = false;
  if (const auto v = decimalNumber(field, -1e6, 1e6)) {
    if (*v >= lo && *v <= hi) return v;
    *outOfRange = true;
  }
  return std::nullopt;
}

// QString::number() writes a point whatever the system's language; a decimal comma would split the
// field when read back.
QString decimal(double v) { return QString::number(v, 'f', 3); }

}  // namespace

// Both tables are looked up at the direction passed in, before the offsets, and their corrections
// add up. With offsets 2 and -1 and a single elevation row of 0.3, (100, 30) becomes (102, 29.3).
// The azimuth is not wrapped, so it can leave 0..360.
std::pair<double, double> PointingCorrection::apply(double azDeg, double elDeg) const {
  double az = azDeg + azOffsetDeg, el = elDeg + elOffsetDeg;
  if (!table.byAz.isEmpty()) {
    using Row = CorrectionTable::AzRow;
    auto key = [](const Row& r) { return r.azDeg; };
    az += aroundCircle(table.byAz, azDeg, key, [](const Row& r) { return r.dAzDeg; });
    el += aroundCircle(table.byAz, azDeg, key, [](const Row& r) { return r.dElDeg; });
  }
  if (!table.byEl.isEmpty()) el += alongElevation(table.byEl, elDeg);
  return {az, el};
}

std::pair<double, double> PointingCorrection::remove(double azDeg, double elDeg) const {
  // The corrections change slowly with direction: a few fixed-point steps
  // find the sky direction whose correction lands on the rotator's.
  double az = azDeg - azOffsetDeg, el = elDeg - elOffsetDeg;
  // Each round moves the guess by what apply() still misses. With one elevation row of 0.5 and a
  // rotator at 30, the guess 30 gives 30.5, moves to 29.5 and stays there. The steps close in as
  // long as the correction changes by less than a degree per degree.
  for (int i = 0; i < 30; ++i) {
    const auto [a, e] = apply(az, el);
    az += azDeg - a;
    el += elDeg - e;
  }
  return {az, el};
}

// Text without data rows gives an empty table, not a refusal. `problem` may be null and is written
// only on a refusal.
std::optional<CorrectionTable> readCorrectionTable(const QByteArray& text, TableProblem* problem) {
  QStringList lines;
  const std::optional<Rows> rows = splitRows(text, QStringLiteral("kind"), problem, &lines);
  if (!rows) return std::nullopt;
  CorrectionTable t;
  for (const auto& [line, f] : rows->rows) {
    auto refuse = [&](TableProblem::Kind kind) {
      if (problem) *problem = TableProblem{kind, line, shownLine(lines[line - 1].trimmed())};
      return std::nullopt;
    };
    if (f.size() != 4) return refuse(TableProblem::Kind::Columns);
    const QString kind = f[0].toLower();
    if (kind != QLatin1String("az") && kind != QLatin1String("el")) return refuse(TableProblem::Kind::Kind);
    const bool byAz = kind == QLatin1String("az");
    bool range = false;
    // Azimuth stops just short of 360, so north has one spelling, 0, and the duplicate check
    // cannot be passed by writing it as 360.
    const auto angle = byAz ? number(f[1], 0.0, 359.999999, &range) : number(f[1], -5.0, 180.0, &range);
    if (!angle) return refuse(range ? TableProblem::Kind::Range : TableProblem::Kind::Number);
    std::optional<double> dAz = 0.0;
    // An elevation row may leave this field blank and keeps the 0.0 set above; an azimuth row has
    // its field read in any case.
    if (byAz || !f[2].isEmpty()) dAz = number(f[2], -kMaxCorrectionDeg, kMaxCorrectionDeg, &range);
    if (!dAz) return refuse(range ? TableProblem::Kind::Range : TableProblem::Kind::Number);
    // An elevation row corrects the elevation only.
    if (!byAz && *dAz != 0) return refuse(TableProblem::Kind::Range);
    const auto dEl = number(f[3], -kMaxCorrectionDeg, kMaxCorrectionDeg, &range);
    if (!dEl) return refuse(range ? TableProblem::Kind::Range : TableProblem::Kind::Number);
    if (byAz) {
      // Angles are compared within their own kind: "az" 10 and "el" 10 can stand together, two
      // "az" 10 rows cannot.
      if (std::any_of(t.byAz.begin(), t.byAz.end(), [&](const auto& r) { return r.azDeg == *angle; }))
        return refuse(TableProblem::Kind::Duplicate);
      t.byAz.append({*angle, *dAz, *dEl});
    } else {
      if (std::any_of(t.byEl.begin(), t.byEl.end(), [&](const auto& r) { return r.elDeg == *angle; }))
        return refuse(TableProblem::Kind::Duplicate);
      t.byEl.append({*angle, *dEl});
    }
  }
  std::sort(t.byAz.begin(), t.byAz.end(), [](const auto& a, const auto& b) { return a.azDeg < b.azDeg; });
  // alongElevation() searches by halves and takes the first and last rows as the ends, so file
  // order would give wrong corrections.
  std::sort(t.byEl.begin(), t.byEl.end(), [](const auto& a, const auto& b) { return a.elDeg < b.elDeg; });
  return t;
}

QByteArray writeCorrectionTable(const CorrectionTable& table) {
  QString s = QStringLiteral("kind,angle,daz,del\n");
  for (const auto& r : table.byAz)
    s += QStringLiteral("az,%1,%2,%3\n").arg(decimal(r.azDeg), decimal(r.dAzDeg), decimal(r.dElDeg));
  // The azimuth field is left blank, as in "el,30.000,,0.200", which keeps the four columns the
  // reader insists on.
  for (const auto& r : table.byEl) s += QStringLiteral("el,%1,,%2\n").arg(decimal(r.elDeg), decimal(r.dElDeg));
  return s.toUtf8();
}

// Follows the pattern of readCorrectionTable() with two columns; a minimum elevation may lie
// slightly below the horizon, down to -5.
std::optional<HorizonMask> readHorizonMask(const QByteArray& text, TableProblem* problem) {
  QStringList lines;
  const std::optional<Rows> rows = splitRows(text, QStringLiteral("az"), problem, &lines);
  if (!rows) return std::nullopt;
  HorizonMask m;
  for (const auto& [line, f] : rows->rows) {
    auto refuse = [&](TableProblem::Kind kind) {
      if (problem) *problem = TableProblem{kind, line, shownLine(lines[line - 1].trimmed())};
      return std::nullopt;
    };
    if (f.size() != 2) return refuse(TableProblem::Kind::Columns);
    bool range = false;
    const auto az = number(f[0], 0.0, 359.999999, &range);
    if (!az) return refuse(range ? TableProblem::Kind::Range : TableProblem::Kind::Number);
    const auto el = number(f[1], -5.0, 89.0, &range);
    if (!el) return refuse(range ? TableProblem::Kind::Range : TableProblem::Kind::Number);
    if (std::any_of(m.points.begin(), m.points.end(), [&](const auto& p) { return p.azDeg == *az; }))
      return refuse(TableProblem::Kind::Duplicate);
    m.points.append({*az, *el});
  }
  std::sort(m.points.begin(), m.points.end(), [](const auto& a, const auto& b) { return a.azDeg < b.azDeg; });
  return m;
}

QByteArray writeHorizonMask(const HorizonMask& mask) {
  QString s = QStringLiteral("az,min_el\n");
  for (const auto& p : mask.points) s += QStringLiteral("%1,%2\n").arg(decimal(p.azDeg), decimal(p.minElDeg));
  return s.toUtf8();
}

namespace {

// `out` is assigned only after a successful read, so the caller's table survives a missing,
// unreadable or refused file.
template <typename Table, typename Read>
TableFileResult loadTable(const QString& path, Table* out, Read read) {
  TableFileResult r;
  QFile file(path);
  // A missing file is an ordinary result: `present` stays false and no problem is set.
  if (!QFileInfo::exists(path)) return r;
  r.present = true;
  if (!file.open(QIODevice::ReadOnly)) {
    r.problem = TableProblem{TableProblem::Kind::Number, 0, QString()};
    r.readError = file.errorString();
    return r;
  }
  const QByteArray bytes = file.read(kMaxTableFileBytes + 1);
  TableProblem problem;
  if (const std::optional<Table> t = read(bytes, &problem))
    *out = *t;
  else
    r.problem = problem;
  return r;
}

}  // namespace

TableFileResult loadCorrectionFile(const QString& path, CorrectionTable* out) {
  return loadTable(path, out, readCorrectionTable);
}

TableFileResult loadHorizonMaskFile(const QString& path, HorizonMask* out) {
  return loadTable(path, out, readHorizonMask);
}

// The caller decides through `empty`; the text is not looked at. An empty table is stored as no
// file at all, which loadTable() then reports as not present, and a file already gone counts as
// success.
bool saveTableFile(const QString& path, const QByteArray& text, bool empty, QString* reason) {
  if (empty) {
    if (!QFileInfo::exists(path) || QFile::remove(path)) return true;
    QFile f(path);
    if (reason) *reason = f.errorString();
    return false;
  }
  return replaceFileWhole(path, text, reason);
}
