#include "pass_list_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QUrl>
#include <cmath>

#include "shared/listing_file.h"
#include "shared/locator_numbers.h"
#include "shared/number_text.h"
#include "shared/path_loss.h"
#include "shared/stop_flags.h"
#include "shared/position_reply.h"
#include "shared/seams.h"
#include "shared/tracking_source.h"
#include "shared/whole_file.h"
#include "ui_pass_list_window.h"

const QColor PassListWindow::kHeadingColour = QColor(255, 255, 255);
const QColor PassListWindow::kAboveColour = QColor(0, 255, 0);
const QColor PassListWindow::kBelowColour = QColor(255, 0, 0);
const QColor PassListWindow::kBackground = QColor(0, 0, 0);

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Orvane");
constexpr int kBarSteps = 10000;
constexpr int kLinesPerSlice = 40;  // rendered between two looks at the event loop
// The reply is taken from the HTTP client in pieces of at most this size, so
// that an endless reply never sits whole in memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;

const QString kHeadingLines =
    QStringLiteral("Fecha/Hora") + QString(14, u' ') + QStringLiteral("Azimut") + QString(2, u' ') +
    QStringLiteral("Elev.") + QString(1, u' ') + QStringLiteral("Distancia") + QString(2, u' ') +
    QStringLiteral("Path Loss") + kCrLf + QStringLiteral("   UTC") + QString(20, u' ') + QChar(0x00BA) +
    QString(6, u' ') + QChar(0x00BA) + QString(6, u' ') + QStringLiteral("km") + QString(10, u' ') +
    QStringLiteral("dB") + kCrLf;

QFont ListingFont(double points, bool bold = false) {
  QFont font;
  font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"),
                    QStringLiteral("DejaVu Sans Mono")});
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace

PassListWindow::PassListWindow(TrackingSource* source, QWidget* parent)
    : QDialog(parent), ui(new Ui::PassListWindow), source_(source), nam_(new QNetworkAccessManager(this)) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(620, 424);
  nam_->setProxy(QNetworkProxy::NoProxy);
  applyLook();

  ui->busyLabel->hide();
  ui->progressBar->hide();

  connect(ui->searchButton, &QPushButton::clicked, this, &PassListWindow::searchPasses);
  connect(ui->saveButton, &QPushButton::clicked, this, &PassListWindow::saveListing);

  pollTimer_.setInterval(1);
  pollTimer_.setTimerType(Qt::PreciseTimer);
  connect(&pollTimer_, &QTimer::timeout, this, &PassListWindow::pollOnce);
  renderTimer_.setInterval(0);
  connect(&renderTimer_, &QTimer::timeout, this, &PassListWindow::renderSome);

  // Escape is seen by the window before any of its controls.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  // Centred on the screen (the parent's screen when there is one).
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
}

PassListWindow::~PassListWindow() {
  pollTimer_.stop();
  renderTimer_.stop();
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
  delete ui;
}

void PassListWindow::applyLook() {
  const QColor navy(0, 0, 128);
  for (QLabel* label : {ui->daysLabel, ui->myLocatorLabel, ui->busyLabel, ui->bandUnitLabel}) {
    label->setFont(ListingFont(9.75));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, navy);
    label->setPalette(pal);
  }
  ui->saveButton->setFont(ListingFont(9.75));
  ui->daysCombo->setFont(ListingFont(12));
  ui->bandCombo->setFont(ListingFont(12));
  ui->locatorEdit->setFont(ListingFont(12, true));
  ui->searchButton->setFont(ListingFont(12));

  ui->listingView->setFont(ListingFont(12));
  ui->listingView->setReadOnly(true);
  ui->listingView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QPalette pal = ui->listingView->palette();
  pal.setColor(QPalette::Base, kBackground);
  pal.setColor(QPalette::Text, kHeadingColour);
  ui->listingView->setPalette(pal);
}

// Runs once per opening, when the window is first shown.
void PassListWindow::activate() {
  StopFlags::passWindowClosing = false;
  ui->locatorEdit->setText(source_ ? source_->locator() : QString());
  ui->daysCombo->clear();
  ui->daysCombo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  ui->daysCombo->setCurrentIndex(0);
  ui->bandCombo->clear();
  ui->bandCombo->addItems({QStringLiteral("144"), QStringLiteral("435"), QStringLiteral("1296")});
  ui->bandCombo->setCurrentIndex(0);
  ui->listingView->clear();
}

void PassListWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_ && !event->spontaneous()) {
    activated_ = true;
    activate();
  }
}

void PassListWindow::appendListingText(const QString& piece, const QColor& colour) {
  QTextEdit* box = ui->listingView;
  QTextCursor cursor = box->textCursor();
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setForeground(colour);
  cursor.insertText(piece, format);
  box->setTextCursor(cursor);
}

