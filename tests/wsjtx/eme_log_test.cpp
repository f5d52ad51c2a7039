// The EME log: QSO Logged and Logged ADIF datagrams (written by Qt's own
// QDataStream, as WSJT-X writes them) sent over real UDP on 127.0.0.1 to the
// tracking window's listener (offscreen), the Moon fields from the real
// trackd compared with its /eme fetched here on another client, trackd
// down, a settings folder that cannot be written, and the log window's
// sort, filter and export.
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QListWidget>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <cmath>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "emelog/eme_log.h"
#include "emelog/eme_log_record.h"
#include "emelog/eme_log_window.h"
#include "shared/seams.h"
#include "support/qt_test_helpers.h"
#include "support/service_process.h"
#include "tracking/tracking_window.h"
#include "tracking/window_keys.h"
#include "tracking/wsjtx_frame.h"
#include "wsjtx/adif_record.h"
#include "wsjtx/wsjtx_settings.h"

namespace {

quint16 freeUdpPort() {
  QUdpSocket probe;
  if (!probe.bind(QHostAddress::LocalHost, 0)) return 0;
  return probe.localPort();
}

const QDateTime kOn(QDate(2025, 1, 31), QTime(23, 2, 0), Qt::UTC);
const QDateTime kOff(QDate(2025, 1, 31), QTime(23, 14, 30), Qt::UTC);

QByteArray qsoLoggedDatagram(const QString& call, const QString& grid) {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setVersion(QDataStream::Qt_5_4);
  s << quint32(0xadbccbda) << quint32(3) << quint32(5) << QByteArray("WSJT-X");
  s << kOff << call.toUtf8() << grid.toUtf8() << quint64(1296065000) << QByteArray("Q65") << QByteArray("-24")
    << QByteArray("-27") << QByteArray("500") << QByteArray("EME QSO") << QByteArray("Jorg") << kOn
    << QByteArray("EA1ABC") << QByteArray("EA1ABC") << QByteArray("IN53") << QByteArray() << QByteArray("")
    << QByteArray("EME");
  return out;
}

// WSJT-X's Logged ADIF: its header, then the record (with a SUBMODE the
// QSO Logged fields do not carry, and an APP_ORVANE_ field that is not ours).
QString wsjtxAdif(const QString& call, const QString& grid) {
  const auto f = [](const char* name, const QString& v) { return QStringLiteral("<%1:%2>%3 ").arg(QLatin1String(name)).arg(v.size()).arg(v); };
  return QStringLiteral("\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n") + f("call", call) + f("gridsquare", grid) +
         f("mode", QStringLiteral("MFSK")) + f("submode", QStringLiteral("Q65B")) + f("rst_sent", QStringLiteral("-24")) +
         f("rst_rcvd", QStringLiteral("-27")) + f("qso_date", QStringLiteral("20250131")) +
         f("time_on", QStringLiteral("230200")) + f("qso_date_off", QStringLiteral("20250131")) +
         f("time_off", QStringLiteral("231430")) + f("band", QStringLiteral("23cm")) +
         f("freq", QStringLiteral("1296.065000")) + f("station_callsign", QStringLiteral("EA1ABC")) +
         f("my_gridsquare", QStringLiteral("IN53")) + f("tx_pwr", QStringLiteral("500")) +
         f("comment", QStringLiteral("EME QSO")) + f("app_orvane_moon_el", QStringLiteral("99")) + QStringLiteral("<EOR>");
}

QByteArray adifDatagram(const QString& adif) {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setVersion(QDataStream::Qt_5_4);
  s << quint32(0xadbccbda) << quint32(3) << quint32(12) << QByteArray("WSJT-X") << adif.toUtf8();
  return out;
}

QList<EmeLogRecord> fileRecords(const QString& path) {
  QList<EmeLogRecord> records;
  QStringList problems;
  if (!readEmeLog(QString::fromUtf8(fileBytes(path)), &records, &problems) || !problems.isEmpty()) return {};
  return records;
}

}  // namespace

class EmeLogTest : public QObject {
  Q_OBJECT

