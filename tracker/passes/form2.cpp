/*
 * Sends one HTTP request for the coming passes, checks the reply and turns its lines into a
 * coloured listing that can be saved as text. SearchPasses starts the request, the reply's signals
 * collect it in body_, OnReplyFinished splits it into renderLines_, and RenderSome draws those in
 * slices from a timer. searching_ is set for the whole run, and FinishSearch ends the run on
 * success, error and cancel alike. Closing the window goes through MarkClosing, which stops
 * whichever stage is running.
 */
#include "form2.h"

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
#include "shared/module1.h"
#include "shared/position_reply.h"
#include "shared/seams.h"
#include "shared/tracking_source.h"
#include "shared/whole_file.h"
#include "ui_form2.h"

const QColor Form2::kHeadingColour = QColor(255, 255, 255);
const QColor Form2::kAboveColour = QColor(0, 255, 0);
const QColor Form2::kBelowColour = QColor(255, 0, 0);
const QColor Form2::kBackground = QColor(0, 0, 0);

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Orvane");
constexpr int kBarSteps = 10000;
constexpr int kLinesPerSlice = 40;  // rendered between two looks at the event loop
// The reply is taken from the HTTP client in pieces of at most this size, so
// that an endless reply never sits whole in memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// Built from kCrLf during static initialisation, which goes from top to bottom within a file, so
// it has to stay below that constant.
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

Form2::Form2(TrackingSource* source, QWidget* parent)
    : QDialog(parent), ui(new Ui::Form2), source_(source), nam_(new QNetworkAccessManager(this)) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(620, 424);
  nam_->setProxy(QNetworkProxy::NoProxy);
  ApplyLook();

  ui->Label3->hide();
  ui->ProgressBar1->hide();

  connect(ui->Command33, &QPushButton::clicked, this, &Form2::SearchPasses);
  connect(ui->Command1, &QPushButton::clicked, this, &Form2::SavePassListing);

  pollTimer_.setInterval(1);
  pollTimer_.setTimerType(Qt::PreciseTimer);
  connect(&pollTimer_, &QTimer::timeout, this, &Form2::pollOnce);
  renderTimer_.setInterval(0);
  connect(&renderTimer_, &QTimer::timeout, this, &Form2::RenderSome);

  // Escape is seen by the window before any of its controls.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  // Centred on the screen (the parent's screen when there is one).
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  // Needs the fixed size set above: rect() of 620 by 424 has its centre at (309, 211), so a screen
  // centred on (959, 539) puts the window at (650, 328).
  if (screen) move(screen->availableGeometry().center() - rect().center());
}

Form2::~Form2() {
  pollTimer_.stop();
  renderTimer_.stop();
  if (reply_) {
    // Disconnected first, because abort() emits finished at once and OnReplyFinished would then
    // work on a window that is being torn down.
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
  delete ui;
}

void Form2::ApplyLook() {
  const QColor navy(0, 0, 128);
  for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4}) {
    label->setFont(ListingFont(9.75));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, navy);
    label->setPalette(pal);
  }
  ui->Command1->setFont(ListingFont(9.75));
  ui->Combo1->setFont(ListingFont(12));
  ui->Combo2->setFont(ListingFont(12));
  ui->MiGri->setFont(ListingFont(12, true));
  ui->Command33->setFont(ListingFont(12));

  ui->RichTextBox1->setFont(ListingFont(12));
  ui->RichTextBox1->setReadOnly(true);
  ui->RichTextBox1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QPalette pal = ui->RichTextBox1->palette();
  pal.setColor(QPalette::Base, kBackground);
  pal.setColor(QPalette::Text, kHeadingColour);
  ui->RichTextBox1->setPalette(pal);
}

// Runs once per opening, when the window is first shown.
void Form2::Activate() {
  PassWindowClosing = false;
  ui->MiGri->setText(source_ ? source_->miGrid() : QString());
  ui->Combo1->clear();
  ui->Combo1->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  ui->Combo1->setCurrentIndex(0);
  ui->Combo2->clear();
  ui->Combo2->addItems({QStringLiteral("144"), QStringLiteral("435"), QStringLiteral("1296")});
  ui->Combo2->setCurrentIndex(0);
  ui->RichTextBox1->clear();
}

// A spontaneous event, such as the window system restoring a minimised window, must not wipe the
// listing and the chosen options.
void Form2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_ && !event->spontaneous()) {
    activated_ = true;
    Activate();
  }
}

