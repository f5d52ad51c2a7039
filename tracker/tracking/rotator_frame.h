// The frame "Rotores" of the tracking window and the rotator link behind it:
// the mode options, the serial port list, the controller's address, the
// connect, Park and settings buttons and keys (F5 to F8), the text sent and
// the rotator's own position. The frame chooses the words (rotator_texts.h);
// the link reports states, events and failures as values. The tracking
// session drives the link each tick.
#pragma once
#include <QObject>
#include <functional>

#include "rotator/rotator_link.h"
#include "rotator/rotator_settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class SerialPortList;
struct ConfigValues;
struct SavedConfig;
struct Seams;

class RotatorFrame : public QObject {
  Q_OBJECT

 public:
  // Writes the buttons' and labels' texts again (after a change of language).
  void refresh();
  // The frame's controls, all in the window's form.
  struct Controls {
    QRadioButton *serialOption, *tcpOption, *hamlibOption;
    QComboBox* serialPortCombo;
    QLineEdit *tcpAddressEdit, *tcpPortEdit;
    QPushButton *connectButton, *parkButton, *settingsButton;
    QLabel *sentFrameLabel, *nextFrameLabel, *readBackLabel;
  };
  // `log` adds one line (the frame's text after the clock) to the window's
  // log; `window` is the parent of the frame's message boxes and dialog.
  RotatorFrame(const Seams& seams, const Controls& controls, std::function<void(const QString&)> log, QWidget* window);

  RotatorLink* link() const { return link_; }

  // The connect button's action (and F5's): connect or disconnect in the mode
  // the options choose.
  void toggle();
  // F5 to F8 from any control of the window.
  void key(int key);

  void setSerialPorts(const SerialPortList& ports);
  const RotatorSettings& settings() const { return settings_; }
  // The horizon mask when the visibility search is to use it; empty otherwise.
  HorizonMask visibilityMask() const { return settings_.maskInVisibility ? settings_.mask : HorizonMask{}; }
  void setSettings(const RotatorSettings& s);
  // "Rotor..." in the file menu and the frame's settings button.
  void openSettings();
  // The dialog's settings: the tables written to the settings folder, then in use.
  void applySettings(const RotatorSettings& s);

  // The frame's share of Config.txt; values that fail their checks are named
  // in *problems.
  void load(const ConfigValues& values, QStringList* problems = nullptr);

  // The rotator's target when it is not the Moon (its name; empty: the Moon)
  // and where it stands on the sky: the read-back line then gives the
  // pointing error to it, and says why it is not commanded below its floor.
  void showTarget(const QString& name, std::optional<RotatorLink::Position> sky);
  void save(SavedConfig* values) const;

 signals:
  // The position commanded or read back may have moved.
  void positionsChanged();

 private:
  void showState();
  void showFrames();
  void showReadBack();
  void showSerialPorts();
  // The correction table and the horizon mask from the settings folder.
  void loadTables(RotatorSettings* s, QStringList* problems) const;
  // The address and port boxes: the network controller's, or rotctld's
  // host and port while the Hamlib option is selected.
  void showAddressFor(bool hamlib);
  void addressEdited();
  QString tcpAddress() const;
  QString tcpPort() const;

  const Seams& seams_;
  Controls ui_;
  RotatorLink* link_ = nullptr;
  RotatorSettings settings_;
  std::function<void(const QString&)> log_;
  QWidget* window_ = nullptr;
  QString problem_;              // the red line: a rotctld failure
  QString targetName_;           // empty: the Moon
  std::optional<RotatorLink::Position> targetSky_;
  bool showingHamlib_ = false;   // the boxes hold rotctld's host and port
  QString tcpAddress_, tcpPort_; // the network controller's, meanwhile
};
