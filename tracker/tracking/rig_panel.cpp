#include "rig_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "shared/port_number.h"

namespace {

QFont panelFont(qreal points, bool bold = false) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// A caption over a control at (x, 18), the control below it.
template <typename W>
W* captioned(QWidget* parent, const char* name, const QString& caption, int x, int width) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(x, 18, width, 16);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(panelFont(8.25));
  QPalette navy = label->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 192));
  label->setPalette(navy);
  auto* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  w->setGeometry(x, 34, width, 25);
  w->setFont(panelFont(9.75));
  return w;
}

QLineEdit* figureBox(QWidget* parent, const char* name, const QString& caption, int x, int width) {
  auto* box = captioned<QLineEdit>(parent, name, caption, x, width);
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  box->setAlignment(Qt::AlignCenter);
  return box;
}

}  // namespace

RigPanel::RigPanel(QWidget* parent) : QGroupBox(QStringLiteral("Radio"), parent) {
  setObjectName(QStringLiteral("rigPanel"));
  QFont caption(QStringLiteral("Consolas"));
  caption.setPointSize(12);
  caption.setBold(true);
  setFont(caption);
  setFixedSize(kWidth, kHeight);

  sked_ = captioned<QLineEdit>(this, "rigSkedEdit", QStringLiteral("Sked (Hz)"), 8, 110);
  sked_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,12}$")), sked_));
  mode_ = captioned<QComboBox>(this, "rigModeCombo", QStringLiteral("Doppler"), 124, 150);
  mode_->addItems({QStringLiteral("Off"), QStringLiteral("Eco propio"), QStringLiteral("DX"),
                   QStringLiteral("Constante en la Luna")});
  step_ = captioned<QLineEdit>(this, "rigStepEdit", QStringLiteral("Paso (Hz)"), 280, 56);
  step_->setPlaceholderText(QStringLiteral("auto"));
  step_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,6}$")), step_));
  address_ = captioned<QLineEdit>(this, "rigAddressEdit", QStringLiteral("rigctld"), 342, 116);
  connect_ = new QPushButton(QStringLiteral("Conectar"), this);
  connect_->setObjectName(QStringLiteral("rigConnectButton"));
  connect_->setGeometry(464, 33, 84, 27);
  connect_->setFont(panelFont(8.25, true));
  // In the caption row over the connect button, which has no caption.
  settings_ = new QPushButton(QStringLiteral("Radio…"), this);
  settings_->setObjectName(QStringLiteral("rigSettingsButton"));
  settings_->setGeometry(464, 14, 84, 18);
  settings_->setFont(panelFont(7.5));
  settings_->setToolTip(QStringLiteral("Ajustes de la radio: rigctld local, conectar al iniciar"));
  rx_ = figureBox(this, "rigRxEdit", QStringLiteral("RX (Hz)"), 554, 104);
  tx_ = figureBox(this, "rigTxEdit", QStringLiteral("TX (Hz)"), 662, 104);
  correction_ = figureBox(this, "rigCorrectionEdit", QStringLiteral("Corr. (Hz)"), 770, 72);

  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("rigStateLabel"));
  state_->setGeometry(8, kHeight - 24, 240, 18);
  state_->setFont(panelFont(8));
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("rigProblemLabel"));
  problem_->setGeometry(250, kHeight - 24, kWidth - 258, 18);
  problem_->setFont(panelFont(8));
  QPalette red = problem_->palette();
  red.setColor(QPalette::WindowText, QColor(160, 0, 0));
  problem_->setPalette(red);

  for (QLineEdit* edit : {sked_, step_, address_}) connect(edit, &QLineEdit::editingFinished, this, &RigPanel::edited);
  connect(mode_, &QComboBox::currentIndexChanged, this, &RigPanel::edited);
}

RigSettings RigPanel::settings(const RigSettings& base) const {
  RigSettings s = base;
  s.skedHz = sked_->text().toLongLong();
  s.mode = dopplerModeFromNumber(mode_->currentIndex());
  s.stepHz = step_->text().isEmpty() ? -1 : step_->text().toInt();
  const QString address = address_->text().trimmed();
  const qsizetype colon = address.lastIndexOf(u':');
  const std::optional<quint16> port = colon > 0 ? parsePortNumber(address.mid(colon + 1)) : std::nullopt;
  if (port) {
    s.host = address.left(colon);
    s.port = *port;
  } else if (!address.isEmpty() && colon < 0) {
    s.host = address;
  }
  return s;
}

void RigPanel::setSettings(const RigSettings& s) {
  const QSignalBlocker block(mode_);
  sked_->setText(s.skedHz > 0 ? QString::number(s.skedHz) : QString());
  mode_->setCurrentIndex(dopplerModeNumber(s.mode));
  step_->setText(s.stepHz >= 0 ? QString::number(s.stepHz) : QString());
  address_->setText(QStringLiteral("%1:%2").arg(s.host).arg(s.port));
}

void RigPanel::showLink(const RigLink& link) {
  const auto set = link.lastSet();
  const auto computed = link.lastComputed();
  rx_->setText(set ? QString::number(set->rxHz) : QString());
  tx_->setText(set && link.split() ? QString::number(set->txHz) : set ? QStringLiteral("sin split") : QString());
  correction_->setText(computed ? QString::number(computed->correctionHz, 'f', 0) : QString());
  QString state;
  switch (link.state()) {
    case RigLink::State::Idle: state = QStringLiteral("Radio: desconectada"); break;
    case RigLink::State::Connecting: state = QStringLiteral("Radio: conectando…"); break;
    case RigLink::State::Linked:
      state = link.pttOn() ? QStringLiteral("Radio: conectada, PTT (corrección congelada)")
                           : QStringLiteral("Radio: conectada");
      break;
  }
  state_->setText(state);
  connect_->setText(link.state() == RigLink::State::Idle ? QStringLiteral("Conectar") : QStringLiteral("Desconectar"));
}

void RigPanel::showProblem(const QString& text) { problem_->setText(text); }
QString RigPanel::problem() const { return problem_->text(); }
