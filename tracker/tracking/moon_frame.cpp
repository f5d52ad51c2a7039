/*
 * Shows the clock and the Moon's position, with the sublunar locator and the path loss worked out
 * from it, in controls the window hands over. showClock() and showMoon() write nothing and return
 * false while held_ is set. The elevation's colour follows the text of its box through a signal,
 * so showMoon() does not set it. The station's locator and the band come from the shared inputs,
 * not from the controls.
 */
#include "tracking/moon_frame.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "shared/clock_log.h"
#include "shared/locator_numbers.h"
#include "shared/number_text.h"
#include "shared/path_loss.h"
#include "shared/window_common.h"

namespace {
const QColor kElevationUp(0, 128, 0);
const QColor kElevationDown(128, 0, 0);
}  // namespace

MoonFrame::MoonFrame(const Controls& controls, const StationInputsOwner* inputs, QObject* parent)
    : QObject(parent), ui_(controls), inputs_(inputs) {
  fillBands();
  showTips();
  // The box starts in the below-horizon colour, since colourElevation() runs only once the text
  // changes.
  QPalette p = ui_.elevationEdit->palette();
  p.setColor(QPalette::Text, kElevationDown);
  ui_.elevationEdit->setPalette(p);
  connect(ui_.elevationEdit, &QLineEdit::textChanged, this, &MoonFrame::colourElevation);
}

// What the path loss and the band are (again when the language changes).
void MoonFrame::showTips() {
  // The point under the Moon, not the station's: said beside the boxes too.
  ui_.latitudeEdit->setToolTip(tr("Latitud del punto sublunar (el punto de la Tierra con la Luna en el cenit), "
                                  "no la de la estación"));
  ui_.longitudeEdit->setToolTip(tr("Longitud del punto sublunar (el punto de la Tierra con la Luna en el cenit), "
                                   "no la de la estación"));
  ui_.pathLossEdit->setToolTip(
      tr("Pérdida de trayecto de esta ventana: dos veces la pérdida en espacio libre hasta la distancia de la "
         "Luna en la banda elegida, sin la reflexión en la Luna (no es la pérdida EME de la ecuación del "
         "radar, unos 252 dB a 144 MHz)"));
  ui_.bandCombo->setToolTip(tr("Banda en MHz: la de la pérdida de trayecto, del panel EME y de la radio; "
                               "se guarda en Config.txt"));
}

// The three bands of old keep their places; the others follow from the
// lowest up.
void MoonFrame::fillBands() {
  // Emptied first, so that filling again does not list a band twice.
  ui_.bandCombo->clear();
  ui_.bandCombo->addItems({QStringLiteral("144"), QStringLiteral("432"), QStringLiteral("1296"), QStringLiteral("50"),
                           QStringLiteral("222"), QStringLiteral("902"), QStringLiteral("2304"), QStringLiteral("3400"),
                           QStringLiteral("5760"), QStringLiteral("10368"), QStringLiteral("24048")});
  ui_.bandCombo->setCurrentIndex(0);
}

bool MoonFrame::showClock(const QDateTime& utc) {
  if (held_) return false;
  const QString text = formatUtc(utc);
  // The label is set only when the formatted text differs, which spares needless updates.
  if (ui_.clockLabel->text() != text) ui_.clockLabel->setText(text);
  if (ui_.utcLabel->isHidden()) ui_.utcLabel->show();
  return true;
}

bool MoonFrame::showMoon(const TrackingSession::Moon& moon) {
  if (held_) return false;
  showText(ui_.latitudeEdit, generalNumberText(moon.latDeg));
  showText(ui_.longitudeEdit, generalNumberText(moon.lonDeg));
  showText(ui_.azimuthEdit, generalNumberText(moon.azDeg));
  showText(ui_.elevationEdit, generalNumberText(moon.elDeg));
  showText(ui_.distanceEdit, generalNumberText(moon.distKm));
  // A point off the globe has no locator.
  const bool onGlobe = std::isfinite(moon.latDeg) && std::isfinite(moon.lonDeg) && std::fabs(moon.latDeg) <= 90.0 &&
                       std::fabs(moon.lonDeg) <= 180.0;
  // The placeholder also stands while the station's own locator is empty, though the Moon's point
  // does not depend on it.
  showText(ui_.moonLocatorEdit, !inputs_->value().locator.isEmpty() && onGlobe
                                   ? locatorFromLatLon(moon.latDeg, moon.lonDeg)
                                   : QStringLiteral("??????"));
  const double bandMhz = inputs_->value().bandMhz;
  // The loss is shown down to 5 degrees below the horizon, while the colour changes at 0: at -3
  // the elevation is dark red and the loss is still a figure, at -5.1 the text replaces it. An
  // elevation that is not a number fails the test and gets the text too.
  if (moon.elDeg >= -5.0)
    showText(ui_.pathLossEdit, oneDecimalText(echoPathLossDb(moon.distKm, bandMhz)));
  else
    showText(ui_.pathLossEdit, QCoreApplication::translate("TrackingWindow", "no Visible!"));
  return true;
}

void MoonFrame::colourElevation() {
  QPalette p = ui_.elevationEdit->palette();
  // The sign is read back from the displayed text, so exactly 0 counts as up.
  p.setColor(QPalette::Text, readLeadingNumber(ui_.elevationEdit->text()) >= 0 ? kElevationUp : kElevationDown);
  ui_.elevationEdit->setPalette(p);
}

void MoonFrame::loadBand(const std::optional<QString>& band, QStringList* problems) {
  if (!band) return;
  // The match is on the whole text, with outer blanks removed: " 432 " selects 432, but "432.0" is
  // not found and leaves the selection alone. In that case problems must point to a list.
  const int index = ui_.bandCombo->findText(band->trimmed());
  if (index >= 0)
    ui_.bandCombo->setCurrentIndex(index);
  else
    problems->append(QCoreApplication::translate("TrackingWindow", "Config.txt: la banda «%1» no está en la lista; queda %2 MHz")
                         .arg(*band, ui_.bandCombo->currentText()));
}
