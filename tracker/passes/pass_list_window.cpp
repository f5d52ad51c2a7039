/*
 * Fetches the Moon passes of the next one to three days from passd over HTTP and writes them as
 * coloured text, feeding the same records to the chart. A search runs from searchPasses through
 * onReplyFinished to renderSome, which works in slices, and ends in finishSearch however it went.
 * One timer moves the progress bar during the wait, another drives the slices. searching_ stays
 * set from start to end and bars a second search; the shared passWindowClosing flag is checked at
 * each stage, so that closing the window drops the work.
 */
#include "pass_list_window.h"

#include <QCloseEvent>
#include <QLocale>
#include <QShowEvent>
#include <QTextCursor>

#include "charts/elevation_chart.h"
#include "shared/listing_file.h"
#include "shared/locator_numbers.h"
#include "shared/number_text.h"
#include "shared/path_loss.h"
#include "shared/stop_requests.h"
#include "shared/seams.h"
#include "shared/tracking_source.h"
#include "shared/window_common.h"
#include "ui_pass_list_window.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

const QColor PassListWindow::kHeadingColour = QColor(255, 255, 255);
const QColor PassListWindow::kAboveColour = QColor(0, 255, 0);
const QColor PassListWindow::kBelowColour = QColor(255, 0, 0);
const QColor PassListWindow::kBackground = QColor(0, 0, 0);
const QRect PassListWindow::kChartButtonPlace(104, 16, 89, 25);

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Orvane");
// With a tick of 1 ms at best, one sweep of the bar takes ten seconds or more.
constexpr int kBarSteps = 10000;
// A reply of 100 lines takes three slices: 40, 40 and 20.
constexpr int kLinesPerSlice = 40;  // rendered between two looks at the event loop

// The listing's two heading lines, in the columns of the rows below them.
// With refraction a third line says that rise, set and elevations are the
// apparent ones (after the first one it would run past the listing's width).
QString headingLines(bool refraction) {
  return PassListWindow::tr("Fecha/Hora              Azimut  Elev. Distancia  Path Loss") + kCrLf +
         PassListWindow::tr("   UTC                    º      º      km          dB") + kCrLf +
         (refraction ? PassListWindow::tr("(elevación aparente: con refracción)") + kCrLf : QString());
}

// The rows are lined up with spaces, so every character must be equally wide. The style hint asks
// for another monospaced font where none of the named families is installed.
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

// The source and the stop flags are kept as plain pointers and not deleted here, so both must
// outlive the window.
PassListWindow::PassListWindow(TrackingSource* source, StopRequests* stops, QWidget* parent)
    : QDialog(parent), ui(new Ui::PassListWindow), source_(source), stops_(stops) {
  ui->setupUi(this);
  // CustomizeWindowHint drops the default decorations, leaving the title and the close button that
  // are named here.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(620, 424);
  applyLook();

  ui->busyLabel->hide();
  ui->progressBar->hide();
  // "?" between the Chart button and the band; it goes with the listing's
  // buttons while the progress bar takes their place.
  helpButton_ = addHelpToolButton(this, QLatin1String(HelpPages::kPasses));
  helpButton_->setGeometry(204, 16, 25, 25);

  connect(ui->chartButton, &QPushButton::clicked, this, &PassListWindow::showChart);

  connect(ui->searchButton, &QPushButton::clicked, this, &PassListWindow::searchPasses);
  connect(ui->saveButton, &QPushButton::clicked, this, &PassListWindow::saveListing);

  // Each tick moves the bar one step, so the interval sets its speed; it is no measure of how far
  // passd has got.
  pollTimer_.setInterval(1);
  pollTimer_.setTimerType(Qt::PreciseTimer);
  connect(&pollTimer_, &QTimer::timeout, this, &PassListWindow::pollOnce);
  // An interval of 0 fires as soon as the event loop has dealt with what is waiting, so clicks and
  // repaints get their turn between slices.
  renderTimer_.setInterval(0);
  connect(&renderTimer_, &QTimer::timeout, this, &PassListWindow::renderSome);

  // Escape, seen before any control, closes the window.
  watchEscape(this, [this] {
    stops_->escapePressed = true;
    close();
  });
  centreOnScreen(this);
}

