// The operator's list of EME stations: who they are, where they are, how low
// each can see the Moon, and the operator's notes. Kept in the settings
// folder as stations.csv (UTF-8, a header row, "call,grid,min_el_deg,bands,
// notes"), written whole; read from a CALL3-style file or the CSV form.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct Seams;

struct Station {
  QString call;                     // upper case: letters, digits, "/"
  QString grid;                     // a locator as isStationLocator takes it, upper case
  std::optional<double> minElDeg;   // the station's own horizon; empty: the list's default
  QString bands;                    // free text ("144 432 1296")
  QString notes;
  bool operator==(const Station&) const = default;
};

// The limits of what is read and kept.
inline constexpr int kMaxStations = 5000;
inline constexpr qint64 kMaxStationFileBytes = 8 * 1024 * 1024;
inline constexpr int kMaxStationFileLines = 100000;
inline constexpr int kMaxCallLength = 16;
inline constexpr int kMaxBandsLength = 64;
inline constexpr int kMaxNotesLength = 200;
inline constexpr double kLowestMinElDeg = 0.0;
inline constexpr double kHighestMinElDeg = 90.0;

// The call upper-cased and trimmed when it is one (3 to 16 letters, digits and
// "/", at least one letter and one digit, "/" neither first nor last nor
// doubled); empty otherwise, with the reason in `why`.
QString checkedCall(const QString& text, QString* why = nullptr);
// The locator upper-cased and trimmed when it is one, else empty with the reason.
QString checkedGrid(const QString& text, QString* why = nullptr);
// A station as typed or read: every field checked and tidied (control
// characters in the bands and notes become blanks). Nothing, with the reason
// in `why`, when one field is refused.
std::optional<Station> checkedStation(const QString& call, const QString& grid, const QString& minElText,
                                      const QString& bands, const QString& notes, QString* why);

class StationList {
 public:
  const QList<Station>& stations() const { return stations_; }
  int size() const { return int(stations_.size()); }
  bool isEmpty() const { return stations_.isEmpty(); }
  // The index of the call (any case), or -1.
  int indexOf(const QString& call) const;
  // The grid of the call in the list, or empty: for filling an empty DX
  // locator from a call heard.
  QString gridForCall(const QString& call) const;
  // Adds the station, or replaces the one of the same call. False when the
  // list is full and the call is new.
  bool put(const Station& station);
  // Puts a station read from a file: its empty fields keep what the list
  // held for that call (an imported CALL3 line carries no notes).
  bool merge(const Station& station);
  bool remove(const QString& call);
  void clear() {
    stations_.clear();
    places_.clear();
  }

 private:
  QList<Station> stations_;
  QHash<QString, int> places_;  // call to index
};

// What an import read: the stations in file order (a call given twice counts
// once, with its later line), the lines refused with their numbers, and
// the repeated calls.
struct StationImport {
  QList<Station> stations;
  QStringList problems;    // "línea 12: ..." one per refused line
  QStringList repeated;    // "línea 30: K1JT repetido (vale esta línea)"
  int skippedNotEme = 0;   // CALL3 stations without the EME mark (when only those are taken)
  QList<int> unreadableLines;  // numbers of the CALL3 lines without the EME mark that are no station
                               // at all (no call or no locator where they stand), when only EME lines are taken
  QString failure;         // the whole file refused (too large, unreadable); stations empty then
};

// The readers take CR LF, LF and CR line ends alike, and UTF-8, UTF-16 LE
// and UTF-16 BE by their byte-order marks; a file without a mark is UTF-8,
// or Latin-1 when it is not UTF-8. A file the mark's encoding does not
// decode, UTF-32, or NUL bytes without a mark (UTF-16 without its mark) is
// refused whole, with the reason in `failure`.
// A CALL3-style file: "CALL,GRID,EME,..." a line, "//" comments, blank lines,
// "ZZZZ" ends the list. Only the EME-marked lines unless `allLines`.
StationImport readCall3(const QByteArray& bytes, bool allLines = false);
// The CSV form (header row "call,grid,min_el_deg,bands,notes"; quoted fields
// with "" for a quote, commas and line ends inside quotes).
StationImport readStationsCsv(const QByteArray& bytes);
// Chooses the reader by the content: a first row naming "call" and "grid"
// is the CSV form, anything else CALL3.
StationImport readStationFile(const QByteArray& bytes, bool allCall3Lines = false);

// The list in the CSV form, UTF-8, CR LF line ends, fields quoted where they
// need it.
QByteArray stationsCsvBytes(const QList<Station>& stations);
// One CSV field as written (quoted when it holds a comma, a quote, a line end
// or a leading or trailing blank; a leading "=", "+", "-" or "@" of text
// that is not a number is kept from spreadsheets' formulas by a quote mark).
QByteArray csvField(const QString& text);

// stations.csv in the settings folder.
QString stationListPath(const Seams& seams);
// Reads the kept list: empty and true when there is none yet; false with the
// reason when the file is there and cannot be read (the list is then empty
// and must not be written over unasked).
bool loadStationList(const QString& path, StationList* list, QStringList* problems, QString* error);
// Writes the list whole (see replaceFileWhole): a failure leaves the old file.
bool saveStationList(const QString& path, const StationList& list, QString* error);
