/*
 * Turns failure records from Hamlib's daemons into sentences for the operator. hamlibFailureText
 * picks the wording by the kind of failure and fills it from the fields that kind uses, calling
 * hamlibErrorText for the meaning of an error code. The sentences are translated at each call and
 * so follow the language in force, while the words in the code table stay in English.
 */
#include "hamlib_texts.h"

#include <QCoreApplication>
#include <QStringList>
#include <iterator>

namespace {
// The context of these texts in the catalogues.
struct HamlibTexts {
  // Gives these free functions a tr(). The struct's name is the lookup key, so renaming it would
  // detach the existing translations.
  Q_DECLARE_TR_FUNCTIONS(HamlibTexts)
};
}  // namespace


QString hamlibFailureText(const HamlibFailure& f) {
  // The general wording, returned at the end for a kind that no case handles.
  const QString invalid = HamlibTexts::tr("respuesta no válida de %1").arg(f.daemon);
  switch (f.kind) {
    case HamlibFailure::Kind::Socket:
      return HamlibTexts::tr("error %1 - %2").arg(f.number).arg(f.description);
    case HamlibFailure::Kind::NoReply:
      // The number is in milliseconds for this kind: 2500 is shown as 2.5 s.
      return HamlibTexts::tr("%1 no respondió a \"%2\" en %3 s").arg(f.daemon, f.command).arg(f.number / 1000.0);
    case HamlibFailure::Kind::LongLine:
      return HamlibTexts::tr("respuesta no válida de %1 (línea de más de %2 bytes)").arg(f.daemon).arg(f.number);
    case HamlibFailure::Kind::StrayLine:
      return HamlibTexts::tr("respuesta no válida de %1: \"%2\"").arg(f.daemon, f.line);
    case HamlibFailure::Kind::ErrorReply:
      return HamlibTexts::tr("%1 respondió RPRT %2 a \"%3\": %4")
          .arg(f.daemon)
          .arg(f.number)
          .arg(f.command, hamlibErrorText(f.number));
    case HamlibFailure::Kind::MissingValues:
      return HamlibTexts::tr("respuesta no válida de %1: \"%2\" sin %3")
          .arg(f.daemon, f.command, f.keys.join(HamlibTexts::tr(" y ")));
    case HamlibFailure::Kind::UnexpectedLine:
      return HamlibTexts::tr("respuesta no válida de %1 a \"%2\": \"%3\"").arg(f.daemon, f.command, f.line);
    case HamlibFailure::Kind::BadValues: {
      QStringList pairs;
      // Keys and values are paired by position; value(i) gives an empty string where the values
      // run short, so such a key is shown with empty quotes.
      for (qsizetype i = 0; i < f.keys.size(); ++i)
        pairs << f.keys[i] + QStringLiteral(" \"") + f.values.value(i) + u'"';
      return HamlibTexts::tr("respuesta no válida de %1 a \"%2\": %3").arg(f.daemon, f.command, pairs.join(QStringLiteral(", ")));
    }
  }
  return invalid;
}

QString daemonStartFailureText(const DaemonStartFailure& f) {
  if (f.kind == DaemonStartFailure::Kind::NotFound)
    return HamlibTexts::tr("no se encontró %1 (paquete libhamlib-utils)").arg(f.program);
  return HamlibTexts::tr("no se pudo iniciar %1: %2").arg(f.program, f.reason);
}

QString hamlibErrorText(int code) {
  // Hamlib's error codes (rig_errcode_e), as rigerror() words them.
  static const char* const kWords[] = {
      "Command completed successfully",
      "Invalid parameter",
      "Invalid configuration",
      "Memory shortage",
      "Feature not implemented",
      "Communication timed out",
      "IO error",
      "Internal Hamlib error",
      "Protocol error",
      "Command rejected by the rig",
      "Command performed, but arg truncated",
      "Function not available",
      "VFO not targetable",
      "Error talking on the bus",
      "Collision on the bus",
      "NULL RIG handle or invalid pointer parameter",
      "Invalid VFO",
      "Argument out of domain of func",
  };
  // The code is the index into the table, so the order of the entries matters. The sign is dropped
  // first: -1 gives entry 1, "Invalid parameter", and 18 or more is past the end.
  const int n = code < 0 ? -code : code;
  if (n < static_cast<int>(std::size(kWords))) return QString::fromLatin1(kWords[n]);
  return HamlibTexts::tr("error de Hamlib desconocido");
}
