/*
 * Turns one line of client text into a RotctldRequest and builds the reply texts, without touching
 * a socket or a rotator. The request carries the separator chosen by the line's prefix, and the
 * reply builders read it back: 0 gives the plain form, anything else goes through extended(). A
 * reply must therefore be built from the same request the line gave. No state is kept between
 * calls, and the angles are not checked against any range here.
 */
#include "hub/rotctld_protocol.h"

#include <QList>
#include <cmath>

namespace {

// A plain decimal number: optional sign, digits, optionally a point and more
// digits (at least one digit in all). Nothing else.
std::optional<double> plainDecimal(QByteArrayView t) {
  if (t.isEmpty() || t.size() > 32) return std::nullopt;
  qsizetype i = 0;
  if (t[0] == '-' || t[0] == '+') ++i;
  int digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // Refuses a sign or a point without a digit, such as "-" or ".", which the loop lets through.
  if (digits == 0) return std::nullopt;
  bool ok = false;
  const double v = QByteArray(t.data(), t.size()).toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The views point into the caller's bytes and hold only while those live. None is empty, so
// readRotctldLine can take first[0] of a word at once.
QList<QByteArrayView> words(QByteArrayView s) {
  QList<QByteArrayView> out;
  qsizetype i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const qsizetype start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.append(s.sliced(start, i - start));
  }
  return out;
}

QByteArray fixed(double v, int decimals) { return QByteArray::number(v, 'f', decimals); }

// An extended reply: the long name and a colon, the fields, "RPRT n"; the
// fields joined by the separator ('\n' for "+"), the whole ending in '\n'.
QByteArray extended(const RotctldRequest& r, const QByteArray& head, const QList<QByteArray>& fields, int code) {
  QByteArray out = r.longName() + ':' + head;
  for (const QByteArray& f : fields) out += r.separator + f;
  // Codes are positive in the program and negative on the wire: 1 becomes "RPRT -1", 0 stays "RPRT
  // 0". With ';' a position reads "get_pos:;Azimuth: 180.00;Elevation: 45.00;RPRT 0".
  out += r.separator + QByteArray("RPRT ") + QByteArray::number(-code) + '\n';
  return out;
}

}  // namespace

QByteArray RotctldRequest::longName() const {
  switch (command) {
    case RotctldCommand::GetPos: return "get_pos";
    case RotctldCommand::SetPos: return "set_pos";
    case RotctldCommand::Stop: return "stop";
    case RotctldCommand::Park: return "park";
    case RotctldCommand::GetInfo: return "get_info";
    case RotctldCommand::DumpState: return "dump_state";
    default: return {};
  }
}

RotctldRequest readRotctldLine(QByteArrayView line) {
  RotctldRequest r;
  if (line.endsWith('\r')) line.chop(1);
  QList<QByteArrayView> w = words(line);
  if (w.isEmpty()) return r;
  QByteArrayView first = w[0];
  const char lead = first[0];
  if (lead == '+' || lead == ';' || lead == '|' || lead == ',') {
    r.separator = lead == '+' ? '\n' : lead;
    first = first.sliced(1);
    if (first.isEmpty()) {  // "+ p": the prefix stands alone
      w.removeFirst();
      if (w.isEmpty()) return r;
      first = w[0];
    }
  }
  struct Name {
    const char* shortName;
    const char* longName;
    RotctldCommand command;
  };
  static const Name names[] = {
      {"p", "\\get_pos", RotctldCommand::GetPos},     {"P", "\\set_pos", RotctldCommand::SetPos},
      {"S", "\\stop", RotctldCommand::Stop},          {"K", "\\park", RotctldCommand::Park},
      {"_", "\\get_info", RotctldCommand::GetInfo},   {nullptr, "\\dump_state", RotctldCommand::DumpState},
      {"q", "\\quit", RotctldCommand::Quit},          {"Q", nullptr, RotctldCommand::Quit},
  };
  // Stays Unknown unless a name matches exactly; case counts, since p reads and P moves.
  r.command = RotctldCommand::Unknown;
  for (const Name& n : names)
    if ((n.shortName && first == QByteArrayView(n.shortName)) || (n.longName && first == QByteArrayView(n.longName)))
      r.command = n.command;
  // w[0] is the command's word whether the prefix was attached or alone, so "+P 10 20" and "+ P 10
  // 20" both leave 10 and 20.
  const QList<QByteArrayView> args = w.mid(1);
  if (r.command == RotctldCommand::SetPos) {
    // The echo is built before the numbers are checked, so a refused set has one too. Words are
    // joined by one space and cut to 40 bytes each.
    for (qsizetype i = 0; i < args.size(); ++i) {
      if (i) r.argumentText += ' ';
      r.argumentText += QByteArray(args[i].data(), args[i].size()).left(40);
    }
    // Any count but two leaves both empty, so "P 10" and "P 10 20 30" are bad. One bad number is
    // enough to leave azDeg and elDeg at 0.
    const auto az = args.size() == 2 ? plainDecimal(args[0]) : std::nullopt;
    const auto el = args.size() == 2 ? plainDecimal(args[1]) : std::nullopt;
    r.badArguments = !az || !el;
    if (!r.badArguments) {
      r.azDeg = *az;
      r.elDeg = *el;
    }
  } else if (r.command != RotctldCommand::Unknown && !args.isEmpty()) {
    // A command that takes nothing, with something after it.
    r.badArguments = true;
  }
  return r;
}

QByteArray rotctldPositionReply(const RotctldRequest& r, double azDeg, double elDeg) {
  if (!r.separator) return fixed(azDeg, 2) + '\n' + fixed(elDeg, 2) + '\n';
  return extended(r, {}, {"Azimuth: " + fixed(azDeg, 2), "Elevation: " + fixed(elDeg, 2)}, 0);
}

QByteArray rotctldStatusReply(const RotctldRequest& r, int code) {
  if (!r.separator) return "RPRT " + QByteArray::number(-code) + '\n';
  // "+P 180 45" with code 0 gives "set_pos: 180 45", then "RPRT 0" on the next line.
  const QByteArray head = r.command == RotctldCommand::SetPos ? ' ' + r.argumentText : QByteArray();
  return extended(r, head, {}, code);
}

QByteArray rotctldInfoReply(const RotctldRequest& r, const QByteArray& info) {
  if (!r.separator) return info + '\n';
  return extended(r, {}, {"Info: " + info}, 0);
}

QByteArray rotctldDumpStateReply(const RotctldRequest& r, const RotctldHubRange& range) {
  // The plain form ends at "done" with no RPRT line, which the extended form adds. Both give the
  // limits with six decimals, -180 as "-180.000000".
  if (!r.separator)
    return "1\n" + QByteArray::number(kHubRotatorModel) + "\nmin_az=" + fixed(range.azMinDeg, 6) +
           "\nmax_az=" + fixed(range.azMaxDeg, 6) + "\nmin_el=" + fixed(range.elMinDeg, 6) +
           "\nmax_el=" + fixed(range.elMaxDeg, 6) + "\nsouth_zero=0\nrot_type=AzEl\ndone\n";
  return extended(r, {},
                  {"rotctld Protocol Ver: 1", "Rotor Model: " + QByteArray::number(kHubRotatorModel),
                   "Minimum Azimuth: " + fixed(range.azMinDeg, 6), "Maximum Azimuth: " + fixed(range.azMaxDeg, 6),
                   "Minimum Elevation: " + fixed(range.elMinDeg, 6), "Maximum Elevation: " + fixed(range.elMaxDeg, 6),
                   "South Zero: 0", "rot_type=AzEl", "done"},
                  0);
}
