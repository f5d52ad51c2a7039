/*
 * Writes the station's height and instants in the form the services read, reads a typed height
 * back, and lets edits reach the shared inputs only when they change something.
 */
#include "station_inputs.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include "shared/clock_log.h"
#include "shared/number_text.h"

QString heightQueryText(double heightM) { return generalNumberText(heightM, QLocale::c()); }

namespace {
struct HeightTexts {
  Q_DECLARE_TR_FUNCTIONS(HeightTexts)
};
}  // namespace

std::optional<double> heightFromText(const QString& text, QString* why) {
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,5}([.,][0-9]{1,3})?$"));
  const QString t = text.trimmed();
  bool ok = pattern.match(t).hasMatch();
  // The pattern lets a decimal comma through, so "12,5" becomes "12.5" before the conversion.
  const double m = ok ? QString(t).replace(u',', u'.').toDouble(&ok) : 0;
  if (ok && m >= kLowestHeightM && m <= kHighestHeightM) return m;
  if (why)
    *why = HeightTexts::tr("altura «%1» no válida: metros de %2 a %3").arg(text).arg(kLowestHeightM).arg(kHighestHeightM);
  return std::nullopt;
}

QString instantQueryText(const QDateTime& utc) {
  return utc.isValid() ? formatUtc(utc) : QString();
}

void StationInputsOwner::update(const std::function<void(StationInputs&)>& edit) {
  StationInputs next = value_;
  edit(next);
  if (next == value_) return;
  // After the swap `next` holds the old inputs, so a slot gets those as its argument while value()
  // already gives the new ones.
  std::swap(value_, next);
  emit changed(next);
}
