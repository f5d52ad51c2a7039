#include "eme_panel.h"

#include <QEvent>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <cmath>

#include "shared/window_common.h"
#include "ui_eme_panel.h"

namespace {

const QColor kSunNearColour(255, 160, 160);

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

// The captions, the boxes and their places are the form's; the captions are
// 8.25 pt and the boxes 9.75 pt.
EmePanel::EmePanel(QWidget* parent) : QGroupBox(parent), ui(new Ui::EmePanel) {
  ui->setupUi(this);
  for (QLabel* caption : findChildren<QLabel*>())
    if (caption != ui->emeProblemLabel) setPointSize(caption, 8.25);
  for (QLineEdit* box : findChildren<QLineEdit*>()) setPointSize(box, 9.75);
  // Settings are plain positive numbers, with a point or a comma.
  const QRegularExpression settingNumber(QStringLiteral("^[0-9]{0,4}([.,][0-9]{0,2})?$"));
  for (QLineEdit* edit : {ui->beamEdit, ui->trxEdit}) edit->setValidator(new QRegularExpressionValidator(settingNumber, edit));
}

EmePanel::~EmePanel() { delete ui; }

QLineEdit* EmePanel::dxLocatorEdit() const { return ui->dxLocatorEdit; }
QString EmePanel::dxLocator() const { return ui->dxLocatorEdit->text(); }
QString EmePanel::beamText() const { return ui->beamEdit->text(); }
QString EmePanel::trxText() const { return ui->trxEdit->text(); }

void EmePanel::setSettings(const QString& dxLocator, const QString& beamText, const QString& trxText) {
  ui->dxLocatorEdit->setText(dxLocator);
  ui->beamEdit->setText(beamText);
  ui->trxEdit->setText(trxText);
}

void EmePanel::showFigures(const EmeFigures& f) {
  ui->dopplerEdit->setText(number(f.dopplerHz, 0, true));
  ui->dopplerRateEdit->setText(number(f.dopplerRateHzMin, 1, true));
  ui->echoDelayEdit->setText(number(f.echoDelayS, 3));
  ui->moonDecEdit->setText(number(f.decDeg, 1, true));
  ui->spreadEdit->setText(number(f.spreadHz, 1));
  ui->tskyEdit->setText(f.tskyK ? number(*f.tskyK, 0) : QStringLiteral("—"));
  ui->dgrdEdit->setText(f.dgrdDb ? number(*f.dgrdDb, 1) : QStringLiteral("—"));
  ui->sunAzEdit->setText(number(f.sunAzDeg, 1));
  ui->sunElEdit->setText(number(f.sunElDeg, 1, true));
  ui->sunMoonEdit->setText(number(f.sunMoonDeg, 1));
  const QString none = QStringLiteral("—");
  ui->dxDopplerEdit->setText(f.dx ? number(f.dx->dopplerHz, 0, true) : none);
  ui->dxDopplerRateEdit->setText(f.dx ? number(f.dx->dopplerRateHzMin, 1, true) : none);
  ui->dxSpreadEdit->setText(f.dx ? number(f.dx->spreadHz, 1) : none);
  ui->dpolEdit->setText(f.dx ? number(f.dx->dpolDeg, 1, true) : none);
  ui->dpolLossEdit->setText(f.dx ? number(f.dx->dpolLossDb, 1) : none);

  QLineEdit* sunMoon = ui->sunMoonEdit;
  QPalette palette = sunMoon->palette();
  palette.setColor(QPalette::Base, f.sunMoonDeg < kSunWarningDeg ? kSunNearColour : QColor(Qt::white));
  sunMoon->setPalette(palette);
  ui->emeProblemLabel->clear();
}

void EmePanel::showProblem(const QString& text) { ui->emeProblemLabel->setText(text); }

void EmePanel::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) ui->retranslateUi(this);
}