// Timers and request go first, because their callbacks write to the controls reached through ui.
// The controls themselves are children of the dialog and go with it.
PassListWindow::~PassListWindow() {
  pollTimer_.stop();
  renderTimer_.stop();
  http_.abort();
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
  for (QPushButton* button : {ui->saveButton, ui->chartButton}) button->setFont(ListingFont(9.75));
  ui->daysCombo->setFont(ListingFont(12));
  ui->bandCombo->setFont(ListingFont(12));
  ui->locatorEdit->setFont(ListingFont(12, true));
  ui->searchButton->setFont(ListingFont(12));

  ui->listingView->setFont(ListingFont(12));
  ui->listingView->setReadOnly(true);
  ui->listingView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // White is the colour of text without one of its own; the rows bring theirs with each piece
  // appended.
  QPalette pal = ui->listingView->palette();
  pal.setColor(QPalette::Base, kBackground);
  pal.setColor(QPalette::Text, kHeadingColour);
  ui->listingView->setPalette(pal);
}

// Runs once per opening, when the window is first shown.
void PassListWindow::activate() {
  // A flag left set by an earlier closing would drop the next search at its first tick.
  stops_->passWindowClosing = false;
  ui->locatorEdit->setText(source_ ? source_->locator() : QString());
  ui->daysCombo->clear();
  // The texts of both boxes are read back as numbers and the band goes into the request as it
  // stands, so the entries must stay bare numbers without units.
  ui->daysCombo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  ui->daysCombo->setCurrentIndex(0);
  ui->bandCombo->clear();
  ui->bandCombo->addItems({QStringLiteral("144"), QStringLiteral("435"), QStringLiteral("1296")});
  ui->bandCombo->setCurrentIndex(0);
  ui->listingView->clear();
}

void PassListWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, as when a minimised window is restored,
  // and must not reset the choices or wipe the listing.
  if (!activated_ && !event->spontaneous()) {
    activated_ = true;
    activate();
  }
}

void PassListWindow::appendListingText(const QString& piece, const QColor& colour) {
  appendColouredText(ui->listingView, piece, colour);
}

// Locks the controls, starts an empty listing and sends the request, then returns at once; the
// rest happens in the callbacks. finishSearch undoes the locking, so a control disabled or hidden
// here must be restored there.
void PassListWindow::searchPasses() {
  if (searching_) return;
  searching_ = true;

  ui->progressBar->setRange(0, kBarSteps);
  ui->progressBar->setValue(0);
  ui->progressBar->show();
  ui->listingView->clear();

  const int days = ui->daysCombo->currentText().toInt();
  const QString band = ui->bandCombo->currentText();
  // Kept for the whole search, since renderRecord works out the path loss of each row from it.
  bandMHz_ = parseDecimal(band);
  const QString locator = source_ ? source_->locator().trimmed() : QString();
  const QString height = source_ ? heightQueryText(source_->inputs().heightM) : QString();
  const QString start = source_ ? instantQueryText(source_->inputs().listingStartUtc) : QString();
  lap_ = 1;

  ui->saveButton->hide();
  ui->chartButton->hide();
  helpButton_->hide();
  ui->searchButton->setEnabled(false);
  ui->daysCombo->setEnabled(false);
  ui->bandCombo->setEnabled(false);
  ui->busyLabel->show();

  const bool refraction = source_ && source_->stationPosition().riseSetRefraction;
  appendListingText(headingLines(refraction), kHeadingColour);
  const std::optional<qint64> startMs = utcMsOf(start);
  // Two days add 172,800,000 ms to the start. When the start does not read, both ends are -1; an
  // end not after the start makes the chart take its span from the points.
  chartData_.start(ui->locatorEdit->text(), startMs.value_or(-1),
                   startMs ? *startMs + qint64(days) * 24 * 3600 * 1000 : -1);
  // An open chart drops the old curves at once. The resting text comes second because showPasses
  // sets one of its own.
  if (chartWindow_ && chartWindow_->isVisible()) {
    chartWindow_->showPasses(chartData_);
    chartWindow_->setRestingText(tr("Buscando..."));
  }

  // Kept in a member so that the error messages can quote the address asked for.
  requestAddress_ = source_->seams().passdBase + passRequestPath(locator, start, days, height, band, refraction);
  // No time-out: the wait lasts until the reply comes or the window closes.
  http_.get(requestAddress_, kMaxPassReplyBytes, 0,
            [this](const LoopbackHttpClient::Reply& reply) { onReplyFinished(reply); });
  pollTimer_.start();
}

