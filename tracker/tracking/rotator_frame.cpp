/*
 * Joins the rotator controls of the window to a RotatorLink that it owns. Clicks and keys become
 * link commands, and the link's signals come back as captions, enabled states, log lines and one
 * read-back label shared by errors, reasons and positions. The address boxes serve two owners, the
 * network controller and rotctld, so the hidden controller address is kept aside while the Hamlib
 * option is on. Settings reach the link through setSettings(), whether they come from the
 * configuration or from the dialog.
 */
#include "tracking/rotator_frame.h"

#include <QFontMetrics>

#include <QComboBox>
#include <cmath>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "rotator/rotator_settings_dialog.h"
#include "rotator/serial_port_list.h"
#include "shared/config_checks.h"
#include "shared/config_file.h"
#include "shared/station_folders.h"
#include "rotator/pointing_table_editor.h"
#include "shared/seams.h"
#include "tracking/rotator_texts.h"

// Seams is held by reference, so it must outlive the frame. The link is created first because the
// port list, the connections and the first showState() all read it.
RotatorFrame::RotatorFrame(const Seams& seams, const Controls& controls, std::function<void(const QString&)> log,
                           QWidget* window)
    : QObject(window), seams_(seams), ui_(controls), log_(std::move(log)), window_(window) {
  link_ = new RotatorLink(this);
  link_->setClock(seams_.clock);
  showSerialPorts();
  connect(link_, &RotatorLink::stateChanged, this, &RotatorFrame::showState);
  connect(link_, &RotatorLink::framesChanged, this, &RotatorFrame::showFrames);
  connect(link_, &RotatorLink::readBackChanged, this, &RotatorFrame::showReadBack);
  for (auto changed : {&RotatorLink::readBackChanged, &RotatorLink::framesChanged})
    connect(link_, changed, this, &RotatorFrame::positionsChanged);
  connect(link_, &RotatorLink::logged, this, [this](const RotatorEvent& e) { log_(rotatorEventText(e)); });
  // A failure goes either to a message box or to the red line, never both; the log line is
  // separate and is skipped when its text is empty.
  connect(link_, &RotatorLink::failed, this, [this](const RotatorFailure& f) {
    if (rotatorFailureInBox(f)) {
      seams_.showMessage(window_, QMessageBox::Critical, rotatorFailureTitle(f), rotatorFailureText(f));
    } else {
      problem_ = rotatorFailureLine(f);
      showReadBack();
    }
    if (const QString line = rotatorFailureLogText(f); !line.isEmpty()) log_(line);
  });
  // The lost link's line stays in problem_ until the state is Up again or the operator presses
  // connect.
  connect(link_, &RotatorLink::lost, this, [this](const RotatorFailure& f) {
    problem_ = rotatorLostLine(f);
    log_(rotatorLostLogText(f));
    showReadBack();
  });
  // The read-back label also depends on what is commanded, on the floor and on the age of the
  // position, so it is redrawn with the frames too.
  connect(link_, &RotatorLink::framesChanged, this, &RotatorFrame::showReadBack);
  // toggled also fires when the option is switched off, which is what brings the controller's
  // address back.
  connect(ui_.hamlibOption, &QRadioButton::toggled, this, &RotatorFrame::showAddressFor);
  // textEdited reports typing only; the setText() calls that swap or load addresses do not come
  // back as edits.
  for (QLineEdit* edit : {ui_.tcpAddressEdit, ui_.tcpPortEdit})
    connect(edit, &QLineEdit::textEdited, this, &RotatorFrame::addressEdited);
  connect(ui_.connectButton, &QPushButton::clicked, this, &RotatorFrame::toggle);
  connect(ui_.settingsButton, &QPushButton::clicked, this, &RotatorFrame::openSettings);
  connect(ui_.parkButton, &QPushButton::clicked, link_, &RotatorLink::parkOrResume);
  ui_.nextFrameLabel->hide();
  showState();
}

