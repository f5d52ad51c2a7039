// One logged QSO as an ADIF text (ADI): an optional header ending in <EOH>,
// then one record of fields ending in <EOR>. A field is <NAME:LENGTH>VALUE
// or <NAME:LENGTH:TYPE>VALUE: the name letters, digits and "_" (any case,
// kept lower case), the length decimal, the value exactly that many
// characters, the type one letter. The header may start with free text
// before its first tag (an ADI file's) or with a tag (WSJT-X's); in
// the record only blanks may stand between fields, a name appears once, and
// CALL, QSO_DATE (YYYYMMDD) and TIME_ON (HHMM or HHMMSS) must be there and
// valid. Anything else refuses the text whole.
#pragma once
#include <QList>
#include <QString>
#include <optional>

struct AdifField {
  QString name;   // lower case
  QString value;
  QString type;   // upper case; empty when not given
};

struct AdifRecord {
  QList<AdifField> header;  // the header's fields (adif_ver, programid, ...)
  QList<AdifField> fields;  // the record's, in their order
  // The value of the record's field `name` (lower case); null when absent.
  QString value(const QString& name) const;
};

enum class AdifRefusal {
  None,
  TooLong,        // over kMaxAdifChars
  BadTag,         // a "<" that does not open a well-formed tag
  ValueCut,       // a value shorter than its length says
  TextBetween,    // something other than blanks between the record's fields
  Duplicate,      // a field twice in the record
  NoRecord,       // no <EOR>, or more than one record
  MissingField,   // CALL, QSO_DATE or TIME_ON missing
  BadValue,       // a date, time or call that is not one
};

inline constexpr qsizetype kMaxAdifChars = 16 * 1024;
inline constexpr qsizetype kMaxAdifValueChars = 4096;

struct AdifReading {
  std::optional<AdifRecord> record;
  AdifRefusal refusal = AdifRefusal::None;
};

AdifReading readAdifRecord(const QString& text);
