#include "eme_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <cmath>

namespace {

const QColor kCaptionColour(0, 0, 192);
const QColor kSunNearColour(255, 160, 160);
constexpr int kColumnStep = 94;
constexpr int kBoxWidth = 87;

QFont panelFont(qreal points, bool bold = false) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// A number in the user's locale with a fixed number of decimals, a sign when
// asked for, and no digit grouping.
QString number(double value, int decimals, bool sign = false) {
  if (!std::isfinite(value)) return QString();
  QString text = QString::number(value, 'f', decimals);
  if (sign && value >= 0) text.prepend(u'+');
  text.replace(u'.', QLocale().decimalPoint());
  return text;
}

}  // namespace

EmePanel::EmePanel(QWidget* parent) : QGroupBox(QStringLiteral("EME"), parent) {
  setObjectName(QStringLiteral("emePanel"));
  // The caption in the face of the rotator frame's "Rotores".
  QFont caption(QStringLiteral("Consolas"));
  caption.setPointSize(12);
  caption.setBold(true);
  setFont(caption);
  setFixedSize(kWidth, kHeight);

  dxLocator_ = addBox("dxLocatorEdit", QStringLiteral("DX Grid"), 0, 0, true);
  dxLocator_->setMaxLength(6);
  dxLocator_->setFont(panelFont(9.75, true));
  beam_ = addBox("beamEdit", QStringLiteral("Haz (°)"), 1, 0, true);
  beam_->setPlaceholderText(QStringLiteral("auto"));
  trx_ = addBox("trxEdit", QStringLiteral("Trx (K)"), 2, 0, true);
  // Settings are plain positive numbers, with a point or a comma.
  const QRegularExpression settingNumber(QStringLiteral("^[0-9]{0,4}([.,][0-9]{0,2})?$"));
  for (QLineEdit* edit : {beam_, trx_}) edit->setValidator(new QRegularExpressionValidator(settingNumber, edit));
  addBox("dopplerEdit", QStringLiteral("Doppler eco (Hz)"), 3, 0);
  addBox("dopplerRateEdit", QStringLiteral("Hz/min"), 4, 0);
  addBox("dxDopplerEdit", QStringLiteral("Doppler DX (Hz)"), 5, 0);
  addBox("dxDopplerRateEdit", QStringLiteral("Hz/min"), 6, 0);
  addBox("echoDelayEdit", QStringLiteral("Retardo (s)"), 7, 0);
  addBox("moonDecEdit", QStringLiteral("Dec Luna (°)"), 8, 0);
  addBox("spreadEdit", QStringLiteral("Spread (Hz)"), 0, 1);
  addBox("dxSpreadEdit", QStringLiteral("Spread DX (Hz)"), 1, 1);
  addBox("dpolEdit", QStringLiteral("Dpol (°)"), 2, 1);
  addBox("dpolLossEdit", QStringLiteral("Pérd. pol (dB)"), 3, 1);
  addBox("tskyEdit", QStringLiteral("Tsky (K)"), 4, 1);
  addBox("dgrdEdit", QStringLiteral("Dgrd (dB)"), 5, 1);
  addBox("sunAzEdit", QStringLiteral("Sol Az (°)"), 6, 1);
  addBox("sunElEdit", QStringLiteral("Sol El (°)"), 7, 1);
  addBox("sunMoonEdit", QStringLiteral("Sol-Luna (°)"), 8, 1);

  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("emeProblemLabel"));
  problem_->setGeometry(8, kHeight - 18, kWidth - 16, 16);
  problem_->setFont(panelFont(8));
  QPalette red = problem_->palette();
  red.setColor(QPalette::WindowText, QColor(160, 0, 0));
  problem_->setPalette(red);
}

QLineEdit* EmePanel::addBox(const char* name, const QString& caption, int column, int row, bool editable) {
  const int x = 8 + column * kColumnStep;
  const int y = 18 + row * 48;
  auto* label = new QLabel(caption, this);
  label->setGeometry(x - 3, y, kBoxWidth + 6, 16);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(panelFont(8.25));
  QPalette navy = label->palette();
  navy.setColor(QPalette::WindowText, kCaptionColour);
  label->setPalette(navy);

  auto* box = new QLineEdit(this);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(x, y + 16, kBoxWidth, 25);
  box->setFont(panelFont(9.75));
  box->setAlignment(Qt::AlignCenter);
  box->setReadOnly(!editable);
  if (!editable) box->setFocusPolicy(Qt::NoFocus);
  boxes_.insert(QLatin1String(name), box);
  return box;
}

QString EmePanel::dxLocator() const { return dxLocator_->text(); }
QString EmePanel::beamText() const { return beam_->text(); }
QString EmePanel::trxText() const { return trx_->text(); }

void EmePanel::setSettings(const QString& dxLocator, const QString& beamText, const QString& trxText) {
  dxLocator_->setText(dxLocator);
  beam_->setText(beamText);
  trx_->setText(trxText);
}

void EmePanel::setValue(const char* name, const QString& text) { boxes_.value(QLatin1String(name))->setText(text); }

void EmePanel::showFigures(const EmeFigures& f) {
  setValue("dopplerEdit", number(f.dopplerHz, 0, true));
  setValue("dopplerRateEdit", number(f.dopplerRateHzMin, 1, true));
  setValue("echoDelayEdit", number(f.echoDelayS, 3));
  setValue("moonDecEdit", number(f.decDeg, 1, true));
  setValue("spreadEdit", number(f.spreadHz, 1));
  setValue("tskyEdit", f.tskyK ? number(*f.tskyK, 0) : QStringLiteral("—"));
  setValue("dgrdEdit", f.dgrdDb ? number(*f.dgrdDb, 1) : QStringLiteral("—"));
  setValue("sunAzEdit", number(f.sunAzDeg, 1));
  setValue("sunElEdit", number(f.sunElDeg, 1, true));
  setValue("sunMoonEdit", number(f.sunMoonDeg, 1));
  const QString none = QStringLiteral("—");
  setValue("dxDopplerEdit", f.dx ? number(f.dx->dopplerHz, 0, true) : none);
  setValue("dxDopplerRateEdit", f.dx ? number(f.dx->dopplerRateHzMin, 1, true) : none);
  setValue("dxSpreadEdit", f.dx ? number(f.dx->spreadHz, 1) : none);
  setValue("dpolEdit", f.dx ? number(f.dx->dpolDeg, 1, true) : none);
  setValue("dpolLossEdit", f.dx ? number(f.dx->dpolLossDb, 1) : none);

  QLineEdit* sunMoon = boxes_.value(QStringLiteral("sunMoonEdit"));
  QPalette palette = sunMoon->palette();
  palette.setColor(QPalette::Base, f.sunMoonDeg < kSunWarningDeg ? kSunNearColour : QColor(Qt::white));
  sunMoon->setPalette(palette);
  problem_->clear();
}

void EmePanel::showProblem(const QString& text) { problem_->setText(text); }
