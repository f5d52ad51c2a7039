/*
 * Reads, checks, holds and writes the list of stations. Bytes from a file are bounded in size,
 * decoded to text with uniform line ends, and split by the CALL3 or the CSV reader; each line then
 * goes through checkedStation, and take() gathers the good ones in a StationImport along with
 * notes on the others. A `failure` there means the file as a whole was refused, while `problems`
 * concern single lines or a limit reached. StationList keeps the stations in order, with a hash
 * from call to index that must follow each change. Saving writes the CSV form that loadStationList
 * reads back.
 */
#include "station_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <optional>

#include "shared/input_checks.h"
#include "shared/station_folders.h"
#include "shared/whole_file.h"

namespace {
// The context of these texts in the catalogues.
struct StationListTexts {
  Q_DECLARE_TR_FUNCTIONS(StationListTexts)
};

const QByteArray kCsvHeader = "call,grid,min_el_deg,bands,notes";

// Bands and notes: control characters (a tab, a line end) become blanks,
// the ends are trimmed, the length is bounded.
QString tidyText(const QString& text, int maxLength) {
  QString out = text;
  // Replacing each character by one blank keeps the text's length, so the trimming and the cut to
  // maxLength come last.
  for (QChar& c : out)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
  return out.trimmed().left(maxLength);
}

// Decodes a file's bytes into text whose lines end in "\n", whatever the
// file's line ends (CR LF, LF, CR, or a mix). A byte-order mark names the
// encoding: UTF-8, UTF-16 LE or UTF-16 BE, and the rest must decode in it.
// Without a mark: UTF-8 when the bytes are UTF-8, else Latin-1 (older
// lists). Refused, with the reason in `why`: bytes the marked encoding does
// not take, UTF-32, and NUL bytes in an unmarked file (UTF-16 without its
// mark, or not text at all), which would otherwise be read as a list of
// nothing.
std::optional<QString> decodeText(const QByteArray& bytes, QString* why) {
  const auto refuse = [why](const QString& reason) {
    *why = reason;
    return std::optional<QString>();
  };
  const auto strictly = [](QStringDecoder::Encoding encoding, QByteArrayView body, QString* out) {
    // Stateless makes a sequence cut off at the end of the bytes an error instead of being held
    // for a next call. The callers have already removed the mark, so ConvertInitialBom keeps a
    // second one as a character instead of dropping it silently.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    *out = decoder.decode(body);
    // The UTF-16 check also refuses a surrogate without its partner.
    return !decoder.hasError() && QStringView(*out).isValidUtf16();
  };
  QString text;
  // This test comes before the UTF-16 one because the UTF-32 LE mark begins with the same two
  // bytes, FF FE. The lengths are given because the marks contain NUL bytes.
  if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)) || bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
    return refuse(StationListTexts::tr("el archivo está en UTF-32, que no se lee; guárdelo como UTF-8"));
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    if (!strictly(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(3), &text))
      return refuse(StationListTexts::tr("el archivo empieza con la marca de UTF-8 pero tiene bytes que no son UTF-8"));
  } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    const bool little = bytes.startsWith("\xFF\xFE");
    const QByteArrayView body = QByteArrayView(bytes).sliced(2);
    // UTF-16 takes two bytes a unit, so an odd count is refused before decoding.
    if (body.size() % 2 != 0 || !strictly(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, body, &text))
      return refuse(StationListTexts::tr("el archivo empieza con la marca de UTF-16 %1 pero no es UTF-16 válido")
                        .arg(little ? QStringLiteral("LE") : QStringLiteral("BE")));
  } else if (bytes.contains('\0')) {
    // NUL is valid UTF-8, so this branch must stand before the UTF-8 attempt, which would accept
    // it.
    return refuse(StationListTexts::tr("el archivo tiene bytes nulos: es UTF-16 sin marca de orden de bytes (BOM) o no "
                                       "es un archivo de texto; guárdelo como UTF-8"));
  } else if (!strictly(QStringDecoder::Utf8, bytes, &text)) {
    // Latin-1 gives each byte a character and cannot fail. A byte D1 followed by a comma is not
    // UTF-8 and is read here as "Ñ".
    text = QString::fromLatin1(bytes);
  }
  // Catches NUL characters in marked files, which the byte test above does not look at.
  if (text.contains(QChar(u'\0'))) return refuse(StationListTexts::tr("el archivo tiene caracteres nulos: no es un archivo de texto"));
  // The pairs go first; turning single CRs into line ends before that would make two lines of each
  // CR LF and shift the line numbers reported.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

