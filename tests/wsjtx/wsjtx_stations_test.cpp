// The station list and WSJT-X both ways: a scripted WSJT-X on a real UDP
// socket of 127.0.0.1 talks to the tracking window's listener (offscreen),
// with the stations window open over a stub passd. What goes back is read
// here with Qt's own QDataStream, independently of the writer: "Use as DX"
// and a locator typed in the DX Grid box send Configure with the DX call and
// grid, the Status echoing it does not bounce, nothing goes with the setting
// off; the common-now stations are highlighted and taken away when the
// window closes, the Moon sets for them or the program ends. Decodes mark
// stations heard (time, SNR, DT, DF, mode), the heard filter, one log line a
// station, adding the heard ones with their grid.
#include <QColor>
#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <memory>

#include "datagram_builder.h"
#include "shared/seams.h"
#include "stations/stations_window.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "tracking/eme_panel.h"
#include "tracking/tracking_window.h"
#include "tracking/wsjtx_frame.h"
#include "wsjtx/wsjtx_settings.h"
#include "wsjtx/wsjtx_stations.h"

namespace {

const QString kId = QStringLiteral("WSJT-X");

quint16 freeUdpPort() {
  QUdpSocket probe;
  if (!probe.bind(QHostAddress::LocalHost, 0)) return 0;
  return probe.localPort();
}

// What WSJT-X reads of a datagram sent to it.
struct Seen {
  quint32 type = 0;
  QByteArray id, call, grid;   // Configure: DX call and grid; HighlightCallsign: the call
  QColor background, foreground;
  bool lastOnly = false;
};
Seen readSent(QByteArray bytes) {
  Seen s;
  quint32 magic = 0, schema = 0;
  QDataStream in(&bytes, QIODevice::ReadOnly);
  in >> magic >> schema >> s.type >> s.id;
  if (s.type == 15) {
    QByteArray mode, subMode;
    quint32 tolerance = 0, period = 0, rxDf = 0;
    bool fast = false, generate = false;
    in >> mode >> tolerance >> subMode >> fast >> period >> rxDf >> s.call >> s.grid >> generate;
  } else if (s.type == 13) {
    in >> s.call >> s.background >> s.foreground >> s.lastOnly;
  }
  if (magic != 0xadbccbda || in.status() != QDataStream::Ok) s.type = 0xffffffff;
  return s;
}

QString utcText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// passd's windows, fixed in time whenever asked: DL7YC common from 10:00 to
// 11:00 UTC, K1JT from 12:00 to 16:00.
QByteArray windowsReplyFor(const QByteArray& body) {
  const QJsonObject request = QJsonDocument::fromJson(body).object();
  QDateTime from = QDateTime::fromString(request.value("utc").toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  from.setTimeSpec(Qt::UTC);
  const QHash<QString, QPair<int, int>> spans = {{"DL7YC", {0, 1}}, {"K1JT", {2, 6}}};
  QJsonArray stations;
  for (const QJsonValue& v : request.value("stations").toArray()) {
    const QString call = v.toObject().value("call").toString();
    QJsonArray windows;
    if (spans.contains(call)) {
      const QDateTime base(QDate(2026, 12, 18), QTime(10, 0), Qt::UTC);
      const QDateTime start = base.addSecs(spans[call].first * 3600), end = base.addSecs(spans[call].second * 3600);
      windows.append(QJsonObject{{"start_utc", utcText(start)},       {"end_utc", utcText(end)},
                                 {"minutes", int(start.secsTo(end) / 60)}, {"mid_utc", utcText(start)},
                                 {"peak_el_deg", 30.0},                 {"dx_doppler_hz", -100.0},
                                 {"dpol_deg", 15.0},                    {"sun_moon_deg", 80.0},
                                 {"grade", "good"}});
    }
    stations.append(QJsonObject{{"call", call}, {"grid", v.toObject().value("grid")}, {"windows", windows}});
  }
  return QJsonDocument(QJsonObject{{"from_utc", utcText(from)}, {"to_utc", utcText(from.addSecs(24 * 3600))},
                                   {"stations", stations}})
      .toJson(QJsonDocument::Compact);
}

const QByteArray kList =
    "call,grid,min_el_deg,bands,notes\r\n"
    "DL7YC,JO62QM,,1296,\r\n"
    "K1JT,FN20QI,,1296,\r\n"
    "VK7MO,QE37PC,,10368,\r\n";

}  // namespace

class WsjtxStationsTest : public QObject {
  Q_OBJECT

