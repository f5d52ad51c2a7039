// The pass listing window against a stub passd on 127.0.0.1, and once against
// the real passd program.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <cmath>
#include <ctime>
#include <memory>

#include "passes/pass_list_window.h"
#include "shared/listing_file.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"

namespace {

// The degree marks are the character U+00BA, written as an escape. The test of the saved file
// expects it there as the single byte BA.
const QString kHeading1 = QStringLiteral("Fecha/Hora              Azimut  Elev. Distancia  Path Loss");
const QString kHeading2 = QStringLiteral("   UTC                    \u00BA      \u00BA      km          dB");

// The last DATA row is at 14:10:00 but the LOS is at 02:31:40 the next day, so the expected
// listing shows that the LOS line is taken from its own record and not from the last row.
const QByteArray kWorkedReply =
    "OK\nGRID|JO59JW\nLAT|59.937500\nLON|10.791667\nALT|10.0\nBANDA|144.000\n"
    "START|2026-08-07 11:50:30\nEND|2026-08-08 11:50:30\n"
    "PASS|1\n"
    "AOS|2026-08-07 14:02:11\n"
    "DATA|2026-08-07 14:02:11|75.3|0.0|402345.678|495.4|12.345678|-60.123456\n"
    "DATA|2026-08-07 14:10:00|76.1|1.5|402350.123|495.4|12.301234|-62.654321\n"
    "LOS|2026-08-08 02:31:40\n";

// Lays out an expected data row: 20 characters for the instant, then right-aligned columns of 8,
// 8, 10 and 10, 56 in all. A longer instant is cut to 20, but longer numbers are not cut here, so
// a case with such numbers has to spell out its columns itself.
QString row(const QString& instant, const QString& az, const QString& el, const QString& dist,
            const QString& loss) {
  return instant.leftJustified(20, u' ', true) + az.rightJustified(8) + el.rightJustified(8) +
         dist.rightJustified(10) + loss.rightJustified(10);
}

}  // namespace

// Each test sets the stub's answer, opens a form, searches, and reads back the listing, the
// message boxes and the requests the stub saw. Settings, stub and message log are new for each
// test; the folder for saved files is shared by all of them.
class PassesWindowTest : public QObject {
  Q_OBJECT

  Seams seams_;

 private:
  std::unique_ptr<FakeHttpServer> stub;
  std::unique_ptr<MessageLog> messages;
  FakeTracking source;
  // One folder serves the whole run and several tests check its exact contents, so a test that
  // saves a file here has to remove it again.
  QTemporaryDir folder;

  // Returns a shown form owned by the caller. It keeps pointers to source and source.stops, so
  // changes to source meant for the opening must be made before this call.
  std::unique_ptr<PassListWindow> open() {
    auto form = std::make_unique<PassListWindow>(&source, &source.stops);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    return form;
  }

 private slots:
  void initTestCase() {
    // The zone is UTC+2 on the August dates used here, which matters for the names of saved files.
    // tzset() makes the C library take up the changed variable.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    QVERIFY(folder.isValid());
  }

  void init() {
    // Goes first, because the address, the folder and the codeset are written into the fresh
    // object below. It also drops a clock that an earlier test has set.
    seams_ = Seams();
    // Put back for every test, since one of them switches the default to German.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    stub = std::make_unique<FakeHttpServer>();
    seams_.passdBase = stub->base();
    seams_.programFolderOverride = folder.path();
    messages = std::make_unique<MessageLog>(seams_);
    // Saved files in Latin-1, as a Latin-1 locale writes them, whatever this
    // machine's locale (saved_listings_test checks the locale's own).
    seams_.savedTextCodeset = "ISO-8859-1";
    source = FakeTracking();
    source.env = &seams_;
    source.grid = QStringLiteral("JO59JW");
    source.stops.passWindowClosing = true;  // the opening must clear it
    source.stops.escapePressed = false;
  }

  void cleanup() {
    stub.reset();
    messages.reset();
  }

  // --- the window and its opening ---------------------------------------------