// The old problem is cleared before the command, so that a failure reported during the call is not
// wiped. The settings go to the link first because the command passes only the controller's
// address; rotctld's host and port travel in the settings.
void RotatorFrame::toggle() {
  problem_.clear();
  link_->setSettings(settings_);
  const RotatorLink::Mode mode = ui_.hamlibOption->isChecked()   ? RotatorLink::Mode::Hamlib
                                 : ui_.tcpOption->isChecked()    ? RotatorLink::Mode::Tcp
                                 : ui_.serialOption->isChecked() ? RotatorLink::Mode::Com
                                                                 : RotatorLink::Mode::None;
  link_->command(mode, ui_.serialPortCombo->currentText(), tcpAddress(), tcpPort());
  showReadBack();
}

// While the boxes show rotctld's address, the controller's is the copy set aside; otherwise the
// box itself is the current value.
QString RotatorFrame::tcpAddress() const { return showingHamlib_ ? tcpAddress_ : ui_.tcpAddressEdit->text(); }
QString RotatorFrame::tcpPort() const { return showingHamlib_ ? tcpPort_ : ui_.tcpPortEdit->text(); }

void RotatorFrame::showAddressFor(bool hamlib) {
  // A repeated call must do nothing: with Hamlib already shown, it would store rotctld's host and
  // port as the controller's.
  if (hamlib == showingHamlib_) return;
  if (hamlib) {
    tcpAddress_ = ui_.tcpAddressEdit->text();
    tcpPort_ = ui_.tcpPortEdit->text();
    ui_.tcpAddressEdit->setText(settings_.hamlibHost);
    ui_.tcpPortEdit->setText(settings_.hamlibPort);
  } else {
    ui_.tcpAddressEdit->setText(tcpAddress_);
    ui_.tcpPortEdit->setText(tcpPort_);
  }
  // Changed last, once the boxes hold the address the flag speaks of.
  showingHamlib_ = hamlib;
}

// Typed while the Hamlib option is selected: rotctld's host and port.
void RotatorFrame::addressEdited() {
  // The controller's address needs no copy here, since toggle() and save() read it from the boxes.
  if (!showingHamlib_) return;
  settings_.hamlibHost = ui_.tcpAddressEdit->text();
  settings_.hamlibPort = ui_.tcpPortEdit->text();
  link_->setSettings(settings_);
}

// F6, F7 and F8 only select serial, TCP or Hamlib, and do nothing while that option is disabled;
// F5 acts at once. Other keys are ignored.
void RotatorFrame::key(int key) {
  QRadioButton* option = key == Qt::Key_F6   ? ui_.serialOption
                         : key == Qt::Key_F7 ? ui_.tcpOption
                         : key == Qt::Key_F8 ? ui_.hamlibOption
                                             : nullptr;
  if (key == Qt::Key_F5)
    toggle();
  else if (option && option->isEnabled())
    option->setChecked(true);
}

void RotatorFrame::refresh() {
  showState();
  showFrames();
}

// The mode, port and address controls follow the link's own permission, while Park needs a link
// that is up.
void RotatorFrame::showState() {
  ui_.connectButton->setText(rotatorButtonCaption(link_->state()));
  for (QWidget* w : std::initializer_list<QWidget*>{ui_.tcpOption, ui_.serialOption, ui_.hamlibOption,
                                                    ui_.serialPortCombo, ui_.tcpAddressEdit, ui_.tcpPortEdit})
    w->setEnabled(link_->modeControlsEnabled());
  ui_.parkButton->setEnabled(link_->linkUp());
  showReadBack();
}

void RotatorFrame::showFrames() {
  // Outside the limits nothing is sent and the label says so.
  ui_.sentFrameLabel->setText(link_->linkUp() && link_->atLimit() ? QStringLiteral("limit") : link_->sentFrame());
  ui_.nextFrameLabel->setText(link_->nextFrame());
  ui_.parkButton->setText(link_->parked() ? tr("Seguir") : tr("Park"));
}

namespace {
// `text` word-wrapped in `label`'s width, cut with "…" where it would need
// more lines than the label is tall.
QString fittedLines(const QLabel* label, const QString& text) {
  // The area is far taller than the label, so the measured height is that of the whole wrapped
  // text.
  const QFontMetrics fm = label->fontMetrics();
  const QRect area(0, 0, label->contentsRect().width(), 10000);
  const auto height = [&](const QString& t) { return fm.boundingRect(area, Qt::TextWordWrap, t).height(); };
  if (height(text) <= label->contentsRect().height()) return text;
  QString cut = text;
  while (!cut.isEmpty() && height(cut + u'…') > label->contentsRect().height()) cut.chop(1);
  // Characters go one at a time until the text fits with its ellipsis; trimming avoids a blank
  // before it.
  return cut.trimmed() + u'…';
}
}  // namespace

