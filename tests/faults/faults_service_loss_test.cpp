// The real services killed while a window waits on them: the pass listing
// while passd works on its reply, the visibility search and the tracking
// window's tick while trackd does. Each window says so where the operator
// must know, stays usable, and works again once the service is back.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "passes/pass_list_window.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"
#include "visibility/visibility_window.h"

namespace {

const QString kHeadings =
    QStringLiteral("Fecha/Hora              Azimut  Elev. Distancia  Path Loss\n"
                   "   UTC                    \u00BA      \u00BA      km          dB\n");

// Brings a killed service back on the port the window knows. Should another
// program have taken that port meanwhile, the service comes up elsewhere and
// the window is pointed there (the recovery under test is the same).
QString restart(ServiceProcess& service, QString* base) {
  const int port = service.port();
  QString why = startStaged(service, port);
  if (!why.isEmpty()) {
    qWarning("port %d could not be taken again (%s); restarting on another", port, qPrintable(why));
    why = startStaged(service, 0);
  }
  *base = baseOf(service);
  return why;
}

}  // namespace

class ServiceLossTest : public QObject {
  Q_OBJECT

  Seams seams_;

 private slots:
  void init() {
    seams_ = Seams();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  }
  void cleanup() { seams_ = Seams(); }

  void passdKilledWhileTheListingWaits() {
    ServiceProcess passd("passd");
    const QString why = startStaged(passd);
    if (!why.isEmpty()) QSKIP(qPrintable(why));
    seams_.passdBase = baseOf(passd);
    MessageLog messages(seams_);
    FakeTracking source;
    source.env = &seams_;
    PassListWindow form(&source, &source.stops);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    part<QComboBox>(&form, "daysCombo")->setCurrentIndex(2);  // three days: passes for sure
    auto* listing = part<QTextEdit>(&form, "listingView");
    auto* searchButton = part<QPushButton>(&form, "searchButton");
    QSignalSpy finished(&form, &PassListWindow::searchFinished);

    // Frozen, the service takes the connection and never gets to answer;
    // killed then, it drops the request the window is waiting on.
    passd.freeze();
    searchButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(part<QProgressBar>(&form, "progressBar")->value() > 20, 5000);
    QTest::qWait(200);
    QVERIFY(form.isSearching());
    passd.kill();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);

    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(messages.entries[0].icon, QMessageBox::Warning);
    QCOMPARE(messages.entries[0].title, QStringLiteral("Orvane"));
    QVERIFY2(messages.entries[0].text.startsWith(QLatin1String("No se pudo obtener respuesta de passd.exe.")),
             qPrintable(messages.texts()));
    QVERIFY(messages.entries[0].text.contains(form.requestAddress()));
    QCOMPARE(listing->toPlainText(), kHeadings);
    QVERIFY(searchButton->isEnabled());
    QVERIFY(part<QComboBox>(&form, "daysCombo")->isEnabled());
    QVERIFY(part<QPushButton>(&form, "saveButton")->isVisible());
    QVERIFY(part<QProgressBar>(&form, "progressBar")->isHidden());

