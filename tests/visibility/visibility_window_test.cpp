// The common-visibility window against a stub position service on loopback.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <memory>
#include <optional>

#include "shared/program_language.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "visibility/report_text.h"
#include "visibility/visibility_window.h"

namespace {

using Action = FakeHttpServer::Action;

// Builds a good reply: the three values as given, then two fixed fields to make up the five that a
// reply needs. The values are strings so that a test decides the exact text sent, such as "-1.04"
// or "377940" without decimals.
Action reply(const QString& az, const QString& el, const QString& dist) {
  return Action::reply(200, (az + u',' + el + u',' + dist + QStringLiteral(",12.5,-40.25\r\n")).toUtf8());
}

// White is for headings, duration lines and separators, green for a row with both elevations at 0
// or above, red for a row with one below 0 and for the lines that report no window or an
// interrupted search.
const QColor kWhite(255, 255, 255), kGreen(0, 255, 0), kRed(255, 0, 0);
const QString kSeparator(77, u'*');

// The centre of a six-character Maidenhead square (x: longitude east, y:
// latitude north, degrees), worked from the locator's definition: fields of
// 20° × 10°, squares of 2° × 1°, sub-squares of 5' × 2.5'.
std::optional<QPointF> squareCentre(const QString& locator) {
  // The letters must be upper case, as the window's field makes them; a locator of another length
  // or with a character out of range gives nullopt, which the caller checks before using the
  // point.
  if (locator.size() != 6) return std::nullopt;
  const QByteArray c = locator.toLatin1();
  const auto in = [](char v, char lo, char hi) { return v >= lo && v <= hi; };
  // Eighteen letters A to R cover the globe, 18 × 20° = 360° and 18 × 10° = 180°, and 24 letters A
  // to X divide a square, 24 × 5' = 2° and 24 × 2.5' = 1°.
  if (!in(c[0], 'A', 'R') || !in(c[1], 'A', 'R') || !in(c[2], '0', '9') || !in(c[3], '0', '9') ||
      !in(c[4], 'A', 'X') || !in(c[5], 'A', 'X'))
    return std::nullopt;
  // The last term is half a sub-square and moves the point from the south-west corner to the
  // centre. PM95VQ gives -180 + 300 + 18 + 1.75 + 0.042 = 139.79 east and, on the next line, -90 +
  // 120 + 5 + 0.667 + 0.021 = 35.69 north.
  const double lon = -180.0 + 20.0 * (c[0] - 'A') + 2.0 * (c[2] - '0') + (5.0 / 60.0) * (c[4] - 'A') + 2.5 / 60.0;
  const double lat = -90.0 + 10.0 * (c[1] - 'A') + 1.0 * (c[3] - '0') + (2.5 / 60.0) * (c[5] - 'A') + 1.25 / 60.0;
  return QPointF(lon, lat);
}

}  // namespace

// Drives the window as a user would, by keys and clicks, and reads the result back from its
// widgets, from the requests the stub received, from the message log and from the files saved. A
// typical test sets a model of answers, calls open(), then search(), and compares report() with
// the expected lines and colours. init() gives each test new seams, a new folder and a new source;
// the stub alone lives through the whole class. The window works with pointers to source_, so
// cleanup() deletes it while source_ is still there.
class VisibilityWindowTest : public QObject {
  Q_OBJECT

  Seams seams_;

  // Made once in initTestCase and kept for the class. Between tests init() puts back its request
  // list, its delay and its answer, so its address stays the same.
  std::unique_ptr<FakeHttpServer> stub_;
  FakeTracking source_;
  // Collects the window's messages, so that a test can compare title, icon and text without a box
  // waiting for a click.
  std::unique_ptr<MessageLog> messages_;
  std::unique_ptr<QTemporaryDir> folder_;
  // Does not own the window, but becomes null when the window is deleted, so a test may delete it
  // early and cleanup() may delete it again without harm.
  QPointer<VisibilityWindow> form_;

  // Answers of the stub from a model of (station, step): step 1 is start + 5 min.
  using Model = std::function<Action(bool mine, int step)>;
  // Installs the model behind the stub. Start instant and operator locator are copied here, so a
  // test that changes source_.clock or source_.grid must do so before this call. The operator is
  // told from the DX station by locator alone, so a DX locator equal to the operator's would get
  // the operator's answers.
  void useModel(Model model) {
    const QString start = source_.clock;
    const QString mine = source_.grid;
    stub_->setBehaviour([model, start, mine](const FakeHttpServer::Request& r) {
      if (r.path != QLatin1String("/moon")) return Action::reply(404, "no answer");
      return model(r.query.value(QStringLiteral("grid")) == mine, stepOf(start, r.query.value(QStringLiteral("utc"))));
    });
  }
  // The operator's Moon is up exactly at the steps of the set; the DX Moon always.
  void useVisibleSteps(const QSet<int>& steps) {
    // With 10° against -20° for the operator and a constant 15° for the DX station, the set alone
    // decides which steps become rows, and those rows are green.
    useModel([steps](bool mine, int step) {
      if (!mine) return reply("250.0", "15.0", "377940.0");
      return reply("120.0", steps.contains(step) ? "10.0" : "-20.0", "371000.0");
    });
  }

