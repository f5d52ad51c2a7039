#include "visibility_window.h"

#include <QFont>
#include <QFontInfo>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QValidator>
#include <memory>

#include "shared/capped_reply.h"
#include "shared/clock_log.h"
#include "shared/locator_numbers.h"
#include "shared/stop_flags.h"
#include "shared/number_text.h"
#include "shared/position_reply.h"
#include "shared/seams.h"
#include "shared/tracking_source.h"
#include "shared/whole_file.h"
#include "ui_visibility_window.h"

namespace {

const QString kTitle = QStringLiteral("Orvane");
const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
constexpr int kRequestTimeoutMs = 10000;
// A position reply is a few dozen bytes; anything larger is not one and is
// cut off rather than read into memory.
constexpr qint64 kMaxReplyBytes = 64 * 1024;

bool isLocatorChar(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/';
}

// Text that reaches the DX locator box other than by typing (a paste, a drop) is cleaned the
// way the key filter cleans typed characters: upper case, and only letters,
// digits and "/".
class DxLocatorValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    QString cleaned;
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
      const QChar c = input.at(i).toUpper();
      if (isLocatorChar(c)) {
        cleaned += c;
      } else if (i < pos) {
        --newPos;
      }
    }
    input = cleaned;
    pos = newPos;
    return Acceptable;
  }
};

// Where Consolas or Tahoma are missing, the nearest installed faces.
void addFontSubstitutes() {
  QFont::insertSubstitutions(QStringLiteral("Consolas"),
                             {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

// The position request for one station (values percent-encoded where they
// could change the query).
QUrl positionUrl(const QString& grid, const QString& instant, const QString& height) {
  return QUrl(Seams::trackdBase + positionRequestPath(grid, instant, height), QUrl::StrictMode);
}

}  // namespace

const QList<QPair<QString, QString>>& VisibilityWindow::regionPresets() {
  static const QList<QPair<QString, QString>> presets = {
      {QStringLiteral("Japón"), QStringLiteral("PK23CF")},     {QStringLiteral("USA"), QStringLiteral("DN71GX")},
      {QStringLiteral("Sudáfrica"), QStringLiteral("KF07PK")}, {QStringLiteral("Europa"), QStringLiteral("JN29MK")},
      {QStringLiteral("Moscú"), QStringLiteral("OO00TL")},     {QStringLiteral("Oceanía"), QStringLiteral("PG93LT")},
  };
  return presets;
}

VisibilityWindow::VisibilityWindow(TrackingSource* source, QWidget* parent)
    : QDialog(parent), source_(source), ui(new Ui::VisibilityWindow), net_(new QNetworkAccessManager(this)) {
  addFontSubstitutes();
  ui->setupUi(this);
  net_->setProxy(QNetworkProxy::NoProxy);  // the service is on this machine
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setFixedSize(831, 391);
  setModal(true);

  // 9.75-point faces cannot be written in the form file.
  for (QWidget* w : {static_cast<QWidget*>(ui->busyLabel), static_cast<QWidget*>(ui->saveButton),
                     static_cast<QWidget*>(ui->spanLabel), static_cast<QWidget*>(ui->columnsLabel),
                     static_cast<QWidget*>(ui->searchButton)}) {
    QFont f = w->font();
    f.setPointSizeF(9.75);
    w->setFont(f);
  }

  // The nearest installed monospaced faces are about a tenth wider than
  // Consolas; narrowing them keeps the texts inside the places of the form
  // (the report's first heading line fits the report area).
  for (QWidget* w : findChildren<QWidget*>()) {
    QFont f = w->font();
    if (f.family() == QStringLiteral("Consolas") && QFontInfo(f).family() != QStringLiteral("Consolas")) {
      f.setStretch(91);
      w->setFont(f);
    }
  }

  ui->reportView->setStyleSheet(QStringLiteral("QTextEdit { background-color: black; }"));
  ui->reportView->document()->setDocumentMargin(2);
  ui->dxLocatorEdit->setValidator(new DxLocatorValidator(ui->dxLocatorEdit));
  ui->versusLabel->setAttribute(Qt::WA_TransparentForMouseEvents);  // "<>" overlaps the locator box

  ui->busyLabel->hide();
  ui->progressBar->hide();
  ui->stepLabel->hide();
  ui->progressBar->setRange(0, VisibilityReport::kProgressMaximum);

  // Key events reach the window before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  connect(ui->searchButton, &QPushButton::clicked, this, &VisibilityWindow::searchWindows);
  connect(ui->saveButton, &QPushButton::clicked, this, &VisibilityWindow::saveReport);
  connect(ui->regionCombo, qOverload<int>(&QComboBox::activated), this, &VisibilityWindow::onRegionChosen);
}

VisibilityWindow::~VisibilityWindow() {
  cancelSearch();
  delete ui;
}

// ---------------------------------------------------------------- activation

void VisibilityWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_ && parentWidget()) {
    // Centred on the tracking window, kept from leaving the screen at the
    // top or the left so that the title bar stays reachable.
    const QRect owner = parentWidget()->window()->frameGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(owner.center());
    QPoint topLeft = frame.topLeft();
    if (QScreen* s = parentWidget()->window()->screen()) {
      topLeft.setX(qMax(topLeft.x(), s->availableGeometry().left()));
      topLeft.setY(qMax(topLeft.y(), s->availableGeometry().top()));
    }
    move(topLeft);
  }
  if (!activated_) {
    // Once per opening: a message box of this window taking and giving back
    // the focus must not empty the report.
    activated_ = true;
    activate();
  }
}