void Form2::AppendListingText(const QString& piece, const QColor& colour) {
  QTextEdit* box = ui->RichTextBox1;
  // This cursor is a copy. Writing at the end, not where the operator last clicked, keeps the rows
  // in order, and setTextCursor then scrolls the new text into view.
  QTextCursor cursor = box->textCursor();
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setForeground(colour);
  cursor.insertText(piece, format);
  box->setTextCursor(cursor);
}

void Form2::SearchPasses() {
  // A second call during a run would replace reply_ and mix two bodies, so it is ignored.
  // searching_ stays set through the rendering as well.
  if (searching_) return;
  searching_ = true;
  // A leftover tooLarge_ would make OnReplyHeaders and OnReplyData ignore the new reply.
  aborted_ = false;
  tooLarge_ = false;
  body_.clear();

  ui->ProgressBar1->setRange(0, kBarSteps);
  ui->ProgressBar1->setValue(0);
  ui->ProgressBar1->show();
  ui->RichTextBox1->clear();

  const int days = ui->Combo1->currentText().toInt();
  const QString band = ui->Combo2->currentText();
  bandMHz_ = ParseDecimal(band);
  const QString locator = source_ ? source_->miGrid().trimmed() : QString();
  const QString height = source_ ? source_->miAlt().trimmed() : QString();
  const QString start = source_ ? source_->clockCaption() : QString();
  lap_ = 1;

  ui->Command1->hide();
  ui->Command33->setEnabled(false);
  ui->Combo1->setEnabled(false);
  ui->Combo2->setEnabled(false);
  ui->Label3->show();

  AppendListingText(kHeadingLines, kHeadingColour);

  requestAddress_ = Seams::passdBase + QStringLiteral("/moonpasses?grid=") + QueryValue(locator) +
                    QStringLiteral("&utc=") + QueryValue(start) + QStringLiteral("&dias=") +
                    QString::number(days) + QStringLiteral("&alt=") + QueryValue(height) +
                    QStringLiteral("&banda=") + QueryValue(band);

  QNetworkRequest request(QUrl::fromEncoded(requestAddress_.toLatin1(), QUrl::StrictMode));
  // A redirect is not followed: it comes back with its 3xx status, which OnReplyFinished reports
  // like any other status but 200.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(0);  // no time-out: the wait lasts until the reply or the close
  reply_ = nam_->get(request);
  reply_->setReadBufferSize(kReadBufferBytes);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &Form2::OnReplyHeaders);
  connect(reply_, &QNetworkReply::readyRead, this, &Form2::OnReplyData);
  connect(reply_, &QNetworkReply::finished, this, &Form2::OnReplyFinished);
  pollTimer_.start();
}

// Shows that the wait goes on; the bar counts ticks, not received data. At 10000 the next tick
// raises lap_ and leaves the bar at 1.
void Form2::pollOnce() {
  if (!reply_ || reply_->isFinished()) return;
  if (ui->ProgressBar1->value() + 1 > kBarSteps) {
    ui->ProgressBar1->setValue(0);
    ++lap_;
  }
  ui->ProgressBar1->setValue(ui->ProgressBar1->value() + 1);
  ui->Label3->setText(QStringLiteral("Buscando ... ") + QString::number(lap_));
  if (PassWindowClosing) {
    // abort() runs OnReplyFinished before it returns, and that ends with reply_ null, so nothing
    // that uses reply_ may follow.
    aborted_ = true;
    reply_->abort();  // finishes the reply at once; OnReplyFinished runs the final steps
  }
}

// A reply that announces more than the window takes is refused before its
// body arrives.
void Form2::OnReplyHeaders() {
  if (!reply_ || tooLarge_) return;
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() > kMaxReplyBytes) RefuseLargeReply();
}

// Moves what has arrived out of the client's buffer, so it can take more, and
// refuses the reply once it goes over the limit.
void Form2::OnReplyData() {
  if (!reply_ || tooLarge_) return;
  // Asks for at most one byte beyond the limit, enough to tell a reply that is too long from one
  // that fits exactly. With body_ already at kMaxReplyBytes it asks for 1 byte.
  body_ += reply_->read(kMaxReplyBytes + 1 - body_.size());
  if (body_.size() > kMaxReplyBytes) RefuseLargeReply();
}