// Decides the single label by priority: a red problem first, then the reason a named target is not
// followed, then the position read back. Each branch sets the tooltip as well, or relies on it
// having been cleared, so no old tooltip outlives its text.
void RotatorFrame::showReadBack() {
  // A link that is up again ends the problem, whichever signal led here.
  if (link_->state() == RotatorLink::State::Up) problem_.clear();
  // The red line: a rotctld failure, or a Moon position too old to follow.
  QString red = problem_;
  // A recorded failure hides the stale warning, which is worked out on each call and never stored
  // in problem_.
  if (red.isEmpty() && link_->linkUp() && link_->stalePositionSecs())
    red = targetName_.isEmpty() ? rotatorStaleLine(*link_->stalePositionSecs())
                                : rotatorTargetStaleLine(targetName_, *link_->stalePositionSecs());
  QPalette palette = ui_.readBackLabel->palette();
  // The normal colour is borrowed from the connect button, because this label's own palette may
  // still be red from an earlier call.
  palette.setColor(QPalette::WindowText, red.isEmpty() ? ui_.connectButton->palette().color(QPalette::WindowText)
                                                       : QColor(Qt::red));
  ui_.readBackLabel->setPalette(palette);
  if (!red.isEmpty()) {
    // As much as its two lines hold; the tooltip and the log have it whole.
    ui_.readBackLabel->setText(fittedLines(ui_.readBackLabel, red));
    ui_.readBackLabel->setToolTip(red);
    return;
  }
  ui_.readBackLabel->setToolTip(QString());
  // Another target below its floor: the line says why nothing is sent.
  QString why;
  if (!targetName_.isEmpty() && targetSky_ && link_->linkUp() && link_->belowFloor()) {
    const std::optional<double> mask = settings_.mask.minElevationAt(targetSky_->azDeg);
    // The mask is blamed when it is above zero and at least as high as the lower limit. With a
    // limit of 5°, a mask of 12° at the target's azimuth gives the mask text, and one of 3° gives
    // the limit text.
    why = mask && *mask >= settings_.pointing.elMinDeg && *mask > 0
              ? tr("%1 bajo la máscara (el %2° < %3°): no se envía")
                    .arg(targetName_)
                    .arg(targetSky_->elDeg, 0, 'f', 1)
                    .arg(link_->lastFloorDeg(), 0, 'f', 1)
              : tr("%1 bajo el límite (el %2° < %3°): no se envía")
                    .arg(targetName_)
                    .arg(targetSky_->elDeg, 0, 'f', 1)
                    .arg(link_->lastFloorDeg(), 0, 'f', 1);
  }
  const std::optional<RotatorLink::Position> real = link_->readBack();
  // The reason wins over a position that is available; with neither, the label is emptied.
  if (!real || !why.isEmpty()) {
    ui_.readBackLabel->setText(why.isEmpty() ? QString() : fittedLines(ui_.readBackLabel, why));
    ui_.readBackLabel->setToolTip(why);
    return;
  }
  QString text = tr("real %1 %2").arg(real->azDeg, 0, 'f', 1).arg(real->elDeg, 0, 'f', 1);
  const std::optional<RotatorLink::Position> sky = link_->readBackOnSky();
  if (!targetName_.isEmpty()) {
    // The pointing error to the target, on the sky (azimuth the short way round).
    if (targetSky_ && sky) {
      // Adding 540 keeps fmod's argument positive for azimuths within a turn, and taking 180 off
      // centres the result. Antenna at 350° and target at 10°: 340 + 540 = 880, remainder 160,
      // result -20.
      double dAz = std::fmod(sky->azDeg - targetSky_->azDeg + 540.0, 360.0) - 180.0;
      // Exactly opposite directions come out as -180 and are shown as 180.
      if (dAz == -180.0) dAz = 180.0;
      // Tenths, never "-0.0".
      const auto tenths = [](double v) {
        // Rounding -0.04 gives a negative zero, which compares equal to 0 and is replaced by a
        // plain one.
        const double r = std::round(v * 10) / 10;
        return QString::number(r == 0 ? 0.0 : r, 'f', 1);
      };
      const QString delta = tr("  Δobj %1 %2").arg(tenths(dAz), tenths(sky->elDeg - targetSky_->elDeg));
      // On the read-back's line when it fits, else whole on a line of its own
      // (a large error such as "-130.0 0.0" would otherwise break inside it).
      const int width = ui_.readBackLabel->contentsRect().width();
      // A width of zero or less gives nothing to measure against, so the error then stays on the
      // same line.
      const bool fits = width <= 0 || QFontMetrics(ui_.readBackLabel->font()).horizontalAdvance(text + delta) <= width;
      text += fits ? delta : u'\n' + delta.trimmed();
    }
    ui_.readBackLabel->setText(fittedLines(ui_.readBackLabel, text));
    ui_.readBackLabel->setToolTip(text);
    return;
  }
  if (const std::optional<RotatorLink::Position> cmd = link_->commanded())
    text += QStringLiteral("  Δ %1 %2")
                .arg(real->azDeg - cmd->azDeg, 0, 'f', 1)
                .arg(real->elDeg - cmd->elDeg, 0, 'f', 1);
  // With corrections or another frame than the sky's, where the antenna looks.
  const RotatorSettings defaults;
  // Default-constructed settings supply the usual azimuth range; a correction, the flip or another
  // range makes the sky position worth a second line.
  const bool ownFrame = !settings_.correction.none() || settings_.flip ||
                        settings_.pointing.azMinDeg != defaults.pointing.azMinDeg ||
                        settings_.pointing.azMaxDeg != defaults.pointing.azMaxDeg;
  if (ownFrame && sky)
    text += u'\n' + tr("cielo %1 %2").arg(sky->azDeg, 0, 'f', 1).arg(sky->elDeg, 0, 'f', 1);
  ui_.readBackLabel->setText(text);
}

