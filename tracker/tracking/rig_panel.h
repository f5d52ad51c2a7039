// The tracking window's "Radio" panel: the schedule frequency, the Doppler
// mode, the step and rigctld's address the operator types, the connect
// button, the small settings button over it ("Radio…", the dialog of the
// rest), and what the radio link did: RX and TX set, the correction, the
// link's state, and one red line for what the operator must know.
#pragma once
#include <QGroupBox>

#include "rig/rig_link.h"
#include "shared/input_checks.h"

class QPushButton;

namespace Ui {
class RigPanel;
}

class RigPanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit RigPanel(QWidget* parent = nullptr);
  ~RigPanel() override;

  // Panel size inside the tracking window (the form's).
  static constexpr int kWidth = 850;
  static constexpr int kHeight = 88;

  // The sked as typed; a refused one is none in settings().
  SkedReading skedReading() const;
  // The typed settings over `base` (the keys the panel does not show).
  RigSettings settings(const RigSettings& base) const;
  void setSettings(const RigSettings& s);
  // Only the sked box (the link has it already).
  void showSked(qint64 hz);
  // Shows the link's state and figures.
  void showLink(const RigLink& link);
  void showProblem(const QString& text);
  QString problem() const;
  QPushButton* connectButton() const;
  QPushButton* settingsButton() const;

 signals:
  // The operator changed a setting.
  void edited();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void showTips();
  Ui::RigPanel* ui;
  const RigLink* shownLink_ = nullptr;  // the link showLink showed last
};