    // The service back: the next search lists the passes.
    const QString again = restart(passd, &seams_.passdBase);
    QVERIFY2(again.isEmpty(), qPrintable(again));
    searchButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
    QCOMPARE(messages.entries.size(), 1);
    const QString text = listing->toPlainText();
    QVERIFY2(text.startsWith(kHeadings) && text.contains(QLatin1String("VENTANA 1")) &&
                 text.contains(QLatin1String("AOS: ")) && text.contains(QLatin1String("LOS: ")),
             qPrintable(text.left(400)));
  }

  void trackdKilledDuringAVisibilitySearch() {
    ServiceProcess trackd("trackd");
    const QString why = startStaged(trackd);
    if (!why.isEmpty()) QSKIP(qPrintable(why));
    seams_.trackdBase = baseOf(trackd);
    MessageLog messages(seams_);
    FakeTracking source;
    source.env = &seams_;
    VisibilityWindow form(&source, &source.stops);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    part<QLineEdit>(&form, "dxLocatorEdit")->setText(QStringLiteral("PK23CF"));
    auto* searchButton = part<QPushButton>(&form, "searchButton");
    auto* bar = part<QProgressBar>(&form, "progressBar");
    QSignalSpy ended(&form, &VisibilityWindow::searchEnded);

    // Twenty steps in, the service freezes at once (a request on its way
    // waits on it), and is then killed.
    QObject::connect(bar, &QProgressBar::valueChanged, &form, [&](int value) {
      if (value >= 100) trackd.freeze();
    });
    searchButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() >= 100, 20000);
    QTest::qWait(100);
    QCOMPARE(form.searchState(), VisibilityWindow::SearchState::Searching);
    trackd.kill();
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);

    QCOMPARE(form.searchState(), VisibilityWindow::SearchState::Idle);
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(messages.entries[0].icon, QMessageBox::Warning);
    QCOMPARE(messages.entries[0].title, QStringLiteral("Orvane"));
    QVERIFY2(messages.entries[0].text.contains(QLatin1String("trackd")), qPrintable(messages.texts()));
    // The report keeps what was found before the loss and says the search stopped.
    ReportLines report = readReport(part<QTextEdit>(&form, "reportView"));
    QVERIFY2(report.text.size() >= 3, qPrintable(report.text.join(u'\n')));
    QVERIFY(report.text.last().startsWith(QStringLiteral("Búsqueda interrumpida")));
    QVERIFY(searchButton->isEnabled());
    QVERIFY(part<QLineEdit>(&form, "dxLocatorEdit")->isEnabled());
    QVERIFY(part<QPushButton>(&form, "saveButton")->isVisible());
    QVERIFY(bar->isHidden());

    // The service back: a search runs through to its last step.
    QObject::disconnect(bar, &QProgressBar::valueChanged, &form, nullptr);
    const QString again = restart(trackd, &seams_.trackdBase);
    QVERIFY2(again.isEmpty(), qPrintable(again));
    searchButton->click();
    QVERIFY(ended.wait(120000));  // (an event loop: QTRY's pauses would slow every step)
    QCOMPARE(ended.size(), 2);
    QCOMPARE(form.searchState(), VisibilityWindow::SearchState::Idle);
    QCOMPARE(messages.entries.size(), 1);
    report = readReport(part<QTextEdit>(&form, "reportView"));
    QVERIFY(report.text.size() > 2);
    QVERIFY(!report.text.join(u'\n').contains(QStringLiteral("interrumpida")));
    const QString last = report.text.last();
    QVERIFY2(last == QString(77, u'*') || last.startsWith(QStringLiteral("Sin ventanas")), qPrintable(last));
  }

  void trackdKilledUnderTheTick() {
    ServiceProcess trackd("trackd");
    const QString why = startStaged(trackd);
    if (!why.isEmpty()) QSKIP(qPrintable(why));
    seams_.trackdBase = baseOf(trackd);
    MessageLog messages(seams_);
    TrackingWindow w(&seams_);
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy shown(&w, &TrackingWindow::positionShown);
    w.session()->startTicking();
    QVERIFY(shown.wait(10000));
    auto* az = part<QLineEdit>(&w, "azimuthEdit");
    auto* clock = part<QLabel>(&w, "clockLabel");
    const int logLines = part<QListWidget>(&w, "logList")->count();

    // Killed: the clock goes on, the last good values stay, nothing is said.
    trackd.kill();
    QTRY_VERIFY_WITH_TIMEOUT(!w.session()->positionRequestPending(), 3000);
    const int before = shown.size();
    const QString title = w.windowTitle();
    const QString azimuth = az->text();
    QStringList captions;
    QObject::connect(w.session(), &TrackingSession::ticked, &w, [&] { captions << clock->text(); });
    QTRY_VERIFY_WITH_TIMEOUT(captions.size() >= 3, 6000);
    captions.removeDuplicates();
    QVERIFY2(captions.size() >= 2, qPrintable(captions.join(u',')));
    QCOMPARE(shown.size(), before);
    QVERIFY(!azimuth.isEmpty());
    QCOMPARE(az->text(), azimuth);
    QCOMPARE(w.windowTitle(), title);
    QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.texts()));
    QCOMPARE(part<QListWidget>(&w, "logList")->count(), logLines);

    // Back on its port: the tick picks it up by itself.
    const QString again = restart(trackd, &seams_.trackdBase);
    QVERIFY2(again.isEmpty(), qPrintable(again));
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() > before, 10000);
    QVERIFY(w.session()->ticking());
    QVERIFY(messages.entries.isEmpty());
  }
};

QTEST_MAIN(ServiceLossTest)
#include "faults_service_loss_test.moc"
