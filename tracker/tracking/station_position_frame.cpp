/*
 * Keeps the station's position settings and shows them as one line of text beside the Moon's
 * apparent elevation. Settings read from the configuration and settings accepted in the dialog
 * both go through setPosition, which redraws the line and then emits changed, so listeners hear of
 * a change from one place. The apparent elevation takes another path: it comes with the EME
 * figures and is not kept here.
 */
#include "tracking/station_position_frame.h"

#include <QEvent>
#include <QPushButton>

#include "shared/window_common.h"
#include "shared/number_text.h"
#include "tracking/station_position_dialog.h"
#include "ui_station_position_frame.h"

StationPositionFrame::StationPositionFrame(QWidget* parent) : QFrame(parent), ui(new Ui::StationPositionFrame) {
  ui->setupUi(this);
  connect(ui->positionButton, &QPushButton::clicked, this, &StationPositionFrame::edit);
  showPlace();
}

StationPositionFrame::~StationPositionFrame() { delete ui; }

void StationPositionFrame::setPosition(const StationPosition& position) {
  // Loading or accepting equal settings stops here, so changed is emitted only for a real
  // difference.
  if (position == position_) return;
  position_ = position;
  showPlace();
  emit changed();
}

void StationPositionFrame::load(const ConfigValues& values, QStringList* problems) {
  setPosition(loadStationPosition(values, problems));
}

void StationPositionFrame::save(SavedConfig* values) const { saveStationPosition(position_, values); }

void StationPositionFrame::showEme(const EmeFigures& figures) {
  showText(ui->apparentEdit, figures.apparentElDeg ? generalNumberText(roundTenthHalfEven(*figures.apparentElDeg))
                                                  : QString());
}

QLabel* StationPositionFrame::placeLabel() const { return ui->placeLabel; }

void StationPositionFrame::clearApparent() { ui->apparentEdit->clear(); }

void StationPositionFrame::edit() {
  StationPositionDialog dialog(position_, window());
  if (dialog.exec() == QDialog::Accepted) setPosition(dialog.position());
}

void StationPositionFrame::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() != QEvent::LanguageChange) return;
  // retranslateUi puts back the form's own texts, so showPlace has to run after it.
  ui->retranslateUi(this);
  showPlace();
}

void StationPositionFrame::showPlace() {
  QString text = position_.exact() ? tr("%1°, %2°").arg(position_.latText, position_.lonText)
                                   : tr("centro del locator");
  if (position_.rotatorApparent) text += tr(" · rotor: elev. aparente");
  ui->placeLabel->setText(text);
  ui->apparentEdit->setToolTip(tr("Elevación aparente de la Luna: la geométrica más la refracción de radio "
                                  "(ITU-R P.834) a la altura de la estación"));
}
