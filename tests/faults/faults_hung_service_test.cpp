// trackd hung for a long time (it takes the connection and never answers):
// the tracking window's tick keeps its one-second rhythm, the window answers
// input throughout, and once trackd answers again the rotator frames resume
// at the next tick.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "rotator/pty.h"  // the pseudo-terminal rotator controller of the rotator tests
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "rotator/serial_port_list.h"
#include "tracking/tracking_window.h"

class HungServiceTest : public QObject {
  Q_OBJECT

  Seams seams_;

 private slots:
  void init() { seams_ = Seams(); }
  void cleanup() { seams_ = Seams(); }

  void tickKeepsItsRhythmWhileTrackdHangs() {
    constexpr int kHangMs = 15000;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    FakeHttpServer trackd;
    QVERIFY(trackd.listening());
    trackd.reply(200, "180.0,45.0,384400.0,10.0,20.0");
    seams_.trackdBase = trackd.base();
    MessageLog messages(seams_);
    PtyPair controller;
    QVERIFY(controller.ok());
    SerialPortList ports;
    ports.addDevice(QStringLiteral("ptyfault"), controller.slavePath());

    TrackingWindow w(&seams_);
    w.setSerialPorts(ports);
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    part<QRadioButton>(&w, "serialOption")->setChecked(true);
    auto* portCombo = part<QComboBox>(&w, "serialPortCombo");
    portCombo->setCurrentIndex(portCombo->findText(QStringLiteral("ptyfault")));
    part<QPushButton>(&w, "connectButton")->click();
    QCOMPARE(part<QPushButton>(&w, "connectButton")->text(), QStringLiteral("Desconectar"));
    w.session()->startTicking();
    // (A tick before the first reply sends "W 000" from the empty boxes.)
    QTRY_VERIFY_WITH_TIMEOUT(controller.received().endsWith("W180 045\r"), 5000);
    const QByteArray framesBefore = controller.received();

    // Every tick, when it ran and what the clock said.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> tickAt;
    QStringList captions;
    auto* clockLabel = part<QLabel>(&w, "clockLabel");
    connect(w.session(), &TrackingSession::ticked, this, [&] {
      tickAt << clock.elapsed();
      captions << clockLabel->text();
    });
    // A probe due every 50 ms: a window blocked on the service would stall it.
    QElapsedTimer sinceProbe;
    qint64 worstStall = 0;
    int stalls = 0;
    QTimer probe;
    probe.setInterval(50);
    connect(&probe, &QTimer::timeout, this, [&] {
      const qint64 gap = sinceProbe.restart();
      worstStall = std::max(worstStall, gap);
      if (gap > 400) ++stalls;
    });

    trackd.setAction(FakeHttpServer::Action::hang());
    const int requestsBefore = trackd.requestCount(QStringLiteral("/moon"));
    // Once a position request meets the hang, every earlier position reply
    // has reached the window (it asks one at a time): nothing from before
    // lands in the boxes. (The EME panel's requests go to /eme.)
    QTRY_VERIFY_WITH_TIMEOUT(trackd.requestCount(QStringLiteral("/moon")) > requestsBefore, 5000);
    sinceProbe.start();
    probe.start();
    const qint64 hangStart = clock.elapsed();
    auto* lat = part<QLineEdit>(&w, "latitudeEdit");
    lat->clear();
    QString typed;
    while (clock.elapsed() - hangStart < kHangMs) {
      QTest::qWait(2500);
      // The window takes typing at any moment of the hang.
      QTest::keyClicks(lat, QStringLiteral("7"));
      typed += u'7';
      QCOMPARE(lat->text(), typed);
    }
    probe.stop();
    const qint64 hangEnd = clock.elapsed();

    // About one tick a second, each with a new clock caption.
    QVERIFY2(tickAt.size() >= (hangEnd - hangStart) / 1000 - 2,
             qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(tickAt.size()).arg(hangEnd - hangStart)));
    qint64 widest = 0;
    for (int i = 1; i < tickAt.size(); ++i) widest = std::max(widest, tickAt[i] - tickAt[i - 1]);
    QVERIFY2(widest < 2500, qPrintable(QStringLiteral("%1 ms between two ticks").arg(widest)));
    QStringList sorted = captions;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(captions, sorted);
    QStringList distinct = captions;
    distinct.removeDuplicates();
    QVERIFY2(distinct.size() >= captions.size() - 2, qPrintable(captions.join(u',')));
    // The event loop ran all along (a busy machine may delay it now and then).
    QVERIFY2(stalls <= 3 && worstStall < 2000,
             qPrintable(QStringLiteral("%1 stalls, the worst %2 ms").arg(stalls).arg(worstStall)));
    // The tick went on asking, one request at a time, and nothing was shown.
    const int asked = trackd.requestCount(QStringLiteral("/moon")) - requestsBefore;
    QVERIFY2(asked >= tickAt.size() / 2 && asked <= tickAt.size() + 1,
             qPrintable(QStringLiteral("%1 requests in %2 ticks").arg(asked).arg(tickAt.size())));
    QCOMPARE(controller.received(), framesBefore);  // no position, no new frame
    QCOMPARE(part<QLineEdit>(&w, "azimuthEdit")->text(), QStringLiteral("180"));
    QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.texts()));

    // trackd answers again, with the Moon moved on: the frame follows at the
    // tick after the reply.
    QSignalSpy shown(&w, &TrackingWindow::positionShown);
    int ticksAtReply = -1;
    connect(&w, &TrackingWindow::positionShown, this, [&] {
      if (ticksAtReply < 0) ticksAtReply = tickAt.size();
    });
    trackd.reply(200, "190.2,30.7,384000.0,10.0,20.0");
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() > 0, 4000);
    QTRY_COMPARE_WITH_TIMEOUT(controller.received(), framesBefore + "W190 030\r", 3000);
    QVERIFY2(tickAt.size() - ticksAtReply <= 1,
             qPrintable(QStringLiteral("frame %1 ticks after the reply").arg(tickAt.size() - ticksAtReply)));
    QCOMPARE(part<QLabel>(&w, "sentFrameLabel")->text(), QStringLiteral("W190 030"));
  }
};

QTEST_MAIN(HungServiceTest)
#include "faults_hung_service_test.moc"