  // Creates the window without a parent, so it lives until a test or cleanup() deletes it. form_
  // holds just the latest window; a test that opens a second one deletes the first before.
  VisibilityWindow* open() {
    form_ = new VisibilityWindow(&source_, &source_.stops);
    form_->show();
    QCoreApplication::processEvents();
    return form_;
  }
  template <typename T>
  T* child(const char* name) {
    return part<T>(form_, name);
  }
  // Runs a search to its end and returns false just on a timeout. True says that searchEnded came,
  // not how: an abandoned search and one stopped by an unreachable service return true as well, so
  // callers check the state themselves.
  bool search(const QString& dx) {
    child<QLineEdit>("dxLocatorEdit")->setText(dx);
    QSignalSpy ended(form_, &VisibilityWindow::searchEnded);
    QTest::mouseClick(child<QPushButton>("searchButton"), Qt::LeftButton);
    // A search can end within the click itself. The signal is then counted already, and wait(),
    // which looks for a further one, would run into its timeout.
    return ended.count() > 0 || ended.wait(60000);
  }
  // Chooses a region as a user would. setCurrentIndex alone does not emit activated, so the signal
  // is sent by hand. An unknown region makes QVERIFY record the failure and leave this helper,
  // while the calling test goes on.
  void choose(const QString& region) {
    auto* combo = child<QComboBox>("regionCombo");
    const int i = combo->findText(region);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  }
  ReportLines report() { return readReport(child<QTextEdit>("reportView")); }
  // The instant a row of this step must show, counted in 300 seconds from the source's usual
  // start: step 1 is 11:55:30 and step 40, 200 minutes on, is 15:10:30. It does not follow a
  // changed source_.clock.
  static QString instantAt(int step) {
    return QDateTime::fromString(QStringLiteral("2026-08-07 11:50:30"), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .addSecs(300 * step)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }
  // What the window must look like when a new search can be started. isHidden() is used because it
  // tells whether the widget itself was hidden, whatever the state of the window around it. A
  // failing check leaves this helper but still fails the test.
  void verifyIdle() {
    QVERIFY(child<QPushButton>("searchButton")->isEnabled());
    QVERIFY(child<QLineEdit>("dxLocatorEdit")->isEnabled());
    QVERIFY(child<QComboBox>("regionCombo")->isEnabled());
    QVERIFY(!child<QPushButton>("saveButton")->isHidden());
    QVERIFY(child<QProgressBar>("progressBar")->isHidden());
    QVERIFY(child<QLabel>("busyLabel")->isHidden());
  }
  // An abandoned search does not go back to idle: the inputs stay disabled, "Guardar" stays
  // hidden, and the bar and the label of the running search stay on view in a window that is still
  // open.
  void verifyAbandoned() {
    QCOMPARE(form_->searchState(), VisibilityWindow::SearchState::Abandoned);
    QVERIFY(!child<QPushButton>("searchButton")->isEnabled());
    QVERIFY(!child<QLineEdit>("dxLocatorEdit")->isEnabled());
    QVERIFY(!child<QComboBox>("regionCombo")->isEnabled());
    QVERIFY(child<QPushButton>("saveButton")->isHidden());
    QVERIFY(!child<QProgressBar>("progressBar")->isHidden());
    QVERIFY(!child<QLabel>("busyLabel")->isHidden());
    QVERIFY(form_->isVisible());
  }

 private slots:
  void initTestCase() {
    // The expected rows are written with a decimal point, so the locale is fixed here and not
    // taken from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    stub_ = std::make_unique<FakeHttpServer>();
  }
  // Prepares a fresh surrounding for each test. The assignment to seams_ has to come first, as it
  // would wipe the settings made after it. source_ is renewed in the same way and gets its env
  // pointer again afterwards.
  void init() {
    seams_ = Seams();
    seams_.trackdBase = stub_->base();
    messages_ = std::make_unique<MessageLog>(seams_);
    folder_ = std::make_unique<QTemporaryDir>();
    // An own folder for each test lets the saving tests demand an exact list of files and not just
    // look for one.
    seams_.programFolderOverride = folder_->path();
    // The clock for file names, separate from source_.clock, where a search starts. The names
    // expect 130530, two hours ahead of this 11:05:30 UTC, and the 700 ms do not show in them.
    seams_.clock = [] { return QDateTime(QDate(2026, 8, 7), QTime(11, 5, 30, 700), Qt::UTC); };
    // Saved files in Latin-1, as a Latin-1 locale writes them, whatever this
    // machine's locale (saved_listings_test checks the locale's own).
    seams_.savedTextCodeset = "ISO-8859-1";
    stub_->clearRequests();
    stub_->setDelayMs(0);
    // A test that sets no model gets 404, which the window treats as a reply that is not good.
    stub_->setAction(Action::reply(404, "no answer"));
    source_ = FakeTracking();
    source_.env = &seams_;
    source_.stops.escapePressed = false;
  }
  // Qt Test runs this after a failed test too, so a test that returns early still leaves no
  // window, no Escape flag and no foreign locale to the next one. The window goes first, before
  // the log and the flag it works with.
  void cleanup() {
    delete form_;
    form_ = nullptr;
    messages_.reset();
    source_.stops.escapePressed = false;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  }

  // ------------------------------------------------------------ opening

  void freshWindowIsIdleWithPresetsAndOperatorLocator() {
    QWidget tracking;
    tracking.setGeometry(100, 80, 1000, 700);
    tracking.show();
    form_ = new VisibilityWindow(&source_, &source_.stops, &tracking);
    form_->show();
    QCoreApplication::processEvents();
    QCOMPARE(form_->windowTitle(), QStringLiteral("Ventanas"));
    QCOMPARE(form_->size(), QSize(831, 391));
    // Equal minimum and maximum mean that the user cannot resize the window.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    // One pixel of difference is allowed because the centres are whole numbers and an odd size
    // cannot be halved evenly.
    QVERIFY(qAbs(form_->frameGeometry().center().x() - tracking.frameGeometry().center().x()) <= 1);
    QVERIFY(qAbs(form_->frameGeometry().center().y() - tracking.frameGeometry().center().y()) <= 1);
    QCOMPARE(child<QLineEdit>("myLocatorEdit")->text(), QStringLiteral("JJ00AA"));
    QVERIFY(child<QLineEdit>("myLocatorEdit")->isReadOnly());
    QCOMPARE(child<QLineEdit>("dxLocatorEdit")->text(), QString());
    auto* combo = child<QComboBox>("regionCombo");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    QCOMPARE(items, QStringList({"Japón", "USA", "Sudáfrica", "Europa", "Moscú", "Oceanía"}));
    // No region is chosen at first. This matters for the report, where the name in brackets
    // appears just when a region was chosen.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), QString());
    QVERIFY(child<QTextEdit>("reportView")->toPlainText().isEmpty());
    QVERIFY(!form_->findChild<QLabel*>(QStringLiteral("stepLabel")));  // the step instant is no caption
    verifyIdle();
    // Deleted here, while the tracking widget on the stack that was given to it still exists;
    // cleanup() then finds a null pointer.
    delete form_;
    form_ = nullptr;
  }

  // Each region puts its locator, and the centre of that locator's square
  // lies inside the region. The boxes are the regions' extreme points from
  // atlases (not derived from the locators): Tokyo Metropolis without its
  // islands; the contiguous United States between Key West, the Northwest
  // Angle, Cape Alava and West Quoddy Head; mainland South Africa between the
  // Limpopo, Cape Agulhas, the Orange mouth and Kosi Bay; Europe between
  // Tarifa, Nordkinn, Cabo da Roca and the Urals; Moscow inside its MKAD
  // ring road; Australia between Cape York, South East Cape (Tasmania), Steep
  // Point and Cape Byron.
  void presetPutsItsLocator_data() {
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("locator");
    // The rectangle starts at its south-west corner, with y growing to the north, so width and
    // height are positive and contains() can be used on a point of longitude and latitude.
    QTest::addColumn<QRectF>("box");  // x: longitude east, y: latitude north, degrees
    const auto box = [](double south, double north, double west, double east) {
      return QRectF(QPointF(west, south), QPointF(east, north));
    };
    QTest::newRow("Japón") << "Japón" << "PM95VQ" << box(35.50, 35.90, 138.94, 139.92);
    QTest::newRow("USA") << "USA" << "DN71GX" << box(24.52, 49.38, -124.74, -66.95);
    QTest::newRow("Sudáfrica") << "Sudáfrica" << "KF07PK" << box(-34.83, -22.13, 16.45, 32.89);
    QTest::newRow("Europa") << "Europa" << "JN29MK" << box(36.00, 71.13, -9.50, 60.00);
    QTest::newRow("Moscú") << "Moscú" << "KO85TS" << box(55.57, 55.91, 37.37, 37.84);
    QTest::newRow("Oceanía") << "Oceanía" << "PG93LT" << box(-43.64, -10.69, 113.16, 153.64);
  }
  void presetPutsItsLocator() {
    QFETCH(QString, region);
    QFETCH(QString, locator);
    QFETCH(QRectF, box);
    open();
    auto* dxEdit = child<QLineEdit>("dxLocatorEdit");
    // Text typed beforehand shows that the preset replaces what is in the field and does not add
    // to it.
    QTest::keyClicks(dxEdit, "zz99");
    choose(region);
    QCOMPARE(dxEdit->text(), locator);
    // Worked out anew from the text in the field, so the check on the region does not lean on the
    // locator column of the table.
    const std::optional<QPointF> centre = squareCentre(dxEdit->text());
    QVERIFY(centre);
    QVERIFY2(box.contains(*centre), qPrintable(QStringLiteral("%1: centre %2 N %3 E").arg(locator).arg(centre->y()).arg(centre->x())));
    // Typing afterwards leaves the region shown.
    QTest::keyClicks(dxEdit, "x");
    QCOMPARE(dxEdit->text(), locator + "X");
    QCOMPARE(child<QComboBox>("regionCombo")->currentText(), region);
  }

  void dxKeyFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower case becomes upper") << "pk23cf" << "PK23CF";
    QTest::newRow("no length limit") << "pk23cfab" << "PK23CFAB";
    // The slash is let through although it has a meaning in paths and addresses; the tests of the
    // query and of the saved file name deal with what becomes of it there.
    QTest::newRow("slash passes") << "pk/2" << "PK/2";
    QTest::newRow("space, minus and others dropped") << "p k-2.3,c_f+" << "PK23CF";
  }
  // keyClicks sends one key event for each character, so this covers the way of typing; text that
  // arrives without keys is covered by the paste test.
  void dxKeyFilter() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    open();
    auto* dxEdit = child<QLineEdit>("dxLocatorEdit");
    QTest::keyClicks(dxEdit, typed);
    QCOMPARE(dxEdit->text(), expected);
  }

  void dxEditingKeysAndPaste() {
    open();
    auto* dxEdit = child<QLineEdit>("dxLocatorEdit");
    QTest::keyClicks(dxEdit, "pk23cfx");
    QTest::keyClick(dxEdit, Qt::Key_Backspace);
    QCOMPARE(dxEdit->text(), QStringLiteral("PK23CF"));
    // Enter is dropped: it neither changes the text nor starts a search.
    QTest::keyClick(dxEdit, Qt::Key_Return);
    QTest::keyClick(dxEdit, Qt::Key_Enter);
    QCOMPARE(dxEdit->text(), QStringLiteral("PK23CF"));
    QCOMPARE(form_->searchState(), VisibilityWindow::SearchState::Idle);
    QVERIFY(child<QTextEdit>("reportView")->toPlainText().isEmpty());
    // Pasted text is cleaned like typed text.
    dxEdit->clear();
    // insert() puts the text in without key events, as a paste does. Space, minus, "&" and "=" are
    // dropped and the rest becomes upper case, so twelve characters leave the eight of JN29MKX1.
    dxEdit->insert(QStringLiteral("jn 29-mk&x=1"));
    QCOMPARE(dxEdit->text(), QStringLiteral("JN29MKX1"));
  }

  // Escape normally closes a dialog. Here it must do no more than raise the shared flag, whether
  // the key goes to the locator field or to the window itself. The flag is lowered in between so
  // that the second key is seen on its own.
  void escapeSetsTheFlagAndKeepsTheWindowOpen() {
    open();
    QTest::keyClick(child<QLineEdit>("dxLocatorEdit"), Qt::Key_Escape);
    QVERIFY(source_.stops.escapePressed);
    QVERIFY(form_->isVisible());
    source_.stops.escapePressed = false;
    QTest::keyClick(form_, Qt::Key_Escape);
    QVERIFY(source_.stops.escapePressed);
    QVERIFY(form_->isVisible());
    QCOMPARE(form_->result(), 0);
  }

  // ------------------------------------------------------------ search

  void workedExample() {
    // The operator's Moon is above -1.0 at steps 1 to 3 and at -12 from step 4 on, while the DX
    // Moon stays up, so there is one window of three rows, 3 × 5 = 15 minutes. The distance column
    // shows twice the operator's distance: 2 × 371233.8 = 742467.6 in the first row.
    useModel([](bool mine, int step) {
      static const char* myAz[] = {"95.2", "96.1", "97.0"};
      static const char* myEl[] = {"-0.4", "0.6", "1.5"};
      static const char* myDist[] = {"371233.8", "371230.1", "371226.5"};
      static const char* dxAz[] = {"281.6", "282.4", "283.1"};
      static const char* dxEl[] = {"12.8", "11.9", "10.9"};
      if (step >= 1 && step <= 3) {
        const int i = step - 1;
        return mine ? reply(myAz[i], myEl[i], myDist[i]) : reply(dxAz[i], dxEl[i], "377940.0");
      }
      return mine ? reply("150.0", "-12.0", "371000.0") : reply("300.0", "5.0", "377940.0");
    });
    open();
    choose("Japón");
    const QStringList expected = {
        "Fecha/Hora  UTC             JJ00AA         PM95VQ     Distancia  Path Loss (144 MHz)",
        "                         Az      El      Az      El      Km.        dB",
        "2026-08-07 11:55:30     95.2    -0.4   281.6    12.8  742467.6     494.3",
        "2026-08-07 12:00:30     96.1     0.6   282.4    11.9  742460.2     494.3",
        "2026-08-07 12:05:30     97.0     1.5   283.1    10.9  742453.0     494.3",
        "Duración de la ventana: 15 minutos",
        kSeparator,
    };
    // One colour for each expected line. The first row is red because the operator's -0.4 is below
    // 0 though still above the limit of -1.0; the other two rows have both stations at 0 or above.
    const QList<QColor> colours = {kWhite, kWhite, kRed, kGreen, kGreen, kWhite, kWhite};

    auto* dxEdit = child<QLineEdit>("dxLocatorEdit");
    QCOMPARE(dxEdit->text(), QStringLiteral("PM95VQ"));
    // The spy must exist before the click, or a signal sent early would be lost. The click is made
    // here and not through search(), because the busy state has to be seen before the search ends.
    QSignalSpy ended(form_, &VisibilityWindow::searchEnded);
    QTest::mouseClick(child<QPushButton>("searchButton"), Qt::LeftButton);
    // At the first step the label shows the start instant's date and hour.
    QCOMPARE(child<QLabel>("busyLabel")->text(), QStringLiteral("Buscando ... 2026-08-07 11 hs"));
    QVERIFY(!child<QLabel>("busyLabel")->isHidden());
    QVERIFY(child<QPushButton>("saveButton")->isHidden());
    QVERIFY(!child<QPushButton>("searchButton")->isEnabled());
    QVERIFY(ended.wait(60000));

    ReportLines r = report();
    QCOMPARE(r.text, expected);
    QCOMPARE(r.colour, colours);
    for (int i = 2; i <= 4; ++i) QCOMPARE(r.text[i].size(), 72);

    // Requests: operator then DX for every step, same instant, height 10.
    const auto requests = stub_->requests();
    // 575 steps with two requests each. The operator's request for step n has the index 2 × (n -
    // 1), so index 1148 belongs to step 575.
    QCOMPARE(requests.size(), qsizetype(1150));
    QCOMPARE(requests[0].query.value("grid"), QStringLiteral("JJ00AA"));
    QCOMPARE(requests[1].query.value("grid"), QStringLiteral("PM95VQ"));
    QCOMPARE(requests[0].query.value("utc"), QStringLiteral("2026-08-07 11:55:30"));
    QCOMPARE(requests[1].query.value("utc"), requests[0].query.value("utc"));
    QCOMPARE(requests[0].query.value("alt"), QStringLiteral("10"));
    QCOMPARE(requests[0].target, QStringLiteral("/moon?grid=JJ00AA&utc=2026-08-07%2011:55:30&alt=10"));
    QCOMPARE(requests[1148].query.value("utc"), QStringLiteral("2026-08-09 11:45:30"));  // start + 2875 minutes
    QCOMPARE(requests[1149].query.value("grid"), QStringLiteral("PM95VQ"));

    // Idle again, bar at 2875 of 2880, view at the top.
    verifyIdle();
    QCOMPARE(form_->searchState(), VisibilityWindow::SearchState::Idle);
    // The bar counts minutes, 575 × 5 = 2875, and keeps its value when it is hidden at the end.
    QCOMPARE(child<QProgressBar>("progressBar")->value(), 2875);
    QCOMPARE(child<QProgressBar>("progressBar")->maximum(), 2880);
    auto* edit = child<QTextEdit>("reportView");
    QCOMPARE(edit->textCursor().position(), 0);
    QVERIFY(!edit->textCursor().hasSelection());
    QCOMPARE(edit->verticalScrollBar()->value(), 0);

    // A second search in the same opening starts from the same instant.
    stub_->clearRequests();
    QVERIFY(search(QStringLiteral("PM95VQ")));
    QCOMPARE(report().text, expected);
    QCOMPARE(stub_->requests()[0].query.value("utc"), QStringLiteral("2026-08-07 11:55:30"));
  }

  void decimalSeparatorFollowsTheLocale() {
    // Set before the window opens. The replies still carry decimal points, so the test shows that
    // the locale changes what is written and not how a reply is read. cleanup() puts the locale
    // back.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    useModel([](bool mine, int step) {
      if (step == 1) return mine ? reply("95.2", "-0.4", "371233.8") : reply("281.6", "12.8", "377940");
      return reply("1", "-30", "1");
    });
    open();
    QVERIFY(search("PK23CF"));
    QCOMPARE(report().text.value(2),
             QStringLiteral("2026-08-07 11:55:30     95,2    -0,4   281,6    12,8  742467,6     494,3"));
  }

  // Elevations as the service sends them, at the only step with a chance.
  void visibilityAndColour_data() {
    // Limit and colour go by the elevation rounded to tenths, and a station counts as visible
    // above -1.0. So -0.96 becomes -1.0 and is hidden, while -0.9 is a red row. -0.04 becomes 0.0
    // and is green although the value sent is negative.
    QTest::addColumn<QString>("myAz");
    QTest::addColumn<QString>("myEl");
    QTest::addColumn<QString>("dxEl");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("shown");  // operator az, el and DX el as written
    QTest::newRow("-1.0 mine") << "10" << "-1.0" << "5.0" << false << QColor() << "";
    QTest::newRow("-1.0 DX") << "10" << "5.0" << "-1.0" << false << QColor() << "";
    QTest::newRow("-1.04 rounds to -1.0") << "10" << "-1.04" << "5.0" << false << QColor() << "";
    QTest::newRow("-0.96 rounds to -1.0") << "10" << "-0.96" << "5.0" << false << QColor() << "";
    QTest::newRow("-0.9 and 5.0 red") << "10" << "-0.9" << "5.0" << true << kRed << "10.0 -0.9 5.0";
    QTest::newRow("5.0 and -0.9 red") << "10" << "5.0" << "-0.9" << true << kRed << "10.0 5.0 -0.9";
    QTest::newRow("0.0 and 0.0 green") << "10" << "0.0" << "0.0" << true << kGreen << "10.0 0.0 0.0";
    QTest::newRow("-0.04 is written 0.0") << "10" << "-0.04" << "0.0" << true << kGreen << "10.0 0.0 0.0";
    QTest::newRow("-0.05 rounds to even 0.0") << "10" << "-0.05" << "0.0" << true << kGreen << "10.0 0.0 0.0";
    // Halves go to the even tenth: 95.25 gives 95.2 and 0.25 gives 0.2, but 0.75 gives 0.8. These
    // values are exact in binary, so they really are halves.
    QTest::newRow("halves to even") << "95.25" << "0.25" << "0.75" << true << kGreen << "95.2 0.2 0.8";
    QTest::newRow("-0.25 to even is red") << "10" << "-0.25" << "3" << true << kRed << "10.0 -0.2 3.0";
    QTest::newRow("decimal comma read") << "10" << "1,5" << "3" << true << kGreen << "10.0 1.5 3.0";
  }
  void visibilityAndColour() {
    QFETCH(QString, myAz);
    QFETCH(QString, myEl);
    QFETCH(QString, dxEl);
    QFETCH(bool, visible);
    QFETCH(QColor, colour);
    QFETCH(QString, shown);
    useModel([=](bool mine, int step) {
      // At the other steps the operator's -30 hides the Moon whatever the DX station has, so step
      // 1 alone decides the report.
      if (step != 1) return mine ? reply("1", "-30", "371000") : reply("2", "30", "377940");
      // A comma in a field would cut it: send the comma case quoted away.
      const QString el = mine ? myEl : dxEl;
      if (el.contains(u',')) return mine ? reply("10", "1.5", "371000") : reply("2", "3", "377940");
      return mine ? reply(myAz, el, "371000") : reply("2", el, "377940");
    });
    open();
    QVERIFY(search("PK23CF"));
    ReportLines r = report();
    if (!visible) {
      // Two headings and the red line that says there is no window. The colour and shown columns
      // are not used for such a row of the table.
      QCOMPARE(r.text.size(), 3);
      QCOMPARE(r.text[2], QStringLiteral("Sin ventanas entre JJ00AA y PK23CF"));
      QCOMPARE(r.colour[2], kRed);
      return;
    }
    // Two headings, one row, its duration line and the separator.
    QCOMPARE(r.text.size(), 5);
    // Split at the spaces, a row gives date, time, operator azimuth and elevation, then DX azimuth
    // and elevation, so the wanted fields are 2, 3 and 5.
    const QStringList f = r.text[2].split(u' ', Qt::SkipEmptyParts);
    QCOMPARE(QStringList({f[2], f[3], f[5]}).join(u' '), shown);
    QCOMPARE(r.colour[2], colour);
    QCOMPARE(r.text[3], QStringLiteral("Duración de la ventana: 5 minutos"));
  }

  // With the horizon mask as the station's lowest elevation, the Moon counts
  // from the mask's elevation at its azimuth: at 10° it is hidden behind a
  // 15° obstruction in the east and seen over a 5° horizon in the south.
  void horizonMaskDecidesTheOperatorsSteps() {
    useModel([](bool mine, int step) {
      if (!mine) return reply("250.0", "15.0", "377940.0");
      if (step >= 1 && step <= 3) return reply("120.0", "10.0", "371000.0");
      if (step >= 4 && step <= 6) return reply("200.0", "10.0", "371000.0");
      return reply("200.0", "-20.0", "371000.0");
    });
    // Each point is azimuth and elevation. At azimuth 120, between 100 and 140, the horizon is at
    // 15° and hides a Moon at 10°; at azimuth 200, between 180 and 220, it is at 5° and the same
    // Moon shows. So steps 1 to 3 fall out and 4 to 6 remain.
    source_.mask.points = {{100, 15}, {140, 15}, {180, 5}, {220, 5}};
    open();
    QVERIFY(search("PK23CF"));
    const ReportLines r = report();
    QCOMPARE(r.text.size(), 2 + 3 + 2);  // headings, rows of steps 4 to 6, duration, separator
    QVERIFY2(r.text[2].startsWith(instantAt(4)), qPrintable(r.text[2]));
    QCOMPARE(r.text[5], QStringLiteral("Duración de la ventana: 15 minutos"));

    // Without it, the same replies give the window from step 1.
    source_.mask = HorizonMask();
    delete form_;
    open();
    QVERIFY(search("PK23CF"));
    QVERIFY2(report().text[2].startsWith(instantAt(1)), qPrintable(report().text[2]));
  }

  // Windows given as "first step+rows" separated by ";".
  void windowDurations_data() {
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QStringList>("durationLines");
    QTest::newRow("one row") << "1+1" << QStringList{"Duración de la ventana: 5 minutos"};
    QTest::newRow("eleven rows") << "40+11" << QStringList{"Duración de la ventana: 55 minutos"};
    // From 60 minutes on the duration line takes the long form, so twelve rows have it and eleven
    // do not. The end it names is the first hidden step: 40 + 12 = 52, which is 260 minutes after
    // 11:50:30, or 16:10:30.
    QTest::newRow("twelve rows, long form")
        << "40+12"
        << QStringList{"Duración de la ventana: 1 h 0 min. de 07/08/2026 15:10:30 a 07/08/2026 16:10:30"};
    QTest::newRow("long form across midnight")
        << "140+30"
        << QStringList{"Duración de la ventana: 2 h 30 min. de 07/08/2026 23:30:30 a 08/08/2026 02:00:30"};
    QTest::newRow("two windows") << "3+2;200+13"
                                 << QStringList{"Duración de la ventana: 10 minutos",
                                                "Duración de la ventana: 1 h 5 min. de 08/08/2026 04:30:30 a "
                                                "08/08/2026 05:35:30"};
    // Steps 515 to 575 run up to the end of the search, so no hidden step closes the window. The
    // time is counted to its last row, (61 - 1) × 5 = 300 minutes, and stays in the short form
    // although it is over an hour.
    QTest::newRow("open at the last step, short form")
        << "515+61" << QStringList{"Duración de la ventana: 300 minutos"};
    QTest::newRow("every step") << "1+575" << QStringList{"Duración de la ventana: 2870 minutos"};
  }
  void windowDurations() {
    QFETCH(QString, windows);
    QFETCH(QStringList, durationLines);
    QSet<int> steps;
    QList<QPair<int, int>> spans;
    // "3+2;200+13" becomes the steps 3 and 4 and 200 to 212. The steps feed the stub's model, and
    // the spans are kept for walking through the report.
    for (const QString& w : windows.split(u';')) {
      const int first = w.section(u'+', 0, 0).toInt(), rows = w.section(u'+', 1, 1).toInt();
      spans.append({first, rows});
      for (int s = first; s < first + rows; ++s) steps.insert(s);
    }
    useVisibleSteps(steps);
    open();
    QVERIFY(search("PK23CF"));
    ReportLines r = report();
    // line starts behind the two headings and moves over each row and the two closing lines of
    // each window, so at the end it must equal the size of the report.
    int line = 2;
    for (int i = 0; i < spans.size(); ++i) {
      for (int k = 0; k < spans[i].second; ++k, ++line) {
        // value() gives an empty string past the end, so a report that is too short fails here and
        // is not read out of range.
        QVERIFY2(r.text.value(line).startsWith(instantAt(spans[i].first + k) + " "), qPrintable(r.text.value(line)));
        QCOMPARE(r.colour[line], kGreen);
        QCOMPARE(r.text[line].size(), 72);
      }
      QCOMPARE(r.text.value(line), durationLines[i]);
      QCOMPARE(r.colour[line++], kWhite);
      QCOMPARE(r.text.value(line), kSeparator);
      QCOMPARE(r.colour[line++], kWhite);
    }
    QCOMPARE(r.text.size(), line);  // nothing after, no no-window line
  }

  // Both rows use the same locator. The name in brackets therefore comes from the region chosen,
  // not from the locator that belongs to it.
  void noWindowLine_data() {
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with region") << "Japón" << "Sin ventanas entre JJ00AA y PM95VQ (Japón)";
    QTest::newRow("no region") << "" << "Sin ventanas entre JJ00AA y PM95VQ";
  }
  void noWindowLine() {
    QFETCH(QString, region);
    QFETCH(QString, expected);
    useVisibleSteps({});
    open();
    if (!region.isEmpty()) choose(region);
    QVERIFY(search("PM95VQ"));
    ReportLines r = report();
    QCOMPARE(r.text.size(), 3);
    QCOMPARE(r.text[2], expected);
    QCOMPARE(r.colour[2], kRed);
    verifyIdle();
  }

  // A station whose replies are not good keeps its last sample (0 before the first).
  void failedRepliesKeepTheSample_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    // This body has five good fields and is refused for its status alone. The "four fields" row is
    // the opposite: status 200 and readable numbers, but too few of them, so none is taken.
    QTest::newRow("status 500") << 500 << "1,2,3,4,5";
    QTest::newRow("status 404") << 404 << "";
    QTest::newRow("four fields") << 200 << "281.6,12.8,377940,1";
    QTest::newRow("empty body") << 200 << "";
  }
  void failedRepliesKeepTheSample() {
    QFETCH(int, status);
    QFETCH(QString, body);
    // DX never good: counts as 0, 0, 0. Operator visible at steps 1-2 only.
    useModel([=](bool mine, int step) {
      // A DX elevation of 0 lies above the limit of -1.0, so the operator alone decides: two rows,
      // 10 minutes. The distance is still 2 × 371000 = 742000.0, while the path loss is written as
      // 0.0.
      if (!mine) return Action::reply(status, body.toUtf8());
      return reply("120.0", step <= 2 ? "10.0" : "-20.0", "371000.0");
    });
    open();
    QVERIFY(search("PK23CF"));
    ReportLines r = report();
    QCOMPARE(r.text.value(2), QStringLiteral("2026-08-07 11:55:30    120.0    10.0     0.0     0.0  742000.0       0.0"));
    QCOMPARE(r.text.value(4), QStringLiteral("Duración de la ventana: 10 minutos"));

    // Good once, then failing: the rows keep that first good sample.
    useModel([=](bool mine, int step) {
      if (!mine) return step == 1 ? reply("100.04", "20.06", "377940") : Action::reply(status, body.toUtf8());
      return reply("120.0", step <= 3 ? "10.0" : "-20.0", "371000.0");
    });
    QVERIFY(search("PK23CF"));
    r = report();
    for (int line = 2; line <= 4; ++line)
      QVERIFY2(r.text.value(line).mid(36, 16) == QStringLiteral("   100.0    20.1"), qPrintable(r.text.value(line)));
  }

  void unreadableFieldsReadAsZero() {
    useModel([](bool mine, int step) {
      if (mine) return reply("120.0", step == 1 ? "10.0" : "-20.0", "371000.0");
      // Five fields with status 200 make this a reply that is accepted; each text that is no
      // number then counts as 0. That differs from a refused reply, which leaves the last sample
      // as it was.
      return Action::reply(200, "abc, x ,km,?,?");
    });
    open();
    QVERIFY(search("PK23CF"));
    QCOMPARE(report().text.value(2),
             QStringLiteral("2026-08-07 11:55:30    120.0    10.0     0.0     0.0  742000.0       0.0"));
  }

  // A locator from the settings file is not filtered: whatever it holds
  // travels as the value of grid and cannot add keys to the query.
  void locatorIsEscapedInTheQuery() {
    // Set before useVisibleSteps(), because the model copies the operator's locator to recognise
    // his requests.
    source_.grid = QStringLiteral("JJ 0&x=1");
    useVisibleSteps({});
    open();
    QVERIFY(search("PK/23"));
    const auto requests = stub_->requests();
    QCOMPARE(requests.size(), qsizetype(1150));
    QCOMPARE(requests[0].query.value("grid"), QStringLiteral("JJ 0&x=1"));
    QCOMPARE(requests[0].target, QStringLiteral("/moon?grid=JJ%200%26x%3D1&utc=2026-08-07%2011:55:30&alt=10"));
    QCOMPARE(requests[1].target, QStringLiteral("/moon?grid=PK/23&utc=2026-08-07%2011:55:30&alt=10"));
  }

  // ------------------------------------------------------------ ending a search

  void emptyDxLocatorChangesNothing() {
    useVisibleSteps({1});
    open();
    // hasFocus() needs an active window. The focus is put on the button first, so finding it in
    // the locator field afterwards shows that the refused search moved it.
    form_->activateWindow();
    child<QPushButton>("searchButton")->setFocus();
    QTest::mouseClick(child<QPushButton>("searchButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(child<QLineEdit>("dxLocatorEdit")->hasFocus());
    QVERIFY(child<QTextEdit>("reportView")->toPlainText().isEmpty());
    QCOMPARE(form_->searchState(), VisibilityWindow::SearchState::Idle);
    verifyIdle();
    // Gives a request sent by mistake the time to reach the stub before the count is read.
    QTest::qWait(50);
    QCOMPARE(stub_->requestCount(), 0);
  }

  void escapeDuringASearchAbandonsIt() {
    // With the Moon up at each of the 575 steps, no window closes on the way. A duration line in
    // the report could then come just from the abandoning itself, which must write none.
    useVisibleSteps([] {
      QSet<int> all;
      for (int s = 1; s <= 575; ++s) all.insert(s);
      return all;
    }());
    // The delay stretches the search, so that Escape falls into the middle of it.
    stub_->setDelayMs(2);
    open();
    child<QLineEdit>("dxLocatorEdit")->setText("PK23CF");
    QSignalSpy ended(form_, &VisibilityWindow::searchEnded);
    QTest::mouseClick(child<QPushButton>("searchButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(stub_->requestCount() >= 20, 10000);
    QTest::keyClick(form_, Qt::Key_Escape);
    // The key press just raises the flag and the search ends a little later, so the signal is
    // awaited here and not expected to be counted already.
    QVERIFY(ended.wait(10000));
    verifyAbandoned();
    QVERIFY(stub_->requestCount() < 1150);
    ReportLines r = report();
    QVERIFY(r.text.size() > 3);
    for (int i = 2; i < r.text.size(); ++i) QCOMPARE(r.text[i].size(), 72);  // rows only, nothing closing them
    const QString label = child<QLabel>("busyLabel")->text();
    QVERIFY(label.startsWith("Buscando ... 2026-08-0") && label.endsWith(" hs"));
    // Nothing more arrives, and "Buscar" stays disabled.
    const int count = stub_->requestCount();
    QTest::qWait(100);
    QCOMPARE(stub_->requestCount(), count);
    QTest::mouseClick(child<QPushButton>("searchButton"), Qt::LeftButton);
    QCOMPARE(form_->searchState(), VisibilityWindow::SearchState::Abandoned);
  }

  void searchIsAbandonedAtTheFirstStep_data() {
    // Two causes with the same outcome. An Escape pressed while idle leaves the flag raised, and
    // starting a search does not lower it; an empty clock gives no instant to start from.
    QTest::addColumn<bool>("escapeBefore");
    QTest::addColumn<QString>("clock");
    QTest::newRow("Escape while idle") << true << "2026-08-07 11:50:30";
    QTest::newRow("empty clock caption") << false << "";
  }
  // Steps 1 and 2 would be visible, so a search that did run would write rows. Two headings and no
  // request show that it stops before asking the service.
  void searchIsAbandonedAtTheFirstStep() {
    QFETCH(bool, escapeBefore);
    QFETCH(QString, clock);
    source_.clock = clock;
    useVisibleSteps({1, 2});
    open();
    if (escapeBefore) QTest::keyClick(child<QLineEdit>("dxLocatorEdit"), Qt::Key_Escape);
    QVERIFY(search("PK23CF"));
    ReportLines r = report();
    QCOMPARE(r.text.size(), 2);
    QCOMPARE(r.text[1], QStringLiteral("                         Az      El      Az      El      Km.        dB"));
    verifyAbandoned();
    QCOMPARE(stub_->requestCount(), 0);
  }

  void unreachableServiceStopsWithAMessage() {
    seams_.trackdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    open();
    QVERIFY(search("PK23CF"));
    // Unlike Escape, a service that cannot be reached brings the window back to idle, so the user
    // can try again.
    QCOMPARE(form_->searchState(), VisibilityWindow::SearchState::Idle);
    verifyIdle();
    // One message for the whole search, not one for each request that fails.
    QCOMPARE(messages_->entries.size(), 1);
    QCOMPARE(messages_->entries[0].title, QStringLiteral("Orvane"));
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Warning);
    QVERIFY(messages_->entries[0].text.contains("trackd"));
    ReportLines r = report();
    QCOMPARE(r.text.size(), 3);  // headings and the stop line, no rows
    QCOMPARE(r.colour[2], kRed);
    // The window goes on: with the service back, a search runs through.
    seams_.trackdBase = stub_->base();
    useVisibleSteps({5});
    QVERIFY(search("PK23CF"));
    QCOMPARE(report().text.value(3), QStringLiteral("Duración de la ventana: 5 minutos"));
  }

  void serviceEndingDuringASearchStopsIt() {
    // A server of its own, because the one shared by the class must survive this test.
    auto dying = std::make_unique<FakeHttpServer>();
    // The same answer for both stations puts each Moon at 10°, so each step answered adds a row.
    dying->setAction(reply("120.0", "10.0", "371000.0"));
    dying->setDelayMs(2);
    seams_.trackdBase = dying->base();
    open();
    child<QLineEdit>("dxLocatorEdit")->setText("PK23CF");
    QSignalSpy ended(form_, &VisibilityWindow::searchEnded);
    QTest::mouseClick(child<QPushButton>("searchButton"), Qt::LeftButton);
    // Forty requests are twenty steps. The answer to the fortieth may still be on its way when the
    // server goes, so just 19 rows are expected below.
    QTRY_VERIFY_WITH_TIMEOUT(dying->requestCount() >= 40, 10000);
    dying.reset();  // the service goes away in the middle of the search
    QVERIFY(ended.count() == 1 || ended.wait(30000));
    QCOMPARE(form_->searchState(), VisibilityWindow::SearchState::Idle);
    verifyIdle();
    QCOMPARE(messages_->entries.size(), 1);
    QVERIFY(messages_->entries[0].text.contains("trackd"));
    ReportLines r = report();
    QVERIFY(r.text.size() >= 2 + 19);  // the rows written so far stay
    QCOMPARE(r.text[2].size(), 72);
    QCOMPARE(r.colour.last(), kRed);
    QVERIFY(r.text.last().startsWith(QStringLiteral("Búsqueda interrumpida")));
  }

  void closingDuringASearchEndsIt_data() {
    QTest::addColumn<bool>("destroy");
    QTest::newRow("closed") << false;
    QTest::newRow("closed and destroyed") << true;
  }
  void closingDuringASearchEndsIt() {
    QFETCH(bool, destroy);
    useVisibleSteps({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // At 20 ms an answer is likely to be outstanding when the window closes, which is the case of
    // interest.
    stub_->setDelayMs(20);
    open();
    child<QLineEdit>("dxLocatorEdit")->setText("PK23CF");
    QTest::mouseClick(child<QPushButton>("searchButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(stub_->requestCount() >= 6, 10000);
    form_->close();
    QVERIFY(!form_->isVisible());
    // The test asks just that the search is over; it leaves open which of the other states a
    // closed window has.
    QVERIFY(form_->searchState() != VisibilityWindow::SearchState::Searching);
    // A reply that is on its way must not reach the window after its deletion; the wait below
    // gives it the time to arrive.
    if (destroy) {
      delete form_;
      form_ = nullptr;
    }
    const int count = stub_->requestCount();
    QTest::qWait(200);
    QVERIFY(stub_->requestCount() <= count + 1);  // at most the one already on its way
    if (!destroy) {
      // A window that was closed but still exists can be read on: its report must not grow any
      // more.
      const int lines = report().text.size();
      QTest::qWait(100);
      QCOMPARE(report().text.size(), lines);
    }
  }

  // ------------------------------------------------------------ saving

  void emptyReportIsNotSaved() {
    open();
    QTest::mouseClick(child<QPushButton>("saveButton"), Qt::LeftButton);
    // An empty report leads to a warning and to no file at all, not to an empty one.
    QCOMPARE(messages_->entries.size(), 1);
    QCOMPARE(messages_->entries[0].text, QStringLiteral("Lista vacía!"));
    QCOMPARE(messages_->entries[0].title, QStringLiteral("Orvane"));
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Warning);
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files).size(), 0);
  }

  // The default names of the saved report and of its chart's picture in
  // the program's language: Spanish as always, English in English.
  void savedNamesFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("start");
    QTest::newRow("Spanish") << "es" << "Ventana_";
    QTest::newRow("English") << "en" << "Window_";
  }
  void savedNamesFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, start);
    // The language is set before the window is opened, so that window and file name are made in
    // the same one.
    QVERIFY(applyLanguage(language));
    // The language holds for the whole program. The guard puts Spanish back even when a failing
    // comparison leaves the test early; otherwise the later tests would compare Spanish texts with
    // English ones.
    const auto spanishAgain = qScopeGuard([] { applyLanguage(QStringLiteral("es")); });
    useVisibleSteps({});
    open();
    QVERIFY(search("PK23CF"));
    QTest::mouseClick(child<QPushButton>("saveButton"), Qt::LeftButton);
    // Without a region the brackets stay in the name, with nothing between them.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{start + "JJ00AA_PK23CF () 07_08_2026 130530.txt"});
    QCOMPARE(VisibilityReport::chartFileName("JJ00AA", "PK23CF", "Europa", "07_08_2026 130530"),
             start + "JJ00AA_PK23CF (Europa) 07_08_2026 130530.png");
  }

  void savedFileNameAndBytes_data() {
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("dx");
    QTest::addColumn<bool>("window");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    // The file has one byte for each character, with 0xF3 for "ó" and 0xFA for "ú", ends its lines
    // with CR LF and closes with an empty line.
    const QByteArray head =
        "Fecha/Hora  UTC             JJ00AA         PM95VQ     Distancia  Path Loss (144 MHz)\r\n"
        "                         Az      El      Az      El      Km.        dB\r\n";
    QTest::newRow("window, Japón")
        << "Japón" << "PM95VQ" << true << "Ventana_JJ00AA_PM95VQ (Japón) 07_08_2026 130530.txt"
        << head + "2026-08-07 11:55:30    120.0    10.0   250.0    15.0  742000.0     494.3\r\n"
                  "Duraci\xF3n de la ventana: 5 minutos\r\n" +
               kSeparator.toLatin1() + "\r\n\r\n";
    QTest::newRow("no window, Moscú")
        << "Moscú" << "PM95VQ" << false << "Ventana_JJ00AA_PM95VQ (Moscú) 07_08_2026 130530.txt"
        << head + "Sin ventanas entre JJ00AA y PM95VQ (Mosc\xFA)\r\n\r\n";
    // The slash becomes an underscore in the file name, where it would separate folders, but stays
    // as it is in the text of the report.
    QTest::newRow("no region, slash in locator")
        << "" << "PK/23" << false << "Ventana_JJ00AA_PK_23 () 07_08_2026 130530.txt"
        << QByteArray("Fecha/Hora  UTC             JJ00AA         PK/23     Distancia  Path Loss (144 MHz)\r\n"
                      "                         Az      El      Az      El      Km.        dB\r\n"
                      "Sin ventanas entre JJ00AA y PK/23\r\n\r\n");
  }
  void savedFileNameAndBytes() {
    QFETCH(QString, region);
    QFETCH(QString, dx);
    QFETCH(bool, window);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    useVisibleSteps(window ? QSet<int>{1} : QSet<int>{});
    open();
    if (!region.isEmpty()) choose(region);
    if (region == "Moscú") child<QLineEdit>("dxLocatorEdit")->setText("PM95VQ");  // typed over the preset
    // The locator is written over the preset, but the chosen region remains and appears in the
    // file name.
    QVERIFY(search(dx));
    QTest::mouseClick(child<QPushButton>("saveButton"), Qt::LeftButton);
    const QString path = folder_->path() + "/" + fileName;
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{fileName});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared as bytes, so that encoding and line ends count as well as the text.
    QCOMPARE(file.readAll(), bytes);
    file.close();
    QCOMPARE(messages_->entries.size(), 1);
    QCOMPARE(messages_->entries[0].text, "Archivo:\r\n" + path + "\r\nescrtito!");
    QCOMPARE(messages_->entries[0].title, QStringLiteral("Orvane"));
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Information);
    // Saving again in the same second replaces the file.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Other content put into the file shows that the second save really writes it again; an
    // untouched file would still read "old".
    file.write("old");
    file.close();
    QTest::mouseClick(child<QPushButton>("saveButton"), Qt::LeftButton);
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{fileName});
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    // The report is still there after the messages.
    QCOMPARE(report().text.first().left(10), QStringLiteral("Fecha/Hora"));
  }

  void failedWriteIsReportedAndTheWindowGoesOn() {
    useVisibleSteps({});
    open();
    QVERIFY(search("PK23CF"));
    // The folder does not exist, so the file cannot be opened there. The address is changed after
    // the search, so the same report is at hand for the second try.
    seams_.programFolderOverride = folder_->path() + "/missing/folder";
    QTest::mouseClick(child<QPushButton>("saveButton"), Qt::LeftButton);
    QCOMPARE(messages_->entries.size(), 1);
    QVERIFY(messages_->entries[0].text.startsWith("No se pudo escribir el archivo:"));
    QVERIFY(!messages_->entries[0].text.contains("escrtito!"));
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Warning);  // a failure warns
    seams_.programFolderOverride = folder_->path();
    QTest::mouseClick(child<QPushButton>("saveButton"), Qt::LeftButton);
    QCOMPARE(messages_->entries.size(), 2);
    QVERIFY(messages_->entries[1].text.endsWith("escrtito!"));
    QCOMPARE(messages_->entries[1].icon, QMessageBox::Information);
    // The failed try leaves nothing behind in the folder; the one file is from the second save.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files).size(), 1);
  }
};

QTEST_MAIN(VisibilityWindowTest)
#include "visibility_window_test.moc"