// An empty name also drops the position, so no error to an earlier target can remain on the label.
void RotatorFrame::showTarget(const QString& name, std::optional<RotatorLink::Position> sky) {
  targetName_ = name;
  targetSky_ = name.isEmpty() ? std::nullopt : sky;
  showReadBack();
}

// COM1..COM20, then the serial devices present (ttyUSB0, ttyACM0, ...).
void RotatorFrame::showSerialPorts() {
  ui_.serialPortCombo->clear();
  ui_.serialPortCombo->addItems(link_->serialPorts().items());
  ui_.serialPortCombo->setCurrentIndex(0);
}

// The link takes the new list first, because the combo is refilled from the link; the selection
// returns to the first entry.
void RotatorFrame::setSerialPorts(const SerialPortList& ports) {
  link_->setSerialPorts(ports);
  showSerialPorts();
}

// The one place where settings come into use, and it writes no files. Typing in the rotctld boxes
// is the exception: addressEdited() changes just those two values.
void RotatorFrame::setSettings(const RotatorSettings& s) {
  settings_ = s;
  link_->setSettings(s);
  // With pre-pointing off, a next-rise azimuth given earlier is withdrawn from the link.
  if (!s.pointing.prePoint) link_->setNextRiseAzimuth(std::nullopt);
  if (showingHamlib_) {
    // Keeps the visible boxes in step with the new settings; otherwise showAddressFor() fills them
    // when Hamlib is selected.
    ui_.tcpAddressEdit->setText(s.hamlibHost);
    ui_.tcpPortEdit->setText(s.hamlibPort);
  }
  emit positionsChanged();  // the sky plot's horizon mask
}

// Only an accepted dialog has an effect; closing it in another way leaves settings and files as
// they were.
void RotatorFrame::openSettings() {
  RotatorSettingsDialog dialog(settings_, seams_.rotatorListProgram, window_);
  if (dialog.exec() == QDialog::Accepted) applySettings(dialog.settings());
}

