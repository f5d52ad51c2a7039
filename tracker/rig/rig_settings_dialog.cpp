/*
 * Builds the radio settings form from a RigSettings, checks the azel.dat path on OK and hands back
 * the edited values. The constructor fills the controls from the given settings and keeps a copy;
 * settings() lays the controls over that copy, so fields without a control here come back
 * unchanged. Paths are shown with native separators and turned back to forward slashes before they
 * are checked or stored. Nothing is saved or applied here: the caller has to read settings()
 * itself.
 */
#include "rig_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "shared/help_window.h"
#include "shared/help_pages.h"

// Controls are created without a parent and become the dialog's children when the layouts holding
// them are installed, so the member pointers need no delete.
RigSettingsDialog::RigSettingsDialog(const RigSettings& current, const QString& listProgram, QWidget* parent)
    : QDialog(parent), base_(current) {
  setObjectName(QStringLiteral("rigSettingsDialog"));
  setWindowTitle(tr("Radio"));

  autoConnect_ = new QCheckBox(tr("Conectar la radio al iniciar"));
  autoConnect_->setObjectName(QStringLiteral("rigAutoConnectCheck"));
  autoConnect_->setChecked(current.autoConnect);
  // The braced values are the start flag, model, device and speed, the same four that settings()
  // reads back.
  daemon_ = new LocalDaemonFields(
      QStringLiteral("rigctld"), listProgram,
      {current.startDaemon, current.daemonModel, current.daemonDevice, current.daemonSpeed}, this);
  // Signal to signal: the dialog passes the news on under its own name.
  connect(daemon_, &LocalDaemonFields::modelsListed, this, &RigSettingsDialog::modelsListed);
  // The port has no control here, so the note can be a fixed text made from the settings passed
  // in.
  auto* where = new QLabel(tr("El rigctld local escucha en 127.0.0.1:%1 (puerto de la dirección rigctld)")
                               .arg(current.port));
  where->setObjectName(QStringLiteral("daemonPortNote"));
  where->setWordWrap(true);

  auto* hamlib = new QGroupBox(QStringLiteral("Hamlib (rigctld)"));
  auto* hf = new QFormLayout(hamlib);
  hf->addRow(QString(), autoConnect_);
  daemon_->addRows(hf);
  hf->addRow(QString(), where);

  txOncePerPeriod_ = new QCheckBox(tr("Una sola corrección de TX por transmisión"));
  txOncePerPeriod_->setObjectName(QStringLiteral("rigTxOncePerPeriodCheck"));
  txOncePerPeriod_->setChecked(current.txOncePerPeriod);
  txOncePerPeriod_->setToolTip(tr("Para radios que no cambian de frecuencia mientras transmiten: TX se calcula para "
                                  "la mitad del periodo T/R siguiente y se fija antes de que empiece"));
  txFollow_ = new QCheckBox(tr("TX sigue el Doppler durante la transmisión"));
  txFollow_->setObjectName(QStringLiteral("rigTxFollowCheck"));
  txFollow_->setChecked(current.txFollowWhileTransmitting);
  txFollow_->setToolTip(tr("Para radios que aceptan cambios de frecuencia mientras transmiten: TX se ajusta al paso "
                           "durante toda la transmisión. Si la radio rechaza un cambio, esta opción se apaga sola"));
  trPeriod_ = new QComboBox;
  trPeriod_->setObjectName(QStringLiteral("rigTrPeriodCombo"));
  // The seconds travel as item data, so settings() reads a number and not the translated label.
  for (int seconds : {15, 30, 60, 120, 300}) trPeriod_->addItem(tr("%1 s").arg(seconds), seconds);
  // findData gives -1 for a period not in the list, and max turns that into the first entry: 60
  // selects index 2, while 45 would select 15 s, which settings() then returns.
  trPeriod_->setCurrentIndex(std::max(0, trPeriod_->findData(current.trPeriodS)));
  trPeriod_->setToolTip(tr("Periodo T/R del modo digital; mientras se sigue a WSJT-X manda el suyo"));
  azelPath_ = new QLineEdit(QDir::toNativeSeparators(current.azelPath));
  azelPath_->setObjectName(QStringLiteral("azelPathEdit"));
  azelPath_->setPlaceholderText(tr("vacío: no se escribe"));
  azelPath_->setToolTip(tr("Archivo que los programas de rotor leen cada segundo (azel.dat); ruta absoluta"));
  auto* browse = new QPushButton(tr("Elegir…"));
  browse->setObjectName(QStringLiteral("azelBrowseButton"));
  connect(browse, &QPushButton::clicked, this, &RigSettingsDialog::chooseAzelPath);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(azelPath_, 1);
  pathRow->addWidget(browse);
  azelExtra_ = new QCheckBox(tr("Línea extra: Dpol, MNR, Dgrd, anchos, polarización y corrección"));
  azelExtra_->setObjectName(QStringLiteral("azelExtraCheck"));
  azelExtra_->setToolTip(tr("Una quinta línea tras las cuatro que escribe WSJT-X, que quedan como las suyas"));
  azelExtra_->setChecked(current.azelExtraLine);
  problem_ = new QLabel;
  problem_->setObjectName(QStringLiteral("rigSettingsProblem"));
  problem_->setWordWrap(true);
  problem_->setStyleSheet(QStringLiteral("color: #a00000"));

  auto* digital = new QGroupBox(tr("Modos digitales"));
  auto* df = new QFormLayout(digital);
  df->addRow(QString(), txFollow_);
  df->addRow(QString(), txOncePerPeriod_);
  df->addRow(tr("Periodo T/R"), trPeriod_);
  df->addRow(QStringLiteral("azel.dat"), pathRow);
  df->addRow(QString(), azelExtra_);
  df->addRow(QString(), problem_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setObjectName(QStringLiteral("buttons"));
  addHelpButton(buttons, this, QLatin1String(HelpPages::kRadio));
  // accept is virtual, so this pointer to the base method still runs the override below with its
  // path check. Cancel goes straight to reject and checks nothing.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* top = new QVBoxLayout(this);
  top->addWidget(hamlib);
  top->addWidget(digital);
  top->addWidget(buttons);
}

void RigSettingsDialog::chooseAzelPath() {
  // An empty box starts the chooser at azel.dat in the home folder; otherwise it starts at the
  // typed path, valid or not.
  const QString start = azelPath_->text().trimmed().isEmpty() ? QDir::homePath() + QStringLiteral("/azel.dat")
                                                              : azelPath_->text().trimmed();
  // A save chooser lets the operator name a file that does not exist yet. The overwrite question
  // is turned off because the file is meant to be rewritten over and over.
  const QString path = QFileDialog::getSaveFileName(this, tr("azel.dat"), start, QString(), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  // Cancelling returns an empty path, which must not wipe what was typed. The chosen path is not
  // checked until OK.
  if (!path.isEmpty()) azelPath_->setText(QDir::toNativeSeparators(path));
}

// An empty path passes, since it means no file. Returning before QDialog::accept keeps the dialog
// open with the operator's entries intact.
void RigSettingsDialog::accept() {
  const QString why = azelPathProblem(QDir::fromNativeSeparators(azelPath_->text().trimmed()));
  // Set on success too, so a reason from an earlier attempt disappears.
  problem_->setText(why);
  if (!why.isEmpty()) {
    adjustSize();  // room for the reason
    return;
  }
  QDialog::accept();
}

RigSettings RigSettingsDialog::settings() const {
  // Starting from the copy carries the mode, schedule frequency, step, host and port through
  // untouched.
  RigSettings s = base_;
  s.autoConnect = autoConnect_->isChecked();
  const LocalDaemonFields::Values d = daemon_->values();
  s.startDaemon = d.start;
  s.daemonModel = d.model;
  s.daemonDevice = d.device;
  s.daemonSpeed = d.speed;
  s.txOncePerPeriod = txOncePerPeriod_->isChecked();
  s.txFollowWhileTransmitting = txFollow_->isChecked();
  s.trPeriodS = trPeriod_->currentData().toInt();
  // A path that cannot be used keeps the one the dialog opened with.
  const QString path = QDir::fromNativeSeparators(azelPath_->text().trimmed());
  // The check is repeated because settings() can be called without OK having passed. An emptied
  // box counts as usable, so it clears the stored path and turns the file off.
  if (azelPathProblem(path).isEmpty()) s.azelPath = path;
  s.azelExtraLine = azelExtra_->isChecked();
  return s;
}
