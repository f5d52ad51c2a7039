#include "visibility_window.h"

#include <QFont>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QValidator>

#include "shared/clock_log.h"
#include "shared/locator_numbers.h"
#include "shared/locator_key_filter.h"
#include "shared/stop_requests.h"
#include "shared/seams.h"
#include "shared/tracking_source.h"
#include "shared/window_common.h"
#include "shared/listing_file.h"
#include "ui_visibility_window.h"
#include "visibility/visibility_chart_window.h"
#include "shared/help_window.h"
#include "shared/help_pages.h"

namespace {

const QString kTitle = QStringLiteral("Orvane");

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

}  // namespace

QList<QPair<QString, QString>> VisibilityWindow::regionPresets() {
  // Made at each call: a list kept from the first one would stay in the
  // language the program had then.
  return {
      {tr("Japón"), QStringLiteral("PM95VQ")},     {QStringLiteral("USA"), QStringLiteral("DN71GX")},
      {tr("Sudáfrica"), QStringLiteral("KF07PK")}, {tr("Europa"), QStringLiteral("JN29MK")},
      {tr("Moscú"), QStringLiteral("KO85TS")},     {tr("Oceanía"), QStringLiteral("PG93LT")},
  };
}

VisibilityWindow::VisibilityWindow(TrackingSource* source, StopRequests* stops, QWidget* parent)
    : QDialog(parent),
      source_(source),
      stops_(stops),
      ui(new Ui::VisibilityWindow),
      search_(new VisibilitySearch(source->seams(), stops, this)) {
  installFontSubstitutes();
  ui->setupUi(this);
  // "?" between the DX box and the region.
  addHelpToolButton(this, QLatin1String(HelpPages::kWindows))->setGeometry(546, 18, 21, 25);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setFixedSize(831, 391);
  setModal(true);

  // 9.75-point faces cannot be written in the form file.
  for (QWidget* w : {static_cast<QWidget*>(ui->busyLabel), static_cast<QWidget*>(ui->saveButton),
                     static_cast<QWidget*>(ui->spanLabel), static_cast<QWidget*>(ui->columnsLabel),
                     static_cast<QWidget*>(ui->searchButton), static_cast<QWidget*>(ui->chartButton)})
    setPointSize(w, 9.75);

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

  // The region list is written in blue while it can be used; disabled during a
  // search, it takes the style's disabled colour like every other control.
  QPalette regions = ui->regionCombo->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    regions.setColor(group, QPalette::Text, QColor(0, 0, 192));
    regions.setColor(group, QPalette::ButtonText, QColor(0, 0, 192));
  }
  ui->regionCombo->setPalette(regions);

  ui->reportView->setStyleSheet(QStringLiteral("QTextEdit { background-color: black; }"));
  ui->reportView->document()->setDocumentMargin(2);
  ui->dxLocatorEdit->setValidator(new DxLocatorValidator(ui->dxLocatorEdit));
  ui->versusLabel->setAttribute(Qt::WA_TransparentForMouseEvents);  // "<>" overlaps the locator box

  ui->busyLabel->hide();
  ui->progressBar->hide();
  ui->progressBar->setRange(0, VisibilityReport::kProgressMaximum);

  // Typed DX locator characters are filtered (only the editing keys among the
  // control keys, so Enter does not start a search); Escape, seen anywhere in
  // the window before its controls, stops a running search and does nothing else.
  LocatorKeyFilter::install(ui->dxLocatorEdit, {.editingKeysOnly = true, .firstCharacterDecides = true});
  watchEscape(this, [this] { stops_->escapePressed = true; });

  connect(ui->searchButton, &QPushButton::clicked, this, &VisibilityWindow::searchWindows);
  connect(ui->saveButton, &QPushButton::clicked, this, &VisibilityWindow::saveReport);
  connect(ui->regionCombo, qOverload<int>(&QComboBox::activated), this, &VisibilityWindow::onRegionChosen);
  connect(search_, &VisibilitySearch::lineReady, this, &VisibilityWindow::appendReportLine);
  connect(search_, &VisibilitySearch::stepStarted, this, &VisibilityWindow::onStepStarted);
  // The bar repaints itself at once on every change, which would cost more
  // than the requests; it follows the search at most every 40 ms instead.
  progressTimer_.setSingleShot(true);
  progressTimer_.setInterval(40);
  connect(&progressTimer_, &QTimer::timeout, this, [this] { ui->progressBar->setValue(search_->minutesDone()); });
  connect(search_, &VisibilitySearch::progressed, this, [this] {
    if (!progressTimer_.isActive()) progressTimer_.start();
  });
  connect(search_, &VisibilitySearch::ended, this, &VisibilityWindow::onSearchEnded);

  // The chart follows the search at most every 100 ms while its window is
  // open; a closed chart costs the search nothing but keeping the numbers.
  connect(ui->chartButton, &QToolButton::clicked, this, &VisibilityWindow::showChart);
  chartTimer_.setSingleShot(true);
  chartTimer_.setInterval(100);
  connect(&chartTimer_, &QTimer::timeout, this, [this] {
    if (chartWindow_ && chartWindow_->isVisible()) chartWindow_->showTrack(search_->track());
  });
  connect(search_, &VisibilitySearch::progressed, this, [this] {
    if (chartWindow_ && chartWindow_->isVisible() && !chartTimer_.isActive()) chartTimer_.start();
  });
}

