/*
 * Builds the rotator settings form from a copy of the current settings and hands back an edited
 * copy through settings(), without applying or saving anything itself. While the form is already
 * usable, a child process lists the Hamlib rotator models; its output is parsed and fills the
 * model box, or the box turns into a field for typing the number. Either way modelsListed() is
 * emitted. settings() has to work before, during and after that listing, so it reads the model
 * according to the state the box is in.
 */
#include "rotator_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Range and decimals come before the value because setValue() clamps and rounds to them: with the
// default single decimal 12.34 is held as 12.3, and an azimuth of 800 in a box ending at 720
// becomes 720.
QDoubleSpinBox* degrees(const char* name, double lo, double hi, double value, double step = 1.0, int decimals = 1) {
  auto* box = new QDoubleSpinBox;
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(lo, hi);
  box->setDecimals(decimals);
  box->setSingleStep(step);
  box->setSuffix(QStringLiteral(" °"));
  box->setValue(value);
  return box;
}

QCheckBox* check(const char* name, const QString& text, bool value) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(value);
  return box;
}

// The layout makes the new widget the parent of both fields, so they live and die with the row
// they are placed in.
QWidget* pair(QWidget* a, QWidget* b) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(a);
  row->addWidget(new QLabel(QStringLiteral("–")));
  row->addWidget(b);
  return w;
}

}  // namespace

// Returned by reference, so assigning to it changes the program for every dialog built afterwards.
// A value with a slash is used as a path; a bare name is searched for in PATH.
QString& RotatorSettingsDialog::listProgram() {
  static QString program = QStringLiteral("rotctl");
  return program;
}

