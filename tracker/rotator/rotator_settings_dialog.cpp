/*
 * Shows the rotator settings as a form and builds a new RotatorSettings from it on request. The
 * constructor copies the given settings into base_ and fills the fields; settings() starts from
 * base_ again and lays the fields over it, so an entry it refuses falls back to the value the
 * dialog opened with. The correction table and the mask live in table_ and mask_, which editTable
 * replaces and the summary labels describe. The range list and the two azimuth limits follow each
 * other through signals. The caller's settings are never touched, so a cancelled dialog needs no
 * undoing.
 */
#include "rotator_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <iterator>

#include "rotator/pointing_table_editor.h"
#include "shared/port_number.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

namespace {

// The range and the decimals are set before the value because the spin box clamps and rounds what
// setValue gets: with its initial maximum of 99.99 an azimuth of 450 would be cut, and with one
// decimal 12.34 becomes 12.3. The box has no parent yet; the layout it is added to gives it one.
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

QWidget* beside(QWidget* a, QWidget* b) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  // The stretch of 1 gives the spare width to a, so the button in b keeps its natural size.
  row->addWidget(a, 1);
  row->addWidget(b);
  return w;
}

QWidget* pair(QWidget* a, QWidget* b, const QString& between = QStringLiteral("–")) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  // Without margins of its own the wrapper lines up with the rows that hold a single field.
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(a);
  row->addWidget(new QLabel(between));
  row->addWidget(b);
  return w;
}

// The azimuth ranges rotators come with (the last entry: any other).
struct RangePreset {
  double lo, hi;
};
// The position here is also the item's position in the range list, so a preset has to be added to
// both at the same place. The list has one item more: index 4, one past the end of this array,
// stands for any other pair.
constexpr RangePreset kRanges[] = {{0, 360}, {0, 450}, {-180, 180}, {180, 540}};

}  // namespace