// Moves the bar while the request is out and watches for the window closing. At 10000 the next
// step would be 10001, so the bar goes back to 0, the lap count rises from 1 to 2 and the bar then
// shows 1.
void PassListWindow::pollOnce() {
  if (!http_.busy()) return;
  if (ui->progressBar->value() + 1 > kBarSteps) {
    ui->progressBar->setValue(0);
    ++lap_;
  }
  ui->progressBar->setValue(ui->progressBar->value() + 1);
  ui->busyLabel->setText(tr("Buscando ... %1").arg(lap_));
  if (stops_->passWindowClosing) {
    http_.abort();
    finishSearch();
  }
}

// Sorts the reply by outcome; a whole one goes on to be rendered, the others end the search.
// Closing is tested first so that no message appears over a window on its way out. In the error
// branches finishSearch follows the message, so the controls stay locked until showMessage
// returns.
void PassListWindow::onReplyFinished(const LoopbackHttpClient::Reply& reply) {
  pollTimer_.stop();
  ui->progressBar->hide();
  ui->busyLabel->hide();
  if (stops_->passWindowClosing) {
    finishSearch();
    return;
  }
  if (reply.tooLarge) {
    source_->seams().showMessage(this, QMessageBox::Warning, kTitle,
                       tr("La respuesta de passd.exe es demasiado grande (más de %1 MB); "
                                      "no se muestra.")
                               .arg(kMaxPassReplyBytes / (1024 * 1024)) +
                           kCrLf + QStringLiteral("URL: ") + requestAddress_);
    finishSearch();
    return;
  }
  // Status 0 is let through to the completeness test below, whose message gives the reason for the
  // failure.
  if (reply.status != 0 && reply.status != 200) {
    source_->seams().showMessage(this, QMessageBox::Warning, kTitle,
                       tr("Error al consultar passd.exe.") + kCrLf + QStringLiteral("HTTP Status: ") +
                           QString::number(reply.status) + kCrLf + QStringLiteral("URL: ") + requestAddress_);
    finishSearch();
    return;
  }
  if (!reply.complete) {
    // No answer at all (passd not running, connection refused) or one cut
    // off: say so plainly and leave the window usable.
    source_->seams().showMessage(this, QMessageBox::Warning, kTitle,
                       tr("No se pudo obtener respuesta de passd.exe.") + kCrLf +
                           tr("Compruebe que el servicio de pasos está en marcha.") + kCrLf +
                           tr("Detalle: %1").arg(reply.error) + kCrLf + QStringLiteral("URL: ") +
                           requestAddress_);
    finishSearch();
    return;
  }
  // The search is still on while the lines are rendered, so the controls stay locked until the
  // last slice.
  renderLines_ = passReplyLines(reply.body);
  renderIndex_ = 0;
  renderTimer_.start();  // the window gets its events between slices
}

// Renders up to kLinesPerSlice lines and returns; the timer calls again until the index reaches
// the end. It tests the closing flag itself, as the poll timer has stopped by now. A reply without
// lines goes straight to the end, leaving the headings alone in the view.
void PassListWindow::renderSome() {
  for (int n = 0; n < kLinesPerSlice && renderIndex_ < renderLines_.size(); ++n) {
    if (stops_->passWindowClosing) {
      renderLines_.clear();
      finishSearch();
      return;
    }
    const PassRecord record = readPassRecord(renderLines_.at(renderIndex_++));
    // Chart and listing take the same record in the same order, so they cannot differ in what they
    // were given.
    chartData_.add(record);
    renderRecord(record);
  }
  if (renderIndex_ < renderLines_.size()) return;
  renderLines_.clear();
  // Brings the view back to the first line, so that the listing is read from its top.
  QTextCursor cursor = ui->listingView->textCursor();
  cursor.movePosition(QTextCursor::Start);
  ui->listingView->setTextCursor(cursor);
  finishSearch();
}