void RotatorFrame::applySettings(const RotatorSettings& s) {
  // The tables go to their files in the settings folder first, whole; one
  // that cannot be written keeps the one in use and says why.
  RotatorSettings kept = s;
  const QString folder = StationFolders::configFolder(seams_);
  QString reason;
  // The comparison comes first, so an unchanged table is not written again. A failed write holds
  // back that table alone; the other settings still go into use below.
  if (s.correction.table != settings_.correction.table &&
      !saveTableFile(folder + u'/' + QLatin1String(kCorrectionFileName), writeCorrectionTable(s.correction.table),
                     s.correction.table.empty(), &reason)) {
    kept.correction.table = settings_.correction.table;
    seams_.showMessage(window_, QMessageBox::Warning, tr("Rotor"), rotatorTableNotSavedText(kCorrectionFileName, reason));
  }
  if (s.mask != settings_.mask &&
      !saveTableFile(folder + u'/' + QLatin1String(kHorizonMaskFileName), writeHorizonMask(s.mask), s.mask.empty(),
                     &reason)) {
    kept.mask = settings_.mask;
    seams_.showMessage(window_, QMessageBox::Warning, tr("Rotor"), rotatorTableNotSavedText(kHorizonMaskFileName, reason));
  }
  // Comes after both writes, so the tables in use are those saved now or those already in use
  // before.
  setSettings(kept);
}

// Fills only the two tables of *s, so it must run after the other settings are read and before
// they are applied.
void RotatorFrame::loadTables(RotatorSettings* s, QStringList* problems) const {
  const QString folder = StationFolders::configFolder(seams_);
  // The list of problems is optional; without it a refused table passes unreported.
  const auto report = [problems](const char* name, const TableFileResult& r) {
    if (r.problem && problems) problems->append(rotatorTableRefusedText(name, *r.problem, r.readError));
  };
  report(kCorrectionFileName, loadCorrectionFile(folder + u'/' + QLatin1String(kCorrectionFileName), &s->correction.table));
  report(kHorizonMaskFileName, loadHorizonMaskFile(folder + u'/' + QLatin1String(kHorizonMaskFileName), &s->mask));
}

// The order matters: choosing the option first settles whose address the boxes show, setSettings()
// then fills in rotctld's, and the controller's address is placed last, in the boxes or aside.
void RotatorFrame::load(const ConfigValues& values, QStringList* problems) {
  // Without a stored serial value the options stay as they are, even if a Hamlib value exists.
  // Serial wins over Hamlib, and TCP is what remains when neither is set.
  if (values.rotorSerial)
    (*values.rotorSerial ? ui_.serialOption : values.rotorHamlib.value_or(false) ? ui_.hamlibOption : ui_.tcpOption)
        ->setChecked(true);
  RotatorSettings s = rotatorSettingsFromConfig(values.rotator, problems);
  loadTables(&s, problems);
  setSettings(s);
  // Looked up by exact text, and the complaint names the port that stays selected.
  if (values.rotCom) {
    // A port the list does not hold leaves the list as it was.
    const int index = ui_.serialPortCombo->findText(*values.rotCom, Qt::MatchExactly);
    if (index >= 0)
      ui_.serialPortCombo->setCurrentIndex(index);
    else if (problems)
      problems->append(badSettingLine(QStringLiteral("ROTCOM"), *values.rotCom, ui_.serialPortCombo->currentText()));
  }
  // While the Hamlib option shows rotctld's address, the controller's waits aside.
  if (values.rotTcpA) {
    if (showingHamlib_)
      tcpAddress_ = *values.rotTcpA;
    else
      ui_.tcpAddressEdit->setText(*values.rotTcpA);
  }
  if (values.rotTcpP) {
    if (showingHamlib_)
      tcpPort_ = *values.rotTcpP;
    else
      ui_.tcpPortEdit->setText(*values.rotTcpP);
  }
}

// Two flags store the mode: both false is read back by load() as TCP.
void RotatorFrame::save(SavedConfig* values) const {
  values->rotorSerial = ui_.serialOption->isChecked();
  values->rotorHamlib = ui_.hamlibOption->isChecked();
  values->rotator = rotatorSettingsToConfig(settings_);
  values->rotCom = ui_.serialPortCombo->currentText();
  // Through the accessors, so the controller's address is saved even while the boxes show
  // rotctld's.
  values->rotTcpA = tcpAddress();
  values->rotTcpP = tcpPort();
}
