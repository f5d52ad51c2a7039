// What the rotator points at, in the tracking window: the "Objetivo" list in
// the rotator frame's title row and the "Objetivo" menu (the Moon, the Sun,
// the radio sources of trackd's catalogue, "RA/Dec…", "Posición manual…"),
// and the small window behind the last two: a J2000 RA/Dec typed, or an
// azimuth and elevation typed with nudge buttons and "Ir". Everything typed
// is checked before it becomes the target: a manual position below the floor
// (mask or lower limit) or outside the rotator's limits is refused with the
// reason and nothing is sent. The target is a part of the station's inputs
// (the session follows it); the EME panel and the radio stay on the Moon.
#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "client/sources_reply.h"
#include "shared/rotator_target.h"
#include "tracking/tracking_session.h"

class LoopbackHttpClient;
class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;
class RotatorFrame;
class SkyView;
class StationInputsOwner;
struct Seams;

class TargetFrame : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    const Seams* seams;
    StationInputsOwner* inputs;
    TrackingSession* session;
    RotatorFrame* rotator;
    SkyView* sky;
    QWidget* rotatorBox;     // the combo goes in its title row
    QMenuBar* menubar;
    QAction* menuBefore;     // the menu is inserted before this one (Help)
    QWidget* window;
  };
  // `log` adds one line to the window's log.
  TargetFrame(const Parts& parts, std::function<void(const QString&)> log);

  QComboBox* combo() const { return combo_; }
  QMenu* menu() const { return menu_; }
  // The small window of RA/Dec and the manual position (made on first use).
  QDialog* dialog();
  QLineEdit* raEdit() { dialog(); return raEdit_; }
  QLineEdit* decEdit() { dialog(); return decEdit_; }
  QLineEdit* azEdit() { dialog(); return azEdit_; }
  QLineEdit* elEdit() { dialog(); return elEdit_; }
  QPushButton* goButton() { dialog(); return goButton_; }
  QPushButton* raDecButton() { dialog(); return raDecButton_; }
  // The nudge button of `stepDeg` (0.1, 1, 10, negative for down) on the
  // azimuth (true) or the elevation.
  QPushButton* nudgeButton(bool azimuth, double stepDeg);
  QLabel* reasonLabel() { dialog(); return reason_; }

  // The choices (the list's, the menu's and the small window's).
  void chooseMoon();
  void chooseSun();
  // A source of the catalogue by one of its names (ignoring case and
  // blanks); false when the catalogue has none such (or is not known yet).
  bool chooseSource(const QString& name);
  // RA and Dec as typed (J2000 degrees); false with the reason shown and
  // logged, the target as it was.
  bool chooseRaDec(const QString& raText, const QString& decText);
  // "Ir": the manual position as typed; false with the reason, nothing sent.
  bool goManual(const QString& azText, const QString& elText);
  // A nudge of the manual position typed (the boxes move, then "Ir").
  bool nudge(double azStepDeg, double elStepDeg);
  // A manual position as numbers (sky azimuth, any turn, and elevation), as
  // if typed in the boxes and "Ir" pressed: rounded to a tenth of a degree,
  // refused with the reason (false) or made the target.
  bool goManualAt(double azDeg, double elDeg);
  // Why a manual position may not be sent (the floor, the mask, the
  // rotator's limits and range); empty when it may.
  QString manualRefusal(double azDeg, double elDeg) const;
  // Makes `target` the rotator's target (a target kept from before).
  void setTarget(const RotatorTarget& target);

  // The radio sources of trackd's catalogue (from /sources).
  const QList<RadioSource>& sources() const { return sources_; }
  void setSources(const QList<RadioSource>& sources);
  // The name the operator reads for the current target ("Luna", "Cas A").
  QString targetName() const;
  // Writes the texts again (after a change of language).
  void refresh();

 private:
  void buildDialog();
  void fillChoices();
  void showChoice();
  void onComboChosen(int index);
  void showTargetPosition(const std::optional<TrackingSession::Target>& target);
  void refuse(const QString& why);
  void askSources();
  const RadioSource* findSource(const QString& name) const;

  Parts p_;
  std::function<void(const QString&)> log_;
  QComboBox* combo_ = nullptr;
  QMenu* menu_ = nullptr;
  QDialog* dialog_ = nullptr;
  QLineEdit *raEdit_ = nullptr, *decEdit_ = nullptr, *azEdit_ = nullptr, *elEdit_ = nullptr;
  QPushButton *goButton_ = nullptr, *raDecButton_ = nullptr;
  QList<QPushButton*> nudges_;
  QLabel *reason_ = nullptr, *raDecTitle_ = nullptr, *manualTitle_ = nullptr;
  QList<RadioSource> sources_;
  LoopbackHttpClient* sourcesHttp_ = nullptr;
  QDateTime sourcesAskedUtc_;
  bool filling_ = false;
  QString lastFailure_;
};