  Seams seams_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ServiceProcess> trackd_;
  std::unique_ptr<TrackingWindow> window_;
  QUdpSocket sender_;
  quint16 port_ = 0;

  QString logPath() const { return window_->emeLog()->path(); }
  QString log() const {
    QStringList lines;
    const auto* list = part<QListWidget>(window_.get(), "logList");
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines.join(u'\n');
  }
  // The window following WSJT-X on a free port, the station at JO22DI.
  void openWindow(const QString& trackdBase) {
    seams_.trackdBase = seams_.passdBase = trackdBase;
    window_ = std::make_unique<TrackingWindow>(&seams_);
    window_->endProgram = [] {};
    part<QLineEdit>(window_.get(), "myLocatorEdit")->setText(QStringLiteral("JO22DI"));
    port_ = freeUdpPort();
    QVERIFY(port_ != 0);
    WsjtxSettings s;
    s.enabled = true;
    s.port = port_;
    window_->wsjtxFrame()->setSettings(s);
  }
  void send(const QByteArray& bytes) { QCOMPARE(sender_.writeDatagram(bytes, QHostAddress::LocalHost, port_), bytes.size()); }

 private slots:
  void init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = dir_->path();
    seams_.clock = [] { return QDateTime(QDate(2025, 1, 31), QTime(23, 15, 0), Qt::UTC); };
  }
  void cleanup() {
    window_.reset();
    trackd_.reset();
    QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir_.reset();
  }

  // Both datagrams of one QSO: one record, WSJT-X's ADIF fields, the Moon
  // as trackd gives it for the end of the QSO, JO22DI and the QSO's grid.
  void pairLoggedOnceWithTheMoon() {
    trackd_ = std::make_unique<ServiceProcess>("trackd");
    const int port = trackd_->start();
    QVERIFY2(port > 0, trackd_->log().c_str());
    openWindow(QString::fromStdString(trackd_->base()));
    send(qsoLoggedDatagram(QStringLiteral("DL7YC"), QStringLiteral("JO62")));
    send(adifDatagram(wsjtxAdif(QStringLiteral("DL7YC"), QStringLiteral("JO62"))));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(logPath()), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(window_->emeLog()->waitingCount(), 0, 20000);
    const QByteArray first = fileBytes(logPath());
    // The file read back by the strict one-record reader: header and one record.
    const AdifReading reading = readAdifRecord(QString::fromUtf8(first));
    QVERIFY2(reading.record, first.constData());
    const AdifRecord& r = *reading.record;
    QCOMPARE(r.value("call"), QStringLiteral("DL7YC"));
    QCOMPARE(r.value("submode"), QStringLiteral("Q65B"));  // from the ADIF text
    QCOMPARE(r.value("mode"), QStringLiteral("MFSK"));
    QCOMPARE(r.value("gridsquare"), QStringLiteral("JO62"));
    QCOMPARE(r.value("time_off"), QStringLiteral("231430"));
    QCOMPARE(r.value("freq"), QStringLiteral("1296.065000"));
    QCOMPARE(r.value("station_callsign"), QStringLiteral("EA1ABC"));
    QCOMPARE(r.value("name"), QString());  // only the fields carried it: the ADIF record was taken
    QVERIFY(!r.header.isEmpty());

    // trackd asked here, on another client.
    httplib::Client cli("127.0.0.1", port);
    const auto res = cli.Get("/eme?grid=JO22DI&utc=2025-01-31%2023:14:30&alt=10&mhz=1296.065&dx=JO62&beam=2.5&trx=80");
    QVERIFY(res && res->status == 200);
    const auto j = nlohmann::json::parse(res->body);
    const struct {
      const char* field;
      double expected, tolerance;
    } moon[] = {{"app_orvane_moon_el", j["home"]["el_deg"], 0.0051},
                {"app_orvane_dx_moon_el", j["dx"]["el_deg"], 0.0051},
                {"app_orvane_doppler_hz", j["dx"]["doppler_hz"], 0.051},
                {"app_orvane_dgrd_db", j["home"]["dgrd_db"], 0.0051},
                {"app_orvane_dpol_deg", j["dx"]["dpol_deg"], 0.051},
                {"app_orvane_spread_hz", j["dx"]["spread_hz"], 0.0051},
                {"app_orvane_tsky_k", j["home"]["tsky_k"], 0.51},
                {"app_orvane_pol_loss_db", j["dx"]["dpol_loss_db"], 0.0051}};
    for (const auto& m : moon) {
      bool ok = false;
      const double v = r.value(QLatin1String(m.field)).toDouble(&ok);
      QVERIFY2(ok, m.field);
      QVERIFY2(std::abs(v - m.expected) <= m.tolerance,
               qPrintable(QStringLiteral("%1: %2 against trackd's %3").arg(QLatin1String(m.field)).arg(v).arg(m.expected)));
    }
    for (const AdifField& f : r.fields)
      if (f.name.startsWith(QLatin1String("app_orvane_"))) QCOMPARE(f.type, QStringLiteral("N"));

    // A second QSO: the first record's bytes stay as they were, the new one after.
    send(adifDatagram(wsjtxAdif(QStringLiteral("OH2AXH"), QStringLiteral("KP20"))));
    QTRY_COMPARE_WITH_TIMEOUT(fileRecords(logPath()).size(), 2, 20000);
    QVERIFY(fileBytes(logPath()).startsWith(first));
    QCOMPARE(fileRecords(logPath()).value(1).call(), QStringLiteral("OH2AXH"));
  }

  // One of the two alone: logged from it, once.
  void oneOfThePairAlone_data() {
    QTest::addColumn<bool>("adif");
    QTest::newRow("QSO Logged") << false;
    QTest::newRow("Logged ADIF") << true;
  }
  void oneOfThePairAlone() {
    QFETCH(bool, adif);
    openWindow(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    send(adif ? adifDatagram(wsjtxAdif(QStringLiteral("DL7YC"), QStringLiteral("JO62")))
              : qsoLoggedDatagram(QStringLiteral("DL7YC"), QStringLiteral("JO62")));
    QTRY_COMPARE_WITH_TIMEOUT(fileRecords(logPath()).size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(window_->emeLog()->waitingCount(), 0, 20000);
    const EmeLogRecord r = fileRecords(logPath()).value(0);
    QCOMPARE(r.call(), QStringLiteral("DL7YC"));
    QCOMPARE(r.value("TIME_ON"), QStringLiteral("230200"));
    QCOMPARE(r.value("QSO_DATE_OFF"), QStringLiteral("20250131"));
    QCOMPARE(r.value("BAND"), QStringLiteral("23cm"));
    QCOMPARE(r.value("SUBMODE").isNull(), !adif);
    QCOMPARE(r.value("NAME"), adif ? QString() : QStringLiteral("Jorg"));
    QCOMPARE(r.value("MODE"), adif ? QStringLiteral("MFSK") : QStringLiteral("Q65"));
    // The pair's other half coming late is not logged again.
    send(adif ? qsoLoggedDatagram(QStringLiteral("DL7YC"), QStringLiteral("JO62"))
              : adifDatagram(wsjtxAdif(QStringLiteral("DL7YC"), QStringLiteral("JO62"))));
    send(adifDatagram(wsjtxAdif(QStringLiteral("OH2AXH"), QStringLiteral("KP20"))));
    QTRY_COMPARE_WITH_TIMEOUT(fileRecords(logPath()).size(), 2, 20000);
    QCOMPARE(fileRecords(logPath()).value(1).call(), QStringLiteral("OH2AXH"));
  }

  // trackd down: the QSO is logged without the Moon, and the log says so.
  void trackdDown() {
    openWindow(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    send(qsoLoggedDatagram(QStringLiteral("DL7YC"), QStringLiteral("JO62")));
    send(adifDatagram(wsjtxAdif(QStringLiteral("DL7YC"), QStringLiteral("JO62"))));
    QTRY_COMPARE_WITH_TIMEOUT(fileRecords(logPath()).size(), 1, 20000);
    const EmeLogRecord r = fileRecords(logPath()).value(0);
    QCOMPARE(r.call(), QStringLiteral("DL7YC"));
    for (const AdifField& f : r.fields) QVERIFY2(!f.name.startsWith(QLatin1String("APP_ORVANE_")), qPrintable(f.name));
    QVERIFY2(log().contains(QStringLiteral("sin los datos de la Luna para DL7YC")), qPrintable(log()));
  }

  // A settings folder that cannot be written: a red line and a log line, the
  // record kept, and written once the folder can be written again. (Root
  // writes in any folder: there a folder in the file's place stops it.)
  void writeFailureKeepsTheRecord() {
    openWindow(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    EmeLogWindow* shown = window_->openEmeLogWindow();
    const bool root = ::geteuid() == 0;
    if (root)
      QVERIFY(QDir().mkdir(logPath()));
    else
      QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::ExeOwner));
    send(adifDatagram(wsjtxAdif(QStringLiteral("DL7YC"), QStringLiteral("JO62"))));
    QTRY_COMPARE_WITH_TIMEOUT(window_->emeLog()->unwrittenCount(), 1, 20000);
    QVERIFY(shown->statusText().contains(QStringLiteral("no se pudo escribir")));
    QVERIFY(part<QLabel>(shown, "statusLabel")->styleSheet().contains(QStringLiteral("#b00000")));
    QVERIFY2(log().contains(QStringLiteral("no se pudo escribir")), qPrintable(log()));
    if (root)
      QVERIFY(QDir().rmdir(logPath()));
    else
      QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QTRY_COMPARE_WITH_TIMEOUT(fileRecords(logPath()).size(), 1, 30000);
    QCOMPARE(window_->emeLog()->unwrittenCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(shown->records().size(), 1, 5000);
    QVERIFY(!shown->statusText().contains(QStringLiteral("no se pudo escribir")));
  }

  // The window: numbers sorted as numbers, the call and band filters, the
  // ADIF export read back and the CSV's bytes in the saved files' set.
  void windowSortFilterExport() {
    seams_.savedTextCodeset = "ISO-8859-1";
    MessageLog messages(seams_);
    // Written by hand, in the file's form.
    QFile file(dir_->path() + QStringLiteral("/eme_log.adi"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Orvane EME log\n<EOH>\n"
               "<CALL:5>DL7YC <QSO_DATE:8>20250131 <TIME_ON:4>2302 <BAND:4>23cm <FREQ:8>1296.065 <APP_ORVANE_DOPPLER_HZ:4:N>10.2 <EOR>\n"
               "<CALL:6>OH2AXH <QSO_DATE:8>20250131 <TIME_ON:4>2302 <BAND:2>2m <FREQ:7>144.120 <APP_ORVANE_DOPPLER_HZ:4:N>-9.5 <EOR>\n"
               "<CALL:4>DL4M <QSO_DATE:8>20250131 <TIME_ON:4>2302 <BAND:4>23cm <FREQ:8>1296.050 <APP_ORVANE_DOPPLER_HZ:5:N>100.0 <EOR>\n"
               "<CALL:4>K1JT <QSO_DATE:8>20250131 <TIME_ON:4>2302 <BAND:4>23cm <FREQ:8>1296.065 <APP_ORVANE_DOPPLER_HZ:3:N>2.0 <EOR>\n"
               "<CALL:4>W5UN <QSO_DATE:8>20250131 <TIME_ON:4>2302 <BAND:2>2m <FREQ:7>144.120 <EOR>\n");
    file.close();
    openWindow(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    auto* action = window_->findChild<QAction*>(QStringLiteral("emeLogAction"));
    QVERIFY(action);
    action->trigger();
    auto* w = window_->findChild<EmeLogWindow*>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->records().size(), 5);
    const auto calls = [w] {
      QStringList c;
      for (const EmeLogRecord& r : w->shownRecords()) c << r.call();
      return c.join(u' ');
    };
    part<QTableView>(w, "emeLogTable")->sortByColumn(EmeLogWindow::Doppler, Qt::AscendingOrder);
    QCOMPARE(calls(), QStringLiteral("W5UN OH2AXH K1JT DL7YC DL4M"));  // no figure first, then -9.5 2 10.2 100
    part<QTableView>(w, "emeLogTable")->sortByColumn(EmeLogWindow::Freq, Qt::DescendingOrder);
    QStringList top = calls().split(u' ').mid(0, 2);
    top.sort();
    QCOMPARE(top.join(u' '), QStringLiteral("DL7YC K1JT"));  // 1296.065 before 1296.050 before 144.120
    QCOMPARE(calls().split(u' ').value(2), QStringLiteral("DL4M"));
    part<QTableView>(w, "emeLogTable")->sortByColumn(EmeLogWindow::Doppler, Qt::DescendingOrder);
    part<QLineEdit>(w, "callFilterEdit")->setText(QStringLiteral("dl"));
    QCOMPARE(calls(), QStringLiteral("DL4M DL7YC"));
    part<QLineEdit>(w, "callFilterEdit")->clear();
    auto* band = part<QComboBox>(w, "bandFilterCombo");
    QCOMPARE(band->count(), 3);  // all, 2m, 23cm (by frequency)
    QCOMPARE(band->itemText(1), QStringLiteral("2m"));
    band->setCurrentIndex(2);
    QCOMPARE(calls(), QStringLiteral("DL4M DL7YC K1JT"));

    // The ADIF export of what is shown, read back.
    const QString adifPath = w->exportAdif();
    QVERIFY2(!adifPath.isEmpty(), qPrintable(messages.texts()));
    QList<EmeLogRecord> back;
    QStringList problems;
    QVERIFY(readEmeLog(QString::fromLatin1(fileBytes(adifPath)), &back, &problems));
    QVERIFY(problems.isEmpty());
    QCOMPARE(back.size(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(back[i].fields.size(), w->shownRecords()[i].fields.size());
    QCOMPARE(back[0].value(kDopplerField), QStringLiteral("100.0"));

    // The CSV: the headings in the language's words, in ISO-8859-1.
    part<QLineEdit>(w, "callFilterEdit")->setText(QStringLiteral("K1"));
    const QString csvPath = w->exportCsv();
    QVERIFY(!csvPath.isEmpty());
    const QByteArray csv = fileBytes(csvPath);
    const QByteArray expected =
        "Fecha,Inicio,Fin,Indicativo,Locator,Banda,MHz,Modo,Enviado,Recibido,El. Luna (\xb0),El. Luna DX (\xb0),"
        "Doppler DX (Hz),Dgrd (dB),Dpol (\xb0),Spread DX (Hz),Tsky (K),P\xe9rdida pol. (dB)\r\n"
        "20250131,2302,,K1JT,,23cm,1296.065,,,,,,2.0,,,,,\r\n";
    QCOMPARE(csv, expected);
  }

  // The menu's new key in both languages, apart from every other one.
  void shortcutApart() {
    for (const char* code : {"es", "en"}) {
      const QKeySequence mine = menuShortcut(MenuKey::EmeLog, QLatin1String(code));
      QVERIFY(!mine.isEmpty());
      for (MenuKey other : {MenuKey::PassSearch, MenuKey::Visibility, MenuKey::Planner, MenuKey::Stations, MenuKey::Help,
                            MenuKey::Exit})
        QVERIFY(menuShortcut(other, QLatin1String(code)) != mine);
      // In English no key the desktop means something else by.
      if (QLatin1String(code) == QLatin1String("en")) {
        const QMetaEnum keys = QMetaEnum::fromType<QKeySequence::StandardKey>();
        for (int i = 0; i < keys.keyCount(); ++i)
          QVERIFY2(!QKeySequence::keyBindings(QKeySequence::StandardKey(keys.value(i))).contains(mine), keys.key(i));
      }
    }
  }
};

QTEST_MAIN(EmeLogTest)
#include "eme_log_test.moc"
