#include "station_inputs.h"

#include <QLocale>
#include "shared/clock_log.h"
#include "shared/number_text.h"

QString heightQueryText(double heightM) { return generalNumberText(heightM, QLocale::c()); }

QString instantQueryText(const QDateTime& utc) {
  return utc.isValid() ? formatUtc(utc) : QString();
}

void StationInputsOwner::update(const std::function<void(StationInputs&)>& edit) {
  StationInputs next = value_;
  edit(next);
  if (next == value_) return;
  std::swap(value_, next);
  emit changed(next);
}
