// Following a digital-mode program: datagrams built here sent over a real
// UDP socket on 127.0.0.1 to the tracking window's listener (offscreen), and
// what they change: the DX Grid box, the call → grid memory, the sender
// followed, the quiet state on the test's clock, the session's transmitting
// and T/R period, the rotator's T/R rule, the sked from the dial.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QUdpSocket>
#include <atomic>

#include "datagram_builder.h"
#include "rotator/rotctld_peer.h"
#include "support/fake_http_server.h"
#include "rig/rig_link.h"
#include "rotator/pointing_rules.h"
#include "rotator/rotator_link.h"
#include "shared/config_file.h"
#include "shared/seams.h"
#include "stations/station_list.h"
#include "support/qt_test_helpers.h"
#include "tracking/eme_panel.h"
#include "tracking/tracking_window.h"
#include "wsjtx/call_grid_memory.h"
#include "tracking/wsjtx_frame.h"
#include "wsjtx/wsjtx_settings.h"
#include "wsjtx/wsjtx_settings_dialog.h"

namespace {

// A UDP port nobody listens on just now.
quint16 freeUdpPort() {
  QUdpSocket probe;
  if (!probe.bind(QHostAddress::LocalHost, 0)) return 0;
  return probe.localPort();
}

// The bytes waiting in the receive queue of the UDP socket bound to
// 127.0.0.1:`port`, as the kernel counts them (-1: no such socket).
qint64 receiveQueueBytes(quint16 port) {
  QFile table(QStringLiteral("/proc/net/udp"));
  if (!table.open(QIODevice::ReadOnly)) return -1;
  const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() > 4 && fields[1] == local) return fields[4].split(':').value(1).toLongLong(nullptr, 16);
  }
  return -1;
}

// trackd's /eme at 144 MHz: with the DX station's part only when one is asked for.
QByteArray emeReply(bool withDx) {
  QByteArray reply = R"({"utc": "2026-12-18 10:00:00", "mhz": 144, "beam_deg": 10, "trx_k": 80,
  "home": {"az_deg": 180.0, "el_deg": 20.0, "dist_km": 384400.5, "ra_deg": 10.0, "dec_deg": -18.26,
           "range_rate_km_s": 0.178, "doppler_hz": -171.5, "doppler_rate_hz_min": -0.05,
           "echo_delay_s": 2.56443, "spread_hz": 0.1, "pol_angle_deg": 12.0, "sun_az_deg": 150.04,
           "sun_el_deg": -3.25, "sun_moon_deg": 80.5, "tsky_k": 200, "tsky_min_k": 150, "dgrd_db": 0.4,
           "path_loss_db": 252.6})";
  if (withDx)
    reply += R"(, "dx": {"grid": "JO62QM", "az_deg": 270.0, "el_deg": 30.0, "range_rate_km_s": 0.1,
           "pol_angle_deg": 40.0, "doppler_hz": 4.5, "doppler_rate_hz_min": 0.2, "spread_hz": 0.1,
           "dpol_deg": 28.0, "dpol_loss_db": 4.87})";
  return reply + '}';
}

StatusFields dx(const QString& call, const QString& grid) {
  StatusFields f;
  f.dxCall = call;
  f.dxGrid = grid;
  return f;
}

}  // namespace

class WsjtxFollowTest : public QObject {
  Q_OBJECT

  Seams seams_;
  QDateTime now_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TrackingWindow> window_;
  QUdpSocket sender_;
  quint16 port_ = 0;

  WsjtxFrame* frame() const { return window_->wsjtxFrame(); }
  WsjtxListener* listener() const { return frame()->listener(); }
  QString dxBox() const { return window_->findChild<EmePanel*>()->dxLocatorEdit()->text(); }
  QString status() const { return part<QLabel>(window_.get(), "wsjtxLabel")->toolTip(); }  // the whole text (the label cuts long lines)
  QString log() const {
    QStringList lines;
    const auto* list = part<QListWidget>(window_.get(), "logList");
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines.join(u'\n');
  }

  WsjtxSettings listening(const QString& senderId = QString()) const {
    WsjtxSettings s;
    s.enabled = true;
    s.port = port_;
    s.senderId = senderId;
    return s;
  }
  // Sends one datagram and waits for the listener to take it (a Status of
  // the sender followed, or any change of its counts or senders).
  bool send(const QByteArray& bytes) {
    QSignalSpy changed(listener(), &WsjtxListener::changed);
    if (sender_.writeDatagram(bytes, QHostAddress::LocalHost, port_) != bytes.size()) return false;
    return changed.wait(5000);
  }