  Seams seams_;
  QDateTime now_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeHttpServer> passd_;
  std::unique_ptr<TrackingWindow> window_;
  QUdpSocket peer_;  // the scripted WSJT-X
  quint16 port_ = 0;
  int marker_ = 0;

  WsjtxFrame* frame() const { return window_->wsjtxFrame(); }
  WsjtxListener* listener() const { return frame()->listener(); }
  QString dxBox() const { return window_->findChild<EmePanel*>()->dxLocatorEdit()->text(); }
  QStringList log() const {
    QStringList lines;
    const auto* list = part<QListWidget>(window_.get(), "logList");
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  int logCount(const QString& part) const {
    int n = 0;
    for (const QString& line : log()) n += line.contains(part) ? 1 : 0;
    return n;
  }

  void listen(bool sendDx) {
    WsjtxSettings s;
    s.enabled = true;
    s.port = port_;
    s.sendDx = sendDx;
    s.highlightColour = QStringLiteral("#ffe0a0");
    frame()->setSettings(s);
    QCOMPARE(listener()->state(), WsjtxListener::State::Listening);
  }
  // Sends a datagram as WSJT-X and waits until the listener took it.
  bool send(const QByteArray& bytes) {
    QSignalSpy changed(listener(), &WsjtxListener::changed);
    if (peer_.writeDatagram(bytes, QHostAddress::LocalHost, port_) != bytes.size()) return false;
    return changed.wait(10000);
  }
  bool sendStatus(const QString& call, const QString& grid) {
    StatusFields f;
    f.dxCall = call;
    f.dxGrid = grid;
    return send(statusDatagram(kId, f));
  }
  // Everything sent to WSJT-X up to now: a highlight of a marker call is
  // sent last, and what came before it is read (loopback keeps the order).
  QList<Seen> sentSoFar() {
    const QString marker = QStringLiteral("M%1ARK").arg(++marker_);
    WsjtxHighlight h;
    h.call = marker;
    if (frame()->stations()->sender()->sendHighlight(h) != WsjtxSender::Result::Sent) return {};
    QList<Seen> got;
    for (int waited = 0; waited < 200; ++waited) {
      while (peer_.hasPendingDatagrams()) {
        const Seen s = readSent(peer_.receiveDatagram().data());
        if (s.type == 13 && s.call == marker.toUtf8()) return got;
        got << s;
      }
      peer_.waitForReadyRead(50);
    }
    qWarning("the marker did not come back");
    return got;
  }
  static QList<Seen> ofType(const QList<Seen>& all, quint32 type) {
    QList<Seen> out;
    for (const Seen& s : all)
      if (s.type == type) out << s;
    return out;
  }
  std::unique_ptr<StationsWindow> openStations() {
    auto w = std::make_unique<StationsWindow>(window_.get(), window_.get());
    QSignalSpy refreshed(w.get(), &StationsWindow::refreshed);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("not exposed");
    if (!refreshed.wait(10000)) qWarning("no windows");
    return w;
  }
  static int rowOf(const StationsWindow& w, const QString& call) {
    const QSortFilterProxyModel* m = w.shownModel();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, StationsWindow::Call).data().toString() == call) return r;
    return -1;
  }
  static QStringList shownCalls(const StationsWindow& w) {
    QStringList out;
    for (int r = 0; r < w.shownModel()->rowCount(); ++r)
      out << w.shownModel()->index(r, StationsWindow::Call).data().toString();
    out.sort();
    return out;
  }