void Form2::RefuseLargeReply() {
  tooLarge_ = true;
  body_.clear();
  body_.squeeze();
  // Aborting finishes the reply and OnReplyFinished tells the operator; it is
  // done from the event loop, not from inside the reply's own signal.
  if (reply_ && !reply_->isFinished()) {
    QNetworkReply* reply = reply_;
    // The reply is also the timer's context object, so the lambda does not run if the reply is
    // deleted before the timer fires.
    QTimer::singleShot(0, reply, [reply] {
      if (!reply->isFinished()) reply->abort();
    });
  }
}

// The order of the tests matters. An abort ends with OperationCanceledError, so closing (silent)
// and the size limit (its own message) are tested before that error. A 404 sets both a status and
// an error, so the status comes before the general test, which is left for replies without a
// status or cut off after a 200.
void Form2::OnReplyFinished() {
  pollTimer_.stop();
  ui->ProgressBar1->hide();
  ui->Label3->hide();
  QNetworkReply* reply = reply_;
  if (!reply) return;

  if (aborted_ || PassWindowClosing) {
    FinishSearch();
    return;
  }
  if (tooLarge_) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle,
                       QStringLiteral("La respuesta de passd.exe es demasiado grande (más de %1 MB); "
                                      "no se muestra.")
                               .arg(kMaxReplyBytes / (1024 * 1024)) +
                           kCrLf + QStringLiteral("URL: ") + requestAddress_);
    FinishSearch();
    return;
  }
  if (reply->error() == QNetworkReply::OperationCanceledError) {
    FinishSearch();
    return;
  }
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && status.toInt() != 200) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle,
                       QStringLiteral("Error al consultar passd.exe.") + kCrLf + QStringLiteral("HTTP Status: ") +
                           QString::number(status.toInt()) + kCrLf + QStringLiteral("URL: ") + requestAddress_);
    FinishSearch();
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
    FinishSearch();
    return;
  }

  // Bytes may still be waiting when finished arrives. If they take the body over the limit, the
  // reply is already finished and there is nothing to abort, so OnReplyFinished is called again
  // for the message. It goes no deeper, because tooLarge_ is tested earlier.
  OnReplyData();  // whatever is still in the client's buffer
  if (tooLarge_) {
    OnReplyFinished();  // the message, then the final steps
    return;
  }
  // Decoded in one go, as a multi-byte character may have been split between two reads.
  QString body = QString::fromUtf8(body_);
  body_.clear();
  // Pairs go first, so that one CRLF gives one line break and not two.
  body.replace(kCrLf, QStringLiteral("\n"));
  body.replace(u'\r', u'\n');
  renderLines_ = body.split(u'\n');
  renderIndex_ = 0;
  renderTimer_.start();  // the window gets its events between slices
}

// Keeps its place in renderIndex_ between ticks: 100 lines take three, of 40, 40 and 20, and the
// last one goes on to the final steps.
void Form2::RenderSome() {
  for (int n = 0; n < kLinesPerSlice && renderIndex_ < renderLines_.size(); ++n) {
    if (PassWindowClosing) {
      renderLines_.clear();
      FinishSearch();
      return;
    }
    RenderLine(renderLines_.at(renderIndex_++));
  }
  if (renderIndex_ < renderLines_.size()) return;
  renderLines_.clear();
  QTextCursor cursor = ui->RichTextBox1->textCursor();
  cursor.movePosition(QTextCursor::Start);
  ui->RichTextBox1->setTextCursor(cursor);
  FinishSearch();
}

