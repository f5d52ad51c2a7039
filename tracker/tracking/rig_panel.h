// The tracking window's "Radio" panel: the schedule frequency, the Doppler
// mode, the step and rigctld's address the operator types, the connect
// button, the small settings button over it ("Radio…", the dialog of the
// rest), and what the radio link did: RX and TX set, the correction, the
// link's state, and one red line for what the operator must know.
#pragma once
#include <QGroupBox>

#include "rig/rig_link.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class RigPanel : public QGroupBox {
  Q_OBJECT
 public:
  static constexpr int kWidth = 850;
  static constexpr int kHeight = 88;

  explicit RigPanel(QWidget* parent = nullptr);

  // The typed settings over `base` (the keys the panel does not show).
  RigSettings settings(const RigSettings& base) const;
  void setSettings(const RigSettings& s);
  // Shows the link's state and figures.
  void showLink(const RigLink& link);
  void showProblem(const QString& text);
  QString problem() const;
  QPushButton* connectButton() const { return connect_; }
  QPushButton* settingsButton() const { return settings_; }

 signals:
  // The operator changed a setting.
  void edited();

 private:
  QLineEdit* sked_ = nullptr;
  QComboBox* mode_ = nullptr;
  QLineEdit* step_ = nullptr;
  QLineEdit* address_ = nullptr;
  QPushButton* connect_ = nullptr;
  QPushButton* settings_ = nullptr;
  QLineEdit *rx_ = nullptr, *tx_ = nullptr, *correction_ = nullptr;
  QLabel* state_ = nullptr;
  QLabel* problem_ = nullptr;
};
