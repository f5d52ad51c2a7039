/*
 * Runs the two-station search as a chain of event-loop steps instead of one blocking loop. Each
 * step moves the instant held in Label8 forward, asks the position service for the operator's
 * station and then for the DX one, and EndStep turns both samples into a report row or closes the
 * open window. state_ decides whether a search may start or go on, generation_ makes queued steps
 * of an ended search do nothing, and pending_ names the one reply still awaited. FinishSearch,
 * StopUnreachable and the two exits of ContinueStep emit searchEnded; CancelSearch ends a search
 * silently.
 */
#include "form3.h"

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
#include "shared/module1.h"
#include "shared/position_reply.h"
#include "shared/seams.h"
#include "shared/tracking_source.h"
#include "shared/whole_file.h"
#include "ui_form3.h"

namespace {

const QString kTitle = QStringLiteral("Orvane");
const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
constexpr int kRequestTimeoutMs = 10000;
// A position reply is a few dozen bytes; anything larger is not one and is
// cut off rather than read into memory.
constexpr qint64 kMaxReplyBytes = 64 * 1024;

// Accepts upper case only, so callers raise the case first: the validator with toUpper, the key
// filter by inserting the capital itself.
bool IsLocatorChar(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/';
}

// Text that reaches GDX other than by typing (a paste, a drop) is cleaned the
// way the key filter cleans typed characters: upper case, and only letters,
// digits and "/".
class DxLocatorValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Never rejects: it rewrites the text in place and moves the cursor back by one for each
  // character dropped before it. "jn 29mk" with the cursor at 5 becomes "JN29MK" with the cursor
  // at 4.
  State validate(QString& input, int& pos) const override {
    QString cleaned;
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
      const QChar c = input.at(i).toUpper();
      if (IsLocatorChar(c)) {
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
void AddFontSubstitutes() {
  // The substitution table belongs to the whole application, not to this dialog, so these faces
  // also serve other windows that ask for the same families.
  QFont::insertSubstitutions(QStringLiteral("Consolas"),
                             {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

// The position request for one station (values percent-encoded where they
// could change the query).
QUrl PositionUrl(const QString& grid, const QString& instant, const QString& height) {
  // Strict mode makes a badly encoded address invalid instead of repairing it, so the path has to
  // arrive already encoded.
  return QUrl(Seams::trackdBase + PositionRequestPath(grid, instant, height), QUrl::StrictMode);
}

}  // namespace

// Built on first use and then shared. The first text of a pair is the entry in Combo1, the second
// the locator put into GDX; the order here is the order of the list.
const QList<QPair<QString, QString>>& Form3::RegionPresets() {
  static const QList<QPair<QString, QString>> presets = {
      {QStringLiteral("Japón"), QStringLiteral("PK23CF")},     {QStringLiteral("USA"), QStringLiteral("DN71GX")},
      {QStringLiteral("Sudáfrica"), QStringLiteral("KF07PK")}, {QStringLiteral("Europa"), QStringLiteral("JN29MK")},
      {QStringLiteral("Moscú"), QStringLiteral("OO00TL")},     {QStringLiteral("Oceanía"), QStringLiteral("PG93LT")},
  };
  return presets;
}

// The source is not deleted here and may be null, which is why each use of it is guarded. The
// network manager is a child of the dialog and goes with it.
Form3::Form3(TrackingSource* source, QWidget* parent)
    : QDialog(parent), source_(source), ui(new Ui::Form3), net_(new QNetworkAccessManager(this)) {
  AddFontSubstitutes();
  ui->setupUi(this);
  net_->setProxy(QNetworkProxy::NoProxy);  // the service is on this machine
  // This replaces the whole set of flags; with the customize hint only the title and the close
  // button named here are requested.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setFixedSize(831, 391);
  setModal(true);

  // 9.75-point faces cannot be written in the form file.
  for (QWidget* w : {static_cast<QWidget*>(ui->Label4), static_cast<QWidget*>(ui->Command1),
                     static_cast<QWidget*>(ui->Label3), static_cast<QWidget*>(ui->Label2),
                     static_cast<QWidget*>(ui->Command2)}) {
    QFont f = w->font();
    f.setPointSizeF(9.75);
    w->setFont(f);
  }

  // The nearest installed monospaced faces are about a tenth wider than
  // Consolas; narrowing them keeps the texts inside the places of the form
  // (the report's first heading line fits the report area).
  for (QWidget* w : findChildren<QWidget*>()) {
    QFont f = w->font();
    // family() gives the name that was asked for, QFontInfo the face really in use, so a
    // difference means a substitute was taken. At 1.1 times the width, a stretch of 91 percent
    // gives 1.1 x 0.91, about 1.0.
    if (f.family() == QStringLiteral("Consolas") && QFontInfo(f).family() != QStringLiteral("Consolas")) {
      f.setStretch(91);
      w->setFont(f);
    }
  }

  ui->RichTextBox1->setStyleSheet(QStringLiteral("QTextEdit { background-color: black; }"));
  ui->RichTextBox1->document()->setDocumentMargin(2);
  // Parented to the edit, so it is deleted along with it.
  ui->GDX->setValidator(new DxLocatorValidator(ui->GDX));
  ui->Label1->setAttribute(Qt::WA_TransparentForMouseEvents);  // "<>" overlaps MiGri

  ui->Label4->hide();
  ui->ProgressBar1->hide();
  ui->Label8->hide();
  ui->ProgressBar1->setRange(0, VisibilityReport::kProgressMaximum);

  // Key events reach the window before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  connect(ui->Command2, &QPushButton::clicked, this, &Form3::SearchWindows);
  connect(ui->Command1, &QPushButton::clicked, this, &Form3::SaveWindowsReport);
  // activated fires for the operator's choice only, so the setCurrentIndex(-1) in Activate does
  // not reach OnRegionChosen.
  connect(ui->Combo1, qOverload<int>(&QComboBox::activated), this, &Form3::OnRegionChosen);
}

Form3::~Form3() {
  // Must come before the form is deleted: it cuts the pending reply off from this object, whose
  // handlers would otherwise use controls that are gone.
  CancelSearch();
  delete ui;
}

// ---------------------------------------------------------------- activation

void Form3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_ && parentWidget()) {
    // Centred on the tracking window, kept from leaving the screen at the
    // top or the left so that the title bar stays reachable.
    const QRect owner = parentWidget()->window()->frameGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(owner.center());
    QPoint topLeft = frame.topLeft();
    if (QScreen* s = parentWidget()->window()->screen()) {
      // An owner centred at x = 300 would put the left edge of an 831-pixel frame near -115; it is
      // raised to the left edge of the screen's usable area.
      topLeft.setX(qMax(topLeft.x(), s->availableGeometry().left()));
      topLeft.setY(qMax(topLeft.y(), s->availableGeometry().top()));
    }
    move(topLeft);
  }
  if (!activated_) {
    // Once per opening: a message box of this window taking and giving back
    // the focus must not empty the report.
    activated_ = true;
    Activate();
  }
}

void Form3::Activate() {
  ui->MiGri->setText(source_ ? source_->miGrid() : QString());
  ui->Combo1->clear();
  for (const auto& preset : RegionPresets()) ui->Combo1->addItem(preset.first);
  // Filling an empty combo box selects its first entry; -1 undoes that, so no region counts as
  // chosen until the operator picks one.
  ui->Combo1->setCurrentIndex(-1);
  ui->RichTextBox1->clear();
}

void Form3::OnRegionChosen(int index) {
  const QString chosen = ui->Combo1->itemText(index);
  for (const auto& preset : RegionPresets()) {
    // Matched by text, not by index, so the list could be sorted without breaking the link to the
    // locator.
    if (chosen == preset.first) {
      ui->GDX->setText(preset.second);
      return;
    }
  }
}

// ---------------------------------------------------------------- keys

bool Form3::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends ShortcutOverride ahead of KeyPress. Accepting it claims Escape before a shortcut can
  // take it, but only the KeyPress sets the flag. Returning true keeps the key from QDialog, which
  // would close the window.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      if (event->type() == QEvent::KeyPress) EscapePressed = true;
      event->accept();
      return true;  // Escape does nothing else here
    }
    // The result is passed on as the filter's own: true means the edit never sees the key.
    if (event->type() == QEvent::KeyPress && watched == ui->GDX) return FilterDxKey(key);
  }
  return QDialog::eventFilter(watched, event);
}

