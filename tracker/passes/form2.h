// The pass listing window: asks passd for the coming Moon passes, shows them
// as a coloured listing and saves the listing as a text file.
#pragma once
#include <QDialog>

class TrackingSource;

namespace Ui {
class Form2;
}

class Form2 : public QDialog {
  Q_OBJECT
 public:
  explicit Form2(TrackingSource* source, QWidget* parent = nullptr);
  ~Form2() override;

 private:
  Ui::Form2* ui;
  TrackingSource* source_;
};