// Fields are parted by "|", the kind first: "PASS|1" gives the heading VENTANA 1. A blank line, an
// unknown kind or a line with too few fields is skipped without an error, so the rest still shows.
void Form2::RenderLine(const QString& line) {
  if (line.trimmed().isEmpty()) return;
  const QStringList fields = line.split(u'|');
  const QString kind = fields.at(0).trimmed().toUpper();

  if (kind == QLatin1String("PASS") && fields.size() >= 2) {
    AppendListingText(kCrLf + QStringLiteral("==================== VENTANA ") + fields.at(1) +
                          QStringLiteral(" ====================") + kCrLf,
                      kHeadingColour);
  } else if (kind == QLatin1String("AOS") && fields.size() >= 2) {
    AppendListingText(QStringLiteral("AOS: ") + fields.at(1) + kCrLf, kHeadingColour);
  } else if (kind == QLatin1String("LOS") && fields.size() >= 2) {
    AppendListingText(QStringLiteral("LOS: ") + fields.at(1) + kCrLf, kHeadingColour);
  } else if (kind == QLatin1String("DATA") && fields.size() >= 8) {
    const double azimuth = ParseDecimal(fields.at(2));
    const double elevation = ParseDecimal(fields.at(3));
    const double distance = ParseDecimal(fields.at(4));
    // Worked out here, not taken from the reply. The factor 2 counts the path out and back, and
    // band 144 is passed as 144000.
    const double loss = 2.0 * PathLossDb(distance, bandMHz_ * 1000.0);
    // The time is padded or cut to 20 characters, so a long one cannot push the columns to the
    // right.
    const QString row = fields.at(1).leftJustified(20, u' ', true) + RightAligned(OneDecimal(azimuth), 8) +
                        RightAligned(OneDecimal(elevation), 8) + RightAligned(OneDecimal(distance), 10) +
                        RightAligned(OneDecimal(loss), 10) + kCrLf;
    // The unrounded value decides: 0.0 and -0.0 are green, while -0.04 is red although it shows as
    // -0.0.
    AppendListingText(row, elevation >= 0 ? kAboveColour : kBelowColour);
  }
}

void Form2::FinishSearch() {
  pollTimer_.stop();
  renderTimer_.stop();
  body_.clear();
  ui->ProgressBar1->hide();
  ui->Label3->hide();
  ui->Command33->setEnabled(true);
  ui->Combo1->setEnabled(true);
  ui->Combo2->setEnabled(true);
  ui->Command1->show();
  if (reply_) {
    reply_->disconnect(this);
    // This can run inside the reply's own finished signal, where deleting the reply at once would
    // destroy the object that is still emitting.
    reply_->deleteLater();
    reply_ = nullptr;
  }
  // The signal goes out once a run and comes last, when the controls are back and searching_ is
  // false, so a slot may start the next search.
  if (searching_) {
    searching_ = false;
    emit searchFinished();
  }
}

QString Form2::OneDecimal(double value) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  if (!std::isfinite(value)) return locale.toString(value);
  const double tenths = std::round(value * 10.0);  // halves away from zero
  QString text = locale.toString(std::fabs(tenths) / 10.0, 'f', 1);
  if (std::signbit(value)) text.prepend(locale.negativeSign());
  return text;
}

// --- saving -----------------------------------------------------------------

void Form2::SavePassListing() {
  const QString text = ui->RichTextBox1->toPlainText();
  if (text.isEmpty()) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle, QStringLiteral("Lista vacía!"));
    return;
  }

  const QString stamp = FileStamp(Seams::clock().toLocalTime(), QLocale());
  // The locator may hold "/" (the key filter lets it through); it must not
  // send the file into another folder.
  const QString locator = SafeNamePart(ui->MiGri->text());

  // Trailing separators go, since the file name is joined on with its own slash: "C:/apps//"
  // becomes "C:/apps".
  QString folder = Seams::programFolder();
  while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
  const QString path = folder + QStringLiteral("/Moon_") + locator + u'_' + stamp + QStringLiteral(".txt");

  QString reason;
  // On failure lastSavedPath_ keeps its earlier value and the listing stays, so saving can be
  // tried again.
  if (!ReplaceFileWhole(path, ListingFileBytes(text), &reason)) {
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

void Form2::MarkClosing() {
  // This may run twice for one close, since QDialog's own close handling goes through reject() and
  // so done(). The second time reply_ is null and searching_ false, so nothing more happens.
  PassWindowClosing = true;
  if (reply_ && !reply_->isFinished()) {
    aborted_ = true;
    reply_->abort();  // OnReplyFinished runs the final steps, without a message
  }
  // searching_ is still set here when the reply is complete but its lines are still being drawn;
  // FinishSearch then stops renderTimer_.
  if (searching_) FinishSearch();
}

void Form2::EscapeAndClose() {
  EscapePressed = true;
  close();
}

void Form2::done(int result) {
  MarkClosing();
  QDialog::done(result);
}

void Form2::closeEvent(QCloseEvent* event) {
  MarkClosing();
  QDialog::closeEvent(event);
  event->accept();  // the close is never refused
}

void Form2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    EscapeAndClose();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Returning true ends the event here, so the control neither acts on Escape nor passes it up to
// keyPressEvent for a second close.
bool Form2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    EscapeAndClose();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