RotatorSettingsDialog::RotatorSettingsDialog(const RotatorSettings& current, const QString& listProgram,
                                             QWidget* parent)
    : QDialog(parent), base_(current) {
  setObjectName(QStringLiteral("rotatorSettingsDialog"));
  setWindowTitle(tr("Rotor"));
  const PointingSettings& p = current.pointing;

  tolerance_ = degrees("toleranceSpin", 0.1, 45.0, p.toleranceDeg, 0.1, 2);
  tolerance_->setToolTip(tr("Una posición nueva sale cuando cambia la celda de este tamaño (1 = grado entero)"));
  azMin_ = degrees("azMinSpin", -360, 720, p.azMinDeg);
  azMax_ = degrees("azMaxSpin", -360, 720, p.azMaxDeg);
  elMin_ = degrees("elMinSpin", -90, 180, p.elMinDeg);
  elMax_ = degrees("elMaxSpin", -90, 180, p.elMaxDeg);
  parkAz_ = degrees("parkAzSpin", -360, 720, current.parkAzDeg);
  parkEl_ = degrees("parkElSpin", -90, 180, current.parkElDeg);
  parkAfterSet_ = check("parkAfterSetCheck", tr("Aparcar al ponerse la Luna"), current.parkAfterSet);
  prePoint_ = check("prePointCheck", tr("Preapuntar al próximo orto (Luna bajo el horizonte)"), p.prePoint);
  trSecond_ = new QSpinBox;
  trSecond_->setObjectName(QStringLiteral("trSecondSpin"));
  trSecond_->setRange(0, 59);
  // The special text replaces the number, prefix and suffix at the minimum: 0 shows "siempre",
  // while 30 shows "segundos 30–59".
  trSecond_->setSpecialValueText(tr("siempre"));
  trSecond_->setPrefix(tr("segundos "));
  trSecond_->setSuffix(QStringLiteral("–59"));
  trSecond_->setValue(p.moveFromSecond);
  connectAtStart_ = check("connectAtStartCheck", tr("Conectar el rotor al iniciar"), current.connectAtStart);
  serialReadBack_ = check("serialReadBackCheck", tr("Leer la posición del GS-232 (C2)"), current.serialReadBack);

  host_ = new QLineEdit(current.hamlibHost);
  host_->setObjectName(QStringLiteral("hamlibHostEdit"));
  port_ = new QLineEdit(current.hamlibPort);
  port_->setObjectName(QStringLiteral("hamlibPortEdit"));
  // This restricts typing, but an empty or half-typed number can still be in the field, so
  // settings() parses the port again.
  port_->setValidator(new QIntValidator(kLowestPort, kHighestPort, port_));
  daemon_ = new LocalDaemonFields(
      QStringLiteral("rotctld"), listProgram,
      {current.startDaemon, current.daemonModel, current.daemonDevice, current.daemonSpeed}, this);
  connect(daemon_, &LocalDaemonFields::modelsListed, this, &RotatorSettingsDialog::modelsListed);

  auto* pointing = new QGroupBox(tr("Apuntado"));
  auto* pf = new QFormLayout(pointing);
  pf->addRow(tr("Tolerancia"), tolerance_);
  pf->addRow(tr("Azimut"), pair(azMin_, azMax_));
  pf->addRow(tr("Elevación"), pair(elMin_, elMax_));
  pf->addRow(tr("Aparcar en"), pair(parkAz_, parkEl_));
  pf->addRow(QString(), parkAfterSet_);
  pf->addRow(QString(), prePoint_);
  pf->addRow(tr("Mover en"), trSecond_);
  pf->addRow(QString(), connectAtStart_);
  pf->addRow(QString(), serialReadBack_);

  // Working copies: the editors change these, and they leave the dialog only through settings().
  table_ = current.correction.table;
  mask_ = current.mask;
  range_ = new QComboBox;
  range_->setObjectName(QStringLiteral("rangeCombo"));
  range_->addItems({tr("0–360° (tope al norte)"), tr("0–450°"), tr("−180–180° (tope al sur)"),
                    tr("180–540° (empieza al sur)"), tr("otro (los límites de arriba)")});
  // Exact comparison works because the presets are whole degrees, which a double holds exactly. 0
  // and 450 give index 1; 10 and 450 match nothing and give 4, the item for other limits.
  auto presetOf = [](double lo, double hi) {
    for (int i = 0; i < int(std::size(kRanges)); ++i)
      if (kRanges[i].lo == lo && kRanges[i].hi == hi) return i;
    return int(std::size(kRanges));
  };
  range_->setCurrentIndex(presetOf(p.azMinDeg, p.azMaxDeg));
  // activated fires only when the user picks an item, not on setCurrentIndex. The handler below
  // can therefore update the list after a limit changes without calling chooseRange and
  // overwriting what was typed.
  connect(range_, &QComboBox::activated, this, &RotatorSettingsDialog::chooseRange);
  for (QDoubleSpinBox* box : {azMin_, azMax_})
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, presetOf] {
      range_->setCurrentIndex(presetOf(azMin_->value(), azMax_->value()));
    });
  azOffset_ = degrees("azOffsetSpin", -kMaxCorrectionDeg, kMaxCorrectionDeg, current.correction.azOffsetDeg, 0.05, 2);
  elOffset_ = degrees("elOffsetSpin", -kMaxCorrectionDeg, kMaxCorrectionDeg, current.correction.elOffsetDeg, 0.05, 2);
  flip_ = check("flipCheck", tr("Pasar por encima (elevación 0–180°) en pasos altos"), current.flip);
  keyhole_ = degrees("keyholeSpin", 45, 90, current.keyholeElDeg);
  keyhole_->setPrefix(tr("desde "));
  // toRotator answers Limit for an elevation above elMaxDeg, so with a maximum of 90° an aim over
  // the top would be refused. Connected after the box got its first state, so opening the dialog
  // with the flip on leaves the stored maximum alone. Switching the flip off does not lower the
  // maximum again.
  connect(flip_, &QCheckBox::toggled, this, [this](bool on) {
    if (on && elMax_->value() < 180) elMax_->setValue(180);
  });
  maskInVisibility_ = check("maskInVisibilityCheck", tr("La máscara es la elevación mínima en la visibilidad y en las estaciones"),
                            current.maskInVisibility);
  riseSetByFloor_ = check("riseSetByFloorCheck", tr("Salida y puesta de la Luna por el límite inferior y la máscara"),
                          current.riseSetByFloor);
  tableSummary_ = new QLabel;
  tableSummary_->setObjectName(QStringLiteral("tableSummaryLabel"));
  maskSummary_ = new QLabel;
  maskSummary_->setObjectName(QStringLiteral("maskSummaryLabel"));
  auto* editTableButton = new QPushButton(tr("Editar..."));
  editTableButton->setObjectName(QStringLiteral("editTableButton"));
  auto* editMaskButton = new QPushButton(tr("Editar..."));
  editMaskButton->setObjectName(QStringLiteral("editMaskButton"));
  connect(editTableButton, &QPushButton::clicked, this, [this] { editTable(false); });
  connect(editMaskButton, &QPushButton::clicked, this, [this] { editTable(true); });
  // Needs both labels and both working copies in place.
  showTableSummaries();

  auto* geometry = new QGroupBox(tr("Corrección, horizonte y giro"));
  auto* gf = new QFormLayout(geometry);
  gf->addRow(tr("Margen del rotor"), range_);
  gf->addRow(tr("Desvío az / el"), pair(azOffset_, elOffset_, QStringLiteral("/")));
  gf->addRow(tr("Tabla de corrección"), beside(tableSummary_, editTableButton));
  gf->addRow(tr("Máscara de horizonte"), beside(maskSummary_, editMaskButton));
  gf->addRow(QString(), maskInVisibility_);
  gf->addRow(QString(), riseSetByFloor_);
  // The check box takes the place of the row's label, which puts the switch and its threshold on
  // one line.
  gf->addRow(flip_, keyhole_);

  auto* hamlib = new QGroupBox(QStringLiteral("Hamlib (rotctld)"));
  auto* hf = new QFormLayout(hamlib);
  hf->addRow(tr("Dirección"), host_);
  hf->addRow(tr("Puerto"), port_);
  daemon_->addRows(hf);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setObjectName(QStringLiteral("buttons"));
  addHelpButton(buttons, this, QLatin1String(HelpPages::kRotators));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* columns = new QHBoxLayout;
  columns->addWidget(pointing);
  auto* right = new QVBoxLayout;
  right->addWidget(hamlib);
  right->addWidget(geometry);
  columns->addLayout(right);
  auto* top = new QVBoxLayout(this);
  // Until this call the inner layouts belong to no widget; joining the dialog's own layout makes
  // the group boxes children of the dialog, which then deletes them.
  top->addLayout(columns);
  top->addWidget(buttons);
}

