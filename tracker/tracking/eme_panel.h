// The tracking window's "EME" panel: the DX station and the receiving
// settings the operator types, and the figures that decide a contact, shown
// once a second from the position service's EME reply.
#pragma once
#include <QGroupBox>
#include <QString>

#include "client/eme_reply.h"
#include "tracking/tracking_session.h"

class QLineEdit;

namespace Ui {
class EmePanel;
}

class EmePanel : public QGroupBox {
  Q_OBJECT
 public:
  // Panel size inside the tracking window (the form's).
  static constexpr int kWidth = 850;
  static constexpr int kHeight = 124;

  explicit EmePanel(QWidget* parent = nullptr);
  ~EmePanel() override;

  QLineEdit* dxLocatorEdit() const;
  QString dxLocator() const;
  // The DX locator the figures are asked for: the box's text when it is a
  // whole Maidenhead locator, else empty (the panel's other figures go on,
  // without the DX ones, and the panel says why).
  QString dxLocatorForFigures() const;
  // The beam (degrees; empty: the band's default) and Trx (kelvin; empty:
  // the service's default) boxes.
  QLineEdit* beamEdit() const;
  QLineEdit* trxEdit() const;

  // Shows the figures of a good reply, in the user's locale; the Sun is
  // highlighted when it stands within 10 degrees of the Moon.
  void showFigures(const EmeFigures& figures);
  // Says why the last reply brought no figures (empty: it did); the figures
  // shown stay as they were.
  void showProblem(const QString& text);
  // The polarisation rotator's line at the panel's foot (empty: none); the
  // line of problems keeps the room to its left.
  void showFeed(const QString& text);
  QString feedText() const;

  // Why this tick's figures did not come, worded for the operator.
  void showFailure(const TrackingSession::EmeFailure& failure);

  static constexpr double kSunWarningDeg = 10.0;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void showTips();
  Ui::EmePanel* ui;
  class QLabel* feedLabel_ = nullptr;
};