QString lineText(int number) { return StationListTexts::tr("línea %1").arg(number); }

// Adds a read station to the import: a call already read is replaced where
// it stood and reported.
// `places` holds where each call read so far stands.
void take(StationImport* import, QHash<QString, qsizetype>* places, const Station& station, int line) {
  // A repeated call does not lengthen the list, so it is handled before the size limit and still
  // replaces its station when the list is full.
  if (const auto at = places->constFind(station.call); at != places->constEnd()) {
    import->stations[*at] = station;
    import->repeated << StationListTexts::tr("%1: %2 repetido (vale esta línea)").arg(lineText(line), station.call);
    return;
  }
  if (import->stations.size() >= kMaxStations) {
    import->problems << StationListTexts::tr("%1: la lista ya tiene %2 estaciones; el resto no se lee").arg(lineText(line)).arg(kMaxStations);
    return;
  }
  // The size before the append is the index the station is about to get, so this line must precede
  // the append.
  places->insert(station.call, import->stations.size());
  import->stations << station;
}

// Sets `failure`, which refuses the whole file; a file of exactly the limit passes.
bool fileTooLarge(const QByteArray& bytes, StationImport* import) {
  if (bytes.size() <= kMaxStationFileBytes) return false;
  import->failure = StationListTexts::tr("el archivo tiene más de %1 MB").arg(kMaxStationFileBytes / (1024 * 1024));
  return true;
}

// Reports through `problems` and not `failure`, so the stations read before the limit are kept.
bool tooManyLines(int line, StationImport* import) {
  if (line <= kMaxStationFileLines) return false;
  import->problems << StationListTexts::tr("más de %1 líneas; el resto no se lee").arg(kMaxStationFileLines);
  return true;
}

// One CSV record from `text` (lines ending in "\n") at `pos`: its fields, and
// the line it started on. False at the end of the text. A quote left open runs to the end.
struct CsvRecord {
  QStringList fields;
  int line = 0;
  bool openQuote = false;
};
// Walks the text once, with `quoted` telling whether commas and line ends are content. `*pos` and
// `*line` carry over between calls, and the caller starts them at 0 and 1. For `x,"b,c"` and a
// line end, the first comma closes "x", the quote opens on an empty field, the second comma is
// kept, and the fields are "x" and "b,c".
bool nextCsvRecord(const QString& text, qsizetype* pos, int* line, CsvRecord* record) {
  if (*pos >= text.size()) return false;
  record->fields.clear();
  record->line = *line;
  record->openQuote = false;
  QString field;
  bool quoted = false, wasQuoted = false;
  qsizetype i = *pos;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (quoted) {
      if (c == u'"') {
        // Inside quotes a doubled mark stands for one: `"a""b"` is read as a"b. The extra step of
        // `i` skips the second mark.
        if (i + 1 < text.size() && text.at(i + 1) == u'"') {
          field += u'"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == u'\n') ++*line;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only at its start, blanks before it being dropped. Elsewhere,
    // or after a quoted part has closed, it is an ordinary character, so 5" stays as typed.
    if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
      field.clear();
      quoted = wasQuoted = true;
    } else if (c == u',') {
      record->fields << field;
      field.clear();
      wasQuoted = false;
    } else if (c == u'\n') {
      ++i;
      ++*line;
      break;
    } else {
      field += c;
    }
  }
  record->openQuote = quoted;
  record->fields << field;
  *pos = i;
  return true;
}

// A field as read back: the quote mark written before a formula-like text goes.
QString unguarded(const QString& field) {
  // Only a mark followed by one of these characters is removed: '=x becomes =x, while 'x keeps its
  // mark.
  if (field.size() >= 2 && field.at(0) == u'\'' && QStringLiteral("=+-@").contains(field.at(1))) return field.mid(1);
  return field;
}

}  // namespace

