/*
 * Reads N1MM and PstRotator datagrams into a RotorDatagram, or gives the reason for refusing them.
 * Both readers first hand the bytes to readFlat, which checks the shape of the XML and collects
 * the element texts in a Flat; they then check which elements go together and what the texts say.
 * A reading holds either a datagram or a refusal, so a caller tests datagram. No state is kept
 * between calls, and the angles are not checked against any range.
 */
#include "hub/rotor_datagrams.h"

#include <QMap>
#include <QXmlStreamReader>
#include <cmath>

namespace {

std::optional<double> plainDecimal(const QString& t) {
  static const auto good = [](const QString& s) {
    if (s.isEmpty() || s.size() > 32) return false;
    qsizetype i = (s[0] == u'-' || s[0] == u'+') ? 1 : 0;
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
      // isDigit also accepts the digits of other scripts; the bound of 128 leaves only 0 to 9.
      if (s[i].isDigit() && s[i].unicode() < 128)
        ++digits;
      else if (s[i] == u'.' && !point)
        point = true;
      else
        return false;
    }
    return digits > 0;
  };
  if (!good(t)) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A document of one root element holding only elements with text (one level,
// or two for the names in `nested`), each name once. Text directly in the
// root is returned as rootText. Returns the refusal, empty when read.
struct Flat {
  QMap<QString, QString> fields;      // name -> trimmed text
  QMap<QString, QMap<QString, QString>> nested;
  QString rootText;
};

// Walks the tokens with depth as the number of open elements: 1 inside the root, 2 inside a child,
// 3 inside a child of a nestable one. current names the innermost open element below the root and
// parent the nestable one around it; each is empty when there is none. After a refusal *out may be
// partly filled and must not be used.
QString readFlat(QByteArrayView bytes, const QString& root, const QStringList& allowed, const QStringList& nestable,
                 Flat* out) {
  if (bytes.size() > kMaxRotorDatagramBytes) return QStringLiteral("datagram over %1 bytes").arg(kMaxRotorDatagramBytes);
  QXmlStreamReader x(QByteArray(bytes.data(), bytes.size()));
  int depth = 0;
  QString current, parent;
  QString text;
  bool rootSeen = false, rootClosed = false;
  while (!x.atEnd()) {
    const auto t = x.readNext();
    switch (t) {
      case QXmlStreamReader::StartDocument:
      case QXmlStreamReader::Comment:
        break;
      // With DTDs refused, a datagram cannot declare entities of its own, so the texts collected
      // are what it spells out.
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference:
      case QXmlStreamReader::ProcessingInstruction:
        return QStringLiteral("DTD, entity or processing instruction");
      case QXmlStreamReader::StartElement: {
        if (!x.attributes().isEmpty()) return QStringLiteral("attributes");
        const QString name = x.name().toString();
        if (depth == 0) {
          if (rootSeen || name != root) return QStringLiteral("root element is not <%1>").arg(root);
          rootSeen = true;
        } else if (depth == 1) {
          if (!allowed.contains(name) && !nestable.contains(name)) return QStringLiteral("unknown element <%1>").arg(name);
          // A plain sibling is already in fields, since it was closed before this one opened; a
          // nestable one is in nested from its start tag on.
          if (out->fields.contains(name) || out->nested.contains(name)) return QStringLiteral("<%1> twice").arg(name);
          if (!out->rootText.trimmed().isEmpty()) return QStringLiteral("text and elements mixed");
          current = name;
          text.clear();
          // Entered at the start tag, so that an empty stop element still counts as present.
          if (nestable.contains(name)) out->nested.insert(name, {});
        } else if (depth == 2 && nestable.contains(current)) {
          // Inner names are held to the same list as outer ones, so goazi inside stop passes here
          // and is refused later by readN1mmDatagram.
          if (!allowed.contains(name)) return QStringLiteral("unknown element <%1>").arg(name);
          if (out->nested[current].contains(name)) return QStringLiteral("<%1> twice").arg(name);
          parent = current;
          current = name;
          text.clear();
        } else {
          return QStringLiteral("elements nested too deep");
        }
        ++depth;
        break;
      }
      case QXmlStreamReader::Characters:
        if (depth == 1) {
          // Text in the root is collected only before its first child; after that only whitespace,
          // as in an indented document, is let by.
          if (!out->fields.isEmpty() || !out->nested.isEmpty()) {
            if (!x.isWhitespace()) return QStringLiteral("text and elements mixed");
          } else {
            out->rootText += x.text();
          }
        } else if (depth >= 2) {
          // True inside a leaf: parent is set within a nested leaf, and a plain leaf is not
          // nestable. Text is appended because a comment splits it into several tokens: 18, a
          // comment and 0 give 180.
          if (!parent.isEmpty() || !nestable.contains(current))
            text += x.text();
          else if (!x.isWhitespace())
            return QStringLiteral("text and elements mixed");
        } else if (!x.isWhitespace()) {
          return QStringLiteral("text outside the root");
        }
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        if (depth == 0) {
          rootClosed = true;
        } else if (depth == 1) {
          if (!nestable.contains(current)) out->fields.insert(current, text.trimmed());
          current.clear();
        } else if (depth == 2) {
          out->nested[parent].insert(current, text.trimmed());
          // Steps back to the enclosing element, so that its next child again finds a nestable
          // current at depth 2.
          current = parent;
          parent.clear();
        }
        break;
      case QXmlStreamReader::EndDocument:
        break;
      default:
        return QStringLiteral("unexpected XML");
    }
  }
  if (x.hasError()) return QStringLiteral("not well-formed XML (%1)").arg(x.errorString().left(60));
  if (!rootSeen || !rootClosed) return QStringLiteral("no <%1> element").arg(root);
  out->rootText = out->rootText.trimmed();
  return {};
}

// The limit counts UTF-16 units; a tab or a line break inside the name is a control character too.
bool shortText(const QString& s) {
  if (s.size() > 64) return false;
  for (const QChar c : s)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

}  // namespace

RotorDatagramReading readN1mmDatagram(QByteArrayView bytes) {
  RotorDatagramReading r;
  Flat f;
  r.refusal = readFlat(bytes, QStringLiteral("N1MMRotor"),
                       {QStringLiteral("rotor"), QStringLiteral("goazi"), QStringLiteral("offset"),
                        QStringLiteral("bidirectional"), QStringLiteral("freqband")},
                       {QStringLiteral("stop")}, &f);
  if (!r.refusal.isEmpty()) return r;
  if (!f.rootText.isEmpty()) return {{}, QStringLiteral("text in <N1MMRotor>")};
  RotorDatagram d;
  // A stop carries rotor and freqband inside its own element, so the checks below run on whichever
  // map holds them.
  const auto& fields = f.nested.contains(QStringLiteral("stop")) ? f.nested[QStringLiteral("stop")] : f.fields;
  d.rotorName = fields.value(QStringLiteral("rotor"));
  if (!shortText(d.rotorName)) return {{}, QStringLiteral("rotor name too long or with control characters")};
  // freqband may be missing; when given it must be a number, though its value is not passed on.
  if (fields.contains(QStringLiteral("freqband")) && !plainDecimal(fields.value(QStringLiteral("freqband"))))
    return {{}, QStringLiteral("freqband is not a number")};
  if (f.nested.contains(QStringLiteral("stop"))) {
    if (!f.fields.isEmpty()) return {{}, QStringLiteral("<stop> with other elements")};
    for (const QString& k : fields.keys())
      if (k != QLatin1String("rotor") && k != QLatin1String("freqband"))
        return {{}, QStringLiteral("<%1> inside <stop>").arg(k)};
    d.kind = RotorDatagramKind::Stop;
    r.datagram = d;
    return r;
  }
  if (!fields.contains(QStringLiteral("goazi"))) return {{}, QStringLiteral("no <goazi>")};
  d.azDeg = plainDecimal(fields.value(QStringLiteral("goazi")));
  if (!d.azDeg) return {{}, QStringLiteral("goazi is not a plain number")};
  if (fields.contains(QStringLiteral("offset"))) {
    const auto offset = plainDecimal(fields.value(QStringLiteral("offset")));
    if (!offset) return {{}, QStringLiteral("offset is not a plain number")};
    // Compared as a number, so "0", "0.0" and "-0" all pass.
    if (*offset != 0) return {{}, QStringLiteral("an offset other than 0 is not taken")};
  }
  if (fields.contains(QStringLiteral("bidirectional"))) {
    const QString b = fields.value(QStringLiteral("bidirectional"));
    if (b == QLatin1String("1")) return {{}, QStringLiteral("a bidirectional antenna is not taken")};
    if (b != QLatin1String("0")) return {{}, QStringLiteral("bidirectional is neither 0 nor 1")};
  }
  d.kind = RotorDatagramKind::Turn;
  r.datagram = d;
  return r;
}

RotorDatagramReading readPstDatagram(QByteArrayView bytes) {
  RotorDatagramReading r;
  Flat f;
  r.refusal = readFlat(bytes, QStringLiteral("PST"),
                       {QStringLiteral("AZIMUTH"), QStringLiteral("ELEVATION"), QStringLiteral("STOP"),
                        QStringLiteral("PARK"), QStringLiteral("TRACK")},
                       {}, &f);
  if (!r.refusal.isEmpty()) return r;
  RotorDatagram d;
  if (!f.rootText.isEmpty()) {
    if (!f.fields.isEmpty()) return {{}, QStringLiteral("text and elements mixed")};
    if (f.rootText == QLatin1String("AZ?"))
      d.kind = RotorDatagramKind::QueryAz;
    else if (f.rootText == QLatin1String("EL?"))
      d.kind = RotorDatagramKind::QueryEl;
    else
      return {{}, QStringLiteral("unknown query")};
    r.datagram = d;
    return r;
  }
  if (f.fields.isEmpty()) return {{}, QStringLiteral("empty <PST>")};
  // TRACK is checked and then has no effect. Alone it fails the count below, as it gives no
  // command.
  if (f.fields.contains(QStringLiteral("TRACK"))) {
    const QString t = f.fields.value(QStringLiteral("TRACK"));
    if (t != QLatin1String("0") && t != QLatin1String("1")) return {{}, QStringLiteral("TRACK is neither 0 nor 1")};
  }
  const bool stop = f.fields.contains(QStringLiteral("STOP")), park = f.fields.contains(QStringLiteral("PARK"));
  const bool turn = f.fields.contains(QStringLiteral("AZIMUTH")) || f.fields.contains(QStringLiteral("ELEVATION"));
  // Azimuth and elevation together count as one turn, so 0 + 0 + 1 passes, while STOP with AZIMUTH
  // gives 1 + 0 + 1 = 2 and is refused.
  if (int(stop) + int(park) + int(turn) != 1) return {{}, QStringLiteral("not one of turn, stop or park")};
  if (stop || park) {
    if (f.fields.value(stop ? QStringLiteral("STOP") : QStringLiteral("PARK")) != QLatin1String("1"))
      return {{}, QStringLiteral("STOP or PARK other than 1")};
    d.kind = stop ? RotorDatagramKind::Stop : RotorDatagramKind::Park;
    r.datagram = d;
    return r;
  }
  for (const auto& [key, out] : {std::pair{QStringLiteral("AZIMUTH"), &d.azDeg}, std::pair{QStringLiteral("ELEVATION"), &d.elDeg}}) {
    if (!f.fields.contains(key)) continue;
    *out = plainDecimal(f.fields.value(key));
    // One bad axis refuses the whole datagram; an axis not given stays empty, for the caller to
    // fill.
    if (!*out) return {{}, QStringLiteral("%1 is not a plain number").arg(key)};
  }
  d.kind = RotorDatagramKind::Turn;
  r.datagram = d;
  return r;
}

// Any kind but QueryEl is answered as azimuth. One decimal is kept, so 123.44 goes out as
// "AZ:123.4" and a carriage return.
QByteArray pstQueryAnswer(RotorDatagramKind query, double deg) {
  return (query == RotorDatagramKind::QueryEl ? QByteArray("EL:") : QByteArray("AZ:")) + QByteArray::number(deg, 'f', 1) +
         '\r';
}
