// The splash window shown while the program starts its services.
#pragma once
#include <QDialog>

namespace Ui {
class SplashWindow;
}

class SplashWindow : public QDialog {
  Q_OBJECT

 public:
  explicit SplashWindow(QWidget* parent = nullptr);
  ~SplashWindow() override;

  // The captions size themselves to their text; each change repaints.
  void setProduct(const QString& text);
  void setStatus(const QString& text);
  QString product() const;
  QString status() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  Ui::SplashWindow* ui;
};