 private slots:
  void init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = dir_->path();
    passd_ = std::make_unique<FakeHttpServer>();
    passd_->setBehaviour([](const FakeHttpServer::Request& r) {
      return FakeHttpServer::Action::reply(200, windowsReplyFor(r.body));
    });
    seams_.passdBase = passd_->base();
    now_ = QDateTime(QDate(2026, 12, 18), QTime(10, 0, 30), Qt::UTC);
    seams_.clock = [this] { return now_; };
    QFile list(dir_->filePath(QStringLiteral("stations.csv")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(kList);
    list.close();
    window_ = std::make_unique<TrackingWindow>(&seams_);
    window_->endProgram = [] {};
    part<QLineEdit>(window_.get(), "myLocatorEdit")->setText(QStringLiteral("JO22DI"));
    port_ = freeUdpPort();
    QVERIFY(port_ != 0);
    if (peer_.state() != QAbstractSocket::BoundState) QVERIFY(peer_.bind(QHostAddress::LocalHost, 0));
    while (peer_.hasPendingDatagrams()) peer_.receiveDatagram();
  }
  void cleanup() {
    window_.reset();
    passd_.reset();
    while (peer_.hasPendingDatagrams()) peer_.receiveDatagram();
  }

  // The setting is off by default and kept in Config.txt only when changed.
  void settingKeptOnlyWhenChanged() {
    QVERIFY(!WsjtxSettings().sendDx);
    WsjtxSettings on;
    on.enabled = true;
    QVERIFY(!wsjtxSettingsToConfig(on).contains(QStringLiteral("WSJTXSENDDX")));
    QVERIFY(!wsjtxSettingsToConfig(on).contains(QStringLiteral("WSJTXHLCOLOR")));
    on.sendDx = true;
    on.highlightColour = QStringLiteral("#ffe0a0");
    const auto values = wsjtxSettingsToConfig(on);
    QCOMPARE(values.value(QStringLiteral("WSJTXSENDDX")), QStringLiteral("1"));
    QCOMPARE(values.value(QStringLiteral("WSJTXHLCOLOR")), QStringLiteral("#ffe0a0"));
    QCOMPARE(wsjtxSettingsFromConfig(values), on);
    QStringList problems;
    const WsjtxSettings bad = wsjtxSettingsFromConfig({{QStringLiteral("WSJTXHLCOLOR"), QStringLiteral("red")}}, &problems);
    QCOMPARE(bad.highlightColour, WsjtxSettings().highlightColour);
    QCOMPARE(problems.size(), 1);
  }

  // "Use as DX" sends Configure with the call and grid; the Status echoing
  // it (the call first, the old grid still) leaves the DX Grid box alone and
  // sends nothing back; a DX changed in WSJT-X afterwards is followed.
  void useAsDxSendsConfigureWithoutBounce() {
    listen(true);
    QVERIFY(sendStatus(QStringLiteral("K1JT"), QStringLiteral("FN20")));
    QCOMPARE(dxBox(), QStringLiteral("FN20"));
    auto w = openStations();
    sentSoFar();  // the highlights
    w->useShownRow(rowOf(*w, QStringLiteral("DL7YC")));
    QCOMPARE(dxBox(), QStringLiteral("JO62QM"));
    const QList<Seen> configures = ofType(sentSoFar(), 15);
    QCOMPARE(configures.size(), 1);
    QCOMPARE(configures[0].id, kId.toUtf8());
    QCOMPARE(configures[0].call, QByteArray("DL7YC"));
    QCOMPARE(configures[0].grid, QByteArray("JO62QM"));

    QVERIFY(sendStatus(QStringLiteral("DL7YC"), QStringLiteral("FN20")));
    QCOMPARE(dxBox(), QStringLiteral("JO62QM"));
    QVERIFY(sendStatus(QStringLiteral("DL7YC"), QStringLiteral("JO62QM")));
    QCOMPARE(dxBox(), QStringLiteral("JO62QM"));
    QVERIFY(ofType(sentSoFar(), 15).isEmpty());
    QCOMPARE(logCount(QStringLiteral("DX: DL7YC")), 1);
    // The operator types another DX in WSJT-X: followed as ever.
    QVERIFY(sendStatus(QStringLiteral("VK7MO"), QStringLiteral("QE37PC")));
    QCOMPARE(dxBox(), QStringLiteral("QE37PC"));
    QVERIFY(ofType(sentSoFar(), 15).isEmpty());
  }

  // Off: neither the DX nor highlights go.
  void settingOffSendsNothing() {
    listen(false);
    QVERIFY(sendStatus(QStringLiteral("K1JT"), QStringLiteral("FN20")));
    auto w = openStations();
    w->useShownRow(rowOf(*w, QStringLiteral("DL7YC")));
    QCOMPARE(dxBox(), QStringLiteral("JO62QM"));
    QTest::keyClicks(window_->findChild<EmePanel*>()->dxLocatorEdit(), QStringLiteral("A"));
    QTest::qWait(WsjtxFrame::kTypedDxSettleMs + 200);  // the typed box would have gone by now
    const QList<Seen> sent = sentSoFar();
    QVERIFY2(sent.isEmpty(), qPrintable(QString::number(sent.size())));
  }

  // A send that cannot go is one log line, not a box, however often tried.
  void sendThatCannotGoIsLoggedOnce() {
    listen(true);
    seams_.messageBox = [](QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
                           QMessageBox::StandardButtons) -> QMessageBox::StandardButton {
      qWarning("a message box: %s: %s", qPrintable(title), qPrintable(text));
      return QMessageBox::Ok;
    };
    auto w = openStations();  // no WSJT-X heard yet
    for (int i = 0; i < 3; ++i) w->useShownRow(rowOf(*w, QStringLiteral("DL7YC")));
    QCOMPARE(logCount(QStringLiteral("WSJT-X: no se envió")), 1);
    QVERIFY(sendStatus(QStringLiteral("K1JT"), QStringLiteral("FN20")));
    w->useShownRow(rowOf(*w, QStringLiteral("DL7YC")));
    QCOMPARE(ofType(sentSoFar(), 15).size(), 1);
  }

  // A locator of the list typed in the DX Grid box goes with its call once
  // the typing settles; one no station has is said once and not sent.
  void typedDxLocatorSendsItsStation() {
    listen(true);
    QVERIFY(sendStatus(QStringLiteral("K1JT"), QStringLiteral("FN20")));
    QLineEdit* box = window_->findChild<EmePanel*>()->dxLocatorEdit();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("qe37pc"));
    QList<Seen> configures;
    QTRY_VERIFY_WITH_TIMEOUT(!(configures += ofType(sentSoFar(), 15)).isEmpty(), 10000);
    QCOMPARE(configures.size(), 1);
    QCOMPARE(configures[0].call, QByteArray("VK7MO"));
    QCOMPARE(configures[0].grid, QByteArray("QE37PC"));
    box->clear();
    QTest::keyClicks(box, QStringLiteral("JN79"));
    QTRY_COMPARE_WITH_TIMEOUT(logCount(QStringLiteral("ninguna estación de la lista tiene el locator JN79")), 1, 10000);
    QVERIFY(ofType(sentSoFar(), 15).isEmpty());
  }

