#include "form2.h"

#include "ui_form2.h"

Form2::Form2(TrackingSource* source, QWidget* parent) : QDialog(parent), ui(new Ui::Form2), source_(source) {
  ui->setupUi(this);
}

Form2::~Form2() { delete ui; }