const QRect VisibilityWindow::kChartButtonPlace(720, 0, 97, 16);

VisibilityWindow::~VisibilityWindow() {
  search_->cancel();
  delete ui;
}

// ---------------------------------------------------------------- activation

void VisibilityWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_) centreOnOwner(this, parentWidget());
  if (!activated_) {
    // Once per opening: a message box of this window taking and giving back
    // the focus must not empty the report.
    activated_ = true;
    activate();
  }
}

void VisibilityWindow::activate() {
  ui->myLocatorEdit->setText(source_ ? source_->locator() : QString());
  // A station made the DX one from the station list is the one asked about.
  if (source_ && !source_->chosenDxLocator().isEmpty()) ui->dxLocatorEdit->setText(source_->chosenDxLocator());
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

// ---------------------------------------------------------------- report

void VisibilityWindow::appendReportLine(const QString& text, const QColor& colour) {
  appendColouredLine(ui->reportView, text, colour);
}

// ---------------------------------------------------------------- search

void VisibilityWindow::searchWindows() {
  if (search_->state() == VisibilitySearch::State::Searching) return;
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
  ui->progressBar->setValue(0);
  ui->progressBar->setMaximum(VisibilityReport::kProgressMaximum);
  ui->progressBar->show();

  VisibilitySearch::Stations stations;
  stations.myLocator = source_ ? source_->locator() : QString();
  stations.dxLocator = ui->dxLocatorEdit->text();
  stations.height = source_ ? heightQueryText(source_->inputs().heightM) : QString();
  stations.startInstant = source_ ? instantQueryText(source_->inputs().listingStartUtc) : QString();
  if (source_) {
    const StationPosition place = source_->stationPosition();
    stations.myLatText = place.latText;
    stations.myLonText = place.lonText;
    stations.refraction = place.riseSetRefraction;
  }
  stations.bandMhz = source_ ? source_->inputs().bandMhz : 0;
  stations.region = ui->regionCombo->currentText();
  if (source_) stations.mask = source_->visibilityMask();
  search_->start(stations);
  if (chartWindow_ && chartWindow_->isVisible() && search_->state() == VisibilitySearch::State::Searching)
    chartWindow_->showTrack(search_->track());
}

void VisibilityWindow::onStepStarted(const QString& instant) {
  ui->busyLabel->setText(tr("Buscando ... %1 hs").arg(instant.left(13)));
}

void VisibilityWindow::onSearchEnded(VisibilitySearch::Outcome outcome, const QString& why) {
  progressTimer_.stop();
  ui->progressBar->setValue(search_->minutesDone());
  chartTimer_.stop();
  if (chartWindow_) chartWindow_->showTrack(search_->track());
  switch (outcome) {
    case VisibilitySearch::Outcome::Finished: {
      QTextCursor top = ui->reportView->textCursor();
      top.movePosition(QTextCursor::Start);
      top.clearSelection();
      ui->reportView->setTextCursor(top);
      ui->reportView->verticalScrollBar()->setValue(0);
      ui->reportView->horizontalScrollBar()->setValue(0);
      showIdleControls();
      emit searchEnded();
      break;
    }
    case VisibilitySearch::Outcome::Abandoned:
      // What was written stays, the controls stay as they are.
      emit searchEnded();
      break;
    case VisibilitySearch::Outcome::Unreachable:
      showIdleControls();
      emit searchEnded();
      source_->seams().showMessage(this, QMessageBox::Warning, kTitle,
                         tr("No hay conexión con el servicio de posición (trackd) en") + u' ' +
                             source_->seams().trackdBase + QStringLiteral(":\r\n") + why +
                             QStringLiteral("\r\n") + tr("Búsqueda detenida."));
      break;
  }
}

void VisibilityWindow::showIdleControls() {
  ui->progressBar->hide();
  ui->dxLocatorEdit->setEnabled(true);
  ui->searchButton->setEnabled(true);
  ui->regionCombo->setEnabled(true);
  ui->busyLabel->hide();
  ui->saveButton->show();
}

void VisibilityWindow::done(int result) {
  // Closing the window ends a running search at once, and closes its chart.
  search_->cancel();
  chartTimer_.stop();
  if (chartWindow_) chartWindow_->close();
  QDialog::done(result);
}

// ---------------------------------------------------------------- saving

void VisibilityWindow::saveReport() {
  const QString stamp = fileStamp(source_->seams().utcNow().toLocalTime(), QLocale());
  saveListingFile(source_->seams(), this, ui->reportView->toPlainText(),
                  VisibilityReport::reportFileName(ui->myLocatorEdit->text(), ui->dxLocatorEdit->text(),
                                                   ui->regionCombo->currentText(), stamp));
}

// ---------------------------------------------------------------- chart

void VisibilityWindow::showChart() {
  if (!chartWindow_) chartWindow_ = new VisibilityChartWindow(source_->seams(), this);
  chartWindow_->showTrack(search_->track());
  chartWindow_->show();
  chartWindow_->raise();
  chartWindow_->activateWindow();
}
