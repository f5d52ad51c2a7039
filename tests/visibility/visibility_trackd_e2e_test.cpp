// The visibility window against the real position service, end to end.
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include "shared/number_text.h"
#include "client/position_reply.h"
#include "shared/seams.h"
#include "support/qt_test_helpers.h"
#include "visibility/visibility_window.h"
#include "visibility/report_text.h"

// Runs a whole common-visibility search in the window against a started trackd and checks the
// report for its own consistency, since the real Moon positions are not fixed in the test. The
// service is started once and its address put into the seams that the window reaches through
// FakeTracking. The report is then read back line by line: rows must follow each other in steps of
// 5 minutes, and closing lines must agree with the rows counted. Last, direct requests for the
// first row's instant are formatted by the same row function and compared with it.
class VisibilityTrackdTest : public QObject {
  Q_OBJECT

  Seams seams_;
  ServiceProcess trackd_{"trackd"};

  // One direct request to the service, as the window would send it.
  PositionReply ask(const QString& grid, const QString& instant) {
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(QNetworkRequest(QUrl(baseOf(trackd_) + positionRequestPath(grid, instant, "10"))));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // get() returns at once, so this local loop runs until the finished signal and makes the
    // request synchronous for the caller.
    loop.exec();
    PositionReply m;
    if (!parsePositionReply(reply->readAll(), &m)) qWarning() << "short reply";
    reply->deleteLater();
    return m;
  }

 private slots:
  void initTestCase() {
    const QString why = startStaged(trackd_);
    // A skip in initTestCase skips the test functions of the class too, so a machine where trackd
    // does not start reports no failure.
    if (!why.isEmpty()) QSKIP(qPrintable(why));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    seams_.trackdBase = baseOf(trackd_);
  }

  void searchWithJapan() {
    FakeTracking source;
    source.env = &seams_;  // JJ00AA, 2026-08-07 11:50:30, 144 MHz
    VisibilityWindow form(&source, &source.stops);
    form.show();
    auto* combo = part<QComboBox>(form, "regionCombo");
    combo->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so it is
    // emitted by hand.
    emit combo->activated(0);
    QCOMPARE(part<QLineEdit>(form, "dxLocatorEdit")->text(), QStringLiteral("PM95VQ"));
    QSignalSpy ended(&form, &VisibilityWindow::searchEnded);
    part<QPushButton>(form, "searchButton")->click();
    QVERIFY(ended.wait(120000));
    QCOMPARE(form.searchState(), VisibilityWindow::SearchState::Idle);

    const ReportLines r = readReport(part<QTextEdit>(form, "reportView"));
    QCOMPARE(r.text.value(0),
             QStringLiteral("Fecha/Hora  UTC             JJ00AA         PM95VQ     Distancia  Path Loss (144 MHz)"));
    QVERIFY2(r.text.size() > 3, "the Moon should be common-visible at some time in two days");

    // Every run of rows is unbroken in time and closed by its duration line.
    const QString lastStep = VisibilityReport::advanceInstant(source.clock, 575 * 5);
    int rows = 0, windows = 0;
    QString first, previous;
    for (int i = 2; i < r.text.size(); ++i) {
      const QString& line = r.text[i];
      if (line.startsWith(QStringLiteral("2026-"))) {
        QCOMPARE(line.size(), 72);
        // The columns are fixed: 19 characters of instant, 9 of azimuth, then the operator's
        // elevation from 28 and the DX elevation from 44.
        const double myEl = line.mid(28, 8).toDouble(), dxEl = line.mid(44, 8).toDouble();
        QVERIFY2(myEl > -1.0 && dxEl > -1.0, qPrintable(line));
        QCOMPARE(r.colour[i], (myEl < 0 || dxEl < 0) ? QColor(255, 0, 0) : QColor(0, 255, 0));
        const QString instant = line.left(19);
        if (rows == 0) first = instant;
        else QCOMPARE(instant, VisibilityReport::advanceInstant(previous, 5));
        previous = instant;
        ++rows;
        continue;
      }
      QVERIFY2(rows > 0, qPrintable(line));
      const bool openAtEnd = previous == lastStep;
      // A run closed by a hidden step lasts until that step, so 3 rows make 15 minutes. One still
      // open at the last step ends there, so 61 rows make 300, and it keeps the short form.
      const int minutes = 5 * (openAtEnd ? rows - 1 : rows);
      if (openAtEnd || minutes < 60) {
        QCOMPARE(line, VisibilityReport::shortDurationLine(minutes));
      } else {
        QCOMPARE(line, VisibilityReport::longDurationLine(minutes, first, VisibilityReport::advanceInstant(previous, 5),
                                                          QLocale()));
      }
      QCOMPARE(r.text.value(++i), QString(77, u'*'));
      rows = 0;
      ++windows;
    }
    // Rows left over here would mean a last run without its duration line.
    QCOMPARE(rows, 0);
    QVERIFY(windows >= 1);

    // The first row carries what the service says for both stations.
    const QString row = r.text[2];
    const PositionReply mine = ask("JJ00AA", row.left(19)), dx = ask("PM95VQ", row.left(19));
    StationSample a{roundTenthHalfEven(mine.az), roundTenthHalfEven(mine.el),
                    mine.distKm};
    StationSample b{roundTenthHalfEven(dx.az), roundTenthHalfEven(dx.el),
                    dx.distKm};
    QCOMPARE(row, VisibilityReport::row(row.left(19), a, b, 144, QLocale()));
  }
};

QTEST_MAIN(VisibilityTrackdTest)
#include "visibility_trackd_e2e_test.moc"
