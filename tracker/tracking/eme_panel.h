// The tracking window's "EME" panel: the DX station and the receiving
// settings the operator types, and the figures that decide a contact, shown
// once a second from the position service's EME reply.
#pragma once
#include <QGroupBox>
#include <QHash>
#include <QString>

#include "client/eme_reply.h"

class QLabel;
class QLineEdit;

class EmePanel : public QGroupBox {
  Q_OBJECT
 public:
  // Panel size inside the tracking window.
  static constexpr int kWidth = 850;
  static constexpr int kHeight = 124;

  explicit EmePanel(QWidget* parent = nullptr);

  QLineEdit* dxLocatorEdit() const { return dxLocator_; }
  QString dxLocator() const;
  QString beamText() const;  // degrees; empty: the band's default
  QString trxText() const;   // kelvin
  void setSettings(const QString& dxLocator, const QString& beamText, const QString& trxText);

  // Shows the figures of a good reply, in the user's locale; the Sun is
  // highlighted when it stands within 10 degrees of the Moon.
  void showFigures(const EmeFigures& figures);
  // Says why the last reply brought no figures (empty: it did); the figures
  // shown stay as they were.
  void showProblem(const QString& text);

  static constexpr double kSunWarningDeg = 10.0;

 private:
  QLineEdit* addBox(const char* name, const QString& caption, int column, int row, bool editable = false);
  void setValue(const char* name, const QString& text);

  QHash<QString, QLineEdit*> boxes_;
  QLineEdit* dxLocator_ = nullptr;
  QLineEdit* beam_ = nullptr;
  QLineEdit* trx_ = nullptr;
  QLabel* problem_ = nullptr;
};
