/*
 * Shows the EME figures of this station and, when there is a DX, those of the path to it. The
 * panel asks for nothing itself: its locator, beam and Trx boxes are handed out through accessors,
 * and results come in through showFigures or showFailure. The foot of the form is shared by the
 * problem text and the feed text, whose widths showFeed divides.
 */
#include "eme_panel.h"

#include <QEvent>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>
#include <utility>

#include "shared/config_checks.h"
#include "shared/input_checks.h"
#include "shared/window_common.h"
#include "ui_eme_panel.h"

namespace {

const QColor kSunNearColour(255, 160, 160);

// A number in the user's locale with a fixed number of decimals, a sign when
// asked for, and no digit grouping.
QString number(double value, int decimals, bool sign = false) {
  // A figure that is not finite leaves its box blank, unlike the dash that showFigures writes for
  // one that was not given.
  if (!std::isfinite(value)) return QString();
  QString text = QString::number(value, 'f', decimals);
  if (sign && value >= 0) text.prepend(u'+');
  // QString::number writes a point and no grouping in any locale, so only the decimal point needs
  // changing: 1234.5 with a sign is "+1234,5" where the locale uses a comma.
  text.replace(u'.', QLocale().decimalPoint());
  return text;
}

// A Doppler and its spread over a locator's square: "-1234 ±56".
QString withSpread(const QString& doppler, const std::optional<double>& spreadHz) {
  if (!spreadHz) return doppler;
  return doppler + QStringLiteral(" ±") + number(*spreadHz, 0);
}

}  // namespace

// The captions, the boxes and their places are the form's; the captions are
// 8.25 pt and the boxes 9.75 pt.
EmePanel::EmePanel(QWidget* parent) : QGroupBox(parent), ui(new Ui::EmePanel) {
  ui->setupUi(this);
  // feedLabel_ is created after this loop and so escapes the 8.25 pt; it takes the problem label's
  // font below, to match its neighbour in the foot.
  for (QLabel* caption : findChildren<QLabel*>())
    if (caption != ui->emeProblemLabel) setPointSize(caption, 8.25);
  for (QLineEdit* box : findChildren<QLineEdit*>()) setPointSize(box, 9.75);
  // Settings are plain positive numbers, with a point or a comma.
  const QRegularExpression settingNumber(QStringLiteral("^[0-9]{0,4}([.,][0-9]{0,2})?$"));
  // Up to four digits, then perhaps a separator and up to two more: "12,5" and an empty box pass,
  // "-3" and "12345" cannot be typed. The separator stays as typed, so whoever reads the text must
  // take both.
  for (QLineEdit* edit : {ui->beamEdit, ui->trxEdit}) edit->setValidator(new QRegularExpressionValidator(settingNumber, edit));
  // The feed's line shares the foot with the problems, right-aligned.
  feedLabel_ = new QLabel(this);
  feedLabel_->setObjectName(QStringLiteral("feedLabel"));
  feedLabel_->setFont(ui->emeProblemLabel->font());
  feedLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  feedLabel_->setGeometry(ui->emeProblemLabel->geometry());
  feedLabel_->hide();
  showTips();
}

void EmePanel::showFeed(const QString& text) {
  // The full width is a constant because the problem label is narrowed below; read back from the
  // label, it would shrink with each call. Its x, y and height stay as they are and can be read.
  const QRect foot(ui->emeProblemLabel->x(), ui->emeProblemLabel->y(), 834, ui->emeProblemLabel->height());
  feedLabel_->setText(text);
  feedLabel_->setVisible(!text.isEmpty());
  const int feedWidth = text.isEmpty() ? 0 : std::min(foot.width(), feedLabel_->fontMetrics().horizontalAdvance(text) + 4);
  // QRect::right() is x + width - 1, hence the + 1. A text 200 pixels wide gets 204: the feed
  // starts 630 into the 834 and the problem label keeps 622, with 8 free between them.
  feedLabel_->setGeometry(foot.right() + 1 - feedWidth, foot.y(), feedWidth, foot.height());
  ui->emeProblemLabel->setGeometry(foot.x(), foot.y(), foot.width() - feedWidth - (feedWidth ? 8 : 0), foot.height());
}

QString EmePanel::feedText() const { return feedLabel_->text(); }