void VisibilityWindow::activate() {
  ui->myLocatorEdit->setText(source_ ? source_->locator() : QString());
  ui->regionCombo->clear();
  for (const auto& preset : regionPresets()) ui->regionCombo->addItem(preset.first);
  ui->regionCombo->setCurrentIndex(-1);
  ui->reportView->clear();
}

void VisibilityWindow::onRegionChosen(int index) {
  const QString chosen = ui->regionCombo->itemText(index);
  for (const auto& preset : regionPresets()) {
    if (chosen == preset.first) {
      ui->dxLocatorEdit->setText(preset.second);
      return;
    }
  }
}

// ---------------------------------------------------------------- keys

bool VisibilityWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      if (event->type() == QEvent::KeyPress) StopFlags::escapePressed = true;
      event->accept();
      return true;  // Escape does nothing else here
    }
    if (event->type() == QEvent::KeyPress && watched == ui->dxLocatorEdit) return filterDxKey(key);
  }
  return QDialog::eventFilter(watched, event);
}

void VisibilityWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    StopFlags::escapePressed = true;
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// True when the key is consumed here.
bool VisibilityWindow::filterDxKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    default:
      break;
  }
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = event->text();
  if (text.isEmpty()) return false;
  const QChar c = text.at(0);
  if (c >= u'a' && c <= u'z') {
    ui->dxLocatorEdit->insert(QString(c.toUpper()));
    return true;
  }
  if (isLocatorChar(c)) return false;
  return true;  // every other character is dropped
}

// ---------------------------------------------------------------- report

void VisibilityWindow::appendReportLine(const QString& text, const QColor& colour) {
  QTextCursor cursor = ui->reportView->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.clearSelection();
  QTextCharFormat format;
  format.setForeground(colour);
  cursor.insertText(text, format);
  cursor.insertBlock(QTextBlockFormat(), format);
  ui->reportView->setTextCursor(cursor);
}

// ---------------------------------------------------------------- search

