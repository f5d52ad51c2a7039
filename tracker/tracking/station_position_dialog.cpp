/*
 * Lets the operator edit the station's latitude and longitude as text, along with two check boxes.
 * The constructor fills the controls, accept() keeps the dialog open while the texts are refused,
 * and position() reads the controls back, so its result has been checked only once the dialog is
 * accepted.
 */
#include "tracking/station_position_dialog.h"

#include <QPushButton>

#include "ui_station_position_dialog.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

StationPositionDialog::StationPositionDialog(const StationPosition& position, QWidget* parent)
    : QDialog(parent), ui(new Ui::StationPositionDialog) {
  ui->setupUi(this);
  ui->latEdit->setText(position.latText);
  ui->lonEdit->setText(position.lonText);
  ui->rotatorApparentCheck->setChecked(position.rotatorApparent);
  ui->riseSetCheck->setChecked(position.riseSetRefraction);
  ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Aceptar"));
  ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancelar"));
  addHelpButton(ui->buttonBox, this, QLatin1String(HelpPages::kTracking));
  connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &StationPositionDialog::accept);
  connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &StationPositionDialog::reject);
  // textEdited comes from the operator's typing and not from setText(); it removes a refusal that
  // may no longer hold.
  for (QLineEdit* edit : {ui->latEdit, ui->lonEdit})
    connect(edit, &QLineEdit::textEdited, ui->problemLabel, &QLabel::clear);
}

StationPositionDialog::~StationPositionDialog() { delete ui; }

StationPosition StationPositionDialog::position() const {
  StationPosition p;
  // This only converts the text; the check is made in accept().
  p.latText = positionNumberText(ui->latEdit->text());
  p.lonText = positionNumberText(ui->lonEdit->text());
  p.rotatorApparent = ui->rotatorApparentCheck->isChecked();
  p.riseSetRefraction = ui->riseSetCheck->isChecked();
  return p;
}

void StationPositionDialog::accept() {
  const QString why = positionRefusal(ui->latEdit->text(), ui->lonEdit->text());
  // An empty answer means both texts pass. Otherwise QDialog::accept() is not reached, and the
  // dialog stays open with the texts as typed.
  if (!why.isEmpty()) {
    ui->problemLabel->setText(why);
    return;
  }
  QDialog::accept();
}