  void windowHasItsControlsAtTheirPlaces() {
    source.grid = QStringLiteral(" JO59 ");  // shown unchanged, spaces and all
    auto form = open();
    QCOMPARE(form->windowTitle(), QStringLiteral("Pr\u00F3ximos "));
    QCOMPARE(form->size(), QSize(620, 424));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));

    // A null caption means that only the place is checked. saveButton and progressBar begin at the
    // same corner on purpose: one is hidden while the other is shown.
    const struct {
      const char* name;
      QRect place;
      const char* caption;
    } controls[] = {
        {"busyLabel", {16, 0, 201, 17}, "Calculando ..."}, {"progressBar", {8, 16, 217, 25}, nullptr},
        {"saveButton", {8, 16, 89, 25}, "Archivo"},       {"bandUnitLabel", {240, 0, 65, 17}, "MHz"},
        {"bandCombo", {240, 16, 65, 27}, nullptr},         {"daysLabel", {312, 0, 49, 17}, "d\u00EDas"},
        {"daysCombo", {312, 16, 49, 27}, nullptr},         {"myLocatorLabel", {376, 0, 89, 17}, "Mi QTH"},
        {"locatorEdit", {376, 17, 89, 27}, nullptr},          {"searchButton", {472, 8, 137, 33}, "Buscar"},
        {"listingView", {8, 48, 601, 369}, nullptr},
    };
    for (const auto& c : controls) {
      QWidget* w = part<QWidget>(form.get(), c.name);
      QCOMPARE(w->geometry(), c.place);
      if (!c.caption) continue;
      const QString caption = QString::fromUtf8(c.caption);
      // Only the cast that fits the widget gives a pointer, so one table serves labels and buttons
      // alike, and other kinds of widget pass with their place alone.
      if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->text(), caption);
      if (auto* button = qobject_cast<QPushButton*>(w)) QCOMPARE(button->text(), caption);
    }
    for (const char* name : {"daysLabel", "myLocatorLabel", "busyLabel", "bandUnitLabel"})
      QCOMPARE(part<QLabel>(form.get(), name)->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QVERIFY(part<QTextEdit>(form.get(), "listingView")->font().fixedPitch());

    // init() set this flag to true, so finding it false shows that the opening cleared it. Left
    // set, it would tell a new search that the window is closing.
    QVERIFY(!source.stops.passWindowClosing);
    QCOMPARE(part<QLineEdit>(form.get(), "locatorEdit")->text(), QStringLiteral(" JO59 "));
    QVERIFY(part<QLineEdit>(form.get(), "locatorEdit")->isReadOnly());
    verifyPassListIdle(form.get());
    QVERIFY(part<QTextEdit>(form.get(), "listingView")->toPlainText().isEmpty());
  }

  void everyOpeningStartsAfresh() {
    // Two rounds are needed: the first leaves the lists on their last entries, and the second
    // would show them if a choice were kept anywhere outside the form.
    for (int opening = 0; opening < 2; ++opening) {
      auto form = open();
      auto* days = part<QComboBox>(form.get(), "daysCombo");
      auto* band = part<QComboBox>(form.get(), "bandCombo");
      QCOMPARE(days->count(), 3);
      // Joining the texts checks the values and their order in one comparison.
      QCOMPARE(days->itemText(0) + days->itemText(1) + days->itemText(2), QStringLiteral("123"));
      QCOMPARE(band->count(), 3);
      QCOMPARE(band->itemText(0) + u',' + band->itemText(1) + u',' + band->itemText(2),
               QStringLiteral("144,435,1296"));
      QCOMPARE(days->currentText(), QStringLiteral("1"));
      QCOMPARE(band->currentText(), QStringLiteral("144"));
      QVERIFY(part<QTextEdit>(form.get(), "listingView")->toPlainText().isEmpty());
      // Leave the window changed; the next opening must not show it.
      days->setCurrentIndex(2);
      band->setCurrentIndex(2);
      form->close();
      // Closing raises the flag that the next opening has to clear.
      QVERIFY(source.stops.passWindowClosing);
    }
  }

  // --- the search -----------------------------------------------------------------

  void workedExampleGivesItsListingAndColours() {
    stub->reply(200, kWorkedReply);
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));
    // The space between date and time is sent as %20 while the colons stay as they are. The
    // instant is the one source gives, not the time of the computer.
    QCOMPARE(stub->targets(),
             QStringList{"/moonpasses?grid=JO59JW&utc=2026-08-07%2011:50:30&dias=1&alt=10&banda=144"});
    QCOMPARE(form->requestAddress(),
             stub->base() + "/moonpasses?grid=JO59JW&utc=2026-08-07%2011:50:30&dias=1&alt=10&banda=144");

    auto* box = part<QTextEdit>(form.get(), "listingView");
    // The letter before the bar is the colour of the line: G for a row with the Moon at or above
    // the horizon, R for one below it, W for other text, and a dash for an empty line. The empty
    // line before the VENTANA heading comes with the PASS record, the last one closes the listing.
    const QStringList expected = {
        "W|" + kHeading1,
        "W|" + kHeading2,
        "-|",
        "W|==================== VENTANA 1 ====================",
        "W|AOS: 2026-08-07 14:02:11",
        "G|2026-08-07 14:02:11     75.3     0.0  402345.7     495.4",
        "G|2026-08-07 14:10:00     76.1     1.5  402350.1     495.4",
        "W|LOS: 2026-08-08 02:31:40",
        "-|",
    };
    QCOMPARE(colouredLines(box), expected);
    // Adding text leaves the cursor at the end, so position 0 shows that it was moved back once
    // the listing was complete.
    QCOMPARE(box->textCursor().position(), 0);  // the view is back at the top
    QVERIFY(!box->textCursor().hasSelection());
    verifyPassListIdle(form.get());
    QVERIFY(messages->entries.isEmpty());
    saveScreenshot(form.get(), QStringLiteral("form2_listing"));
  }

  void requestCarriesTheChoicesAndTheFrozenClock() {
    stub->reply(200, "OK\nNO_PASSES\n");
    // The grid and the height are trimmed for the request, although the locator field shows the
    // grid with its spaces.
    source.grid = QStringLiteral("  KP20LE ");
    source.alt = QStringLiteral(" 10 ");
    auto form = open();
    part<QComboBox>(form.get(), "daysCombo")->setCurrentIndex(2);
    part<QComboBox>(form.get(), "bandCombo")->setCurrentIndex(1);
    QVERIFY(runPassSearch(form.get(), 20000));
    // The program's clock jumps to 2030 between the two searches, yet both requests carry the same
    // utc. It follows source, so the second request differs from the first in its band only.
    seams_.clock = [] { return QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC); };  // not used for utc
    part<QComboBox>(form.get(), "bandCombo")->setCurrentIndex(2);
    QVERIFY(runPassSearch(form.get(), 20000));
    QCOMPARE(stub->targets(),
             (QStringList{"/moonpasses?grid=KP20LE&utc=2026-08-07%2011:50:30&dias=3&alt=10&banda=435",
                          "/moonpasses?grid=KP20LE&utc=2026-08-07%2011:50:30&dias=3&alt=10&banda=1296"}));
  }

  void queryValuesCannotAddKeys() {
    stub->reply(200, "OK\nNO_PASSES\n");
    // Sent as it stands, the & would begin a second dias key and the # would cut off the rest of
    // the query. Encoded as %26, %3D and %23, the whole text stays the value of grid.
    source.grid = QStringLiteral("JO59&dias=9#x");
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));
    QCOMPARE(stub->targets(),
             QStringList{"/moonpasses?grid=JO59%26dias%3D9%23x&utc=2026-08-07%2011:50:30&dias=1&alt=10&banda=144"});
  }

  void rendersEachKindOfLine_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("band");  // index in the band list
    QTest::addColumn<QStringList>("lines");  // after the two headings, without the last empty line

    const QString aos = QStringLiteral("W|AOS: 2026-08-07 14:02:11");
    QTest::newRow("no passes") << QByteArray("OK\nGRID|JO59JW\nSTART|x\nEND|y\nNO_PASSES\n") << 0 << QStringList{};
    QTest::newRow("error reply") << QByteArray("ERROR|Falta parametro grid\n") << 0 << QStringList{};
    QTest::newRow("empty body") << QByteArray("") << 0 << QStringList{};
    // Here DATA has seven fields where a full record has eight, and the first three lines have no
    // field after their kind. They are skipped one by one, so the complete AOS at the end still
    // appears.
    QTest::newRow("short lines skipped")
        << QByteArray("PASS\nAOS\nLOS\nDATA|2026-08-07 14:02:11|75.3|0.0|402345.678|495.4|12.3\nAOS|t\n") << 0
        << QStringList{"W|AOS: t"};
    QTest::newRow("blank lines and unknown kinds")
        << QByteArray("\n   \n\t\nFOO|1|2\nAOS|2026-08-07 14:02:11\n\n") << 0 << QStringList{aos};
    QTest::newRow("CR LF ends") << QByteArray("AOS|a\r\nLOS|b\r\n") << 0 << QStringList{"W|AOS: a", "W|LOS: b"};
    QTest::newRow("CR ends") << QByteArray("AOS|a\rLOS|b\r") << 0 << QStringList{"W|AOS: a", "W|LOS: b"};
    // CR, LF and CR LF may be mixed within one reply, and the last line counts even with no end
    // after it.
    QTest::newRow("mixed ends, no final end")
        << QByteArray("AOS|a\rLOS|b\nAOS|c\r\nLOS|d") << 0
        << QStringList{"W|AOS: a", "W|LOS: b", "W|AOS: c", "W|LOS: d"};
    // The kind is trimmed and compared without regard to case, but the field after it is shown as
    // it came: the space in front of x follows the one after the colon, which gives two.
    QTest::newRow("kinds in lower case and padded; field 1 untrimmed")
        << QByteArray(" pass |2\n aos| x \n") << 0
        << QStringList{"-|", "W|==================== VENTANA 2 ====================", "W|AOS:  x "};
    // The colour follows the value before rounding. -0.04 is printed as -0.0 and is red, while a
    // received -0.0 equals zero and is green, so two rows that look alike can differ in colour.
    QTest::newRow("elevation sign decides the colour")
        << QByteArray("DATA|t0|10|-0.0|400000|0|0|0\nDATA|t1|10|-0.1|400000|0|0|0\n"
                      "DATA|t2|10|0.04|400000|0|0|0\nDATA|t3|10|-0.04|400000|0|0|0\n")
        << 0
        << QStringList{"G|" + row("t0", "10.0", "-0.0", "400000.0", "495.3"),
                       "R|" + row("t1", "10.0", "-0.1", "400000.0", "495.3"),
                       "G|" + row("t2", "10.0", "0.0", "400000.0", "495.3"),
                       "R|" + row("t3", "10.0", "-0.0", "400000.0", "495.3")};
    // 0.25 is an exact tie, which rounding to even would turn into 0.2. 1000.05 is held in binary
    // slightly below its decimal value and must still give 1000.1, so plain formatting of the
    // double would not pass.
    QTest::newRow("halves away from zero")
        << QByteArray("DATA|t|0.25|-0.25|1000.05|0|0|0\n") << 0
        << QStringList{"R|" + row("t", "0.3", "-0.3", "1000.1", "391.2")};
    // The loss shown is worked out from the distance and the band, not copied: the record says
    // 514.5 and the row must say 533.6. Against the 495.4 of band 144 at this distance that is
    // 38.2 dB more, or 40 times log10(9), as 1296 is nine times 144.
    QTest::newRow("band 1296 uses 1296000")
        << QByteArray("DATA|2026-08-07 14:02:11|75.3|0.0|402345.678|514.5|0|0\n") << 2
        << QStringList{"G|" + row("2026-08-07 14:02:11", "75.3", "0.0", "402345.7", "533.6")};
    QTest::newRow("band 435")
        << QByteArray("DATA|x|1|1|384400|0|0|0\n") << 1 << QStringList{"G|" + row("x", "1.0", "1.0", "384400.0", "513.8")};
    // A path loss cannot reach ten characters (it stays under 13000 dB for any
    // double), so the right-end cut shows on the other columns.
    QTest::newRow("long instant cut, long numbers keep their right end")
        << QByteArray("DATA|2026-08-07 14:02:11.123456|123456789.25|-12345678.9|12345678901.25|0|0|0\n") << 0
        << QStringList{"R|2026-08-07 14:02:11." + QStringLiteral("456789.3") + QStringLiteral("345678.9") +
                       QStringLiteral("45678901.3") + QStringLiteral("     674.9")};
    // A number is read as far as it goes, so -5 km gives -5.0, while abc and the empty field give
    // 0. A distance that is not positive has no logarithm, and its loss is shown as 0.0.
    QTest::newRow("unreadable numbers read as 0")
        << QByteArray("DATA|t|abc||-5 km|0|0|0\n") << 0
        << QStringList{"G|" + row("t", "0.0", "0.0", "-5.0", "0.0")};
  }

  void rendersEachKindOfLine() {
    QFETCH(QByteArray, body);
    QFETCH(int, band);
    QFETCH(QStringList, lines);
    stub->reply(200, body);
    auto form = open();
    // Chosen after the opening, because every opening puts the band back to its first entry.
    part<QComboBox>(form.get(), "bandCombo")->setCurrentIndex(band);
    QVERIFY(runPassSearch(form.get(), 20000));
    // Every case gets the two headings and the closing empty line. An error text sent with status
    // 200 therefore leaves an empty listing and no message box.
    QStringList expected = {"W|" + kHeading1, "W|" + kHeading2};
    expected += lines;
    expected << "-|";
    QCOMPARE(colouredLines(part<QTextEdit>(form.get(), "listingView")), expected);
    QVERIFY(messages->entries.isEmpty());
    verifyPassListIdle(form.get());
    if (QByteArray(QTest::currentDataTag()).startsWith("elevation")) saveScreenshot(form.get(), "form2_colours");
  }

  void numbersUseTheLocaleSeparator() {
    // Set before the form is opened. The numbers in the reply are still read with a point; only
    // their display gets the comma, without separators for the thousands.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    stub->reply(200, "DATA|2026-08-07 14:02:11|75.3|-1.5|402345.678|495.4|0|0\n");
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));
    // Entry 2 is the first line after the headings. value() gives an empty text if the line is not
    // there, so the test fails on the comparison and not on a bad index.
    QCOMPARE(colouredLines(part<QTextEdit>(form.get(), "listingView")).value(2),
             "R|" + row("2026-08-07 14:02:11", "75,3", "-1,5", "402345,7", "495,4"));
  }

  void goldenReplyAgreesWithTheServicesOwnLoss() {
    QFile file(QStringLiteral(ORVANE_TEST_DATA "/golden/passes/helsinki_3d_1296.reply"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray reply = file.readAll();
    stub->reply(200, reply);
    auto form = open();
    // The recorded reply was worked out for 1296, and the window takes the band for its own loss
    // from this list, so the two must agree.
    part<QComboBox>(form.get(), "bandCombo")->setCurrentIndex(2);
    QVERIFY(runPassSearch(form.get(), 20000));

    QStringList rows;
    // Counts up for each VENTANA heading and down for each PASS record of the reply, so zero at
    // the end means there are equally many.
    int passes = 0;
    for (const QString& line : colouredLines(part<QTextEdit>(form.get(), "listingView"))) {
      if (line.startsWith(QLatin1String("G|")) || line.startsWith(QLatin1String("R|"))) rows << line;
      if (line.contains(QLatin1String("VENTANA"))) ++passes;
    }
    QStringList data;
    for (const QByteArray& line : reply.split('\n')) {
      if (line.startsWith("DATA|")) data << QString::fromLatin1(line);
      if (line.startsWith("PASS|")) --passes;
    }
    QCOMPARE(passes, 0);
    QCOMPARE(rows.size(), data.size());
    // Guards the loop below, which would pass without checking anything if the listing and the
    // reply both had no rows.
    QVERIFY(rows.size() > 100);
    for (int i = 0; i < rows.size(); ++i) {
      const QStringList f = data[i].split(u'|');
      // Takes off the colour letter and the bar, so that the positions below are those of the
      // visible row.
      const QString row = rows[i].mid(2);
      QCOMPARE(row.left(20), f[1].leftJustified(20));
      QCOMPARE(rows[i].at(0), f[3].toDouble() >= 0 ? u'G' : u'R');  // -0.0 counts as 0
      // The loss column starts at 20 + 8 + 8 + 10 = 46 and is ten wide.
      const double shown = row.mid(46, 10).toDouble();
      // Both losses are rounded to one decimal, so two values close together can end up one step
      // of 0.1 apart. The extra 1e-9 covers the binary error in the subtraction.
      QVERIFY2(std::fabs(shown - f[5].toDouble()) <= 0.1 + 1e-9, qPrintable(row + " vs " + data[i]));
    }
  }

  // --- errors and closing -----------------------------------------------------

  void httpErrorShowsStatusAndAddress() {
    stub->reply(404, "Not Found");
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));
    QCOMPARE(messages->entries.size(), 1);
    QCOMPARE(messages->entries[0].icon, QMessageBox::Warning);
    QCOMPARE(messages->entries[0].title, QStringLiteral("Orvane"));
    QCOMPARE(messages->entries[0].text,
             "Error al consultar passd.exe.\r\nHTTP Status: 404\r\nURL: " + stub->base() +
                 "/moonpasses?grid=JO59JW&utc=2026-08-07%2011:50:30&dias=1&alt=10&banda=144");
    // The headings are written before the answer is known, so they stay after a failure, with no
    // rows under them.
    QCOMPARE(part<QTextEdit>(form.get(), "listingView")->toPlainText(), kHeading1 + "\n" + kHeading2 + "\n");
    verifyPassListIdle(form.get());
  }

  void noAnswerIsSaidPlainly_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing listens") << true;
    QTest::newRow("reply cut short") << false;
  }

  void noAnswerIsSaidPlainly() {
    QFETCH(bool, refused);
    if (refused) {
      // closedPort() gives a port where nothing listens, so the connection itself is refused; the
      // other case does reach the stub but never gets the whole body.
      seams_.passdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    } else {
      stub->setAction(FakeHttpServer::Action::cutShort(kWorkedReply, 1000));
    }
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));
    QCOMPARE(messages->entries.size(), 1);
    QCOMPARE(messages->entries[0].icon, QMessageBox::Warning);
    QCOMPARE(messages->entries[0].title, QStringLiteral("Orvane"));
    QVERIFY2(messages->entries[0].text.startsWith(QLatin1String("No se pudo obtener respuesta de passd.exe.")),
             qPrintable(messages->entries[0].text));
    QVERIFY(messages->entries[0].text.contains(form->requestAddress()));
    // A half reply is not shown as if it were the whole listing.
    QCOMPARE(part<QTextEdit>(form.get(), "listingView")->toPlainText(), kHeading1 + "\n" + kHeading2 + "\n");
    verifyPassListIdle(form.get());
    // The window still works once the service answers.
    seams_.passdBase = stub->base();
    stub->reply(200, kWorkedReply);
    QVERIFY(runPassSearch(form.get(), 20000));
    // Two headings, an empty line, the VENTANA heading, AOS, two rows, LOS and the closing empty
    // line make nine. More would mean that the headings of the failed search had not been cleared.
    QCOMPARE(colouredLines(part<QTextEdit>(form.get(), "listingView")).size(), 9);
  }

  void closingWhileRenderingStops() {
    QByteArray body = "PASS|1\n";
    // Enough rows that the listing cannot be finished by the time the window is closed from within
    // it.
    for (int i = 0; i < 3000; ++i) body += "DATA|t|1|1|400000|0|0|0\n";
    stub->reply(200, body);
    auto form = open();
    auto* box = part<QTextEdit>(form.get(), "listingView");
    QSignalSpy finished(form.get(), &PassListWindow::searchFinished);
    // Close as soon as the first rendered line lands.
    connect(box->document(), &QTextDocument::contentsChanged, form.get(), [&] {
      // The headings alone leave three blocks, so more than four means that the lines of the pass
      // have begun. The test for visibility keeps later changes of the text from closing the form
      // again.
      if (box->document()->blockCount() > 4 && form->isVisible()) form->close();
    });
    part<QPushButton>(form.get(), "searchButton")->click();
    QTRY_COMPARE(finished.count(), 1);
    // Leaves time for a second searchFinished that arrives late; the count must still be one after
    // it.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    const int blocks = box->document()->blockCount();
    QVERIFY2(blocks < 1000, qPrintable(QString::number(blocks)));
    // The cursor goes back to the top only when a listing is complete, so a place further down
    // shows that the drawing was broken off.
    QVERIFY(box->textCursor().position() > 0);  // not scrolled back to the top
    QVERIFY(messages->entries.isEmpty());
  }

  void waitShowsProgressAndCountsLaps() {
    stub->setAction(FakeHttpServer::Action::hang());
    auto form = open();
    QSignalSpy seen(stub.get(), &FakeHttpServer::requestSeen);
    part<QPushButton>(form.get(), "searchButton")->click();
    QVERIFY(seen.wait(10000));
    auto* bar = part<QProgressBar>(form.get(), "progressBar");
    auto* label = part<QLabel>(form.get(), "busyLabel");
    // The form's own timer has to move the bar here, so this waits for it; further down the test
    // moves the bar by calling pollOnce() itself.
    QTRY_VERIFY(bar->value() > 0);
    QVERIFY(bar->isVisible() && label->isVisible());
    QVERIFY(part<QPushButton>(form.get(), "saveButton")->isHidden());
    QVERIFY(!part<QPushButton>(form.get(), "searchButton")->isEnabled());
    QVERIFY(!part<QComboBox>(form.get(), "daysCombo")->isEnabled());
    QVERIFY(!part<QComboBox>(form.get(), "bandCombo")->isEnabled());
    QCOMPARE(label->text(), QStringLiteral("Buscando ... 1"));
    QCOMPARE(bar->maximum(), 10000);
    // The headings are there while waiting.
    QCOMPARE(part<QTextEdit>(form.get(), "listingView")->toPlainText(), kHeading1 + "\n" + kHeading2 + "\n");

    while (bar->value() < 4000) form->pollOnce();
    saveScreenshot(form.get(), QStringLiteral("form2_searching"));
    while (bar->value() < 10000) form->pollOnce();
    // A full bar still belongs to the first lap. The step after it takes the bar to 1, not 0, and
    // raises the count to 2.
    QCOMPARE(label->text(), QStringLiteral("Buscando ... 1"));
    form->pollOnce();
    QCOMPARE(bar->value(), 1);
    QCOMPARE(label->text(), QStringLiteral("Buscando ... 2"));
    // The stub never answers, so closing is what ends this search.
    form->close();
  }

  void closingWhileWaitingAbortsQuietly_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("close box") << false;
    QTest::newRow("Escape on a control") << true;
  }

  void closingWhileWaitingAbortsQuietly() {
    QFETCH(bool, escape);
    stub->setAction(FakeHttpServer::Action::hang());
    auto form = open();
    QSignalSpy seen(stub.get(), &FakeHttpServer::requestSeen);
    QSignalSpy finished(form.get(), &PassListWindow::searchFinished);
    part<QPushButton>(form.get(), "searchButton")->click();
    QVERIFY(seen.wait(10000));
    if (escape)
      QTest::keyClick(part<QTextEdit>(form.get(), "listingView"), Qt::Key_Escape);
    else
      form->close();
    // Checked at once, without waiting: the search is over by the time the close returns.
    QCOMPARE(finished.count(), 1);
    QVERIFY(form->isHidden());
    QVERIFY(source.stops.passWindowClosing);
    // Both ways out set passWindowClosing, but only the Escape key sets escapePressed.
    QCOMPARE(source.stops.escapePressed, escape);
    // The stub learns of the dropped connection through the event loop, so this has to be waited
    // for.
    QTRY_COMPARE(stub->heldDropped(), 1);  // the request was aborted, not left running
    QVERIFY(messages->entries.isEmpty());
  }

  void destroyingTheWindowMidSearchIsSafe() {
    stub->setAction(FakeHttpServer::Action::hang());
    QSignalSpy seen(stub.get(), &FakeHttpServer::requestSeen);
    {
      // The form is destroyed at the end of this block with its request still open and without
      // close() being called. Its destructor alone has to end the request, and no answer may reach
      // the form afterwards.
      auto form = open();
      part<QPushButton>(form.get(), "searchButton")->click();
      QVERIFY(seen.wait(10000));
    }
    QTRY_COMPARE(stub->heldDropped(), 1);
    QVERIFY(messages->entries.isEmpty());
  }

  // --- saving ---------------------------------------------------------------

  void emptyListingIsNotSaved() {
    auto form = open();
    // No search has been made, so there is not even a heading; the save stops at a warning and
    // writes no file.
    part<QPushButton>(form.get(), "saveButton")->click();
    QCOMPARE(messages->entries.size(), 1);
    QCOMPARE(messages->entries[0].icon, QMessageBox::Warning);
    QCOMPARE(messages->entries[0].title, QStringLiteral("Orvane"));
    QCOMPARE(messages->entries[0].text, QStringLiteral("Lista vac\u00EDa!"));
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
  }

  void savedFileHasItsNameAndBytes_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("nameGrid");
    QTest::newRow("plain locator") << "JO59JW" << "JO59JW";
    QTest::newRow("spaces kept") << " JO59 " << " JO59 ";
    // A slash would be read as part of the path, so it becomes an underscore. With the slashes
    // gone, the two dots are only characters in a name and cannot lead out of the folder.
    QTest::newRow("slashes stay in the folder") << "EA8/JO59" << "EA8_JO59";
    QTest::newRow("leading slash and dots") << "/../X" << "_.._X";
  }

  void savedFileHasItsNameAndBytes() {
    QFETCH(QString, grid);
    QFETCH(QString, nameGrid);
    // 09:50:30 UTC is 11:50:30 in the test's zone (summer time, UTC+2).
    seams_.clock = [] { return QDateTime(QDate(2026, 8, 7), QTime(9, 50, 30), Qt::UTC); };
    source.grid = grid;
    stub->reply(200, kWorkedReply);
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));

    const QString path = folder.path() + "/Moon_" + nameGrid + "_07_08_2026 115030.txt";
    QFile::remove(path);
    {
      QFile old(path);  // an older, longer file of that name gets replaced
      QVERIFY(old.open(QIODevice::WriteOnly));
      // 5000 bytes are more than the listing has, so if the file were overwritten without being
      // cut, the rest of the x would show in the comparison.
      old.write(QByteArray(5000, 'x'));
    }
    part<QPushButton>(form.get(), "saveButton")->click();
    QCOMPARE(messages->entries.size(), 1);
    QCOMPARE(messages->entries[0].icon, QMessageBox::Information);
    QCOMPARE(messages->entries[0].title, QStringLiteral("Orvane"));
    QCOMPARE(messages->entries[0].text, "Archivo:\r\n" + path + "\r\nescrtito!");
    QCOMPARE(form->lastSavedPath(), path);

    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The text has CR LF ends and one byte for each degree mark, as the Latin-1 codeset from
    // init() gives. The space after each BA matters in the source too: it ends the hex escape.
    const QByteArray expected =
        "Fecha/Hora              Azimut  Elev. Distancia  Path Loss\r\n"
        "   UTC                    \xBA      \xBA      km          dB\r\n"
        "\r\n"
        "==================== VENTANA 1 ====================\r\n"
        "AOS: 2026-08-07 14:02:11\r\n"
        "2026-08-07 14:02:11     75.3     0.0  402345.7     495.4\r\n"
        "2026-08-07 14:10:00     76.1     1.5  402350.1     495.4\r\n"
        "LOS: 2026-08-08 02:31:40\r\n"
        "\r\n";
    QCOMPARE(saved.readAll(), expected);
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    QCOMPARE(files, QStringList{QFileInfo(path).fileName()});  // nothing else, no temp file left
    // The next row saves under another name in the same folder and expects its own file to be the
    // only one.
    QFile::remove(path);
  }

  void unwritableFolderKeepsTheListing() {
    stub->reply(200, kWorkedReply);
    // A folder of its own for the blocking file, so that the shared one stays empty for the other
    // tests.
    QTemporaryDir blocker;
    QFile plain(blocker.path() + "/not-a-folder");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    seams_.programFolderOverride = plain.fileName();  // a file, so nothing can be created under it
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));
    // Kept to show that a failed save changes nothing in the listing, so the user can try again.
    const QString before = part<QTextEdit>(form.get(), "listingView")->toPlainText();
    part<QPushButton>(form.get(), "saveButton")->click();
    QCOMPARE(messages->entries.size(), 1);
    QVERIFY2(messages->entries[0].text.startsWith(QLatin1String("No se pudo escribir el archivo:")),
             qPrintable(messages->entries[0].text));
    QVERIFY(!messages->entries[0].text.contains(QLatin1String("escrtito!")));
    QCOMPARE(part<QTextEdit>(form.get(), "listingView")->toPlainText(), before);
    QVERIFY(form->lastSavedPath().isEmpty());
    verifyPassListIdle(form.get());
  }

  void windows1252Bytes() {
    // The euro sign and the long dash have places in Windows-1252, 80 and 97, that Latin-1 does
    // not give them. U+0100 has no place there and turns into a question mark. The expected bytes
    // are written as two literals because the letter a is a hex digit and would be taken into the
    // escape before it.
    QCOMPARE(toWindows1252(QStringLiteral("\u00BA\u00E9\u20AC\u2014a\u0100")),
             QByteArray("\xBA\xE9\x80\x97" "a?"));
  }

  // --- against the real passd ---------------------------------------------------

  void realPassdEndToEnd() {
    const QString program = QStringLiteral(ORVANE_PROGRAM_DIR "/passd");
    if (!QFile::exists(program)) QSKIP("passd is not built in the program folder; end-to-end test skipped");
    const QString kernel = QStringLiteral(ORVANE_TEST_KERNEL);
    if (!QFile::exists(kernel)) QSKIP("no test kernel (de405.bsp); end-to-end test skipped");
    {
      // The port is fixed, so another program on it would answer in place of passd. The inner
      // block closes the probing socket again before passd is started.
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, 5555);
      if (probe.waitForConnected(500)) QSKIP("port 5555 is taken by another program; end-to-end test skipped");
    }
    QTemporaryDir work;
    // passd is run in this folder and finds its kernel there under this name; a link avoids
    // copying the file.
    QVERIFY(QFile::link(kernel, work.path() + "/de405.bsp"));
    ServiceProcess passd("passd", work.path().toStdString());
    const QString why = startStaged(passd, 5555);
    // The program, the kernel and the port have been checked by now, so a failed start is a
    // failure of the test and no longer a reason to skip it.
    QVERIFY2(why.isEmpty(), qPrintable(why));

    seams_.passdBase = QStringLiteral("http://127.0.0.1:5555");
    source.grid = QStringLiteral("JJ00AA");
    // This sets the start of the search that goes into the request, so the rise times do not
    // depend on the day the test is run.
    source.clock = QStringLiteral("2026-03-01 00:00:00");
    auto form = open();
    part<QComboBox>(form.get(), "daysCombo")->setCurrentIndex(1);
    QVERIFY(runPassSearch(form.get(), 20000));
    QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->entries.value(0).text));
    const QStringList lines = colouredLines(part<QTextEdit>(form.get(), "listingView"));
    // The lines are already copied out of the window, so the service is no longer needed for the
    // checks below.
    passd.kill();

    // The golden reply for this station and start (height 0) has its first rise
    // at 16:53:13; ours is at 10 m, so allow a minute.
    QVERIFY(lines.size() > 20);
    QCOMPARE(lines.at(3), QStringLiteral("W|==================== VENTANA 1 ===================="));
    QVERIFY2(lines.at(4).startsWith(QLatin1String("W|AOS: 2026-03-01 16:5")), qPrintable(lines.at(4)));
    int rows = 0;
    for (const QString& line : lines) {
      if (!line.startsWith(QLatin1String("G|")) && !line.startsWith(QLatin1String("R|"))) continue;
      ++rows;
      // The elevation column starts at 20 + 8 = 28 and is eight wide; the 2 skips the colour
      // letter and the bar.
      const QString elevation = line.mid(2 + 28, 8).trimmed();
      // The expected colour is told from the printed text: a leading minus means red, except for
      // -0.0, which counts as zero.
      QCOMPARE(line.at(0), elevation.startsWith(u'-') && elevation != QLatin1String("-0.0") ? u'R' : u'G');
      // At band 144 a distance of 400000 km gives 495.3 dB, and even the Moon's nearest approach
      // stays above 490. A lower value would mean a wrong distance, band or column.
      QVERIFY2(line.mid(2 + 46, 10).trimmed().toDouble() > 490, qPrintable(line));
    }
    // Without this a listing with headings but no rows would pass, as the loop checks only the
    // rows it finds.
    QVERIFY(rows > 10);
  }
};

QTEST_MAIN(PassesWindowTest)
#include "passes_window_test.moc"
