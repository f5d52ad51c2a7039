#include "wsjtx/message_calls.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool matches(const QRegularExpression& form, const QString& s) { return form.match(s).hasMatch(); }

bool isReport(const QString& word) {
  static const QRegularExpression form(QStringLiteral("^R?[+-][0-9]{2}$"));
  return matches(form, word);
}

bool isAcknowledgement(const QString& word) {
  return word == u"RRR" || word == u"RR73" || word == u"73" || word == u"RO";
}

// A 4-character square as a message carries one. RR73 has a square's form
// but is always the acknowledgement.
bool isMessageGrid(const QString& word) {
  static const QRegularExpression form(QStringLiteral("^[A-R]{2}[0-9]{2}$"));
  return word != u"RR73" && matches(form, word);
}

// The word after CQ that names whom the CQ is for: DX, EME, a continent, a
// state, or a frequency in kHz above the dial ("CQ 290").
bool isCqModifier(const QString& word) {
  static const QRegularExpression form(QStringLiteral("^([A-Z]{1,4}|[0-9]{3})$"));
  return matches(form, word);
}

// The marks a receiver appends to a decoded line.
bool isReceiverMark(const QString& word) {
  static const QRegularExpression form(QStringLiteral("^(a[1-7]|q[0-9]|\\?)$"));
  return matches(form, word);
}

// A call as a message writes one: plain, compound, or hashed in brackets.
// `*call` is set without the brackets; "<...>" is a hashed call not known.
enum class CallWord { No, Call, Unknown };
CallWord readCallWord(const QString& word, QString* call) {
  QString w = word;
  if (w.startsWith(u'<') && w.endsWith(u'>') && w.size() > 2) {
    w = w.mid(1, w.size() - 2);
    if (w == u"...") return CallWord::Unknown;
  }
  if (!isCallsign(w)) return CallWord::No;
  *call = w;
  return CallWord::Call;
}

}  // namespace

bool isBaseCallsign(const QString& call) {
  static const QRegularExpression form(
      QStringLiteral("^([A-Z]{1,2}|[0-9][A-Z]{1,2}|[A-Z][0-9])[0-9]{1,4}[A-Z]{1,4}$"));
  return matches(form, call);
}

QString baseCallsign(const QString& call) {
  static const QRegularExpression part(QStringLiteral("^[A-Z0-9]{1,4}$"));
  const QStringList parts = call.split(u'/');
  if (parts.size() > 3 || call.size() > 16) return {};
  // The base is the longest part of the standard form; the others are a
  // prefix before it and a suffix after it.
  int base = -1;
  for (int i = 0; i < parts.size(); ++i)
    if (isBaseCallsign(parts[i]) && (base < 0 || parts[i].size() > parts[base].size())) base = i;
  if (base < 0) return {};
  if (base > 1 || parts.size() - base > 2) return {};
  for (int i = 0; i < parts.size(); ++i)
    if (i != base && !matches(part, parts[i])) return {};
  return parts[base];
}

bool isCallsign(const QString& call) { return !baseCallsign(call).isEmpty(); }

bool isGridSquare(const QString& grid) {
  static const QRegularExpression form(QStringLiteral("^[A-R]{2}[0-9]{2}([A-X]{2})?$"),
                                       QRegularExpression::CaseInsensitiveOption);
  return matches(form, grid);
}

std::optional<MessageCalls> callsInMessage(const QString& text) {
  if (text.size() > 64) return std::nullopt;  // longer than any message of the modes
  QStringList words = text.split(u' ', Qt::SkipEmptyParts);
  while (!words.isEmpty() && isReceiverMark(words.last())) words.removeLast();
  for (QString& w : words) {
    if (w != w.toUpper()) return std::nullopt;  // the modes send upper case only
  }
  MessageCalls m;
  qsizetype next = 0;
  if (!words.isEmpty() && (words[0] == u"CQ" || words[0] == u"QRZ")) {
    next = 1;
    // "CQ DX K1ABC": the second word is a modifier when a call follows it.
    QString ignored;
    if (words[0] == u"CQ" && words.size() >= 3 && isCqModifier(words[1]) &&
        readCallWord(words[2], &ignored) == CallWord::Call)
      next = 2;
    if (words.size() <= next || readCallWord(words[next], &m.call) != CallWord::Call) return std::nullopt;
    ++next;
    if (next < words.size() && isMessageGrid(words[next])) m.grid = words[next++];
    if (next != words.size()) return std::nullopt;
  } else {
    if (words.size() < 2) return std::nullopt;
    const CallWord to = readCallWord(words[0], &m.to);
    if (to == CallWord::No || readCallWord(words[1], &m.call) != CallWord::Call) return std::nullopt;
    next = 2;
    if (next < words.size() && words[next] == u"R" && next + 1 < words.size() && isMessageGrid(words[next + 1]))
      ++next;
    if (next < words.size()) {
      const QString& w = words[next];
      if (isMessageGrid(w)) m.grid = w;
      else if (!isReport(w) && !isAcknowledgement(w)) return std::nullopt;
      ++next;
    }
    // The EME modes' "OOO": both calls copied.
    if (next < words.size() && words[next] == u"OOO") ++next;
    if (next != words.size()) return std::nullopt;
  }
  m.baseCall = baseCallsign(m.call);
  return m;
}