void Form3::keyPressEvent(QKeyEvent* event) {
  // For an Escape delivered to the dialog itself rather than to a control; the base class would
  // close the window on it.
  if (event->key() == Qt::Key_Escape) {
    EscapePressed = true;
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// True when the key is consumed here.
bool Form3::FilterDxKey(QKeyEvent* event) {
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
    // Swallowed so that Enter in the locator field cannot reach QDialog and press its default
    // button.
    case Qt::Key_Enter:
      return true;
    default:
      break;
  }
  // Combinations such as Ctrl+V go through; what they paste is cleaned by the validator.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = event->text();
  if (text.isEmpty()) return false;
  const QChar c = text.at(0);
  if (c >= u'a' && c <= u'z') {
    // The typed small letter is consumed and its capital inserted at the cursor in its place, so
    // "j" shows as "J" at once.
    ui->GDX->insert(QString(c.toUpper()));
    return true;
  }
  if (IsLocatorChar(c)) return false;
  return true;  // every other character is dropped
}

// ---------------------------------------------------------------- report

void Form3::AppendReportLine(const QString& text, const QColor& colour) {
  // Works on a copy of the cursor, so text is added at the end wherever the operator has clicked
  // or selected.
  QTextCursor cursor = ui->RichTextBox1->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.clearSelection();
  QTextCharFormat format;
  format.setForeground(colour);
  cursor.insertText(text, format);
  // Leaves an empty block at the end, where the next call writes; without it two lines would run
  // together.
  cursor.insertBlock(QTextBlockFormat(), format);
  // Giving the cursor back also scrolls the report to the newest line.
  ui->RichTextBox1->setTextCursor(cursor);
}

// ---------------------------------------------------------------- search

void Form3::SearchWindows() {
  // Only the idle state lets a search begin, so a second call during a running search does
  // nothing.
  if (state_ != SearchState::Idle) return;
  if (ui->GDX->text().isEmpty()) {
    ui->GDX->setFocus();
    return;
  }
  ui->Command1->hide();
  ui->Label4->show();
  ui->Command2->setEnabled(false);
  ui->GDX->setEnabled(false);
  ui->Combo1->setEnabled(false);
  ui->RichTextBox1->clear();

  visibleSteps_ = 0;
  ui->ProgressBar1->setValue(0);
  ui->ProgressBar1->setMaximum(VisibilityReport::kProgressMaximum);
  ui->ProgressBar1->show();

  // Label8 is the search's clock and not merely a display: each step reads the instant from it and
  // writes the next one back. An empty text here makes the first step abandon the search.
  ui->Label8->setText(source_ ? source_->clockCaption() : QString());
  windowOpen_ = false;
  windowStart_.clear();
  // Band, locators and height are copied once, so a change in the tracking window during the
  // search cannot mix two settings in one report.
  band_mhz_ = ParseDecimal(source_ ? source_->bandText() : QString());
  myGrid_ = source_ ? source_->miGrid() : QString();
  height_ = source_ ? source_->miAlt() : QString();
  dxGrid_ = ui->GDX->text();
  mine_ = StationSample{};
  dx_ = StationSample{};
  step_ = 0;
  state_ = SearchState::Searching;
  // Outdates whatever step an earlier search may still have queued.
  ++generation_;

  AppendReportLine(VisibilityReport::HeadingLine1(myGrid_, dxGrid_, band_mhz_), kWhite);
  AppendReportLine(VisibilityReport::HeadingLine2(), kWhite);
  BeginStep();
}

void Form3::BeginStep() {
  // The first 13 characters of an instant end with its hour: 10 for the date, a blank and 2
  // digits. At 14:35:00 the caption therefore ends in "14 hs".
  ui->Label4->setText(QStringLiteral("Buscando ... ") + ui->Label8->text().left(13) + QStringLiteral(" hs"));
  // Let pending window events (repaint, an Escape key) run before the step.
  const quint64 generation = generation_;
  // The number is captured by value and compared when the timer fires; a search that ended or was
  // replaced meanwhile has another one, and the step is dropped. With this as context, the call
  // also lapses when the dialog is destroyed.
  QTimer::singleShot(0, this, [this, generation] {
    if (generation == generation_ && state_ == SearchState::Searching) ContinueStep();
  });
}

void Form3::ContinueStep() {
  // The flag is read here only, once per step, so an Escape pressed while a request is out takes
  // effect when the next step begins.
  if (ui->Label8->text().isEmpty() || EscapePressed) {
    // Abandoned: what was written stays, the controls stay as they are.
    state_ = SearchState::Abandoned;
    ++generation_;
    emit searchEnded();
    return;
  }
  // The instant advances before anything is asked, so a start at 12:00 gives its first sample at
  // 12:05. The 575 steps end 2875 minutes after the start, which is 47 h 55 min.
  const QString next = VisibilityReport::AdvanceInstant(ui->Label8->text(), VisibilityReport::kStepMinutes);
  ui->Label8->setText(next);
  if (next.isEmpty()) {  // the start caption was not an instant
    state_ = SearchState::Abandoned;
    ++generation_;
    emit searchEnded();
    return;
  }
  SendRequest(Station::Mine);
}

void Form3::SendRequest(Station station) {
  const QString& grid = station == Station::Mine ? myGrid_ : dxGrid_;
  QNetworkRequest request(PositionUrl(grid, ui->Label8->text(), height_));
  // Redirects are not followed: such a reply comes back with a status other than 200 and counts as
  // unusable.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(kRequestTimeoutMs);
  QNetworkReply* reply = net_->get(request);
  // Remembered so that OnReply can tell the awaited reply from a late one.
  pending_ = reply;
  auto body = CollectReplyBody(reply, kMaxReplyBytes);
  // The lambda holds body, which keeps the buffer alive until the reply has finished and been
  // read.
  connect(reply, &QNetworkReply::finished, this, [this, reply, station, body] {
    FinishReplyBody(reply, body.get(), kMaxReplyBytes);
    OnReply(reply, station, *body);
  });
}

void Form3::OnReply(QNetworkReply* reply, Station station, const QByteArray& body) {
  // Done first so that each return below leaves the reply released; deleteLater because its own
  // signal is still being handled.
  reply->deleteLater();
  if (reply != pending_ || state_ != SearchState::Searching) return;
  pending_ = nullptr;

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // A status of any kind, even 404 or 500, proves that a server answered, and the search goes on.
  // Without one there is no point in asking for the remaining steps.
  if (!status.isValid()) {
    // No HTTP reply at all: the service is not there or the transfer broke.
    StopUnreachable(reply->errorString());
    return;
  }
  MoonReply moon;
  if (status.toInt() == 200 && reply->error() == QNetworkReply::NoError && body.size() <= kMaxReplyBytes &&
      ParsePositionReply(body, &moon)) {
    StationSample& sample = station == Station::Mine ? mine_ : dx_;
    // Visibility is judged on the rounded elevation: -0.96 becomes -1.0 and is not visible. The
    // distance is kept unrounded.
    sample.az_deg = VisibilityReport::RoundTenthHalfEven(moon.az);
    sample.el_deg = VisibilityReport::RoundTenthHalfEven(moon.el);
    sample.dist_km = moon.dist_km;
  }
  // Any other reply leaves that station's sample as it was.
  if (station == Station::Mine) {
    // The DX request leaves only after the first reply is dealt with, so one request at a time is
    // out and the step ends with the second.
    SendRequest(Station::Dx);
  } else {
    EndStep();
  }
}

void Form3::EndStep() {
  const QString instant = ui->Label8->text();
  const bool visible = VisibilityReport::IsVisible(mine_) && VisibilityReport::IsVisible(dx_);
  if (visible) {
    ++visibleSteps_;
    if (!windowOpen_) {
      windowStart_ = instant;
      windowOpen_ = true;
    }
    // Red marks a step that counts as visible although the Moon is slightly below the horizon at
    // one station, for example 12.3 and -0.4; with both at 0.0 or above the row is green.
    const bool red = mine_.el_deg < 0.0 || dx_.el_deg < 0.0;
    AppendReportLine(VisibilityReport::Row(instant, mine_, dx_, band_mhz_, QLocale()), red ? kRed : kGreen);
  } else if (windowOpen_) {
    // The end is the first step that is no longer visible, not the last visible one. Rows from
    // 10:05 to 10:30 followed by a miss at 10:35 give 30 minutes; from 60 on, the long form also
    // names start and end.
    const int minutes = VisibilityReport::MinutesBetween(windowStart_, instant);
    AppendReportLine(minutes < 60 ? VisibilityReport::ShortDurationLine(minutes)
                                  : VisibilityReport::LongDurationLine(minutes, windowStart_, instant, QLocale()),
                     kWhite);
    AppendReportLine(VisibilityReport::SeparatorLine(), kWhite);
    windowOpen_ = false;
  }
  // The bar counts minutes, 5 a step, and stands at 2875 of 2880 after the last one.
  ui->ProgressBar1->setValue(ui->ProgressBar1->value() + VisibilityReport::kStepMinutes);
  ++step_;
  if (step_ < VisibilityReport::kSteps) {
    BeginStep();
  } else {
    FinishSearch();
  }
}

void Form3::FinishSearch() {
  if (windowOpen_) {
    // A window still open after the last step: always the short form.
    const int minutes = VisibilityReport::MinutesBetween(windowStart_, ui->Label8->text());
    AppendReportLine(VisibilityReport::ShortDurationLine(minutes), kWhite);
    AppendReportLine(VisibilityReport::SeparatorLine(), kWhite);
    windowOpen_ = false;
  }
  if (visibleSteps_ == 0) {
    AppendReportLine(VisibilityReport::NoWindowLine(myGrid_, dxGrid_, ui->Combo1->currentText()), kRed);
  }
  // Appending left the view at the end; the cursor and both scroll bars go back so that the report
  // is read from its heading.
  QTextCursor top = ui->RichTextBox1->textCursor();
  top.movePosition(QTextCursor::Start);
  top.clearSelection();
  ui->RichTextBox1->setTextCursor(top);
  ui->RichTextBox1->verticalScrollBar()->setValue(0);
  ui->RichTextBox1->horizontalScrollBar()->setValue(0);
  // State and controls are settled before searchEnded goes out, so a slot connected to it finds
  // the window ready for another search.
  state_ = SearchState::Idle;
  ++generation_;
  ShowIdleControls();
  emit searchEnded();
}

void Form3::ShowIdleControls() {
  ui->ProgressBar1->hide();
  ui->GDX->setEnabled(true);
  ui->Command2->setEnabled(true);
  ui->Combo1->setEnabled(true);
  ui->Label4->hide();
  ui->Command1->show();
}

void Form3::StopUnreachable(const QString& why) {
  state_ = SearchState::Idle;
  ++generation_;
  AppendReportLine(QStringLiteral("Búsqueda interrumpida: sin respuesta del servicio de posición."), kRed);
  ShowIdleControls();
  emit searchEnded();
  // Shown last, when the state, the controls and the signal are already dealt with, so nothing of
  // the search waits for the operator's answer.
  Seams::showMessage(this, QMessageBox::Warning, kTitle,
                     QStringLiteral("No hay conexión con el servicio de posición (trackd) en ") + Seams::trackdBase +
                         QStringLiteral(":\r\n") + why + QStringLiteral("\r\nBúsqueda detenida."));
}

void Form3::CancelSearch() {
  // Works without a running search too: an idle state stays idle, and a step still queued finds
  // the number changed.
  ++generation_;
  if (state_ == SearchState::Searching) state_ = SearchState::Abandoned;
  if (QNetworkReply* reply = pending_) {
    pending_ = nullptr;
    // Disconnected before the abort because abort() emits finished at once, which would otherwise
    // run OnReply from inside this call.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

void Form3::done(int result) {
  // Closing the window ends a running search at once.
  CancelSearch();
  // Accepting, rejecting and closing the dialog all pass through done, so the one cancel above
  // covers each way out.
  QDialog::done(result);
}

// ---------------------------------------------------------------- saving

void Form3::SaveWindowsReport() {
  const QString text = ui->RichTextBox1->toPlainText();
  if (text.isEmpty()) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle, QStringLiteral("Lista vacía!"));
    return;
  }
  // The search runs on UTC instants, but the stamp in the file name is local time.
  const QString stamp = FileStamp(UtcNow().toLocalTime(), QLocale());
  const QString name = Seams::programFolder() + QStringLiteral("/") +
                       VisibilityReport::ReportFileName(ui->MiGri->text(), ui->GDX->text(),
                                                        ui->Combo1->currentText(), stamp);
  QString reason;
  // On failure the report is still in the window, so saving can be tried again.
  if (!ReplaceFileWhole(name, ListingFileBytes(text), &reason)) {
    Seams::showMessage(this, QMessageBox::Warning, kTitle,
                       QStringLiteral("No se pudo escribir el archivo:\r\n") + name + QStringLiteral("\r\n") + reason);
    return;
  }
  Seams::showMessage(this, QMessageBox::Warning, kTitle,
                     QStringLiteral("Archivo:\r\n") + name + QStringLiteral("\r\nescrtito!"));
}
