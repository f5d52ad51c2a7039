// The tracking window's sky plot without pixels: the polar places of
// directions, the pass its track shows, the track's pieces and hour marks,
// the markers and legend; then the window filling it from a stub trackd and
// a rotator link with (rotctld -m 1) and without (KTR over TCP) read-back.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cmath>
#include <memory>

#include "../rotator/rotctld_peer.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "rotator/rotator_link.h"
#include "charts/sky_plot.h"
#include "charts/sky_plot_model.h"
#include "tracking/tracking_window.h"

namespace {

using Kind = SkyPlotModel::Kind;

const QDateTime kStart(QDate(2027, 1, 5), QTime(0, 0), QTimeZone::utc());

// A Moon that climbs 2 degrees each 10 minutes to 40 degrees at point 30 and
// falls again, every 90 points (15 hours): up from point 10 to 50, 100 to
// 140 ...; its azimuth turns 3 degrees a point. `level` shifts it all.
QList<MoonTrackPoint> syntheticTrack(int count, double level = 0) {
  QList<MoonTrackPoint> out;
  for (int i = 0; i < count; ++i)
    out.append({kStart.addSecs(i * 600), std::fmod(60.0 + 3.0 * i, 360.0), level + 40.0 - 2.0 * std::abs(i % 90 - 30)});
  return out;
}

QDateTime atPoint(double i) { return kStart.addSecs(qint64(i * 600)); }

bool near(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) < 1e-9; }
double radiusOf(QPointF p) { return std::hypot(p.x(), p.y()); }

QByteArray trackJson(const QList<MoonTrackPoint>& points) {
  QByteArray out = R"({"utc": "x", "step_min": 10, "points": [)";
  for (qsizetype i = 0; i < points.size(); ++i) {
    if (i) out += ',';
    out += QStringLiteral(R"({"utc": "%1", "az_deg": %2, "el_deg": %3})")
               .arg(points[i].utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
               .arg(points[i].azDeg)
               .arg(points[i].elDeg)
               .toUtf8();
  }
  return out + "]}";
}

const QByteArray kEmeReply = R"({"utc": "2027-01-05 06:00:00", "mhz": 144, "beam_deg": 15, "trx_k": 80,
  "home": {"az_deg": 123.4, "el_deg": 45.6, "dist_km": 384400.5, "ra_deg": 10.0, "dec_deg": -18.26,
           "range_rate_km_s": -0.0123, "doppler_hz": 106.27, "doppler_rate_hz_min": -3.44,
           "echo_delay_s": 2.56443, "spread_hz": 7.25, "pol_angle_deg": 12.0, "sun_az_deg": 250.0,
           "sun_el_deg": 12.5, "sun_moon_deg": 98.5, "tsky_k": 212.6, "tsky_min_k": 180.0, "dgrd_db": -1.44,
           "path_loss_db": 252.6}})";

QList<Kind> kinds(const QList<SkyPlotModel::Marker>& markers) {
  QList<Kind> out;
  for (const auto& m : markers) out.append(m.kind);
  return out;
}

}  // namespace

Q_DECLARE_METATYPE(QPointF)

class SkyPlotTest : public QObject {
  Q_OBJECT

  Seams seams_;

  std::unique_ptr<FakeHttpServer> trackd_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<MessageLog> messages_;

  // A window against the stub trackd at the fixed clock, ticked until the
  // Moon, the Sun and the track have come.
  void prepare(TrackingWindow& w) {
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.session()->tick();
    QTRY_VERIFY_WITH_TIMEOUT(w.skyPlot()->model().hasTrack() && w.skyPlot()->model().legend().size() == 2, 5000);
  }

