// The common-visibility window: two-day search of the periods in which the
// Moon is up both at the operator's station and at a DX station.
#pragma once
#include <QDialog>

class TrackingSource;
namespace Ui { class Form3; }

class Form3 : public QDialog {
  Q_OBJECT
 public:
  explicit Form3(TrackingSource* source, QWidget* parent = nullptr);
  ~Form3() override;

 private:
  TrackingSource* source_;
  Ui::Form3* ui;
};