// What each figure is (again when the language changes).
void EmePanel::showTips() {
  // QT_TR_NOOP only marks the texts for translation; tr() in the loop looks them up at each call,
  // which is why calling this again is enough after a change of language.
  const std::pair<QWidget*, const char*> tips[] = {
      {ui->dxLocatorEdit, QT_TR_NOOP("Locator de la estación DX (AA00 o AA00AA); vacío: sin DX")},
      {ui->beamEdit, QT_TR_NOOP("Ancho del haz de la antena en grados; vacío: el de la banda")},
      {ui->trxEdit, QT_TR_NOOP("Temperatura de ruido del receptor en kelvin")},
      {ui->dopplerEdit, QT_TR_NOOP("Doppler de los ecos propios a la frecuencia de la banda, en Hz")},
      {ui->dopplerRateEdit, QT_TR_NOOP("Cambio del Doppler de los ecos propios, en Hz por minuto")},
      {ui->dxDopplerEdit, QT_TR_NOOP("Doppler de la señal del DX oída aquí, en Hz (el DX sin corregir)")},
      {ui->dxDopplerRateEdit, QT_TR_NOOP("Cambio del Doppler de la señal del DX, en Hz por minuto")},
      {ui->echoDelayEdit, QT_TR_NOOP("Retardo del eco, ida y vuelta a la Luna, en segundos")},
      {ui->moonDecEdit, QT_TR_NOOP("Declinación de la Luna en grados")},
      {ui->spreadEdit, QT_TR_NOOP("Ensanchamiento de los ecos propios por la libración, en Hz")},
      {ui->dxSpreadEdit, QT_TR_NOOP("Ensanchamiento de la señal del DX oída aquí, en Hz")},
      {ui->dpolEdit, QT_TR_NOOP("Diferencia de polarización espacial entre esta estación y el DX, en grados")},
      {ui->dpolLossEdit, QT_TR_NOOP("Pérdida por la diferencia de polarización con el DX, en dB, para polarización "
                                    "lineal fija en las dos estaciones")},
      {ui->mnrEdit, QT_TR_NOOP("No reciprocidad máxima (MNR) con el DX, en dB, para estaciones que pueden girar su "
                               "polarización")},
      {ui->tskyEdit, QT_TR_NOOP("Temperatura del cielo detrás de la Luna a la frecuencia de la banda, en kelvin")},
      {ui->dgrdEdit, QT_TR_NOOP("Degradación del ruido por el cielo detrás de la Luna frente al cielo más frío, en dB")},
      {ui->sunAzEdit, QT_TR_NOOP("Azimut del Sol en grados")},
      {ui->sunElEdit, QT_TR_NOOP("Elevación del Sol en grados")},
      {ui->sunMoonEdit, QT_TR_NOOP("Separación Sol-Luna en grados; en rojo bajo 10°")},
  };
  for (const auto& [box, tip] : tips) box->setToolTip(tr(tip));
}

EmePanel::~EmePanel() { delete ui; }

QLineEdit* EmePanel::dxLocatorEdit() const { return ui->dxLocatorEdit; }
QString EmePanel::dxLocator() const { return ui->dxLocatorEdit->text(); }
// Gives an empty text, which stands for no DX, when the locator is not a valid one; dxLocator()
// gives whatever is typed, even half a locator.
QString EmePanel::dxLocatorForFigures() const {
  const QString dx = ui->dxLocatorEdit->text();
  return isMaidenheadLocator(dx) ? dx : QString();
}
QLineEdit* EmePanel::beamEdit() const { return ui->beamEdit; }
QLineEdit* EmePanel::trxEdit() const { return ui->trxEdit; }

