// The splash window shown while the program starts its services.
#pragma once
#include <QDialog>

namespace Ui {
class frmSplash;
}

class frmSplash : public QDialog {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);
  ~frmSplash() override;

  // The captions size themselves to their text; each change repaints.
  void setProduct(const QString& text);
  void setPlatform(const QString& text);
  QString product() const;
  QString platform() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  Ui::frmSplash* ui;
};