// Returns the call trimmed and in capitals, the form used as the key of the list, or an empty
// string for a refusal, with the reason in `why` when it is not null.
QString checkedCall(const QString& text, QString* why) {
  const QString call = text.trimmed().toUpper();
  const auto refuse = [&](const QString& reason) {
    if (why) *why = reason;
    return QString();
  };
  if (call.isEmpty()) return refuse(StationListTexts::tr("falta el indicativo"));
  if (call.size() < 3 || call.size() > kMaxCallLength)
    return refuse(StationListTexts::tr("el indicativo «%1» debe tener de 3 a %2 caracteres").arg(call.left(kMaxCallLength + 4)).arg(kMaxCallLength));
  bool letter = false, digit = false;
  for (QChar c : call) {
    // The ranges are plain ASCII, so accented letters and the digits of other scripts are refused.
    if (c >= u'A' && c <= u'Z') letter = true;
    else if (c >= u'0' && c <= u'9') digit = true;
    else if (c != u'/') return refuse(StationListTexts::tr("el indicativo «%1» solo admite letras, cifras y «/»").arg(call));
  }
  // A slash may only separate two parts: A1B/P passes, while /A1B, A1B/ and A1B//P do not.
  if (call.startsWith(u'/') || call.endsWith(u'/') || call.contains(QStringLiteral("//")))
    return refuse(StationListTexts::tr("el indicativo «%1» tiene una «/» fuera de lugar").arg(call));
  if (!letter || !digit) return refuse(StationListTexts::tr("el indicativo «%1» necesita letras y cifras").arg(call));
  return call;
}

// The text is put in capitals before the test, so a locator typed in small letters is taken and
// returned in capitals; empty means refused.
QString checkedGrid(const QString& text, QString* why) {
  const QString grid = text.trimmed().toUpper();
  if (isStationLocator(grid)) return grid;
  if (why) *why = grid.isEmpty() ? StationListTexts::tr("falta el locator") : locatorRefusedText(StationListTexts::tr("El locator"), grid.left(12));
  return QString();
}

// Checks call, locator and minimum elevation in that order and stops at the first refusal. Bands
// and notes cannot cause one: they are tidied and cut to length.
std::optional<Station> checkedStation(const QString& call, const QString& grid, const QString& minElText,
                                      const QString& bands, const QString& notes, QString* why) {
  Station s;
  s.call = checkedCall(call, why);
  if (s.call.isEmpty()) return std::nullopt;
  s.grid = checkedGrid(grid, why);
  if (s.grid.isEmpty()) return std::nullopt;
  const QString minEl = minElText.trimmed();
  // An empty text leaves minElDeg without a value, which is not the same as 0: merge() keeps the
  // old figure for it.
  if (!minEl.isEmpty()) {
    bool ok = false;
    const double value = QString(minEl).replace(u',', u'.').toDouble(&ok);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!ok || !(value >= kLowestMinElDeg && value <= kHighestMinElDeg)) {
      if (why)
        *why = StationListTexts::tr("la elevación mínima «%1» debe ser un número de %2 a %3 grados")
                   .arg(minEl.left(12))
                   .arg(kLowestMinElDeg)
                   .arg(kHighestMinElDeg);
      return std::nullopt;
    }
    s.minElDeg = value;
  }
  s.bands = tidyText(bands, kMaxBandsLength);
  s.notes = tidyText(notes, kMaxNotesLength);
  return s;
}

// ---------------------------------------------------------------- the list

int StationList::indexOf(const QString& call) const { return places_.value(call.trimmed().toUpper(), -1); }

QString StationList::gridForCall(const QString& call) const {
  const int i = indexOf(call);
  return i < 0 ? QString() : stations_[i].grid;
}

// Replaces the station with the same call in its place or appends a new one; false only when the
// call is new and the list is full. The call must already be in checkedCall's form, because it
// becomes the hash key as it stands while indexOf looks up the trimmed capitals.
bool StationList::put(const Station& station) {
  const int i = indexOf(station.call);
  if (i >= 0) {
    stations_[i] = station;
    return true;
  }
  if (stations_.size() >= kMaxStations) return false;
  places_.insert(station.call, int(stations_.size()));
  stations_ << station;
  return true;
}

// Updates a known station without losing what the new one lacks. The locator is always taken; the
// other fields only when given. A station read from a CALL3 line has just call and locator, so
// merging it keeps the minimum elevation, bands and notes.
bool StationList::merge(const Station& station) {
  const int i = indexOf(station.call);
  if (i < 0) return put(station);
  Station& s = stations_[i];
  s.grid = station.grid;
  if (station.minElDeg) s.minElDeg = station.minElDeg;
  if (!station.bands.isEmpty()) s.bands = station.bands;
  if (!station.notes.isEmpty()) s.notes = station.notes;
  return true;
}