void EmePanel::showFigures(const EmeFigures& f) {
  showText(ui->dopplerEdit, withSpread(number(f.dopplerHz, 0, true), f.dopplerUncertaintyHz));
  showText(ui->dopplerRateEdit, number(f.dopplerRateHzMin, 1, true));
  showText(ui->echoDelayEdit, number(f.echoDelayS, 3));
  showText(ui->moonDecEdit, number(f.decDeg, 1, true));
  showText(ui->spreadEdit, number(f.spreadHz, 1));
  showText(ui->tskyEdit, f.tskyK ? number(*f.tskyK, 0) : QStringLiteral("—"));
  showText(ui->dgrdEdit, f.dgrdDb ? number(*f.dgrdDb, 1) : QStringLiteral("—"));
  showText(ui->sunAzEdit, number(f.sunAzDeg, 1));
  showText(ui->sunElEdit, number(f.sunElDeg, 1, true));
  showText(ui->sunMoonEdit, number(f.sunMoonDeg, 1));
  const QString none = QStringLiteral("—");
  // A DX locator of a square or a subsquare leaves the DX Doppler that open.
  const qsizetype dxSize = ui->dxLocatorEdit->text().trimmed().size();
  // The ± is shown only for a locator of four or six characters, such as IO91 or IO91WM; at any
  // other length the uncertainty is dropped even if the figures carry one.
  showText(ui->dxDopplerEdit, f.dx ? withSpread(number(f.dx->dopplerHz, 0, true),
                                               dxSize == 4 || dxSize == 6 ? f.dx->dopplerUncertaintyHz : std::nullopt)
                                  : none);
  showText(ui->dxDopplerRateEdit, f.dx ? number(f.dx->dopplerRateHzMin, 1, true) : none);
  showText(ui->dxSpreadEdit, f.dx ? number(f.dx->spreadHz, 1) : none);
  showText(ui->dpolEdit, f.dx ? number(f.dx->dpolDeg, 1, true) : none);
  showText(ui->dpolLossEdit, f.dx ? number(f.dx->dpolLossDb, 1) : none);
  // Two things can be missing here, the DX itself and its MNR, and both give the dash.
  showText(ui->mnrEdit, f.dx && f.dx->mnrDb ? number(*f.dx->mnrDb, 1) : none);
  // The DX station's Moon, and its figures greyed while it is below the DX's horizon.
  const bool dxMoonDown = f.dx && f.dx->elDeg < 0;
  ui->dxMoonLabel->setText(f.dx ? tr("Luna en el DX: Az %1°  El %2°%3")
                                      .arg(number(f.dx->azDeg, 1), number(f.dx->elDeg, 1, true),
                                           dxMoonDown ? QStringLiteral("  —  ") + dxMoonBelowHorizonText() : QString())
                                : QString());
  QPalette dxPalette = ui->dxMoonLabel->palette();
  dxPalette.setColor(QPalette::WindowText, dxMoonDown ? QColor(160, 0, 0) : QColor(0, 0, 192));
  ui->dxMoonLabel->setPalette(dxPalette);
  // Set on each call, so the boxes come back once the Moon is up at the DX. Without a DX
  // dxMoonDown is false, and the dashes stand in enabled boxes.
  for (QLineEdit* box :
       {ui->dxDopplerEdit, ui->dxDopplerRateEdit, ui->dxSpreadEdit, ui->dpolEdit, ui->dpolLossEdit, ui->mnrEdit})
    box->setEnabled(!dxMoonDown);

  QLineEdit* sunMoon = ui->sunMoonEdit;
  QPalette palette = sunMoon->palette();
  // White is set as explicitly as the red, or the box would stay red after the Sun had moved away
  // from the Moon.
  palette.setColor(QPalette::Base, f.sunMoonDeg < kSunWarningDeg ? kSunNearColour : QColor(Qt::white));
  sunMoon->setPalette(palette);
  // The line is rewritten each time: an unusable locator is named, and otherwise the empty text
  // clears a failure shown earlier, since figures have now come.
  ui->emeProblemLabel->setText(!ui->dxLocatorEdit->text().isEmpty() && dxLocatorForFigures().isEmpty()
                                   ? tr("%1; sin cifras DX").arg(dxLocatorRefusedText(ui->dxLocatorEdit->text()))
                                   : QString());
}

void EmePanel::showProblem(const QString& text) { ui->emeProblemLabel->setText(text); }

void EmePanel::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() != QEvent::LanguageChange) return;
  // retranslateUi renews only the form's own texts, so the tips set in code follow. Lines put
  // together by showFigures or showFailure are worded anew at their next call.
  ui->retranslateUi(this);
  showTips();
}

// Why the figures did not come, worded for the operator.
void EmePanel::showFailure(const TrackingSession::EmeFailure& failure) {
  using Kind = TrackingSession::EmeFailure::Kind;
  // Only the foot changes on a failure; the boxes keep the last figures shown.
  switch (failure.kind) {
    case Kind::Unreadable:
      showProblem(tr("EME: respuesta ilegible de trackd"));
      return;
    case Kind::Refused:
      // trackd's own reason is preferred, worded by serviceRefusalText; the HTTP status stands in
      // only when the message is empty.
      showProblem(failure.serviceMessage.isEmpty()
                      ? tr("EME: trackd rechazó la consulta (HTTP %1)").arg(failure.status)
                      : tr("EME: %1").arg(serviceRefusalText(failure.serviceMessage)));
      return;
    case Kind::NoReply:
      showProblem(tr("EME: sin respuesta de trackd"));
      return;
  }
}
