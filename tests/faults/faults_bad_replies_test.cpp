// Services answering nonsense: garbage, a body cut in the middle of a line,
// something that is not HTTP, and endless bodies. The windows show what
// parses, say so when nothing usable came, stay usable, and never read more
// than a reply of their kind can be (16 MB for a pass listing, 64 KB for a
// position).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "passes/pass_list_window.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"
#include "visibility/report_text.h"
#include "visibility/visibility_window.h"

namespace {

using Action = FakeHttpServer::Action;

const QString kHeading1 = QStringLiteral("Fecha/Hora              Azimut  Elev. Distancia  Path Loss");
const QString kHeading2 = QStringLiteral("   UTC                    \u00BA      \u00BA      km          dB");
// One complete pass. The last two DATA fields have no column in the listing, as kGoodRow shows.
const QByteArray kGoodPass =
    "OK\nPASS|1\nAOS|2026-08-07 14:02:11\n"
    "DATA|2026-08-07 14:02:11|75.3|0.0|402345.678|495.4|12.345678|-60.123456\n"
    "LOS|2026-08-08 02:31:40\n";
const QString kGoodRow = QStringLiteral("2026-08-07 14:02:11     75.3     0.0  402345.7     495.4");

// Well above kSentBound, so a client that read such a body to its end could not pass the check on
// bytes sent.
constexpr qint64 k200MB = 200LL * 1024 * 1024;
// What a client that stops reading at its limit lets the server get out:
// the limit, plus what the loopback socket buffers hold.
constexpr qint64 kSentBound = 64LL * 1024 * 1024;

// The listing window's text after its two headings, and the empty block
// after the last line ending.
QStringList listing(const QStringList& rows) {
  // With no rows this is the listing of a search that found nothing to show: two headings and the
  // closing empty block.
  return QStringList{"W|" + kHeading1, "W|" + kHeading2} + rows + QStringList{"-|"};
}

}  // namespace

class BadRepliesTest : public QObject {
  Q_OBJECT

  Seams seams_;

  std::unique_ptr<FakeHttpServer> server_;
  std::unique_ptr<MessageLog> messages_;

 private slots:
  void init() {
    // The reset has to come first: done later, it would wipe the service addresses set below.
    seams_ = Seams();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // A fresh server for each row starts its request and cut-stream counts from zero, which the
    // exact counts in the tests rely on.
    server_ = std::make_unique<FakeHttpServer>();
    QVERIFY(server_->listening());
    seams_.passdBase = server_->base();
    seams_.trackdBase = server_->base();
    messages_ = std::make_unique<MessageLog>(seams_);
  }
  void cleanup() {
    // Taken down in the reverse order of init(): the message log works on seams_, so it goes
    // before the seams are reset.
    messages_.reset();
    server_.reset();
    seams_ = Seams();
  }

  // --- the pass listing ------------------------------------------------------