  // The common-now stations are highlighted in the colour chosen; taken
  // away when the Moon sets for them, when the window closes, and when the
  // program ends.
  void commonNowHighlightedAndCleared() {
    listen(true);
    QVERIFY(sendStatus(QStringLiteral("K1JT"), QStringLiteral("FN20")));
    auto w = openStations();
    QList<Seen> highlights;
    QTRY_VERIFY_WITH_TIMEOUT(!(highlights += ofType(sentSoFar(), 13)).isEmpty(), 10000);
    QCOMPARE(highlights.size(), 1);
    QCOMPARE(highlights[0].call, QByteArray("DL7YC"));
    QCOMPARE(highlights[0].background, QColor(0xff, 0xe0, 0xa0));
    QVERIFY(!highlights[0].foreground.isValid());
    QCOMPARE(frame()->stations()->highlighted(), QStringList{QStringLiteral("DL7YC")});

    // Closed: taken away (no colour at all).
    w->close();
    highlights = ofType(sentSoFar(), 13);
    QCOMPARE(highlights.size(), 1);
    QCOMPARE(highlights[0].call, QByteArray("DL7YC"));
    QVERIFY(!highlights[0].background.isValid() && !highlights[0].foreground.isValid());
    // Open again: highlighted again; past DL7YC's window the Moon has set there.
    w->show();
    highlights.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!(highlights += ofType(sentSoFar(), 13)).isEmpty(), 10000);
    QCOMPARE(highlights.size(), 1);
    QVERIFY(highlights[0].background.isValid());
    now_ = now_.addSecs(3600 + 120);
    highlights.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!(highlights += ofType(sentSoFar(), 13)).isEmpty(), 20000);
    QCOMPARE(highlights[0].call, QByteArray("DL7YC"));
    QVERIFY(!highlights[0].background.isValid());
    QVERIFY(frame()->stations()->highlighted().isEmpty());
    // K1JT's window opens: highlighted; the program ends: taken away.
    now_ = now_.addSecs(3600);
    highlights.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!(highlights += ofType(sentSoFar(), 13)).isEmpty(), 20000);
    QCOMPARE(highlights[0].call, QByteArray("K1JT"));
    QVERIFY(highlights[0].background.isValid());
    w.release();  // the tracking window owns it
    window_.reset();
    QTRY_VERIFY_WITH_TIMEOUT(peer_.hasPendingDatagrams(), 10000);
    const Seen last = readSent(peer_.receiveDatagram().data());
    QCOMPARE(last.type, 13u);
    QCOMPARE(last.call, QByteArray("K1JT"));
    QVERIFY(!last.background.isValid());
  }

  // Decodes mark the stations heard, a log line for each new one; Clear
  // leaves them; the filter; the heard with a grid added to the list.
  void decodesMarkStationsHeard() {
    listen(false);
    QVERIFY(sendStatus(QStringLiteral("K1JT"), QStringLiteral("FN20")));
    auto w = openStations();
    const quint32 tenOClock = 10 * 3600 * 1000;
    QVERIFY(send(decodeDatagram(kId, QStringLiteral("CQ DL7YC JO62"), tenOClock)));
    QVERIFY(send(decodeDatagram(kId, QStringLiteral("CQ DL7YC JO62"), tenOClock)));
    QVERIFY(send(decodeDatagram(kId, QStringLiteral("DL7YC OK1DFC JN79"), tenOClock)));
    QVERIFY(send(decodeDatagram(kId, QStringLiteral("CQ W1XYZ"), tenOClock)));  // no grid, not listed
    QVERIFY(send(decodeDatagram(kId, QStringLiteral("VK7MO DL7YC -20"), tenOClock - 15 * 60 * 1000)));  // an older one
    QVERIFY(send(decodeDatagram(kId, QStringLiteral("OK1DFC K1JT R-19"), tenOClock - 25 * 60 * 1000)));
    QVERIFY(send(Datagram(3, kId).u8(2)));  // Clear

    const QSortFilterProxyModel* m = w->shownModel();
    const int dl = rowOf(*w, QStringLiteral("DL7YC"));
    const auto cell = [&](int row, int column) { return m->index(row, column).data().toString(); };
    QCOMPARE(cell(dl, StationsWindow::Heard), QStringLiteral("10:00"));
    QCOMPARE(cell(dl, StationsWindow::HeardSnr), QStringLiteral("-18"));
    QCOMPARE(cell(dl, StationsWindow::HeardDt), QStringLiteral("0.2"));
    QCOMPARE(cell(dl, StationsWindow::HeardDf), QStringLiteral("1210"));
    QCOMPARE(cell(dl, StationsWindow::HeardMode), QStringLiteral("Q65"));
    QCOMPARE(cell(rowOf(*w, QStringLiteral("K1JT")), StationsWindow::Heard), QStringLiteral("09:35"));
    QCOMPARE(cell(rowOf(*w, QStringLiteral("VK7MO")), StationsWindow::Heard), QString());
    QCOMPARE(logCount(QStringLiteral("WSJT-X: oída DL7YC JO62")), 1);
    QCOMPARE(logCount(QStringLiteral("WSJT-X: oída OK1DFC JN79")), 1);
    QCOMPARE(logCount(QStringLiteral("W1XYZ")), 0);
    QCOMPARE(logCount(QStringLiteral("WSJT-X: oída")), 3);
    QVERIFY(!frame()->stations()->heard(QStringLiteral("W1XYZ")));

    auto* within = part<QSpinBox>(w.get(), "heardWithinSpin");
    within->setValue(10);
    QCOMPARE(shownCalls(*w), QStringList{QStringLiteral("DL7YC")});
    within->setValue(30);
    QCOMPARE(shownCalls(*w), (QStringList{QStringLiteral("DL7YC"), QStringLiteral("K1JT")}));
    within->setValue(0);
    QCOMPARE(shownCalls(*w).size(), 3);

    QString asked;
    seams_.messageBox = [&asked](QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                 QMessageBox::StandardButtons) {
      asked = text;
      return QMessageBox::Yes;
    };
    QCOMPARE(w->addHeard(), 1);
    QVERIFY2(asked.contains(QStringLiteral("OK1DFC JN79")), qPrintable(asked));
    QCOMPARE(w->stationList().gridForCall(QStringLiteral("OK1DFC")), QStringLiteral("JN79"));
    QFile saved(dir_->filePath(QStringLiteral("stations.csv")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("OK1DFC,JN79"));
    QCOMPARE(w->addHeard(), 0);  // nothing more to add
    // The added one shows as heard at once.
    QCOMPARE(cell(rowOf(*w, QStringLiteral("OK1DFC")), StationsWindow::Heard), QStringLiteral("10:00"));    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    saveScreenshot(w.get(), QStringLiteral("stations_heard_es"));
  }
};

QTEST_MAIN(WsjtxStationsTest)
#include "wsjtx_stations_test.moc"