void PassListWindow::renderRecord(const PassRecord& record) {
  switch (record.kind) {
    case PassRecord::Kind::None:
      break;
    case PassRecord::Kind::Pass:
      appendListingText(kCrLf + QStringLiteral("==================== ") + tr("VENTANA") + u' ' + record.text +
                            QStringLiteral(" ====================") + kCrLf,
                        kHeadingColour);
      break;
    case PassRecord::Kind::Aos:
      appendListingText(QStringLiteral("AOS: ") + record.text + kCrLf, kHeadingColour);
      break;
    case PassRecord::Kind::Los:
      appendListingText(QStringLiteral("LOS: ") + record.text + kCrLf, kHeadingColour);
      break;
    case PassRecord::Kind::Data: {
      // The loss is worked out here from the record's distance and the band searched for.
      const double loss = serviceEchoPathLossDb(record.distanceKm, bandMHz_);
      // The columns are 20, 8, 8, 10 and 10 wide, 56 characters in all. The instant is cut at 20
      // if longer; "2031-03-04 18:42:57" has 19 and gets one space. A change of width must be
      // matched in headingLines.
      const QString row = record.text.leftJustified(20, u' ', true) +
                          rightAligned(signedOneDecimalText(record.azimuthDeg), 8) +
                          rightAligned(signedOneDecimalText(record.elevationDeg), 8) +
                          rightAligned(signedOneDecimalText(record.distanceKm), 10) +
                          rightAligned(signedOneDecimalText(loss), 10) + kCrLf;
      // Exactly 0 counts as above the horizon, and so does -0.0, which compares equal to it.
      appendListingText(row, record.elevationDeg >= 0 ? kAboveColour : kBelowColour);
      break;
    }
  }
}

// The common end of a search, whether it succeeded, failed or was dropped. An open chart is
// redrawn with the records read so far, which may be none.
void PassListWindow::finishSearch() {
  pollTimer_.stop();
  renderTimer_.stop();
  http_.abort();
  ui->progressBar->hide();
  ui->busyLabel->hide();
  ui->searchButton->setEnabled(true);
  ui->daysCombo->setEnabled(true);
  ui->bandCombo->setEnabled(true);
  ui->saveButton->show();
  ui->chartButton->show();
  helpButton_->show();
  if (chartWindow_ && chartWindow_->isVisible()) chartWindow_->showPasses(chartData_);
  // Makes searchFinished go out once a search, even if this runs again. The flag is cleared before
  // the signal, so a slot may start a new search.
  if (searching_) {
    searching_ = false;
    emit searchFinished();
  }
}

// --- saving -----------------------------------------------------------------

void PassListWindow::saveListing() {
  const QString stamp = fileStamp(source_->seams().clock().toLocalTime(), QLocale());
  // The locator may hold "/" (the key filter lets it through); it must not
  // send the file into another folder.
  const QString name = QStringLiteral("Moon_") + safeNamePart(ui->locatorEdit->text()) + u'_' + stamp +
                       QStringLiteral(".txt");
  // The text comes from the view, so the file holds what is shown, headings included. An empty
  // path back leaves lastSavedPath_ as it was.
  const QString path = saveListingFile(source_->seams(), this, ui->listingView->toPlainText(), name,
                                       tr("La lista sigue en la ventana."));
  if (!path.isEmpty()) lastSavedPath_ = path;
}

// --- the chart -------------------------------------------------------------------

void PassListWindow::showChart() {
  // Made at the first use and kept for later ones; as a child of this dialog it is deleted with
  // it. finishSearch refreshes a visible chart but not a hidden one, so the data is handed over
  // again at each opening.
  if (!chartWindow_) chartWindow_ = new PassChartWindow(source_->seams(), this);
  chartWindow_->showPasses(chartData_);
  chartWindow_->show();
  chartWindow_->raise();
  chartWindow_->activateWindow();
}

// --- closing and Escape ---------------------------------------------------------

void PassListWindow::markClosing() {
  stops_->passWindowClosing = true;
  // Closed before finishSearch, which would otherwise find the chart visible and redraw it.
  if (chartWindow_) chartWindow_->close();
  if (searching_) finishSearch();  // a request under way is dropped, without a message
}

// accept() and reject() end here without a close event, so the search has to be dropped on this
// path too.
void PassListWindow::done(int result) {
  markClosing();
  QDialog::done(result);
}

void PassListWindow::closeEvent(QCloseEvent* event) {
  markClosing();
  QDialog::closeEvent(event);
  event->accept();  // the close is never refused
}
