// The tracking window's polarisation rotator: the PolarisationLink fed with
// each second's Dpol from the EME figures, its settings dialog, its line in
// the EME panel (commanded and read-back feed angle and the loss that
// remains, or why nothing went out) and its Config.txt keys.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "rotator/polarisation_link.h"

class EmePanel;
class RotatorLink;
class TrackingSession;
struct ConfigValues;
struct SavedConfig;

class PolarisationFrame : public QObject {
  Q_OBJECT

 public:
  PolarisationFrame(TrackingSession* session, RotatorLink* rotator, EmePanel* panel, QObject* parent);

  PolarisationLink* link() { return &link_; }
  void setSettings(const PolarisationSettings& s);
  void openSettings(QWidget* parent);
  // The log lines go out through this.
  std::function<void(const QString&)> log;

  void load(const ConfigValues& values, QStringList* problems);
  void save(SavedConfig* values) const;

  // Puts "Rotor de polarización..." after `after` in its menu of `window`,
  // worded again when the window's language changes.
  void addMenuAction(QWidget* window, class QAction* after);

  // The EME panel's line for the link's state (empty when off).
  QString feedText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show();
  class QAction* action_ = nullptr;

  PolarisationLink link_;
  TrackingSession* session_;
  RotatorLink* rotator_;
  EmePanel* panel_;
  PolarisationLink::State lastState_ = PolarisationLink::State::Off;
};