void VisibilityWindow::searchWindows() {
  if (state_ != SearchState::Idle) return;
  if (ui->dxLocatorEdit->text().isEmpty()) {
    ui->dxLocatorEdit->setFocus();
    return;
  }
  ui->saveButton->hide();
  ui->busyLabel->show();
  ui->searchButton->setEnabled(false);
  ui->dxLocatorEdit->setEnabled(false);
  ui->regionCombo->setEnabled(false);
  ui->reportView->clear();

  visibleSteps_ = 0;
  ui->progressBar->setValue(0);
  ui->progressBar->setMaximum(VisibilityReport::kProgressMaximum);
  ui->progressBar->show();

  ui->stepLabel->setText(source_ ? source_->clockCaption() : QString());
  windowOpen_ = false;
  windowStart_.clear();
  band_mhz_ = parseDecimal(source_ ? source_->bandText() : QString());
  myGrid_ = source_ ? source_->locator() : QString();
  height_ = source_ ? source_->heightText() : QString();
  dxGrid_ = ui->dxLocatorEdit->text();
  mine_ = StationSample{};
  dx_ = StationSample{};
  step_ = 0;
  state_ = SearchState::Searching;
  ++generation_;

  appendReportLine(VisibilityReport::headingLine1(myGrid_, dxGrid_, band_mhz_), kWhite);
  appendReportLine(VisibilityReport::headingLine2(), kWhite);
  beginStep();
}

void VisibilityWindow::beginStep() {
  ui->busyLabel->setText(QStringLiteral("Buscando ... ") + ui->stepLabel->text().left(13) + QStringLiteral(" hs"));
  // Let pending window events (repaint, an Escape key) run before the step.
  const quint64 generation = generation_;
  QTimer::singleShot(0, this, [this, generation] {
    if (generation == generation_ && state_ == SearchState::Searching) continueStep();
  });
}

void VisibilityWindow::continueStep() {
  if (ui->stepLabel->text().isEmpty() || StopFlags::escapePressed) {
    // Abandoned: what was written stays, the controls stay as they are.
    state_ = SearchState::Abandoned;
    ++generation_;
    emit searchEnded();
    return;
  }
  const QString next = VisibilityReport::advanceInstant(ui->stepLabel->text(), VisibilityReport::kStepMinutes);
  ui->stepLabel->setText(next);
  if (next.isEmpty()) {  // the start caption was not an instant
    state_ = SearchState::Abandoned;
    ++generation_;
    emit searchEnded();
    return;
  }
  sendRequest(Station::Mine);
}

void VisibilityWindow::sendRequest(Station station) {
  const QString& grid = station == Station::Mine ? myGrid_ : dxGrid_;
  QNetworkRequest request(positionUrl(grid, ui->stepLabel->text(), height_));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(kRequestTimeoutMs);
  QNetworkReply* reply = net_->get(request);
  pending_ = reply;
  auto body = collectReplyBody(reply, kMaxReplyBytes);
  connect(reply, &QNetworkReply::finished, this, [this, reply, station, body] {
    finishReplyBody(reply, body.get(), kMaxReplyBytes);
    onReply(reply, station, *body);
  });
}

void VisibilityWindow::onReply(QNetworkReply* reply, Station station, const QByteArray& body) {
  reply->deleteLater();
  if (reply != pending_ || state_ != SearchState::Searching) return;
  pending_ = nullptr;

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    // No HTTP reply at all: the service is not there or the transfer broke.
    stopUnreachable(reply->errorString());
    return;
  }
  PositionReply moon;
  if (status.toInt() == 200 && reply->error() == QNetworkReply::NoError && body.size() <= kMaxReplyBytes &&
      parsePositionReply(body, &moon)) {
    StationSample& sample = station == Station::Mine ? mine_ : dx_;
    sample.az_deg = roundTenthHalfEven(moon.az);
    sample.el_deg = roundTenthHalfEven(moon.el);
    sample.dist_km = moon.dist_km;
  }
  // Any other reply leaves that station's sample as it was.
  if (station == Station::Mine) {
    sendRequest(Station::Dx);
  } else {
    endStep();
  }
}