void PassListWindow::searchPasses() {
  if (searching_) return;
  searching_ = true;
  aborted_ = false;
  tooLarge_ = false;
  body_.clear();

  ui->progressBar->setRange(0, kBarSteps);
  ui->progressBar->setValue(0);
  ui->progressBar->show();
  ui->listingView->clear();

  const int days = ui->daysCombo->currentText().toInt();
  const QString band = ui->bandCombo->currentText();
  bandMHz_ = parseDecimal(band);
  const QString locator = source_ ? source_->locator().trimmed() : QString();
  const QString height = source_ ? source_->heightText().trimmed() : QString();
  const QString start = source_ ? source_->clockCaption() : QString();
  lap_ = 1;

  ui->saveButton->hide();
  ui->searchButton->setEnabled(false);
  ui->daysCombo->setEnabled(false);
  ui->bandCombo->setEnabled(false);
  ui->busyLabel->show();

  appendListingText(kHeadingLines, kHeadingColour);

  requestAddress_ = Seams::passdBase + QStringLiteral("/moonpasses?grid=") + queryValue(locator) +
                    QStringLiteral("&utc=") + queryValue(start) + QStringLiteral("&dias=") +
                    QString::number(days) + QStringLiteral("&alt=") + queryValue(height) +
                    QStringLiteral("&banda=") + queryValue(band);

  QNetworkRequest request(QUrl::fromEncoded(requestAddress_.toLatin1(), QUrl::StrictMode));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(0);  // no time-out: the wait lasts until the reply or the close
  reply_ = nam_->get(request);
  reply_->setReadBufferSize(kReadBufferBytes);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &PassListWindow::onReplyHeaders);
  connect(reply_, &QNetworkReply::readyRead, this, &PassListWindow::onReplyData);
  connect(reply_, &QNetworkReply::finished, this, &PassListWindow::onReplyFinished);
  pollTimer_.start();
}

void PassListWindow::pollOnce() {
  if (!reply_ || reply_->isFinished()) return;
  if (ui->progressBar->value() + 1 > kBarSteps) {
    ui->progressBar->setValue(0);
    ++lap_;
  }
  ui->progressBar->setValue(ui->progressBar->value() + 1);
  ui->busyLabel->setText(QStringLiteral("Buscando ... ") + QString::number(lap_));
  if (StopFlags::passWindowClosing) {
    aborted_ = true;
    reply_->abort();  // finishes the reply at once; onReplyFinished runs the final steps
  }
}

// A reply that announces more than the window takes is refused before its
// body arrives.
void PassListWindow::onReplyHeaders() {
  if (!reply_ || tooLarge_) return;
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() > kMaxReplyBytes) refuseLargeReply();
}

// Moves what has arrived out of the client's buffer, so it can take more, and
// refuses the reply once it goes over the limit.
void PassListWindow::onReplyData() {
  if (!reply_ || tooLarge_) return;
  body_ += reply_->read(kMaxReplyBytes + 1 - body_.size());
  if (body_.size() > kMaxReplyBytes) refuseLargeReply();
}

void PassListWindow::refuseLargeReply() {
  tooLarge_ = true;
  body_.clear();
  body_.squeeze();
  // Aborting finishes the reply and onReplyFinished tells the operator; it is
  // done from the event loop, not from inside the reply's own signal.
  if (reply_ && !reply_->isFinished()) {
    QNetworkReply* reply = reply_;
    QTimer::singleShot(0, reply, [reply] {
      if (!reply->isFinished()) reply->abort();
    });
  }
}

void PassListWindow::onReplyFinished() {
  pollTimer_.stop();
  ui->progressBar->hide();
  ui->busyLabel->hide();
  QNetworkReply* reply = reply_;
  if (!reply) return;

  if (aborted_ || StopFlags::passWindowClosing) {
    finishSearch();
    return;
  }
  if (tooLarge_) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle,
                       QStringLiteral("La respuesta de passd.exe es demasiado grande (más de %1 MB); "
                                      "no se muestra.")
                               .arg(kMaxReplyBytes / (1024 * 1024)) +
                           kCrLf + QStringLiteral("URL: ") + requestAddress_);
    finishSearch();
    return;
  }
  if (reply->error() == QNetworkReply::OperationCanceledError) {
    finishSearch();
    return;
  }
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && status.toInt() != 200) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle,
                       QStringLiteral("Error al consultar passd.exe.") + kCrLf + QStringLiteral("HTTP Status: ") +
                           QString::number(status.toInt()) + kCrLf + QStringLiteral("URL: ") + requestAddress_);
    finishSearch();
    return;
  }
  if (!status.isValid() || reply->error() != QNetworkReply::NoError) {
    // No answer at all (passd not running, connection refused or cut): say so
    // plainly and leave the window usable.
    Seams::showMessage(this, QMessageBox::Warning, kTitle,
                       QStringLiteral("No se pudo obtener respuesta de passd.exe.") + kCrLf +
                           QStringLiteral("Compruebe que el servicio de pasos está en marcha.") + kCrLf +
                           QStringLiteral("Detalle: ") + reply->errorString() + kCrLf + QStringLiteral("URL: ") +
                           requestAddress_);
    finishSearch();
    return;
  }

  onReplyData();  // whatever is still in the client's buffer
  if (tooLarge_) {
    onReplyFinished();  // the message, then the final steps
    return;
  }
  QString body = QString::fromUtf8(body_);
  body_.clear();
  body.replace(kCrLf, QStringLiteral("\n"));
  body.replace(u'\r', u'\n');
  renderLines_ = body.split(u'\n');
  renderIndex_ = 0;
  renderTimer_.start();  // the window gets its events between slices
}

