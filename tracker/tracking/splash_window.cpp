/*
 * Draws the startup window and its Moon logo, and centres the window each time it is shown.
 * Captions set from outside are resized and painted at once. A key press, or a mouse press on the
 * frame, only hides the window, so the object and its captions stay usable until it is destroyed.
 */
#include "splash_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

#include "ui_splash_window.h"

namespace {

// The logo: a full Moon with a few maria.
QPixmap MoonLogo(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The 4-pixel margin on each side is fixed and leaves room for the outline, while the gradient
  // and the maria scale with the size.
  const QRectF disc(4, 4, size - 8, size - 8);
  QRadialGradient light(disc.center() - QPointF(size / 6.0, size / 6.0), size * 0.7);
  light.setColorAt(0, QColor(250, 250, 240));
  light.setColorAt(1, QColor(150, 150, 140));
  p.setBrush(light);
  p.setPen(QPen(QColor(90, 90, 90), 1.5));
  p.drawEllipse(disc);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 120, 115, 150));
  // The maria are laid out on a 96-pixel square. At size 48, s is 0.5 and the first one lands at
  // (14, 12), 11 wide and 8 high.
  const double s = size / 96.0;
  p.drawEllipse(QRectF(28 * s, 24 * s, 22 * s, 16 * s));
  p.drawEllipse(QRectF(52 * s, 34 * s, 18 * s, 20 * s));
  p.drawEllipse(QRectF(34 * s, 54 * s, 14 * s, 12 * s));
  p.drawEllipse(QRectF(60 * s, 62 * s, 10 * s, 9 * s));
  return pixmap;
}

}  // namespace

SplashWindow::SplashWindow(QWidget* parent) : QDialog(parent), ui(new Ui::SplashWindow) {
  ui->setupUi(this);
  // No title bar, no window buttons, not in the task bar.
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  // At 15 twips to the pixel, 5745 / 15 = 383 and 2160 / 15 = 144.
  setFixedSize(383, 144);  // 5745 x 2160 twips
  QFont platformFont = ui->statusLabel->font();
  platformFont.setPointSizeF(15.75);
  ui->statusLabel->setFont(platformFont);
  ui->logoLabel->setPixmap(MoonLogo(ui->logoLabel->width()));
  ui->frame->installEventFilter(this);
  ui->productLabel->adjustSize();
}

SplashWindow::~SplashWindow() { delete ui; }

void SplashWindow::setProduct(const QString& text) {
  ui->productLabel->setText(text);
  ui->productLabel->adjustSize();
  // repaint() draws immediately instead of queueing an update, so the new text appears even if the
  // caller does not return to the event loop for a while.
  ui->productLabel->repaint();
}

void SplashWindow::setStatus(const QString& text) {
  ui->statusLabel->setText(text);
  ui->statusLabel->adjustSize();
  ui->statusLabel->repaint();
}

QString SplashWindow::product() const { return ui->productLabel->text(); }
QString SplashWindow::status() const { return ui->statusLabel->text(); }

void SplashWindow::keyPressEvent(QKeyEvent* event) {
  // The key does not go on to QDialog, so Escape hides the window here without passing through
  // reject().
  event->accept();
  hide();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->frame && event->type() == QEvent::MouseButtonPress) {
    hide();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void SplashWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  // Runs after the base handler and uses the frame's geometry. The available area leaves out the
  // task bar, so the centre may differ from that of the full screen.
  QRect frame = frameGeometry();
  frame.moveCenter(s->availableGeometry().center());
  move(frame.topLeft());
}