bool StationList::remove(const QString& call) {
  const int i = indexOf(call);
  if (i < 0) return false;
  stations_.removeAt(i);
  // Each station after the removed one moves down an index, so the hash is rebuilt: removing index
  // 0 of three turns 1 and 2 into 0 and 1.
  places_.clear();
  for (int k = 0; k < stations_.size(); ++k) places_.insert(stations_[k].call, k);
  return true;
}

// ---------------------------------------------------------------- reading

namespace {

// The text of a station file, or nothing with the import's failure set.
std::optional<QString> fileText(const QByteArray& bytes, StationImport* import) {
  // The size is checked first so that an oversized file is not decoded.
  if (fileTooLarge(bytes, import)) return std::nullopt;
  return decodeText(bytes, &import->failure);
}

// Reads lines of the form call,locator,mark. Blank lines and those starting with "//" are passed
// over but still counted, so the numbers reported match the file. Without allLines only the lines
// marked EME are taken.
StationImport readCall3Text(const QString& text, bool allLines) {
  StationImport import;
  QHash<QString, qsizetype> places;
  const QStringList lines = text.split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    const int number = i + 1;
    if (tooManyLines(number, &import)) break;
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QStringLiteral("//"))) continue;
    const QStringList fields = line.split(u',');
    // A call field of ZZZZ ends the list; whatever follows is not read.
    if (fields.value(0).trimmed().compare(QLatin1String("ZZZZ"), Qt::CaseInsensitive) == 0) break;
    const bool eme = fields.value(2).trimmed().compare(QLatin1String("EME"), Qt::CaseInsensitive) == 0;
    if (!eme && !allLines) {
      // A station without the mark is passed over; a line that names no
      // station (no call, no locator: a heading, text from elsewhere) is
      // told apart, by its number.
      QString why;
      if (checkedCall(fields.value(0), &why).isEmpty() || checkedGrid(fields.value(1), &why).isEmpty())
        import.unreadableLines << number;
      else
        ++import.skippedNotEme;
      continue;
    }
    QString why;
    const auto station = checkedStation(fields.value(0), fields.value(1), QString(), QString(), QString(), &why);
    if (!station) {
      import.problems << QStringLiteral("%1: %2").arg(lineText(number), why);
      continue;
    }
    take(&import, &places, *station, number);
  }
  return import;
}

// Takes the first record that is not blank as the header and finds the columns by name, in
// whatever order and case. "Grid,Notes,Call" gives the places 2, 0, -1, -1, 1 for call, grid,
// min_el_deg, bands and notes.
StationImport readCsvText(const QString& text) {
  StationImport import;
  qsizetype pos = 0;
  int line = 1;
  CsvRecord record;
  QHash<QString, qsizetype> places;
  bool header = true;
  QList<int> columns;  // call, grid, min_el_deg, bands, notes: their places (-1: absent)
  while (nextCsvRecord(text, &pos, &line, &record)) {
    if (tooManyLines(record.line, &import)) break;
    if (record.fields.size() == 1 && record.fields[0].trimmed().isEmpty()) continue;
    if (header) {
      header = false;
      for (const char* name : {"call", "grid", "min_el_deg", "bands", "notes"}) {
        qsizetype at = -1;
        // The loop runs on after a match, so the last of two columns with the same name counts.
        for (qsizetype k = 0; k < record.fields.size(); ++k)
          if (record.fields[k].trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) at = k;
        columns << int(at);
      }
      // Only call and grid are required; an absent optional column reads as empty text in each
      // row.
      if (columns[0] < 0 || columns[1] < 0) {
        import.failure = StationListTexts::tr("la primera línea debe nombrar las columnas (%1)").arg(QString::fromLatin1(kCsvHeader));
        return import;
      }
      continue;
    }
    const auto at = [&](int column) {
      return columns[column] < 0 ? QString() : unguarded(record.fields.value(columns[column]));
    };
    QString why;
    std::optional<Station> station;
    // An open quote has swallowed the rest of the text, so its fields are not tried as a station
    // and this is the last record.
    if (record.openQuote)
      why = StationListTexts::tr("unas comillas quedan abiertas");
    else
      station = checkedStation(at(0), at(1), at(2), at(3), at(4), &why);
    if (!station) {
      import.problems << QStringLiteral("%1: %2").arg(lineText(record.line), why);
      continue;
    }
    take(&import, &places, *station, record.line);
  }
  // Still set when no record with content was met, not even a header.
  if (header) import.failure = StationListTexts::tr("el archivo está vacío");
  return import;
}

