// The tracking window: the main window of the program. It starts the local
// services, shows the Moon's position once a second, keeps the rotator
// pointed and asks before the program ends.
#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "shared/tracking_source.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class frmSplash;
class RotatorLink;

namespace Ui {
class Form1;
}

class Form1 : public QMainWindow, public TrackingSource {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // The rest of start-up, run once before the window is first shown: the
  // splash window, the services, the settings file, then the tick.
  void Load();

  // TrackingSource
  QString miGrid() const override;
  QString miAlt() const override;
  QString clockCaption() const override;
  QString bandText() const override;

  // One tick of Timer1: the clock, the position refresh, the rotator step.
  void Tick();
  // Sends the position request unless one is still waiting; its reply fills
  // the boxes when it arrives.
  void RefreshPosition();
  // Builds and sends the rotator frame from the az and el boxes. Runs at the
  // end of every tick, after RefreshPosition has sent its request (the boxes
  // hold the latest reply that has arrived).
  void RotatorStep();

  void LoadConfig();
  // False with a reason when Config.txt could not be written.
  bool SaveConfig(QString* error);
  // Closes the rotator port and ends every trackd and passd of this user.
  void StopServices();

  // The action of Command3 (and F5): connect or disconnect the rotator link
  // in the mode the option buttons choose.
  void Command3_Click();
  // The mode controls (Option1, Option2, PUERTO, ADDRESS, PORT) together.
  void EnableRotorControls();
  void DisableRotorControls();
  RotatorLink* rotatorLink() const { return rotator_; }

  // A position request not answered within this time counts as failed.
  int positionTimeoutMs() const { return positionTimeoutMs_; }
  void setPositionTimeoutMs(int ms) { positionTimeoutMs_ = ms; }
  bool positionRequestPending() const { return !pendingReply_.isNull(); }

  // How a confirmed exit ends the program (tests replace it).
  std::function<void()> endProgram;
  // Image names of the services started at start-up and ended at exit
  // (tests use harmless stand-ins).
  QStringList serviceImages;

  QTimer* Timer1 = nullptr;
  QString AppVersion;
  // Values of the last good position reply (0 until the first one).
  double MoonAZ = 0, MoonEL = 0, MoonDist = 0, MoonLat = 0, MoonLon = 0;

 signals:
  // A good position reply has been written into the boxes.
  void positionShown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnActivate();
  void SetClockCaption(const QString& text);
  void ApplyPositionReply(QNetworkReply* reply, quint64 serial, const QByteArray& body);
  void ColourElevation();
  void OpenPassWindow();
  void OpenVisibilityWindow();
  bool ExitQuestion();
  // Closes the rotator's serial port if it is open (part of StopServices).
  void CloseRotatorPort();
  void ShowRotatorState();
  void RotatorKey(int key);
  void ApplyFontSizes();

  Ui::Form1* ui;
  frmSplash* splash_ = nullptr;
  RotatorLink* rotator_ = nullptr;
  QNetworkAccessManager* net_ = nullptr;
  QPointer<QNetworkReply> pendingReply_;
  quint64 requestSerial_ = 0;
  int positionTimeoutMs_ = 700;
  bool centred_ = false;
  bool askingExit_ = false;
  bool exitConfirmed_ = false;
};