 private slots:
  void init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = dir_->path();
    now_ = QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0), Qt::UTC);
    seams_.clock = [this] { return now_; };
    window_ = std::make_unique<TrackingWindow>(&seams_);
    window_->endProgram = [] {};
    port_ = freeUdpPort();
    QVERIFY(port_ != 0);
  }
  void cleanup() { window_.reset(); }

  void offByDefault() {
    QCOMPARE(listener()->state(), WsjtxListener::State::Off);
    QVERIFY(status().contains(QStringLiteral("apagado")));
    // Nothing of it in a saved Config.txt at the defaults.
    QVERIFY(frame()->save().isEmpty());
  }

  void heartbeatShowsTheSenderAndMalformedAreCounted() {
    frame()->setSettings(listening());
    QCOMPARE(listener()->state(), WsjtxListener::State::Listening);
    QCOMPARE(listener()->localPort(), port_);
    QVERIFY(send(heartbeatDatagram(QStringLiteral("WSJT-X"), QStringLiteral("2.6.1"), QStringLiteral("r1"), 2)));
    QCOMPARE(listener()->state(), WsjtxListener::State::Following);
    QVERIFY2(status().contains(QStringLiteral("siguiendo WSJT-X 2.6.1")), qPrintable(status()));
    // Garbage, a cut Status and an oversized text are dropped and counted;
    // a type nobody reads here is passed over without a count.
    QVERIFY(send("not a datagram"));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QStringLiteral("FN20"))).data().chopped(5)));
    QVERIFY(send(Datagram(1, QStringLiteral("WSJT-X")).u64(1).u32(0x7fffffff).data()));
    QCOMPARE(listener()->malformedCount(), 3);
    QCOMPARE(dxBox(), QString());  // the cut Status moved nothing
    sender_.writeDatagram(Datagram(42, QStringLiteral("WSJT-X")).raw("??"), QHostAddress::LocalHost, port_);
    QVERIFY(send(heartbeatDatagram(QStringLiteral("WSJT-X"), QStringLiteral("2.7.0"))));
    QCOMPARE(listener()->malformedCount(), 3);
    QVERIFY2(status().contains(QStringLiteral("2.7.0")) && status().contains(QStringLiteral("3 datagrama(s) malformado(s)")),
             qPrintable(status()));
  }

  void datagramsFromOutsideAreDropped() {
    frame()->setSettings(listening());
    listener()->take(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QStringLiteral("FN20"))).data(),
                     QHostAddress(QStringLiteral("203.0.113.7")));
    QCOMPARE(listener()->foreignCount(), 1);
    QCOMPARE(dxBox(), QString());
  }

  // The DX call and grid reach the DX Grid box as the Status is taken, with
  // no further turn of the event loop.
  void dxStationFollowsTheStatus() {
    frame()->setSettings(listening());
    QSignalSpy statuses(listener(), &WsjtxListener::statusReceived);
    sender_.writeDatagram(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QStringLiteral("fn20qi"))),
                          QHostAddress::LocalHost, port_);
    QVERIFY(statuses.wait(5000));
    QCOMPARE(dxBox(), QStringLiteral("FN20QI"));
    QCOMPARE(window_->session()->inputs().dxLocator, QStringLiteral("FN20QI"));
    QVERIFY2(status().contains(QStringLiteral("DX K1JT FN20QI")), qPrintable(status()));
    // The operator types another locator: a Status that changes nothing of
    // the DX station leaves it alone.
    window_->findChild<EmePanel*>()->dxLocatorEdit()->setText(QStringLiteral("JO65"));
    StatusFields same = dx(QStringLiteral("K1JT"), QStringLiteral("fn20qi"));
    same.txEnabled = false;
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), same)));
    QCOMPARE(dxBox(), QStringLiteral("JO65"));
  }

  // The radio in a DX mode with no DX grid says so in its red line; from the
  // moment a DX grid comes (WSJT-X's Status over UDP, or the stations
  // window's choice) it never says so again, at any turn of the event loop,
  // not even when figures asked for no DX station are still on their way
  // (trackd answers those slowly here): they are dropped, and the next tick
  // asks with the DX grid. Against the real rigctld -m 1 and a fake trackd.
  void dxGridEndsTheDxModesRedLine() {
    RotctldPeer rig(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(rig.start());
    FakeHttpServer trackd;
    std::atomic<int> askedWithoutDx{0};
    trackd.setBehaviour([&askedWithoutDx](const FakeHttpServer::Request& r) {
      if (r.path != QLatin1String("/eme")) return FakeHttpServer::Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
      const bool withDx = !r.query.value(QStringLiteral("dx")).isEmpty();
      if (withDx) return FakeHttpServer::Action::reply(200, emeReply(true));
      ++askedWithoutDx;
      return FakeHttpServer::Action::reply(200, emeReply(false)).after(400);
    });
    window_.reset();
    seams_.trackdBase = trackd.base();
    window_ = std::make_unique<TrackingWindow>(&seams_);
    window_->endProgram = [] {};
    window_->serviceImages.clear();
    window_->startUp();  // the session ticks by itself on the clock, asking ahead of each second
    QVERIFY(window_->session()->ticking());
    auto* sked = part<QLineEdit>(window_.get(), "rigSkedEdit");
    sked->setText(QStringLiteral("144100000"));
    emit sked->editingFinished();
    auto* address = part<QLineEdit>(window_.get(), "rigAddressEdit");
    address->setText(QStringLiteral("127.0.0.1:") + rig.portText());
    emit address->editingFinished();
    part<QComboBox>(window_.get(), "rigModeCombo")->setCurrentIndex(2);  // DX
    part<QPushButton>(window_.get(), "rigConnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(window_->rigLink()->linked(), 10000);
    frame()->setSettings(listening());

    const QString dxNeeded = QStringLiteral("necesita el DX Grid");
    const auto* redLine = part<QLabel>(window_.get(), "rigProblemLabel");
    auto* dxEdit = window_->findChild<EmePanel*>()->dxLocatorEdit();
    // Watched at every turn of the event loop: once the box holds a DX
    // grid, the red line must not ask for one.
    QStringList wrong;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
      if (!dxEdit->text().isEmpty() && redLine->text().contains(dxNeeded))
        wrong << dxEdit->text() + QStringLiteral(": ") + redLine->text();
    });
    const auto arrives = [&](const std::function<void()>& comes, const QString& grid) {
      QTRY_VERIFY2_WITH_TIMEOUT(redLine->text().contains(dxNeeded),
                                qPrintable(redLine->text()), 10000);
      // A request without the DX station just went out; its reply is slow.
      const int before = askedWithoutDx;
      QTRY_VERIFY_WITH_TIMEOUT(askedWithoutDx > before, 10000);
      watch.start();
      QSignalSpy applied(window_->session(), &TrackingSession::dopplerApplied);
      comes();
      QCOMPARE(dxEdit->text(), grid);
      QVERIFY2(!redLine->text().contains(dxNeeded), qPrintable(redLine->text()));
      // Two ticks at least, past the slow reply: the radio gets the DX figures.
      QTRY_VERIFY_WITH_TIMEOUT(!applied.isEmpty(), 10000);
      QTest::qWait(1500);
      watch.stop();
      QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
      QCOMPARE(redLine->text(), QString());
    };
    arrives([&] { QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("DL7YC"), QStringLiteral("JO62QM"))))); },
            QStringLiteral("JO62QM"));
    if (QTest::currentTestFailed()) return;
    // The box emptied: the red line asks again; the stations window's choice ends it.
    dxEdit->setText(QString());
    emit dxEdit->editingFinished();
    arrives([&] { window_->useDxStation(QStringLiteral("DL7APV"), QStringLiteral("JO62QM")); }, QStringLiteral("JO62QM"));
  }

  // Each new DX station is logged once ("DX: CALL GRID"), whether WSJT-X or
  // the stations window chose it; a Status repeating it, or a call with no
  // known grid (as while it is typed), logs nothing.
  void dxChangesLoggedOnce() {
    frame()->setSettings(listening());
    const auto logLines = [&](const QString& part) { return int(log().split(u'\n').filter(part).size()); };
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QStringLiteral("fn20qi")))));
    StatusFields same = dx(QStringLiteral("K1JT"), QStringLiteral("FN20QI"));
    same.txEnabled = true;
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), same)));
    QCOMPARE(logLines(QStringLiteral("DX: K1JT FN20QI")), 1);
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("OH2"), QString()))));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("OH2XX"), QString()))));
    QCOMPARE(logLines(QStringLiteral("DX: OH2")), 0);
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("W5XYZ"), QStringLiteral("EM10")))));
    QCOMPARE(logLines(QStringLiteral("DX: W5XYZ EM10")), 1);
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QString()))));  // the memory's grid
    QCOMPARE(dxBox(), QStringLiteral("FN20QI"));
    QCOMPARE(logLines(QStringLiteral("DX: K1JT FN20QI")), 2);
    QCOMPARE(logLines(QStringLiteral("DX: ")), 3);
    window_->useDxStation(QStringLiteral("VK2ABC"), QStringLiteral("QF56OD"));
    QCOMPARE(logLines(QStringLiteral("DX: VK2ABC QF56OD")), 1);
  }

  // An empty grid: the grid last seen with the call, kept across runs in the
  // settings folder; a call never seen with one empties the box; a grid that
  // is not a locator is refused and logged.
  void gridFromTheMemory() {
    frame()->setSettings(listening());
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QStringLiteral("FN20")))));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("W5XYZ"), QStringLiteral("EM10")))));
    QCOMPARE(dxBox(), QStringLiteral("EM10"));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QString()))));
    QCOMPARE(dxBox(), QStringLiteral("FN20"));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("OH2XX"), QString()))));
    QCOMPARE(dxBox(), QString());
    QVERIFY2(status().contains(QStringLiteral("DX OH2XX sin locator conocido")), qPrintable(status()));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("W5XYZ"), QStringLiteral("ZZ99")))));
    QCOMPARE(dxBox(), QStringLiteral("EM10"));  // refused: the remembered one
    QVERIFY2(log().contains(QStringLiteral("«ZZ99» no es un locator válido")), qPrintable(log()));
    // A hashed or damaged call moves nothing.
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("<...>"), QStringLiteral("JO65")))));
    QCOMPARE(dxBox(), QStringLiteral("EM10"));
    QVERIFY2(status().contains(QStringLiteral("«<...>»: no es un indicativo")), qPrintable(status()));

    const QString file = dir_->path() + QStringLiteral("/wsjtx_grids.txt");
    QCOMPARE(fileBytes(file), QByteArray("K1JT FN20\nW5XYZ EM10\n"));
    CallGridMemory again(file);
    QVERIFY(again.load());
    QCOMPARE(again.gridFor(QStringLiteral("k1jt")), QStringLiteral("FN20"));
  }

  // The station list comes before the memory, and is read again when it changes.
  void gridFromTheStationList() {
    frame()->setSettings(listening());
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QStringLiteral("FN20")))));
    const auto writeList = [this](const QString& grid) {
      QString why;
      const auto station = checkedStation(QStringLiteral("K1JT"), grid, QStringLiteral("0"), QString(), QString(), &why);
      QVERIFY2(station, qPrintable(why));
      StationList list;
      QVERIFY(list.put(*station));
      QVERIFY(saveStationList(stationListPath(seams_), list, &why));
    };
    writeList(QStringLiteral("FN31PR"));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("W5XYZ"), QStringLiteral("EM10")))));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QString()))));
    QCOMPARE(dxBox(), QStringLiteral("FN31PR"));
    writeList(QStringLiteral("FN42"));
    QFile list(stationListPath(seams_));  // a later time, as an edit a second on would have
    QVERIFY(list.open(QIODevice::ReadWrite));
    QVERIFY(list.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
    list.close();
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("W5XYZ"), QStringLiteral("EM10")))));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QString()))));
    QCOMPARE(dxBox(), QStringLiteral("FN42"));
  }

  void memoryIsBounded() {
    CallGridMemory memory(dir_->path() + QStringLiteral("/grids.txt"));
    for (int i = 0; i < CallGridMemory::kMaxCalls + 10; ++i)
      QVERIFY(memory.remember(QStringLiteral("K%1AA").arg(i), QStringLiteral("FN20")));
    QCOMPARE(memory.size(), CallGridMemory::kMaxCalls);
    QCOMPARE(memory.gridFor(QStringLiteral("K0AA")), QString());  // the oldest forgotten
    QCOMPARE(memory.gridFor(QStringLiteral("K2009AA")), QStringLiteral("FN20"));
    // A bare square does not replace the subsquare known.
    QVERIFY(memory.remember(QStringLiteral("K1JT"), QStringLiteral("FN20QI")));
    QVERIFY(memory.remember(QStringLiteral("K1JT"), QStringLiteral("FN20")));
    QCOMPARE(memory.gridFor(QStringLiteral("K1JT")), QStringLiteral("FN20QI"));
  }

  void chosenSenderOrTheMostRecent() {
    frame()->setSettings(listening(QStringLiteral("WSJT-X - B")));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X - A"), dx(QStringLiteral("K1JT"), QStringLiteral("FN20")))));
    QCOMPARE(dxBox(), QString());
    QCOMPARE(listener()->state(), WsjtxListener::State::Listening);
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X - B"), dx(QStringLiteral("W5XYZ"), QStringLiteral("EM10")))));
    QCOMPARE(dxBox(), QStringLiteral("EM10"));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X - A"), dx(QStringLiteral("DL7ABC"), QStringLiteral("JO62")))));
    QCOMPARE(dxBox(), QStringLiteral("EM10"));
    QCOMPARE(listener()->followed()->id, QStringLiteral("WSJT-X - B"));

    frame()->setSettings(listening());  // the most recent
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X - A"), dx(QStringLiteral("DL7ABC"), QStringLiteral("JO62")))));
    QCOMPARE(dxBox(), QStringLiteral("JO62"));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X - B"), dx(QStringLiteral("W5XYZ"), QStringLiteral("EM10")))));
    QCOMPARE(dxBox(), QStringLiteral("EM10"));
    QCOMPARE(listener()->followed()->id, QStringLiteral("WSJT-X - B"));
    // The other copy's Heartbeat keeps it heard, not followed.
    QVERIFY(send(heartbeatDatagram(QStringLiteral("WSJT-X - A"), QStringLiteral("2.6.1"))));
    QCOMPARE(listener()->followed()->id, QStringLiteral("WSJT-X - B"));
    QCOMPARE(listener()->senders().size(), 2);
  }

  // The session and the rotator get Tx state and the T/R period; quiet for
  // 30 s on the test's clock (or a Close) takes them back.
  void digitalStateAndTheQuietState() {
    frame()->setSettings(listening());
    StatusFields f = dx(QStringLiteral("K1JT"), QStringLiteral("FN20"));
    f.transmitting = true;
    f.trPeriod = 30;
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), f)));
    TrackingSession* session = window_->session();
    QVERIFY(session->digitalTxEnabled());
    QVERIFY(session->digitalTransmitting());
    QCOMPARE(session->digitalTrPeriodS(), 30);
    QVERIFY(window_->rigLink()->transmitting());
    QCOMPARE(window_->rotatorLink()->trPeriodSecs(), 30);

    now_ = now_.addSecs(29);
    listener()->refresh();
    QCOMPARE(listener()->state(), WsjtxListener::State::Following);
    now_ = now_.addSecs(2);
    listener()->refresh();
    QCOMPARE(listener()->state(), WsjtxListener::State::Quiet);
    QVERIFY2(status().contains(QStringLiteral("sin mensajes desde hace 31 s")), qPrintable(status()));
    QVERIFY(!session->digitalTransmitting());
    QVERIFY(!window_->rigLink()->transmitting());
    QCOMPARE(window_->rotatorLink()->trPeriodSecs(), 0);

    // Heard again, then closed.
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), f)));
    QCOMPARE(listener()->state(), WsjtxListener::State::Following);
    QVERIFY(session->digitalTransmitting());
    QVERIFY(send(Datagram(6, QStringLiteral("WSJT-X"))));
    QCOMPARE(listener()->state(), WsjtxListener::State::Listening);
    QVERIFY(!session->digitalTransmitting());
    // A period the sender marks as none (0xffffffff) is none.
    f.trPeriod = 0xffffffff;
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), f)));
    QCOMPARE(session->digitalTrPeriodS(), 0);
  }

  void dialSetsTheSked() {
    WsjtxSettings s = listening();
    s.followDial = true;
    frame()->setSettings(s);
    part<QComboBox>(window_.get(), "bandCombo")->setCurrentText(QStringLiteral("1296"));
    StatusFields f = dx(QStringLiteral("K1JT"), QStringLiteral("FN20"));
    f.dialHz = 1296065000;
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), f)));
    QCOMPARE(window_->rigLink()->settings().skedHz, 1296065000);
    f.dialHz = 500000;  // below the sked's range: refused
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), f)));
    QCOMPARE(window_->rigLink()->settings().skedHz, 1296065000);
    QVERIFY(log().contains(QStringLiteral("500000 Hz")));
    // Without the option the dial moves nothing.
    s.followDial = false;
    frame()->setSettings(s);
    f.dialHz = 432065000;
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), f)));
    QCOMPARE(window_->rigLink()->settings().skedHz, 1296065000);
  }

  // A busy band: hundreds of Status and Decode datagrams back to back (far
  // more than one turn of the event loop reads), then a new DX station. The
  // listener reads its socket empty whatever arrives, so the kernel's queue
  // empties and the next Status is followed. The queue may overflow during
  // the burst (the kernel drops the rest), so the new DX station is sent
  // again until it is taken: a listener that stopped reading takes none.
  void burstIsDrainedWhateverArrives() {
    frame()->setSettings(listening());
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QStringLiteral("FN20")))));
    QCOMPARE(dxBox(), QStringLiteral("FN20"));
    const QByteArray status = statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QStringLiteral("FN20")));
    for (int i = 0; i < 500; ++i) sender_.writeDatagram(status, QHostAddress::LocalHost, port_);
    for (int i = 0; i < 300; ++i)
      sender_.writeDatagram(decodeDatagram(QStringLiteral("WSJT-X"), QStringLiteral("CQ K1JT FN20 %1").arg(i)),
                            QHostAddress::LocalHost, port_);
    for (int i = 0; i < 50; ++i)  // a type nobody reads here
      sender_.writeDatagram(Datagram(42, QStringLiteral("WSJT-X")).raw("??"), QHostAddress::LocalHost, port_);
    const QByteArray next = statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("W5XYZ"), QStringLiteral("EM10")));
    QVERIFY(QTest::qWaitFor([&] {
      sender_.writeDatagram(next, QHostAddress::LocalHost, port_);
      QTest::qWait(20);
      return dxBox() == QLatin1String("EM10");
    }, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(receiveQueueBytes(port_), 0, 10000);
    QCOMPARE(listener()->state(), WsjtxListener::State::Following);
  }

  // WSJT-X on a dial outside the band chosen (its default 14.074 MHz, or
  // another band of the list) with the radio on rigctld -m 1 keeping a
  // 1296 MHz sked: the dial never becomes the sked, the radio, azel.dat and
  // the EME request stay on 1296, the radio's red line says why and the log
  // says it once; a dial in the band is the sked; "the dial also chooses the
  // band" lets a dial in another band of the list switch to it.
  void dialOutsideTheBandNeverBecomesTheSked() {
    RotctldPeer rigctld(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(rigctld.start());
    FakeHttpServer trackd;  // own Doppler -12345.4 Hz at 10368.1 MHz, scaled to the sked
    trackd.setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/eme"))
        return FakeHttpServer::Action::reply(
            200, R"({"utc": "2026-12-18 10:00:00", "mhz": 10368.1, "beam_deg": 0.3, "trx_k": 80,
  "home": {"az_deg": 180.0, "el_deg": 20.0, "dist_km": 384400.5, "ra_deg": 10.0, "dec_deg": -18.26,
           "range_rate_km_s": 0.178, "doppler_hz": -12345.4, "doppler_rate_hz_min": -3.44,
           "echo_delay_s": 2.56443, "spread_hz": 7.25, "pol_angle_deg": 12.0, "sun_az_deg": 150.04,
           "sun_el_deg": -3.25, "sun_moon_deg": 80.5, "tsky_k": 12.6, "tsky_min_k": 10.0, "dgrd_db": 0.4,
           "path_loss_db": 289.6}, "dx": null})");
      return FakeHttpServer::Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
    });
    seams_.trackdBase = trackd.base();
    window_ = std::make_unique<TrackingWindow>(&seams_);
    window_->endProgram = [] {};
    auto* band = part<QComboBox>(window_.get(), "bandCombo");
    auto* problem = part<QLabel>(window_.get(), "rigProblemLabel");
    auto* skedEdit = part<QLineEdit>(window_.get(), "rigSkedEdit");
    band->setCurrentText(QStringLiteral("1296"));
    const auto type = [](QLineEdit* e, const QString& text) {
      e->setText(text);
      emit e->editingFinished();
    };
    type(skedEdit, QStringLiteral("1296100000"));
    type(part<QLineEdit>(window_.get(), "rigAddressEdit"), QStringLiteral("127.0.0.1:") + rigctld.portText());
    part<QComboBox>(window_.get(), "rigModeCombo")->setCurrentIndex(1);  // own echo: RX = sked + D_self
    RigSettings rig = window_->rigLink()->settings();
    rig.azelPath = dir_->filePath(QStringLiteral("azel.dat"));
    window_->rigLink()->setSettings(rig);
    part<QPushButton>(window_.get(), "rigConnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(window_->rigLink()->linked(), 10000);
    const auto radioHz = [&] {
      for (const QString& line : rigctld.ask("+f"))
        if (line.startsWith(QLatin1String("Frequency:"))) return line.mid(10).trimmed().toLongLong();
      return qint64(-1);
    };
    const auto tick = [&] {
      window_->session()->tick();
      return QTest::qWaitFor([&] { return window_->rigLink()->client().pendingCount() == 0; }, 5000);
    };
    const auto azelMhz = [&] {
      return QString::fromLatin1(fileBytes(rig.azelPath).split('\n').value(3)).section(u',', 0, 0).trimmed();
    };
    const auto logLines = [&](const QString& part) { return int(log().split(u'\n').filter(part).size()); };
    // -12345.4 Hz at 10368.1 MHz is -1543.3 Hz at 1296.1 MHz.
    QVERIFY(QTest::qWaitFor([&] { return tick() && radioHz() == 1296098457; }, 10000));
    QCOMPARE(azelMhz(), QStringLiteral("1296"));

    WsjtxSettings s = listening();
    s.followDial = true;
    frame()->setSettings(s);
    StatusFields f = dx(QStringLiteral("K1JT"), QStringLiteral("FN20"));
    const auto dial = [&](quint64 hz) {
      f.dialHz = hz;
      f.txEnabled = !f.txEnabled;  // a Status with something else changed too
      return send(statusDatagram(QStringLiteral("WSJT-X"), f));
    };
    const QString twenty = QStringLiteral("el dial (14.074 MHz) no está en la banda elegida (1296 MHz)");
    for (int i = 0; i < 5; ++i) {  // WSJT-X says its dial in every Status
      QVERIFY(dial(14074000));
      QVERIFY(tick());
    }
    QVERIFY(dial(14076000));  // tuned within 20 m: still the same refusal
    QVERIFY(tick());
    QCOMPARE(window_->rigLink()->settings().skedHz, 1296100000);
    QCOMPARE(skedEdit->text(), QStringLiteral("1296100000"));
    QCOMPARE(radioHz(), 1296098457);
    QCOMPARE(azelMhz(), QStringLiteral("1296"));
    QCOMPARE(band->currentText(), QStringLiteral("1296"));
    QVERIFY(trackd.targets(QStringLiteral("/eme")).last().contains(QStringLiteral("mhz=1296&")));
    QVERIFY2(problem->text().contains(QStringLiteral("el dial (14.076 MHz) no está en la banda elegida")), qPrintable(problem->text()));
    QCOMPARE(logLines(twenty), 1);
    QCOMPARE(logLines(QStringLiteral("14.076")), 0);
    // Connecting again clears the red line of the link's causes, not this one.
    part<QPushButton>(window_.get(), "rigConnectButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(window_->rigLink()->state(), RigLink::State::Idle, 10000);
    part<QPushButton>(window_.get(), "rigConnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(window_->rigLink()->linked(), 10000);
    QVERIFY2(problem->text().contains(QStringLiteral("el dial (14.076 MHz)")), qPrintable(problem->text()));

    // In the band: the sked, the radio follows; the red line goes.
    QVERIFY(dial(1296065000));
    QCOMPARE(window_->rigLink()->settings().skedHz, 1296065000);
    QCOMPARE(problem->text(), QString());
    QVERIFY(QTest::qWaitFor([&] { return tick() && radioHz() == 1296063457; }, 10000));  // -1543.3 Hz at 1296.065

    // Out again: logged again, once.
    QVERIFY(dial(14074000));
    QVERIFY(dial(14074000));
    QCOMPARE(logLines(twenty), 2);
    QCOMPARE(window_->rigLink()->settings().skedHz, 1296065000);

    // In another band of the list, the option off: nothing changes.
    QVERIFY(dial(432065000));
    QVERIFY(dial(432066000));
    QVERIFY(tick());
    const QString other = QStringLiteral("el dial (432.065 MHz) está en la banda de 432 MHz, no en la elegida (1296 MHz)");
    QCOMPARE(logLines(other), 1);
    QCOMPARE(band->currentText(), QStringLiteral("1296"));
    QCOMPARE(window_->rigLink()->settings().skedHz, 1296065000);
    QCOMPARE(radioHz(), 1296063457);
    QCOMPARE(azelMhz(), QStringLiteral("1296"));

    // The option on: the dial chooses 432 and is the sked there.
    s.dialChoosesBand = true;
    frame()->setSettings(s);
    QVERIFY(dial(432065000));
    QCOMPARE(band->currentText(), QStringLiteral("432"));
    QCOMPARE(window_->rigLink()->settings().skedHz, 432065000);
    QCOMPARE(problem->text(), QString());
    QCOMPARE(logLines(QStringLiteral("el dial (432.065 MHz) elige la banda de 432 MHz")), 1);
    QVERIFY(QTest::qWaitFor([&] { return tick() && radioHz() == 432064486; }, 10000));  // -514.5 Hz at 432.065
    QCOMPARE(azelMhz(), QStringLiteral("432"));
    QVERIFY(trackd.targets(QStringLiteral("/eme")).last().contains(QStringLiteral("mhz=432&")));
    // A dial in no band of the list is refused with the option on too.
    QVERIFY(dial(14074000));
    QCOMPARE(band->currentText(), QStringLiteral("432"));
    QCOMPARE(window_->rigLink()->settings().skedHz, 432065000);
    QCOMPARE(logLines(QStringLiteral("el dial (14.074 MHz) no está en la banda elegida (432 MHz)")), 1);
    window_->rigLink()->disconnectRig();
  }

  void portTakenIsSaid() {
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::LocalHost, port_));
    frame()->setSettings(listening());
    QCOMPARE(listener()->state(), WsjtxListener::State::Failed);
    QVERIFY(status().contains(QStringLiteral("no se puede escuchar")));
    QVERIFY(log().contains(QStringLiteral("no se puede escuchar")));
  }

  void multicastGroup() {
    WsjtxSettings s = listening();
    s.multicast = true;
    s.address = QLatin1String(kDefaultMulticastGroup);
    s.interfaceName = QStringLiteral("lo");
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    if (!lo.isValid() || !lo.flags().testFlag(QNetworkInterface::CanMulticast))
      QSKIP("the loopback interface takes no multicast here");
    frame()->setSettings(s);
    QCOMPARE(listener()->state(), WsjtxListener::State::Listening);
    QUdpSocket groupSender;  // bound first: the interface is a socket option
    QVERIFY(groupSender.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    groupSender.setMulticastInterface(lo);
    QSignalSpy statuses(listener(), &WsjtxListener::statusReceived);
    groupSender.writeDatagram(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QStringLiteral("FN20"))),
                              QHostAddress(s.address), port_);
    QVERIFY(statuses.wait(5000));
    QCOMPARE(dxBox(), QStringLiteral("FN20"));
  }

  // Config.txt: nothing written at the defaults; what was set comes back; a
  // bad value keeps its default and is named.
  void settingsInConfig() {
    QCOMPARE(wsjtxSettingsToConfig(WsjtxSettings()), (QMap<QString, QString>()));
    WsjtxSettings s;
    s.enabled = true;
    s.port = 2238;
    s.senderId = QStringLiteral("WSJT-X - 2");
    s.followDial = true;
    SavedConfig saved;
    saved.wsjtx = wsjtxSettingsToConfig(s);
    saved.language = QStringLiteral("en");
    const QByteArray text = formatConfigText(saved);
    QVERIFY(text.endsWith("WSJTXID=WSJT-X - 2\r\nWSJTXDIAL=1\r\nLANGUAGE=en\r\n"));
    QCOMPARE(wsjtxSettingsFromConfig(parseConfigText(text).wsjtx), s);
    // "The dial also chooses the band": its key only when on, after the others,
    // and not read as the band's own key.
    s.dialChoosesBand = true;
    saved.wsjtx = wsjtxSettingsToConfig(s);
    saved.band = QStringLiteral("1296");
    const QByteArray withBands = formatConfigText(saved);
    QVERIFY(withBands.endsWith("WSJTXDIAL=1\r\nWSJTXBANDS=1\r\nLANGUAGE=en\r\n"));
    const ConfigValues read = parseConfigText(withBands);
    QCOMPARE(read.band, std::optional<QString>(QStringLiteral("1296")));
    QCOMPARE(wsjtxSettingsFromConfig(read.wsjtx), s);
    WsjtxSettingsDialog dialog(s, {});
    QVERIFY(part<QCheckBox>(dialog, "dialBandCheck")->isChecked());
    QVERIFY(part<QCheckBox>(dialog, "dialBandCheck")->isEnabled());
    part<QCheckBox>(dialog, "followDialCheck")->setChecked(false);  // no dial followed: nothing for it to choose
    QVERIFY(!part<QCheckBox>(dialog, "dialBandCheck")->isEnabled());
    part<QCheckBox>(dialog, "followDialCheck")->setChecked(true);
    part<QCheckBox>(dialog, "dialBandCheck")->setChecked(false);
    QVERIFY(!dialog.settings().dialChoosesBand);

    QStringList problems;
    const WsjtxSettings bad = wsjtxSettingsFromConfig(
        {{QStringLiteral("WSJTXON"), QStringLiteral("1")}, {QStringLiteral("WSJTXUDP"), QStringLiteral("99999")},
         {QStringLiteral("WSJTXADDR"), QStringLiteral("198.51.100.1")}},
        &problems);
    QCOMPARE(bad.port, quint16(2237));
    QVERIFY(!bad.enabled);  // not an address of this machine: not listened on
    QCOMPARE(problems.size(), 2);
  }

  void settingsDialogRefusesWhatCannotBeUsed() {
    WsjtxSettings s = listening();
    WsjtxSettingsDialog dialog(s, {WsjtxListener::Sender{QStringLiteral("WSJT-X"), QStringLiteral("2.6.1"), {}, {}}});
    dialog.show();
    part<QLineEdit>(dialog, "addressEdit")->setText(QStringLiteral("198.51.100.1"));
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QVERIFY(part<QLabel>(dialog, "problemLabel")->text().contains(QStringLiteral("198.51.100.1")));
    part<QRadioButton>(dialog, "multicastOption")->setChecked(true);
    part<QLineEdit>(dialog, "addressEdit")->setText(QStringLiteral("239.255.0.1"));
    saveScreenshot(&dialog, QStringLiteral("wsjtx_settings"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.settings().multicast);
  }

  // The rotator's T/R-second rule in T/R periods: moves in the last
  // 60 - N seconds of each period.
  void moveWindowByPeriod_data() {
    QTest::addColumn<int>("secondOfDay");
    QTest::addColumn<int>("moveFrom");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("moves");
    QTest::newRow("minute rule, before") << 36000 + 49 << 50 << 0 << false;
    QTest::newRow("minute rule, in") << 36000 + 50 << 50 << 0 << true;
    QTest::newRow("30 s period, first half") << 36000 + 19 << 50 << 30 << false;
    QTest::newRow("30 s period, last 10 s") << 36000 + 20 << 50 << 30 << true;
    QTest::newRow("30 s period, second period end") << 36000 + 55 << 50 << 30 << true;
    QTest::newRow("120 s period, minute 1 end") << 36000 + 55 << 50 << 120 << false;
    QTest::newRow("120 s period, minute 2 end") << 36000 + 115 << 50 << 120 << true;
    QTest::newRow("15 s period, window as long") << 36000 + 3 << 45 << 15 << true;
    QTest::newRow("rule off") << 36000 + 3 << 0 << 30 << true;
  }
  void moveWindowByPeriod() {
    QFETCH(int, secondOfDay);
    QFETCH(int, moveFrom);
    QFETCH(int, period);
    QFETCH(bool, moves);
    QCOMPARE(inMoveWindow(secondOfDay, moveFrom, period), moves);
  }

  void statusLineInTheWindow() {
    frame()->setSettings(listening());
    QVERIFY(send(heartbeatDatagram(QStringLiteral("WSJT-X"), QStringLiteral("2.6.1"))));
    QVERIFY(send(statusDatagram(QStringLiteral("WSJT-X"), dx(QStringLiteral("K1JT"), QStringLiteral("FN20")))));
    QVERIFY(send("garbage"));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    saveScreenshot(window_.get(), QStringLiteral("wsjtx_status_line"));
    QVERIFY(part<QAction>(window_.get(), "wsjtxAction")->isEnabled());
  }
};

QTEST_MAIN(WsjtxFollowTest)
#include "wsjtx_follow_test.moc"