// A first row naming "call" and "grid" is the CSV form.
bool isCsvText(const QString& text) {
  QStringList names = text.section(u'\n', 0, 0).trimmed().toLower().split(u',');
  for (QString& n : names) n = n.trimmed();
  return names.contains(QStringLiteral("call")) && names.contains(QStringLiteral("grid"));
}

}  // namespace

StationImport readCall3(const QByteArray& bytes, bool allLines) {
  StationImport import;
  const std::optional<QString> text = fileText(bytes, &import);
  // Without a text, `import` already carries the failure that fileText stored in it.
  return text ? readCall3Text(*text, allLines) : import;
}

StationImport readStationsCsv(const QByteArray& bytes) {
  StationImport import;
  const std::optional<QString> text = fileText(bytes, &import);
  return text ? readCsvText(*text) : import;
}

StationImport readStationFile(const QByteArray& bytes, bool allCall3Lines) {
  StationImport import;
  const std::optional<QString> text = fileText(bytes, &import);
  if (!text) return import;
  // The text is decoded once and its first line chooses the reader; allCall3Lines has no effect on
  // the CSV form.
  return isCsvText(*text) ? readCsvText(*text) : readCall3Text(*text, allCall3Lines);
}

// ---------------------------------------------------------------- writing

QByteArray csvField(const QString& text) {
  QString field = text;
  // A text that begins like a formula gets a quote mark in front, which unguarded() removes on
  // reading: =1+2 is written as '=1+2. Numbers are left alone, so -2.5 stays a number.
  if (!field.isEmpty() && QStringLiteral("=+-@").contains(field.at(0))) {
    bool number = false;
    field.toDouble(&number);
    if (!number) field.prepend(u'\'');
  }
  // Blanks at either end also call for quotes, besides the characters that would break the record
  // apart.
  const bool quote = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r') ||
                     (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
  if (!quote) return field.toUtf8();
  return '"' + field.replace(QStringLiteral("\""), QStringLiteral("\"\"")).toUtf8() + '"';
}

QByteArray stationsCsvBytes(const QList<Station>& stations) {
  QByteArray out = kCsvHeader + "\r\n";
  for (const Station& s : stations) {
    // An unset minimum elevation is written as an empty field and read back as unset, while 0 is
    // written as "0".
    const QString minEl = s.minElDeg ? QString::number(*s.minElDeg, 'g', 6) : QString();
    out += csvField(s.call) + ',' + csvField(s.grid) + ',' + csvField(minEl) + ',' + csvField(s.bands) + ',' +
           csvField(s.notes) + "\r\n";
  }
  return out;
}

QString stationListPath(const Seams& seams) {
  return QDir(StationFolders::configFolder(seams)).filePath(QStringLiteral("stations.csv"));
}

bool loadStationList(const QString& path, StationList* list, QStringList* problems, QString* error) {
  // The list is emptied before anything can fail, so after an error the caller holds an empty list
  // and not the former one. A missing file counts as an empty list and succeeds.
  list->clear();
  QFile file(path);
  if (!file.exists()) return true;
  if (file.size() > kMaxStationFileBytes) {
    if (error) *error = StationListTexts::tr("%1 tiene más de %2 MB").arg(QDir::toNativeSeparators(path)).arg(kMaxStationFileBytes / (1024 * 1024));
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  // Reading one byte past the limit lets a file that grew after the size test be refused as too
  // large instead of being cut without notice.
  const StationImport import = readStationsCsv(file.read(kMaxStationFileBytes + 1));
  if (!import.failure.isEmpty()) {
    if (error) *error = import.failure;
    return false;
  }
  // The result of put() can be ignored: the import holds at most kMaxStations stations with
  // distinct calls, and the list starts empty.
  for (const Station& s : import.stations) list->put(s);
  if (problems) *problems = import.problems + import.repeated;
  return true;
}

bool saveStationList(const QString& path, const StationList& list, QString* error) {
  return replaceFileWhole(path, stationsCsvBytes(list.stations()), error);
}