 private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  void init() {
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = dir_->path();
    messages_ = std::make_unique<MessageLog>(seams_);
    seams_.clock = [] { return atPoint(36.5); };  // 06:05 UTC, the Moon up
    trackd_ = std::make_unique<FakeHttpServer>();
    trackd_->setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/moon")) return FakeHttpServer::Action::reply(200, "123.4,45.6,384400.5,10,20");
      if (r.path == QLatin1String("/eme")) return FakeHttpServer::Action::reply(200, kEmeReply);
      if (r.path == QLatin1String("/moontrack")) return FakeHttpServer::Action::reply(200, trackJson(syntheticTrack(217)));
      return FakeHttpServer::Action::reply(404, "not found");
    });
    seams_.trackdBase = trackd_->base();
  }
  void cleanup() {
    trackd_.reset();
    seams_ = Seams();
  }

  void polarPlaces_data() {
    QTest::addColumn<double>("az");
    QTest::addColumn<double>("el");
    QTest::addColumn<bool>("onPlot");
    QTest::addColumn<QPointF>("expected");
    const double s = std::sqrt(0.5);
    QTest::newRow("zenith") << 217.0 << 90.0 << true << QPointF(0, 0);
    QTest::newRow("north horizon: top") << 0.0 << 0.0 << true << QPointF(0, 1);
    QTest::newRow("east horizon: right") << 90.0 << 0.0 << true << QPointF(1, 0);
    QTest::newRow("south horizon: bottom") << 180.0 << 0.0 << true << QPointF(0, -1);
    QTest::newRow("west horizon: left") << 270.0 << 0.0 << true << QPointF(-1, 0);
    QTest::newRow("azimuth 360 is north") << 360.0 << 0.0 << true << QPointF(0, 1);
    QTest::newRow("north-east at 45") << 45.0 << 45.0 << true << QPointF(0.5 * s, 0.5 * s);
    QTest::newRow("south-west at 60") << 225.0 << 60.0 << true << QPointF(-s / 3, -s / 3);
    QTest::newRow("9 below in the east: the ring") << 90.0 << -9.0 << true << QPointF(1.1, 0);
    QTest::newRow("the ring's edge") << 180.0 << -15.0 << true << QPointF(0, -105.0 / 90.0);
    QTest::newRow("below the ring") << 180.0 << -15.1 << false << QPointF();
    QTest::newRow("Sun at night") << 0.0 << -40.0 << false << QPointF();
    QTest::newRow("not a number") << std::nan("") << 10.0 << false << QPointF();
  }
  void polarPlaces() {
    QFETCH(double, az);
    QFETCH(double, el);
    QFETCH(bool, onPlot);
    QFETCH(QPointF, expected);
    const auto p = SkyPlotModel::place(az, el);
    QCOMPARE(p.has_value(), onPlot);
    if (onPlot) QVERIFY2(near(*p, expected), qPrintable(QStringLiteral("(%1, %2)").arg(p->x()).arg(p->y())));
  }

  // The pass in progress, else the next one, with two hours either side;
  // without a rise ahead, the rest of the track.
  void passShown_data() {
    QTest::addColumn<double>("now");    // in points
    QTest::addColumn<double>("level");  // shifts the whole track
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("in progress") << 36.5 << 0.0 << 0 << 62;
    QTest::newRow("just risen") << 10.2 << 0.0 << 0 << 62;
    QTest::newRow("set: the next pass") << 52.0 << 0.0 << 88 << 152;
    QTest::newRow("before the rise") << 95.0 << 0.0 << 88 << 152;
    QTest::newRow("never up") << 20.0 << -50.0 << 20 << 180;
  }
  void passShown() {
    QFETCH(double, now);
    QFETCH(double, level);
    QFETCH(int, first);
    QFETCH(int, last);
    SkyPlotModel m;
    QVERIFY(!m.shownSpan());
    m.setTrack(syntheticTrack(181, level));
    m.setNow(atPoint(now));
    const auto span = m.shownSpan();
    QVERIFY(span);
    QCOMPARE(span->first, first);
    QCOMPARE(span->second, last);
  }

  // The track cut at the ring, the horizon and now: dashed below and solid
  // above, lighter before now, each piece starting where the last ended.
  void trackPieces() {
    SkyPlotModel m;
    m.setTrack(syntheticTrack(181));
    m.setNow(atPoint(35.5));
    const QList<SkyPlotModel::Segment> pieces = m.trackSegments();
    QCOMPARE(pieces.size(), 4);
    const struct {
      bool above, past;
    } expected[] = {{false, true}, {true, true}, {true, false}, {false, false}};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(pieces[i].aboveHorizon, expected[i].above);
      QCOMPARE(pieces[i].past, expected[i].past);
      if (i > 0) QVERIFY(near(pieces[i].points.first(), pieces[i - 1].points.last()));
    }
    // It enters at the ring (point 2.5, azimuth 67.5) and leaves it at point 57.5.
    QVERIFY(near(pieces[0].points.first(), *SkyPlotModel::place(67.5, -15)));
    QVERIFY(near(pieces[3].points.last(), *SkyPlotModel::place(60 + 3 * 57.5, -15)));
    // Rise and set on the horizon; now at the Moon's place then.
    QCOMPARE(radiusOf(pieces[1].points.first()), 1.0);
    QCOMPARE(radiusOf(pieces[3].points.first()), 1.0);
    QVERIFY(near(pieces[2].points.first(), *SkyPlotModel::place(60 + 3 * 35.5, 29)));
    // Above the horizon every point lies inside it, below it on the ring.
    for (const auto& piece : pieces)
      for (const QPointF& p : piece.points)
        QVERIFY(piece.aboveHorizon ? radiusOf(p) <= 1 + 1e-12
                                   : radiusOf(p) >= 1 - 1e-12 && radiusOf(p) <= SkyPlotModel::outerRadius() + 1e-12);
    // The hours above the horizon, at their points.
    QStringList labels;
    for (const auto& h : m.hourMarks()) labels << h.label;
    QCOMPARE(labels, (QStringList{"02h", "03h", "04h", "05h", "06h", "07h", "08h"}));
    QVERIFY(near(m.hourMarks().first().at, *SkyPlotModel::place(60 + 3 * 12, 4)));
  }

  // Only what is known and on the plot is marked; the legend lists what is known.
  void markersAndLegend() {
    SkyPlotModel m;
    QVERIFY(m.markers().isEmpty() && m.legend().isEmpty());
    m.setMoon(SkyPlotModel::AzEl{123.4, 45.6});
    m.setSun(SkyPlotModel::AzEl{300, -40});  // night: no place on the plot
    m.setCommanded(SkyPlotModel::AzEl{123, 45});
    QCOMPARE(kinds(m.markers()), (QList<Kind>{Kind::Moon, Kind::Commanded}));
    QVERIFY(near(m.markers()[0].at, *SkyPlotModel::place(123.4, 45.6)));
    QStringList legend;
    for (const auto& l : m.legend()) legend << l.text;
    QCOMPARE(legend, (QStringList{QStringLiteral("Sol  az 300.0°  el -40.0° (bajo el horizonte)"),
                                  QStringLiteral("Luna  az 123.4°  el 45.6°"),
                                  QStringLiteral("Antena ordenada  az 123.0°  el 45.0°")}));
    m.setActual(SkyPlotModel::AzEl{122.5, 44.8});
    QCOMPARE(kinds(m.markers()), (QList<Kind>{Kind::Moon, Kind::Commanded, Kind::Actual}));
  }

  // The plot is repainted for a change a pixel wide or a changed text, not
  // for every tick: a Moon moved by less than a pixel with the same legend
  // asks for nothing, the legend's tenth of a degree or a mark's pixel does;
  // what it paints after its parts changed is what a new plot paints.
  void repaintOnlyForAChange() {
    SkyPlot plot;
    plot.resize(SkyPlot::kWidth, 520);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.model().setTrack(syntheticTrack(200));
    QDateTime now = kStart.addSecs(35 * 600 + 217);
    plot.model().setNow(now);
    plot.model().setMoon(SkyPlotModel::AzEl{123.41, 45.61});
    QVERIFY(plot.refresh());
    QVERIFY(!plot.refresh());
    const struct {
      int seconds;
      double az, el;
      bool repaint;
    } steps[] = {
        {1, 123.42, 45.62, false},    // the same pixel, the same legend
        {1, 123.43, 45.58, false},
        {1, 123.46, 45.58, true},     // "123.5" in the legend
        {1, 123.47, 45.58, false},
        {1, 126.0, 43.0, true},       // a few pixels away
        {1, 126.0, 43.0, false},
        {1800, 126.0, 43.0, true},    // the track's split at the clock has moved
    };
    for (const auto& step : steps) {
      now = now.addSecs(step.seconds);
      plot.model().setNow(now);
      plot.model().setMoon(SkyPlotModel::AzEl{step.az, step.el});
      QVERIFY2(plot.refresh() == step.repaint, qPrintable(QStringLiteral("at az %1 el %2").arg(step.az).arg(step.el)));
    }
    plot.model().setCommanded(SkyPlotModel::AzEl{126, 43});
    QVERIFY(plot.refresh());
    plot.setNote(QStringLiteral("sin trayectoria de trackd"));
    QVERIFY(plot.refresh());

    // The still parts are drawn once and kept: a mask set later, or a plot
    // resized, is painted as a plot made with it paints.
    const auto sameAsNew = [&plot] {
      SkyPlot fresh;
      fresh.resize(plot.size());
      fresh.model() = plot.model();
      fresh.setNote(QStringLiteral("sin trayectoria de trackd"));
      return plot.grab().toImage() == fresh.grab().toImage();
    };
    QVERIFY(sameAsNew());
    HorizonMask mask;
    mask.points = {{0, 5}, {90, 20}, {200, 12}};
    plot.model().setHorizonMask(mask);
    QVERIFY(plot.refresh());
    QVERIFY(sameAsNew());
    plot.resize(SkyPlot::kWidth, 600);
    QVERIFY(plot.refresh());
    QVERIFY(sameAsNew());
  }

  // The window asks the track once, at its whole 10 minutes twelve hours
  // back, and not again each tick; the Moon and the Sun come from the tick's
  // own replies.
  void windowAsksTheTrackOnce() {
    TrackingWindow w(&seams_);
    prepare(w);
    for (int i = 0; i < 3; ++i) {
      w.session()->tick();
      QTest::qWait(50);
    }
    QCOMPARE(trackd_->requestCount(QStringLiteral("/moontrack")), 1);
    FakeHttpServer::Request r;
    for (const auto& q : trackd_->requests())
      if (q.path == QLatin1String("/moontrack")) r = q;
    QCOMPARE(r.query.value("utc"), QStringLiteral("2027-01-04 18:00:00"));
    QCOMPARE(r.query.value("step"), QStringLiteral("10"));
    QCOMPARE(r.query.value("count"), QStringLiteral("217"));
    const SkyPlotModel& m = w.skyPlot()->model();
    QCOMPARE(kinds(m.markers()), (QList<Kind>{Kind::Sun, Kind::Moon}));
    QVERIFY(near(m.markers()[0].at, *SkyPlotModel::place(250.0, 12.5)));
    QVERIFY(near(m.markers()[1].at, *SkyPlotModel::place(123.4, 45.6)));
    QVERIFY(!m.trackSegments().isEmpty());
  }

  // No track from trackd: the plot says so and asks again a minute later, not each tick.
  void noTrackIsSaid() {
    trackd_->setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/moon")) return FakeHttpServer::Action::reply(200, "123.4,45.6,384400.5,10,20");
      return FakeHttpServer::Action::reply(404, "not found");
    });
    TrackingWindow w(&seams_);
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.session()->tick();
    QTRY_COMPARE_WITH_TIMEOUT(trackd_->requestCount(QStringLiteral("/moontrack")), 1, 5000);
    QTest::qWait(200);
    w.session()->tick();
    QTest::qWait(200);
    QCOMPARE(trackd_->requestCount(QStringLiteral("/moontrack")), 1);
    QVERIFY(!w.skyPlot()->model().hasTrack());
    seams_.clock = [] { return atPoint(36.5).addSecs(61); };
    w.session()->tick();
    QTRY_COMPARE_WITH_TIMEOUT(trackd_->requestCount(QStringLiteral("/moontrack")), 2, 5000);
    QVERIFY(messages_->entries.isEmpty());
  }

  // With rotctld the rotator's own position is marked beside the commanded one.
  void hamlibLinkMarksBoth() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    TrackingWindow w(&seams_);
    RotatorSettings s;
    s.hamlibPort = peer.portText();
    w.setRotatorSettings(s);
    prepare(w);
    part<QRadioButton>(&w, "hamlibOption")->setChecked(true);
    w.toggleRotatorLink();
    QTRY_COMPARE_WITH_TIMEOUT(w.rotatorLink()->state(), RotatorLink::State::Up, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return kinds(w.skyPlot()->model().markers()).contains(Kind::Actual);
        }(),
        20000);
    const SkyPlotModel& m = w.skyPlot()->model();
    QCOMPARE(kinds(m.markers()), (QList<Kind>{Kind::Sun, Kind::Moon, Kind::Commanded, Kind::Actual}));
    QVERIFY(near(m.markers()[2].at, *SkyPlotModel::place(123.4, 45.6)));
    // The actual mark is where the rotator reports itself (the dummy turns
    // at its own pace, so not yet where it was sent).
    const auto real = w.rotatorLink()->readBack();
    QVERIFY(real);
    QVERIFY(near(m.markers()[3].at, *SkyPlotModel::place(real->azDeg, real->elDeg)));
    w.rotatorLink()->shutdown();
  }

  // With offsets, rotctld gets the corrected position while the plot marks
  // the sky's: the commanded mark on the Moon, the actual one where the
  // rotator looks once the offsets are taken away; the read-back line shows both.
  void offsetsCommandedNotShown() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    TrackingWindow w(&seams_);
    RotatorSettings s;
    s.hamlibPort = peer.portText();
    s.correction.azOffsetDeg = 2;
    s.correction.elOffsetDeg = -1;
    w.setRotatorSettings(s);
    prepare(w);
    part<QRadioButton>(&w, "hamlibOption")->setChecked(true);
    w.toggleRotatorLink();
    QTRY_COMPARE_WITH_TIMEOUT(w.rotatorLink()->state(), RotatorLink::State::Up, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return kinds(w.skyPlot()->model().markers()).contains(Kind::Actual);
        }(),
        20000);
    QCOMPARE(w.rotatorLink()->sentFrame(), QStringLiteral("P 125.40 44.60"));
    const SkyPlotModel& m = w.skyPlot()->model();
    QVERIFY(near(m.markers()[1].at, *SkyPlotModel::place(123.4, 45.6)));  // the Moon, uncorrected
    QVERIFY(near(m.markers()[2].at, *SkyPlotModel::place(123.4, 45.6)));  // commanded, on the sky
    const auto real = w.rotatorLink()->readBack();
    QVERIFY(real);
    QVERIFY(near(m.markers()[3].at, *SkyPlotModel::place(real->azDeg - 2, real->elDeg + 1)));
    const QString line = part<QLabel>(&w, "readBackLabel")->text();
    QVERIFY2(line.startsWith(QStringLiteral("real %1 %2").arg(real->azDeg, 0, 'f', 1).arg(real->elDeg, 0, 'f', 1)),
             qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("cielo ")), qPrintable(line));
    w.rotatorLink()->shutdown();
  }

  // The horizon mask kept in the settings folder is drawn as a shaded
  // horizon; a file with a bad row is refused with its line and draws nothing.
  void horizonMaskFromTheSettingsFolder() {
    auto write = [this](const QByteArray& text) {
      QFile f(dir_->filePath(QStringLiteral("horizon_mask.csv")));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(text);
    };
    write("az,min_el\n0,4\n60,12\n100,18\n150,6\n200,3\n250,9\n300,14\n");
    TrackingWindow w(&seams_);
    w.loadSettings();
    prepare(w);
    const QList<QPointF> outline = w.skyPlot()->model().maskOutline();
    QCOMPARE(outline.size(), 361);
    QVERIFY(near(outline[100], *SkyPlotModel::place(100, 18)));
    QVERIFY(near(outline[80], *SkyPlotModel::place(80, 15)));
    w.skyPlot()->update();
    saveScreenshot(w.skyPlot(), QStringLiteral("sky-plot-horizon-mask"));

    write("az,min_el\n0,4\n60,twelve\n");
    TrackingWindow again(&seams_);
    again.loadSettings();
    QVERIFY(again.skyPlot()->model().maskOutline().isEmpty());
    auto* log = part<QListWidget>(&again, "logList");
    QStringList lines;
    for (int i = 0; i < log->count(); ++i) lines << log->item(i)->text();
    QVERIFY2(lines.filter(QStringLiteral("horizon_mask.csv rechazado, línea 3")).size() == 1,
             qPrintable(lines.join(u'\n')));
  }

  // KTR over TCP reports nothing back: the commanded position only.
  void tcpLinkMarksTheCommandOnly() {
    QTcpServer controller;
    QVERIFY(controller.listen(QHostAddress::LocalHost));
    TrackingWindow w(&seams_);
    prepare(w);
    part<QRadioButton>(&w, "tcpOption")->setChecked(true);
    part<QLineEdit>(&w, "tcpAddressEdit")->setText(QStringLiteral("127.0.0.1"));
    part<QLineEdit>(&w, "tcpPortEdit")->setText(QString::number(controller.serverPort()));
    w.toggleRotatorLink();
    QTRY_COMPARE_WITH_TIMEOUT(w.rotatorLink()->state(), RotatorLink::State::Up, 10000);
    w.session()->tick();
    QTRY_VERIFY_WITH_TIMEOUT(kinds(w.skyPlot()->model().markers()).contains(Kind::Commanded), 5000);
    QTest::qWait(300);
    w.session()->tick();
    QCOMPARE(kinds(w.skyPlot()->model().markers()), (QList<Kind>{Kind::Sun, Kind::Moon, Kind::Commanded}));
    // Disconnected, the antenna's mark goes.
    w.toggleRotatorLink();
    QTRY_VERIFY_WITH_TIMEOUT(!kinds(w.skyPlot()->model().markers()).contains(Kind::Commanded), 5000);
  }
};

QTEST_MAIN(SkyPlotTest)
#include "sky_plot_test.moc"