RotatorSettings RotatorSettingsDialog::settings() const {
  // Starting from the opening settings keeps a value for every field that is skipped below.
  RotatorSettings s = base_;
  PointingSettings& p = s.pointing;
  p.toleranceDeg = tolerance_->value();
  // The same strict test as when the file is read, and again for the pair as a whole: with 200 and
  // 100 entered, both azimuth limits stay as they were in base_.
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
  // A blank host, like a port that does not parse, leaves the opening value in place.
  if (!host_->text().trimmed().isEmpty()) s.hamlibHost = host_->text().trimmed();
  if (parsePortNumber(port_->text())) s.hamlibPort = port_->text().trimmed();
  const LocalDaemonFields::Values d = daemon_->values();
  s.startDaemon = d.start;
  s.daemonModel = d.model;
  s.daemonDevice = d.device;
  s.daemonSpeed = d.speed;
  s.correction.azOffsetDeg = azOffset_->value();
  s.correction.elOffsetDeg = elOffset_->value();
  s.correction.table = table_;
  s.mask = mask_;
  s.maskInVisibility = maskInVisibility_->isChecked();
  s.riseSetByFloor = riseSetByFloor_->isChecked();
  s.flip = flip_->isChecked();
  s.keyholeElDeg = keyhole_->value();
  return s;
}

void RotatorSettingsDialog::chooseRange(int index) {
  // The last item has no preset behind it, so choosing it leaves the limits as they are.
  if (index < 0 || index >= int(std::size(kRanges))) return;
  // Widened first, so the pair never passes through an empty range.
  azMin_->setValue(std::min(azMin_->value(), kRanges[index].lo));
  // From 0–360 to 180–540 the lower limit first stays at min(0, 180) = 0, then the upper one goes
  // to 540 and the lower one to 180. Each change also runs the valueChanged handler, so the list
  // passes through the item for other limits at 0–540 before it settles on the chosen one.
  azMax_->setValue(kRanges[index].hi);
  azMin_->setValue(kRanges[index].lo);
  range_->setCurrentIndex(index);
}

void RotatorSettingsDialog::showTableSummaries() {
  tableSummary_->setText(table_.empty() ? tr("ninguna")
                                        : tr("%1 filas de azimut, %2 de elevación")
                                              .arg(table_.byAz.size())
                                              .arg(table_.byEl.size()));
  maskSummary_->setText(mask_.empty() ? tr("ninguna") : tr("%1 puntos").arg(mask_.points.size()));
}

void RotatorSettingsDialog::editTable(bool mask) {
  // The editor works on text: the current table is written out for it and parsed back afterwards.
  // It lives on the stack, so a pointer handed to editorOpened is valid only until this function
  // returns.
  PointingTableEditor editor(mask ? PointingTableEditor::Kind::Mask : PointingTableEditor::Kind::Correction,
                             mask ? writeHorizonMask(mask_) : writeCorrectionTable(table_), this);
  // When set, editorOpened runs in place of exec() and has to finish the dialog itself, since the
  // result is read right after it. An editor left unfinished still has the result Rejected, and
  // nothing changes.
  if (editorOpened)
    editorOpened(&editor);
  else
    editor.exec();
  if (editor.result() != QDialog::Accepted) return;
  if (mask) {
    // An editor that yields no mask leaves the present one in use; the correction table below
    // follows the same rule.
    if (const auto m = editor.mask()) mask_ = *m;
  } else {
    if (const auto t = editor.correction()) table_ = *t;
  }
  showTableSummaries();
}