  void passListingShowsWhatParses_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("toTheClose");  // no length: the body ends where the connection does
    QTest::addColumn<QStringList>("rows");  // the listing after its two headings
    // The good row is the fourth entry here; after the two headings it has index 5, the value(5)
    // the recovery checks read.
    const QStringList good = {"-|", "W|==================== VENTANA 1 ====================",
                              "W|AOS: 2026-08-07 14:02:11", "G|" + kGoodRow};
    // The explicit length keeps the leading zero byte, which would otherwise end the string. Lines
    // with missing fields add nothing. The late DATA line has all its fields, so it becomes a row:
    // text that is no number shows as 0.0, and the invalid byte C3 as U+FFFD while the "(" after
    // it survives.
    QTest::newRow("noise around good lines")
        << QByteArray("\x00\xff\xfe\x01 binary\n|||||\nPASS\nDATA|x|1|2\n\x89PNG\r\n\x1a\n", 36) + kGoodPass +
               QByteArray("DATA|\xc3\x28 bad text|abc|-1|x|y|z|w\nLOS\n\xef\xbb\xbfNO_PASSES|\n")
        << false
        << good + QStringList{"W|LOS: 2026-08-08 02:31:40",
                              "R|\uFFFD( bad text              0.0    -1.0       0.0       0.0"};
    // The last line stops inside the elevation and has no line ending. It must add no row, not
    // even one with the fields that did arrive, so the expected listing ends with the first DATA
    // line and has no LOS.
    const QByteArray cut = "PASS|1\nAOS|2026-08-07 14:02:11\n"
                           "DATA|2026-08-07 14:02:11|75.3|0.0|402345.678|495.4|12.345678|-60.123456\n"
                           "DATA|2026-08-07 14:10:00|76.1|1.";
    QTest::newRow("cut in the middle of a line") << cut << false << good;
    // Without a length the client sees only the connection closing and has no way to tell that the
    // body was cut.
    QTest::newRow("cut in the middle of a line, no length") << cut << true << good;
  }
  void passListingShowsWhatParses() {
    QFETCH(QByteArray, body);
    QFETCH(bool, toTheClose);
    QFETCH(QStringList, rows);
    if (toTheClose)
      server_->setAction(
          Action::raw("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body));
    else
      server_->reply(200, body);
    FakeTracking source;
    // The source has to point at the test's seams before the window searches, or the request would
    // not reach the fake server.
    source.env = &seams_;
    PassListWindow form(&source, &source.stops);
    form.show();
    QVERIFY(runPassSearch(&form, 60000));
    QCOMPARE(colouredLines(part<QTextEdit>(&form, "listingView")), listing(rows));
    // Nonsense among usable lines is no error, so no box may appear.
    QVERIFY2(messages_->entries.isEmpty(), qPrintable(messages_->texts()));
    verifyPassListIdle(&form);
  }

  void passListingSaysWhenTheReplyIsNotHttp() {
    // The length is given because the data starts with a zero byte. The PASS text after the blank
    // line tempts a client that would take it for a body; the listing must stay empty.
    server_->setAction(Action::raw(QByteArray("\x00\xff\x13 this is not HTTP\r\n\r\nPASS|1\n", 30)));
    FakeTracking source;
    source.env = &seams_;
    PassListWindow form(&source, &source.stops);
    form.show();
    QVERIFY(runPassSearch(&form, 60000));
    QCOMPARE(messages_->entries.size(), 1);
    QVERIFY2(messages_->entries[0].text.startsWith(QLatin1String("No se pudo obtener respuesta de passd.exe.")),
             qPrintable(messages_->texts()));
    QCOMPARE(colouredLines(part<QTextEdit>(&form, "listingView")), listing({}));
    verifyPassListIdle(&form);
    // The same window searches again: one failed reply must not leave it unable to use the next.
    // The message count staying at 1 shows that the second search raised no box.
    server_->reply(200, kGoodPass);
    QVERIFY(runPassSearch(&form, 60000));
    QCOMPARE(colouredLines(part<QTextEdit>(&form, "listingView")).value(5), "G|" + kGoodRow);
    QCOMPARE(messages_->entries.size(), 1);
  }

  void passListingRefusesAnEnormousReply_data() {
    QTest::addColumn<bool>("declared");
    // With a length announced, a client can refuse from the headers alone; without one it has to
    // count the bytes as they arrive. Both ways must end the same.
    QTest::newRow("200 MB announced") << true;
    QTest::newRow("200 MB to the close") << false;
  }
  void passListingRefusesAnEnormousReply() {
    QFETCH(bool, declared);
    // The body repeats a well-formed DATA line, so an empty listing afterwards means the part
    // received before the refusal was dropped, not parsed.
    server_->setAction(Action::stream(
        "DATA|2026-08-07 14:02:11|75.3|0.0|402345.678|495.4|12.345678|-60.123456\n", k200MB, declared));
    FakeTracking source;
    source.env = &seams_;
    PassListWindow form(&source, &source.stops);
    form.show();
    QVERIFY(runPassSearch(&form, 60000));
    QCOMPARE(messages_->entries.size(), 1);
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Warning);
    QCOMPARE(messages_->entries[0].title, QStringLiteral("Orvane"));
    QVERIFY2(messages_->entries[0].text.contains(QLatin1String("demasiado grande")) &&
                 messages_->entries[0].text.contains(QLatin1String("16 MB")) &&
                 messages_->entries[0].text.contains(form.requestAddress()),
             qPrintable(messages_->texts()));
    QCOMPARE(colouredLines(part<QTextEdit>(&form, "listingView")), listing({}));
    verifyPassListIdle(&form);
    // Polled because the server may notice the closed connection only after the window has
    // finished with the reply.
    QTRY_COMPARE_WITH_TIMEOUT(server_->streamsCut(), 1, 10000);  // the window hung up
    QVERIFY2(server_->largestStreamSent() < kSentBound,
             qPrintable(QStringLiteral("%1 bytes taken").arg(server_->largestStreamSent())));

    server_->reply(200, kGoodPass);
    QVERIFY(runPassSearch(&form, 60000));
    QCOMPARE(colouredLines(part<QTextEdit>(&form, "listingView")).value(5), "G|" + kGoodRow);
    QCOMPARE(messages_->entries.size(), 1);
  }

  // --- position replies --------------------------------------------------------

  void tickRefusesAnEnormousReply_data() {
    QTest::addColumn<bool>("declared");
    QTest::newRow("200 MB announced") << true;
    QTest::newRow("200 MB to the close") << false;
  }
  void tickRefusesAnEnormousReply() {
    QFETCH(bool, declared);
    server_->setAction(Action::stream("123.4,", k200MB, declared));
    TrackingWindow w(&seams_);
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.session()->setPositionTimeoutMs(60000);  // only the size limit may stop this reply
    QSignalSpy shown(&w, &TrackingWindow::positionShown);
    w.session()->tick();
    QTRY_VERIFY_WITH_TIMEOUT(!w.session()->positionRequestPending(), 30000);
    QCOMPARE(shown.size(), 0);
    QCOMPARE(part<QLineEdit>(&w, "azimuthEdit")->text(), QString());
    QCOMPARE(w.windowTitle(), QStringLiteral("Orvane 1.0.0"));
    // The position request, the EME panel's, the sky plot's track request and
    // the rotator targets' list of radio sources and the moonrise line's pass
    // request each cut theirs.
    QTRY_COMPARE_WITH_TIMEOUT(server_->streamsCut(), 5, 10000);
    QVERIFY2(server_->largestStreamSent() < kSentBound,
             qPrintable(QStringLiteral("%1 bytes taken").arg(server_->largestStreamSent())));
    QVERIFY(messages_->entries.isEmpty());

    server_->reply(200, "10,20,384400,30,40");
    w.session()->tick();
    QVERIFY(shown.wait(5000));
    QCOMPARE(part<QLineEdit>(&w, "azimuthEdit")->text(), QStringLiteral("10"));
  }

  void visibilitySearchRefusesEnormousReplies() {
    // Both stations' requests of the first two steps get an endless body; the
    // rest a plain position.
    const Action good = Action::reply(200, "120.0,10.0,371000.0,0,0");
    // Requests are numbered from 0, so 0 to 3 are the two stations' requests in steps one and two.
    // Even numbers announce their length and odd ones do not, which covers both kinds of endless
    // body in one search.
    server_->setBehaviour([good](const FakeHttpServer::Request& r) {
      return r.number < 4 ? Action::stream("0.5,", k200MB, r.number % 2 == 0) : good;
    });
    FakeTracking source;
    source.env = &seams_;
    VisibilityWindow form(&source, &source.stops);
    form.show();
    part<QLineEdit>(&form, "dxLocatorEdit")->setText(QStringLiteral("PK23CF"));
    QSignalSpy ended(&form, &VisibilityWindow::searchEnded);
    part<QPushButton>(&form, "searchButton")->click();
    QVERIFY(ended.wait(120000));

    QCOMPARE(form.searchState(), VisibilityWindow::SearchState::Idle);
    QVERIFY2(messages_->entries.isEmpty(), qPrintable(messages_->texts()));
    // Two requests for each step and no more: a refused reply neither ends the search early nor is
    // asked for again.
    QCOMPARE(server_->requestCount(), 2 * VisibilityReport::kSteps);
    QTRY_COMPARE_WITH_TIMEOUT(server_->streamsCut(), 4, 10000);
    QVERIFY2(server_->largestStreamSent() < kSentBound,
             qPrintable(QStringLiteral("%1 bytes taken").arg(server_->largestStreamSent())));
    // Every step is a row; from the third step on the samples are the service's.
    const ReportLines r = readReport(part<QTextEdit>(&form, "reportView"));
    // Two heading lines, a row for each step and two closing lines, so the row of step n, counted
    // from 0, is at index 2 + n.
    QCOMPARE(r.text.size(), 2 + VisibilityReport::kSteps + 2);
    QCOMPARE(r.text[2].left(19), QStringLiteral("2026-08-07 11:55:30"));
    // Index 4 is the third step, the first with real replies. The time takes 19 characters and a
    // space, then azimuth and elevation take 8 each.
    QCOMPARE(r.text[4].mid(20, 16), QStringLiteral("   120.0    10.0"));
    QCOMPARE(r.text[2 + VisibilityReport::kSteps], VisibilityReport::shortDurationLine(2870));
  }
};

QTEST_MAIN(BadRepliesTest)
#include "faults_bad_replies_test.moc"