RotatorSettingsDialog::RotatorSettingsDialog(const RotatorSettings& current, QWidget* parent)
    : QDialog(parent), base_(current) {
  setObjectName(QStringLiteral("rotatorSettingsDialog"));
  setWindowTitle(QStringLiteral("Rotor"));
  const PointingSettings& p = current.pointing;

  tolerance_ = degrees("toleranceSpin", 0.1, 45.0, p.toleranceDeg, 0.1, 2);
  tolerance_->setToolTip(QStringLiteral("Una posición nueva sale cuando cambia la celda de este tamaño (1 = grado entero)"));
  azMin_ = degrees("azMinSpin", -360, 720, p.azMinDeg);
  azMax_ = degrees("azMaxSpin", -360, 720, p.azMaxDeg);
  elMin_ = degrees("elMinSpin", -90, 180, p.elMinDeg);
  elMax_ = degrees("elMaxSpin", -90, 180, p.elMaxDeg);
  parkAz_ = degrees("parkAzSpin", -360, 720, current.parkAzDeg);
  parkEl_ = degrees("parkElSpin", -90, 180, current.parkElDeg);
  parkAfterSet_ = check("parkAfterSetCheck", QStringLiteral("Aparcar al ponerse la Luna"), current.parkAfterSet);
  prePoint_ = check("prePointCheck", QStringLiteral("Preapuntar al próximo orto (Luna bajo el horizonte)"), p.prePoint);
  trSecond_ = new QSpinBox;
  trSecond_->setObjectName(QStringLiteral("trSecondSpin"));
  trSecond_->setRange(0, 59);
  // The special text replaces prefix, number and suffix at the minimum: 0 reads "siempre", while
  // 30 reads "segundos 30–59".
  trSecond_->setSpecialValueText(QStringLiteral("siempre"));
  trSecond_->setPrefix(QStringLiteral("segundos "));
  trSecond_->setSuffix(QStringLiteral("–59"));
  trSecond_->setValue(p.moveFromSecond);
  connectAtStart_ = check("connectAtStartCheck", QStringLiteral("Conectar el rotor al iniciar"), current.connectAtStart);
  serialReadBack_ = check("serialReadBackCheck", QStringLiteral("Leer la posición del GS-232 (C2)"), current.serialReadBack);

  host_ = new QLineEdit(current.hamlibHost);
  host_->setObjectName(QStringLiteral("hamlibHostEdit"));
  port_ = new QLineEdit(current.hamlibPort);
  port_->setObjectName(QStringLiteral("hamlibPortEdit"));
  port_->setValidator(new QIntValidator(1, 65535, port_));
  startDaemon_ = check("startDaemonCheck", QStringLiteral("Iniciar rotctld local"), current.startDaemon);
  model_ = new QComboBox;
  model_->setObjectName(QStringLiteral("daemonModelCombo"));
  // A single entry for the current model keeps the box valid until the list arrives. fillModels()
  // reads its data back to restore the choice.
  model_->addItem(QString::number(current.daemonModel), current.daemonModel);
  modelNote_ = new QLabel(QStringLiteral("leyendo rotctl -l…"));
  modelNote_->setObjectName(QStringLiteral("daemonModelNote"));
  device_ = new QLineEdit(current.daemonDevice);
  device_->setObjectName(QStringLiteral("daemonDeviceEdit"));
  device_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
  speed_ = new QSpinBox;
  speed_->setObjectName(QStringLiteral("daemonSpeedSpin"));
  speed_->setRange(0, 1000000);
  // Shown at the minimum, so a stored speed of 0 reads as "por defecto".
  speed_->setSpecialValueText(QStringLiteral("por defecto"));
  speed_->setValue(current.daemonSpeed);

  auto* pointing = new QGroupBox(QStringLiteral("Apuntado"));
  auto* pf = new QFormLayout(pointing);
  pf->addRow(QStringLiteral("Tolerancia"), tolerance_);
  pf->addRow(QStringLiteral("Azimut"), pair(azMin_, azMax_));
  pf->addRow(QStringLiteral("Elevación"), pair(elMin_, elMax_));
  pf->addRow(QStringLiteral("Aparcar en"), pair(parkAz_, parkEl_));
  pf->addRow(QString(), parkAfterSet_);
  pf->addRow(QString(), prePoint_);
  pf->addRow(QStringLiteral("Mover en"), trSecond_);
  pf->addRow(QString(), connectAtStart_);
  pf->addRow(QString(), serialReadBack_);

  auto* hamlib = new QGroupBox(QStringLiteral("Hamlib (rotctld)"));
  auto* hf = new QFormLayout(hamlib);
  hf->addRow(QStringLiteral("Dirección"), host_);
  hf->addRow(QStringLiteral("Puerto"), port_);
  hf->addRow(QString(), startDaemon_);
  hf->addRow(QStringLiteral("Modelo"), model_);
  hf->addRow(QString(), modelNote_);
  hf->addRow(QStringLiteral("Dispositivo"), device_);
  hf->addRow(QStringLiteral("Velocidad"), speed_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setObjectName(QStringLiteral("buttons"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The fields and groups were created without a parent. Adding them to layouts that end in one
  // installed on this dialog gives them to it, and Qt deletes them with it.
  auto* columns = new QHBoxLayout;
  columns->addWidget(pointing);
  columns->addWidget(hamlib);
  auto* top = new QVBoxLayout(this);
  top->addLayout(columns);
  top->addWidget(buttons);

  // The model list, read without holding the window.
  auto fallback = [this] {
    // The entry for the current model stays, and its text is the bare number, so settings() gets a
    // valid model from the text even if nothing is typed.
    model_->setEditable(true);
    model_->setValidator(new QIntValidator(1, 999999, model_));
    modelNote_->setText(QStringLiteral("rotctl no disponible: escriba el número del modelo"));
    emit modelsListed();
  };
  connect(&lister_, &QProcess::finished, this, [this, fallback](int code, QProcess::ExitStatus status) {
    const QList<Model> models = parseModelList(QString::fromLocal8Bit(lister_.readAllStandardOutput()));
    // A crash, an error code and output without a usable row are treated alike: a partial list is
    // not shown.
    if (status != QProcess::NormalExit || code != 0 || models.isEmpty()) {
      fallback();
      return;
    }
    fillModels(models);
  });
  connect(&lister_, &QProcess::errorOccurred, this, [this, fallback](QProcess::ProcessError e) {
    // A program that fails to start never emits finished(), so it is caught here. A crash emits
    // both signals, and answering other errors here as well would run the fallback twice.
    if (e == QProcess::FailedToStart) fallback();
  });
  const QString exe = listProgram().contains(u'/') ? listProgram() : QStandardPaths::findExecutable(listProgram());
  // Queued, so that modelsListed() is emitted after the constructor has returned and the caller
  // has had a chance to connect to it.
  if (exe.isEmpty())
    QMetaObject::invokeMethod(this, fallback, Qt::QueuedConnection);
  else
    lister_.start(exe, {QStringLiteral("-l")});
}

RotatorSettingsDialog::~RotatorSettingsDialog() {
  if (lister_.state() != QProcess::NotRunning) {
    // Done while the dialog's widgets still exist: the wait can emit finished(), whose handler
    // writes to the model box and its note. The wait lasts a second at most.
    lister_.kill();
    lister_.waitForFinished(1000);
  }
}

QList<RotatorSettingsDialog::Model> RotatorSettingsDialog::parseModelList(const QString& text) {
  // " Rot #  Mfg    Model    Version    Status    Macro", then one row a model,
  // the columns apart by two or more spaces or tabs.
  static const QRegularExpression gap(QStringLiteral("\\s{2,}|\\t"));
  QList<Model> models;
  for (const QString& line : text.split(u'\n')) {
    // Single spaces do not split, so a name may hold them: "  5  Abc  Model X  1.0" gives number 5
    // and the name "Abc Model X". Trimming also removes a carriage return at the end.
    const QStringList f = line.trimmed().split(gap, Qt::SkipEmptyParts);
    if (f.size() < 3) continue;
    bool ok = false;
    const int number = f[0].toInt(&ok);
    // Drops the heading and any message line, whose first column is not a positive number.
    if (!ok || number <= 0) continue;
    models << Model{number, f[1] + u' ' + f[2]};
  }
  return models;
}

void RotatorSettingsDialog::fillModels(const QList<Model>& models) {
  // Must be read before clear(), which removes the entry that holds it.
  const int current = model_->currentData().toInt();
  model_->clear();
  for (const Model& m : models) model_->addItem(QStringLiteral("%1  %2").arg(m.number).arg(m.name), m.number);
  int index = model_->findData(current);
  // The configured model may be absent from the list of the installed rotctl. It is added at the
  // end by number alone; otherwise the box would show no selection. The note below counts only the
  // listed models.
  if (index < 0) {
    model_->addItem(QString::number(current), current);
    index = model_->count() - 1;
  }
  model_->setCurrentIndex(index);
  modelNote_->setText(QStringLiteral("%1 modelos (rotctl -l)").arg(models.size()));
  emit modelsListed();
}

RotatorSettings RotatorSettingsDialog::settings() const {
  // Starting from the stored copy carries through the settings this form does not show and
  // supplies the old value wherever an entry below is rejected.
  RotatorSettings s = base_;
  PointingSettings& p = s.pointing;
  p.toleranceDeg = tolerance_->value();
  // Limits are taken as a pair or not at all. With 200 to 100, or 90 to 90, both earlier limits
  // stay, so a new minimum is never combined with an old maximum.
  if (azMin_->value() < azMax_->value()) {
    p.azMinDeg = azMin_->value();
    p.azMaxDeg = azMax_->value();
  }
  if (elMin_->value() < elMax_->value()) {
    p.elMinDeg = elMin_->value();
    p.elMaxDeg = elMax_->value();
  }
  p.prePoint = prePoint_->isChecked();
  p.moveFromSecond = trSecond_->value();
  s.parkAzDeg = parkAz_->value();
  s.parkElDeg = parkEl_->value();
  s.parkAfterSet = parkAfterSet_->isChecked();
  s.connectAtStart = connectAtStart_->isChecked();
  s.serialReadBack = serialReadBack_->isChecked();
  // A blank host or port keeps the earlier one, whereas the device further down may be emptied.
  if (!host_->text().trimmed().isEmpty()) s.hamlibHost = host_->text().trimmed();
  if (!port_->text().trimmed().isEmpty()) s.hamlibPort = port_->text().trimmed();
  s.startDaemon = startDaemon_->isChecked();
  bool ok = false;
  int model = model_->currentData().toInt(&ok);
  // In an editable box, typing changes the text but not the current entry's data, which would
  // still give the old model. With a filled list the text also holds the name, so there the data
  // is the one to read.
  if (model_->isEditable()) model = model_->currentText().trimmed().toInt(&ok);
  // An empty or non-numeric entry leaves ok false, and the earlier model number stays.
  if (ok && model > 0) s.daemonModel = model;
  s.daemonDevice = device_->text().trimmed();
  s.daemonSpeed = speed_->value();
  return s;
}