void VisibilityWindow::endStep() {
  const QString instant = ui->stepLabel->text();
  const bool visible = VisibilityReport::isVisible(mine_) && VisibilityReport::isVisible(dx_);
  if (visible) {
    ++visibleSteps_;
    if (!windowOpen_) {
      windowStart_ = instant;
      windowOpen_ = true;
    }
    const bool red = mine_.el_deg < 0.0 || dx_.el_deg < 0.0;
    appendReportLine(VisibilityReport::row(instant, mine_, dx_, band_mhz_, QLocale()), red ? kRed : kGreen);
  } else if (windowOpen_) {
    const int minutes = VisibilityReport::minutesBetween(windowStart_, instant);
    appendReportLine(minutes < 60 ? VisibilityReport::shortDurationLine(minutes)
                                  : VisibilityReport::longDurationLine(minutes, windowStart_, instant, QLocale()),
                     kWhite);
    appendReportLine(VisibilityReport::separatorLine(), kWhite);
    windowOpen_ = false;
  }
  ui->progressBar->setValue(ui->progressBar->value() + VisibilityReport::kStepMinutes);
  ++step_;
  if (step_ < VisibilityReport::kSteps) {
    beginStep();
  } else {
    finishSearch();
  }
}

void VisibilityWindow::finishSearch() {
  if (windowOpen_) {
    // A window still open after the last step: always the short form.
    const int minutes = VisibilityReport::minutesBetween(windowStart_, ui->stepLabel->text());
    appendReportLine(VisibilityReport::shortDurationLine(minutes), kWhite);
    appendReportLine(VisibilityReport::separatorLine(), kWhite);
    windowOpen_ = false;
  }
  if (visibleSteps_ == 0) {
    appendReportLine(VisibilityReport::noWindowLine(myGrid_, dxGrid_, ui->regionCombo->currentText()), kRed);
  }
  QTextCursor top = ui->reportView->textCursor();
  top.movePosition(QTextCursor::Start);
  top.clearSelection();
  ui->reportView->setTextCursor(top);
  ui->reportView->verticalScrollBar()->setValue(0);
  ui->reportView->horizontalScrollBar()->setValue(0);
  state_ = SearchState::Idle;
  ++generation_;
  showIdleControls();
  emit searchEnded();
}

void VisibilityWindow::showIdleControls() {
  ui->progressBar->hide();
  ui->dxLocatorEdit->setEnabled(true);
  ui->searchButton->setEnabled(true);
  ui->regionCombo->setEnabled(true);
  ui->busyLabel->hide();
  ui->saveButton->show();
}

void VisibilityWindow::stopUnreachable(const QString& why) {
  state_ = SearchState::Idle;
  ++generation_;
  appendReportLine(QStringLiteral("Búsqueda interrumpida: sin respuesta del servicio de posición."), kRed);
  showIdleControls();
  emit searchEnded();
  Seams::showMessage(this, QMessageBox::Warning, kTitle,
                     QStringLiteral("No hay conexión con el servicio de posición (trackd) en ") + Seams::trackdBase +
                         QStringLiteral(":\r\n") + why + QStringLiteral("\r\nBúsqueda detenida."));
}

void VisibilityWindow::cancelSearch() {
  ++generation_;
  if (state_ == SearchState::Searching) state_ = SearchState::Abandoned;
  if (QNetworkReply* reply = pending_) {
    pending_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

void VisibilityWindow::done(int result) {
  // Closing the window ends a running search at once.
  cancelSearch();
  QDialog::done(result);
}

// ---------------------------------------------------------------- saving

void VisibilityWindow::saveReport() {
  const QString text = ui->reportView->toPlainText();
  if (text.isEmpty()) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle, QStringLiteral("Lista vacía!"));
    return;
  }
  const QString stamp = fileStamp(utcNow().toLocalTime(), QLocale());
  const QString name = Seams::programFolder() + QStringLiteral("/") +
                       VisibilityReport::reportFileName(ui->myLocatorEdit->text(), ui->dxLocatorEdit->text(),
                                                        ui->regionCombo->currentText(), stamp);
  QString reason;
  if (!replaceFileWhole(name, listingFileBytes(text), &reason)) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle,
                       QStringLiteral("No se pudo escribir el archivo:\r\n") + name + QStringLiteral("\r\n") + reason);
    return;
  }
  Seams::showMessage(this, QMessageBox::Warning, kTitle,
                     QStringLiteral("Archivo:\r\n") + name + QStringLiteral("\r\nescrtito!"));
}
