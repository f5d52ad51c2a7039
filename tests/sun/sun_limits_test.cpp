// The station's Sun figures and what trackd's /sun takes: for each figure at
// and beyond the edges of its range, the real trackd answers or refuses it,
// and Config.txt's reading and the station dialog take it exactly when the
// service does, so the operator never keeps a setting the service refuses.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include "client/loopback_http.h"
#include "client/sun_reply.h"
#include "service_process.h"
#include "sun/sun_station.h"
#include "sun/sun_station_dialog.h"

namespace {

// The figures a row starts from: a dish and Tsys, an antenna known by its
// gain, or Tsys from the noise figure; one flux value (taken as it is at
// the band). The row's key then gets the row's value.
QMap<QString, QString> baseFigures(const QString& key) {
  QMap<QString, QString> v{{"SUNDISH", "3"}, {"SUNTSYS", "100"}, {"SUNFLUX", "1415:100"}};
  if (key == QLatin1String("SUNGAIN")) v.remove("SUNDISH");
  if (key == QLatin1String("SUNNF") || key == QLatin1String("SUNLOSS")) v.remove("SUNTSYS");
  return v;
}

// The station exactly as the values say, no range checked (what a file or
// a dialog without checks would hand the service).
SunStation uncheckedStation(const QMap<QString, QString>& v) {
  SunStation s;
  const auto d = [&](const char* key, double* out) {
    if (v.contains(key)) *out = v.value(key).toDouble();
  };
  d("SUNDISH", &s.dishM);
  d("SUNEFF", &s.efficiency);
  d("SUNGAIN", &s.gainDbi);
  d("SUNBEAM", &s.beamDeg);
  d("SUNTSYS", &s.tsysK);
  d("SUNNF", &s.nfDb);
  d("SUNLOSS", &s.lossDb);
  for (const QString& pair : v.value("SUNFLUX").split(u','))
    s.flux.append(SolarFlux{pair.section(u':', 0, 0).toDouble(), pair.section(u':', 1).toDouble()});
  return s;
}

}  // namespace

class SunLimitsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    trackdPort_ = trackd_.start();
    QVERIFY2(trackdPort_ > 0, trackd_.log().c_str());
  }

  void theStationTakesWhatTheServiceTakes_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("dish under 0.1 m") << "SUNDISH" << "0.09" << false;
    QTest::newRow("dish 0.1 m") << "SUNDISH" << "0.1" << true;
    QTest::newRow("dish 500 m") << "SUNDISH" << "500" << true;
    QTest::newRow("dish 501 m") << "SUNDISH" << "501" << false;
    QTest::newRow("efficiency 0.005") << "SUNEFF" << "0.005" << false;
    QTest::newRow("efficiency 0.01") << "SUNEFF" << "0.01" << true;
    QTest::newRow("efficiency 1") << "SUNEFF" << "1" << true;
    QTest::newRow("efficiency 1.05") << "SUNEFF" << "1.05" << false;
    QTest::newRow("gain 90 dBi") << "SUNGAIN" << "90" << true;
    QTest::newRow("gain 91 dBi") << "SUNGAIN" << "91" << false;
    QTest::newRow("gain 5.6 dBi, beam 89 deg from it") << "SUNGAIN" << "5.6" << true;
    QTest::newRow("gain 5.5 dBi, beam 90.4 deg from it") << "SUNGAIN" << "5.5" << false;
    QTest::newRow("beam 90 deg") << "SUNBEAM" << "90" << true;
    QTest::newRow("beam 91 deg") << "SUNBEAM" << "91" << false;
    QTest::newRow("beam 0.01 deg") << "SUNBEAM" << "0.01" << true;
    QTest::newRow("Tsys 4 K") << "SUNTSYS" << "4" << false;
    QTest::newRow("Tsys 5 K") << "SUNTSYS" << "5" << true;
    QTest::newRow("Tsys 100000 K") << "SUNTSYS" << "100000" << true;
    QTest::newRow("Tsys 100001 K") << "SUNTSYS" << "100001" << false;
    QTest::newRow("noise figure 30 dB") << "SUNNF" << "30" << true;
    QTest::newRow("noise figure 31 dB") << "SUNNF" << "31" << false;
    QTest::newRow("loss 30 dB") << "SUNLOSS" << "30" << true;
    QTest::newRow("loss 31 dB") << "SUNLOSS" << "31" << false;
    QTest::newRow("flux at 27 MHz") << "SUNFLUX" << "27:100" << false;
    QTest::newRow("flux at 28 MHz") << "SUNFLUX" << "28:100" << true;
    QTest::newRow("flux at 300000 MHz") << "SUNFLUX" << "300000:100" << true;
    QTest::newRow("flux at 300001 MHz") << "SUNFLUX" << "300001:100" << false;
    QTest::newRow("flux 0.09 SFU") << "SUNFLUX" << "1415:0.09" << false;
    QTest::newRow("flux 0.1 SFU") << "SUNFLUX" << "1415:0.1" << true;
    QTest::newRow("flux 100000 SFU") << "SUNFLUX" << "1415:100000" << true;
    QTest::newRow("flux 100001 SFU") << "SUNFLUX" << "1415:100001" << false;
  }
  void theStationTakesWhatTheServiceTakes() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    QMap<QString, QString> values = baseFigures(key);
    values.insert(key, value);

    // The real service, at 10 GHz where a 0.1 m dish still has a beam.
    const SunStation unchecked = uncheckedStation(values);
    SunRequest r;
    r.locator = QStringLiteral("JO22DI");
    r.height = QStringLiteral("10");
    r.bandText = QStringLiteral("10368");
    r.utcText = QStringLiteral("2027-06-21 12:00:00");
    r.fluxList = fluxListText(unchecked.flux);
    r.dishM = unchecked.dishM;
    r.efficiency = unchecked.efficiency;
    r.gainDbi = unchecked.gainDbi;
    r.beamDeg = unchecked.beamDeg;
    r.tsysK = unchecked.tsysK;
    r.nfDb = unchecked.nfDb;
    r.lossDb = unchecked.lossDb;
    LoopbackHttpClient http;
    std::optional<LoopbackHttpClient::Reply> reply;
    QVERIFY(http.get(QStringLiteral("http://127.0.0.1:%1").arg(trackdPort_) + sunRequestPath(r), 65536, 10000,
                     [&](const LoopbackHttpClient::Reply& got) { reply = got; }));
    QTRY_VERIFY_WITH_TIMEOUT(reply.has_value(), 15000);
    QVERIFY2(reply->status == (taken ? 200 : 400), reply->body.constData());

    // Config.txt's reading.
    QStringList problems;
    const SunStation read = sunStationFromConfig(values, &problems);
    QCOMPARE(problems.isEmpty(), taken);
    if (taken) QCOMPARE(read, unchecked);

    // The dialog, the value typed into its box or its flux list pasted.
    SunStation start = sunStationFromConfig(baseFigures(key));
    SunStationDialog dialog(start);
    if (key == QLatin1String("SUNFLUX")) {
      QCOMPARE(dialog.pasteFlux(QString(value).replace(u':', u' ')), taken);
      if (taken) QCOMPARE(dialog.station()->flux, unchecked.flux);
    } else {
      static const QMap<QString, QString> boxes{{"SUNDISH", "dishSpin"}, {"SUNEFF", "efficiencySpin"},
                                                {"SUNGAIN", "gainSpin"}, {"SUNBEAM", "beamSpin"},
                                                {"SUNTSYS", "tsysSpin"}, {"SUNNF", "nfSpin"},
                                                {"SUNLOSS", "lossSpin"}};
      QAbstractSpinBox* box = dialog.findChild<QAbstractSpinBox*>(boxes.value(key));
      QVERIFY(box);
      box->clear();
      QTest::keyClicks(box, QLocale().toString(value.toDouble(), 'g', 10));
      box->interpretText();
      // A value past the box's limits cannot be typed in; one within them
      // that the service refuses is refused on OK, with the reason.
      const std::optional<SunStation> s = dialog.station();
      const bool kept = s && *s == unchecked;
      QCOMPARE(kept, taken);
      if (!taken && !s) QVERIFY(!dialog.findChild<QLabel*>("problemLabel")->text().isEmpty());
    }
  }

 private:
  ServiceProcess trackd_{"trackd"};
  int trackdPort_ = 0;
};

QTEST_MAIN(SunLimitsTest)
#include "sun_limits_test.moc"
