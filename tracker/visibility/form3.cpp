#include "form3.h"

#include "shared/tracking_source.h"
#include "ui_form3.h"

Form3::Form3(TrackingSource* source, QWidget* parent) : QDialog(parent), source_(source), ui(new Ui::Form3) {
  ui->setupUi(this);
}

Form3::~Form3() { delete ui; }