void PassListWindow::renderSome() {
  for (int n = 0; n < kLinesPerSlice && renderIndex_ < renderLines_.size(); ++n) {
    if (StopFlags::passWindowClosing) {
      renderLines_.clear();
      finishSearch();
      return;
    }
    renderLine(renderLines_.at(renderIndex_++));
  }
  if (renderIndex_ < renderLines_.size()) return;
  renderLines_.clear();
  QTextCursor cursor = ui->listingView->textCursor();
  cursor.movePosition(QTextCursor::Start);
  ui->listingView->setTextCursor(cursor);
  finishSearch();
}

void PassListWindow::renderLine(const QString& line) {
  if (line.trimmed().isEmpty()) return;
  const QStringList fields = line.split(u'|');
  const QString kind = fields.at(0).trimmed().toUpper();

  if (kind == QLatin1String("PASS") && fields.size() >= 2) {
    appendListingText(kCrLf + QStringLiteral("==================== VENTANA ") + fields.at(1) +
                          QStringLiteral(" ====================") + kCrLf,
                      kHeadingColour);
  } else if (kind == QLatin1String("AOS") && fields.size() >= 2) {
    appendListingText(QStringLiteral("AOS: ") + fields.at(1) + kCrLf, kHeadingColour);
  } else if (kind == QLatin1String("LOS") && fields.size() >= 2) {
    appendListingText(QStringLiteral("LOS: ") + fields.at(1) + kCrLf, kHeadingColour);
  } else if (kind == QLatin1String("DATA") && fields.size() >= 8) {
    const double azimuth = parseDecimal(fields.at(2));
    const double elevation = parseDecimal(fields.at(3));
    const double distance = parseDecimal(fields.at(4));
    const double loss = serviceEchoPathLossDb(distance, bandMHz_);
    const QString row = fields.at(1).leftJustified(20, u' ', true) + rightAligned(signedOneDecimalText(azimuth), 8) +
                        rightAligned(signedOneDecimalText(elevation), 8) + rightAligned(signedOneDecimalText(distance), 10) +
                        rightAligned(signedOneDecimalText(loss), 10) + kCrLf;
    appendListingText(row, elevation >= 0 ? kAboveColour : kBelowColour);
  }
}

void PassListWindow::finishSearch() {
  pollTimer_.stop();
  renderTimer_.stop();
  body_.clear();
  ui->progressBar->hide();
  ui->busyLabel->hide();
  ui->searchButton->setEnabled(true);
  ui->daysCombo->setEnabled(true);
  ui->bandCombo->setEnabled(true);
  ui->saveButton->show();
  if (reply_) {
    reply_->disconnect(this);
    reply_->deleteLater();
    reply_ = nullptr;
  }
  if (searching_) {
    searching_ = false;
    emit searchFinished();
  }
}

// --- saving -----------------------------------------------------------------

void PassListWindow::saveListing() {
  const QString text = ui->listingView->toPlainText();
  if (text.isEmpty()) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle, QStringLiteral("Lista vacía!"));
    return;
  }

  const QString stamp = fileStamp(Seams::clock().toLocalTime(), QLocale());
  // The locator may hold "/" (the key filter lets it through); it must not
  // send the file into another folder.
  const QString locator = safeNamePart(ui->locatorEdit->text());

  QString folder = Seams::programFolder();
  while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
  const QString path = folder + QStringLiteral("/Moon_") + locator + u'_' + stamp + QStringLiteral(".txt");

  QString reason;
  if (!replaceFileWhole(path, listingFileBytes(text), &reason)) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle,
                       QStringLiteral("No se pudo escribir el archivo:") + kCrLf + path + kCrLf + reason +
                           kCrLf + QStringLiteral("La lista sigue en la ventana."));
    return;
  }
  lastSavedPath_ = path;
  Seams::showMessage(this, QMessageBox::Warning, kTitle,
                     QStringLiteral("Archivo:") + kCrLf + path + kCrLf + QStringLiteral("escrtito!"));
}

// --- closing and Escape ---------------------------------------------------------

void PassListWindow::markClosing() {
  StopFlags::passWindowClosing = true;
  if (reply_ && !reply_->isFinished()) {
    aborted_ = true;
    reply_->abort();  // onReplyFinished runs the final steps, without a message
  }
  if (searching_) finishSearch();
}

void PassListWindow::escapeAndClose() {
  StopFlags::escapePressed = true;
  close();
}

void PassListWindow::done(int result) {
  markClosing();
  QDialog::done(result);
}

void PassListWindow::closeEvent(QCloseEvent* event) {
  markClosing();
  QDialog::closeEvent(event);
  event->accept();  // the close is never refused
}

void PassListWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    escapeAndClose();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool PassListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    escapeAndClose();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
