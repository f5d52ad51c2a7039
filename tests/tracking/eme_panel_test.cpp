// The tracking window's EME panel against a fake position service: what it
// asks each second, what it shows, what it says when the service cannot
// answer, and its settings in Config.txt.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "shared/config_file.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "tracking/eme_panel.h"
#include "tracking/tracking_window.h"

// problems_data() has a test column of this type, and a column's type must be known to Qt's
// meta-type system. The macro has to stand at global scope, after the full type is known, so it
// sits above the unnamed namespace.
Q_DECLARE_METATYPE(FakeHttpServer::Action)

namespace {

using Action = FakeHttpServer::Action;

// Several tests edit this text by exact search, so spacing, digits and the line break before "dx"
// matter: QByteArray::replace() does nothing when its pattern is not found, and the test would
// then run on the unedited reply. The figures carry more decimals than the boxes show, so that
// rounding is tested too.
const QByteArray kEmeReply = R"({"utc": "2025-01-31 23:05:00", "mhz": 1296, "beam_deg": 2.5, "trx_k": 80,
  "home": {"az_deg": 180.0, "el_deg": 20.0, "dist_km": 384400.5, "ra_deg": 10.0, "dec_deg": -18.26,
           "range_rate_km_s": -0.0123, "doppler_hz": 106.27, "doppler_rate_hz_min": -3.44,
           "echo_delay_s": 2.56443, "spread_hz": 7.25, "pol_angle_deg": 12.0, "sun_az_deg": 150.04,
           "sun_el_deg": -3.25, "sun_moon_deg": 8.5, "tsky_k": 212.6, "tsky_min_k": 180.0, "dgrd_db": 1.44,
           "path_loss_db": 271.6},
  "dx": {"grid": "PK23CF", "az_deg": 270.0, "el_deg": 30.0, "range_rate_km_s": 0.1, "pol_angle_deg": 40.0,
         "doppler_hz": -250.4, "doppler_rate_hz_min": 12.04, "spread_hz": 9.1, "dpol_deg": 28.0,
         "dpol_loss_db": 4.87, "mnr_db": 12.46}})";

QString box(const TrackingWindow& w, const char* name) { return part<QLineEdit>(&w, name)->text(); }

}  // namespace

// Each test builds its own TrackingWindow on seams_, which points it at the fake service, a fixed
// clock and a temporary program folder. The test sets the boxes, makes ticks by hand through
// tickAndWait(), then reads the boxes and labels by object name. A test that needs other replies
// swaps the service's behaviour, which applies to the requests that come after.
class EmePanelTest : public QObject {
  Q_OBJECT

  Seams seams_;

  // These three are made afresh by init(), which Qt Test runs before every test function and every
  // data row, so no settings file, request count or recorded message carries over.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeHttpServer> service_;
  std::unique_ptr<MessageLog> messages_;

  // Called right after a window is built, before it ticks or loads settings. With an empty
  // endProgram, a window that asks to end the program leaves the test process running.
  void prepare(TrackingWindow& w) {
    w.endProgram = [] {};
    w.serviceImages.clear();
  }
  // One tick, waited for until the EME request has come and gone.
  void tickAndWait(TrackingWindow& w) {
    // Counted first, so that a second or third call in the same test waits for a new request and
    // is not satisfied by an earlier one.
    const int before = service_->requestCount(QStringLiteral("/eme"));
    w.session()->tick();
    // A timeout returns from this helper only: the test is marked as failed, but the caller's next
    // lines still run.
    QTRY_VERIFY_WITH_TIMEOUT(service_->requestCount(QStringLiteral("/eme")) > before, 3000);
    // The count tells that the request arrived, not that the window has read the reply. The pause
    // gives it time, and callers still use QTRY_COMPARE for the first figure they check.
    QTest::qWait(100);
  }

 private slots:
  void init() {
    // The boxes write numbers in the default locale, which is shared by the whole process, so the
    // expected texts with a decimal point need it set here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    // Set before any window exists, so that Config.txt is read and written in the temporary
    // folder.
    seams_.programFolderOverride = dir_->path();
    service_ = std::make_unique<FakeHttpServer>();
    // /eme gets the JSON; every other path gets the position line, which starts with azimuth,
    // elevation and distance.
    service_->setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/eme")) return Action::reply(200, kEmeReply);
      return Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
    });
    seams_.trackdBase = service_->base();
    // The clock stands still, so each request carries the same utc and its text can be compared
    // whole.
    seams_.clock = [] { return QDateTime(QDate(2025, 1, 31), QTime(23, 5, 0), Qt::UTC); };
    messages_ = std::make_unique<MessageLog>(seams_);
  }
  void cleanup() {
    // The message log was built on seams_, so it goes before seams_ is replaced. The service and
    // the folder stay until the next init() replaces them.
    messages_.reset();
    seams_ = Seams();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }

  // The request carries the station, the band and the panel's settings; the
  // reply's figures fill the boxes in the user's locale.
  void requestAndFigures() {
    TrackingWindow w(&seams_);
    prepare(w);
    part<QComboBox>(&w, "bandCombo")->setCurrentIndex(2);  // 1296
    part<QLineEdit>(&w, "dxLocatorEdit")->setText(QStringLiteral("PK23CF"));
    // Typed with a comma although the locale uses a point; the request below must still carry
    // beam=2.5.
    part<QLineEdit>(&w, "beamEdit")->setText(QStringLiteral("2,5"));
    part<QLineEdit>(&w, "trxEdit")->setText(QStringLiteral("45"));
    tickAndWait(w);
    // value(0) is the first /eme request, so all the boxes must be set before the first tick. The
    // grid is the window's own start value, as no settings were loaded.
    QCOMPARE(service_->targets(QStringLiteral("/eme")).value(0),
             QStringLiteral("/eme?grid=JJ00AA&utc=2025-01-31%2023:05:00&alt=10&mhz=1296&dx=PK23CF&beam=2.5&trx=45&uncertainty=1&refraction=1"));
    // Only this check waits: the figures below come from the same reply.
    QTRY_COMPARE(box(w, "dopplerEdit"), QStringLiteral("+106"));
    // Signed figures show their plus: 12.04 gives "+12.0". Ties go away from zero: 7.25 gives
    // "7.3" and -3.25 gives "-3.3", where rounding to even would give 7.2 and -3.2.
    const QList<QPair<const char*, QString>> shown = {
        {"dopplerRateEdit", "-3.4"}, {"dxDopplerEdit", "-250"},   {"dxDopplerRateEdit", "+12.0"},
        {"echoDelayEdit", "2.564"},  {"moonDecEdit", "-18.3"},    {"spreadEdit", "7.3"},
        {"dxSpreadEdit", "9.1"},     {"dpolEdit", "+28.0"},       {"dpolLossEdit", "4.9"},
        {"mnrEdit", "12.5"},         {"tskyEdit", "213"},         {"dgrdEdit", "1.4"},         {"sunAzEdit", "150.0"},
        {"sunElEdit", "-3.3"},       {"sunMoonEdit", "8.5"}};
    for (const auto& [name, text] : shown) QCOMPARE(box(w, name), text);
    // The Sun within 10 degrees of the Moon is highlighted.
    QCOMPARE(part<QLineEdit>(&w, "sunMoonEdit")->palette().color(QPalette::Base), QColor(255, 160, 160));
    QVERIFY(part<QLabel>(&w, "emeProblemLabel")->text().isEmpty());

    // The window is already built and the reply stays the same, so the comma appears only if the
    // locale is looked up again for each reply.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    tickAndWait(w);
    QTRY_COMPARE(box(w, "echoDelayEdit"), QStringLiteral("2,564"));
  }

  // A figure the same as the second before is left as it is: what the
  // operator selected in its box (to copy it) stays selected over the ticks;
  // a figure that changed is shown.
  void unchangedFiguresKeepTheSelection() {
    TrackingWindow w(&seams_);
    prepare(w);
    part<QLineEdit>(&w, "dxLocatorEdit")->setText(QStringLiteral("PK23CF"));
    tickAndWait(w);
    QTRY_COMPARE(box(w, "dopplerEdit"), QStringLiteral("+106"));
    // The latitude comes with the position reply, a separate request from /eme, so it needs a wait
    // of its own.
    QTRY_COMPARE(box(w, "latitudeEdit").isEmpty(), false);
    const QStringList boxes = {"dopplerEdit", "dxDopplerEdit", "echoDelayEdit", "sunAzEdit", "latitudeEdit",
                               "azimuthEdit", "distanceEdit"};
    // QLineEdit::setText() drops the selection even when the text is the same, so a selection that
    // survives shows that the box was not written again.
    for (const QString& name : boxes) part<QLineEdit>(&w, qPrintable(name))->setSelection(0, 2);
    tickAndWait(w);
    tickAndWait(w);
    for (const QString& name : boxes) {
      auto* edit = part<QLineEdit>(&w, qPrintable(name));
      QVERIFY2(edit->selectedText() == edit->text().left(2), qPrintable(name));
    }
    // 99.6 must round to "+100" and -251.9 to "-252", while the echo delay keeps its old value, so
    // one reply tests both a changed and an unchanged box.
    service_->setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/eme"))
        return Action::reply(200, QByteArray(kEmeReply).replace("106.27", "99.6").replace("-250.4", "-251.9"));
      return Action::reply(200, "181.5,20,384400.5,12.3,-45.6");
    });
    tickAndWait(w);
    QTRY_COMPARE(box(w, "dopplerEdit"), QStringLiteral("+100"));
    QCOMPARE(box(w, "dxDopplerEdit"), QStringLiteral("-252"));
    QVERIFY(!part<QLineEdit>(&w, "dopplerEdit")->hasSelectedText());
    QVERIFY(part<QLineEdit>(&w, "echoDelayEdit")->hasSelectedText());  // the same figure: still selected
  }

  // Asked with uncertainty, trackd gives each Doppler's spread over its
  // locator's square: shown after the Doppler, the DX one for a square or a
  // subsquare.
  void dopplerSpreadOverTheSquare() {
    service_->setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path != QLatin1String("/eme")) return Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
      QByteArray body = kEmeReply;
      // Each replacement adds the same key to a different object: this one to "home", the next to
      // "dx". 3.2 is shown as ±3 and 187.4 as ±187.
      body.replace("\"path_loss_db\": 271.6", "\"path_loss_db\": 271.6, \"doppler_uncertainty_hz\": 3.2");
      body.replace("\"dpol_loss_db\": 4.87", "\"dpol_loss_db\": 4.87, \"doppler_uncertainty_hz\": 187.4");
      return Action::reply(200, body);
    });
    TrackingWindow w(&seams_);
    prepare(w);
    for (const char* grid : {"PK23", "PK23CF"}) {
      part<QLineEdit>(&w, "dxLocatorEdit")->setText(QString::fromLatin1(grid));
      tickAndWait(w);
      QTRY_COMPARE(box(w, "dxDopplerEdit"), QStringLiteral("-250 ±187"));
      QCOMPARE(box(w, "dopplerEdit"), QStringLiteral("+106 ±3"));
    }
    saveScreenshot(&w, QStringLiteral("tracking-window-doppler-spread"));
  }

  // The DX station's Moon: its azimuth and elevation above the figures; below
  // the DX's horizon its figures are greyed and the panel says so.
  void dxMoon_data() {
    QTest::addColumn<QByteArray>("dxElevation");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("greyed");
    QTest::newRow("up") << QByteArray("30.0") << "Luna en el DX: Az 270.0°  El +30.0°" << false;
    // Exactly 0.0 still counts as up: the warning and the greying belong to negative elevations.
    QTest::newRow("just up") << QByteArray("0.0") << "Luna en el DX: Az 270.0°  El +0.0°" << false;
    QTest::newRow("below") << QByteArray("-3.5")
                           << "Luna en el DX: Az 270.0°  El -3.5°  —  DX: Luna bajo el horizonte" << true;
  }
  void dxMoon() {
    QFETCH(QByteArray, dxElevation);
    // The elevation is captured by value because service_, and the behaviour it holds, outlives
    // this function.
    service_->setBehaviour([dxElevation](const FakeHttpServer::Request& r) {
      if (r.path != QLatin1String("/eme")) return Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
      QByteArray body = kEmeReply;
      // The azimuth is part of the pattern so that the edit falls in the "dx" object, not on the
      // station's own elevation.
      body.replace("\"az_deg\": 270.0, \"el_deg\": 30.0", "\"az_deg\": 270.0, \"el_deg\": " + dxElevation);
      return Action::reply(200, body);
    });
    TrackingWindow w(&seams_);
    prepare(w);
    part<QLineEdit>(&w, "dxLocatorEdit")->setText(QStringLiteral("PK23CF"));
    tickAndWait(w);
    // Expected in every row: below the horizon the figure is still shown, only its box is
    // disabled.
    QTRY_COMPARE(box(w, "dxDopplerEdit"), QStringLiteral("-250"));
    QTEST(part<QLabel>(&w, "dxMoonLabel")->text(), "line");
    QFETCH(bool, greyed);
    for (const char* name : {"dxDopplerEdit", "dxDopplerRateEdit", "dxSpreadEdit", "dpolEdit", "dpolLossEdit", "mnrEdit"})
      QVERIFY2(part<QLineEdit>(&w, name)->isEnabled() == !greyed, name);
    for (const char* name : {"dopplerEdit", "spreadEdit", "tskyEdit"}) QVERIFY(part<QLineEdit>(&w, name)->isEnabled());
    // Every figure says what it is.
    for (QLineEdit* figure : part<QWidget>(&w, "emePanel")->findChildren<QLineEdit*>())
      QVERIFY2(!figure->toolTip().isEmpty(), qPrintable(figure->objectName()));
    QVERIFY(!part<QLineEdit>(&w, "pathLossEdit")->toolTip().isEmpty());
    if (greyed) saveScreenshot(&w, QStringLiteral("tracking_window_dx_moon_below"));
  }

  // Without a DX station, and without the sky map on the service's side.
  void optionalParts() {
    service_->setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path != QLatin1String("/eme")) return Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
      // The cut falls after the closing brace of "home", so the added brace closes the outer
      // object and the reply stays valid JSON.
      QByteArray body = kEmeReply.left(kEmeReply.indexOf(",\n  \"dx\"")) + "}";
      body.replace("\"tsky_k\": 212.6", "\"tsky_k\": null").replace("\"dgrd_db\": 1.44", "\"dgrd_db\": null");
      return Action::reply(200, body);
    });
    TrackingWindow w(&seams_);
    prepare(w);
    tickAndWait(w);
    QVERIFY(!service_->targets(QStringLiteral("/eme")).value(0).contains(QLatin1String("&dx=")));
    QTRY_COMPARE(box(w, "dopplerEdit"), QStringLiteral("+106"));
    // A missing "dx" object and a null figure look the same to the operator: both show a dash.
    for (const char* name : {"dxDopplerEdit", "dpolEdit", "mnrEdit", "tskyEdit", "dgrdEdit"})
      QCOMPARE(box(w, name), QStringLiteral("—"));
    QCOMPARE(part<QLineEdit>(&w, "sunMoonEdit")->palette().color(QPalette::Base), QColor(255, 160, 160));
  }

  // A DX locator that is not a whole one (being typed, or out of the
  // Maidenhead ranges) is not sent: the panel's own figures go on, the DX
  // ones show "—", and the panel says why.
  void dxLocatorNotWhole() {
    service_->setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path != QLatin1String("/eme")) return Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
      // If the unfinished locator were sent, this refusal would come back and the station's own
      // "+106" would not appear.
      if (r.target.contains(QLatin1String("&dx="))) return Action::reply(400, R"({"error": "dx: invalid locator"})");
      return Action::reply(200, kEmeReply.left(kEmeReply.indexOf(",\n  \"dx\"")) + "}");
    });
    TrackingWindow w(&seams_);
    prepare(w);
    part<QLineEdit>(&w, "dxLocatorEdit")->setText(QStringLiteral("FN2"));
    tickAndWait(w);
    QVERIFY(!service_->targets(QStringLiteral("/eme")).value(0).contains(QLatin1String("&dx=")));
    QTRY_COMPARE(box(w, "dopplerEdit"), QStringLiteral("+106"));
    QCOMPARE(box(w, "dxDopplerEdit"), QStringLiteral("—"));
    QCOMPARE(part<QLabel>(&w, "emeProblemLabel")->text(),
             QStringLiteral("DX Grid «FN2» no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X); sin cifras DX"));
    // The complaint stays in the panel's label; a message box on each tick would get in the
    // operator's way.
    QVERIFY2(messages_->entries.isEmpty(), qPrintable(messages_->texts()));
  }

  // What the panel says when there are no figures; what it showed stays.
  void problems_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("problem");
    QTest::newRow("refused with a reason") << Action::reply(400, R"({"error": "dx: invalid locator"})")
                                           << "EME: DX Grid no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X)";
    // The service's text is put into Spanish: "beam" becomes the label of its box, and the refused
    // value is quoted after it.
    QTest::newRow("a setting refused")
        << Action::reply(400, "{\"error\": \"beam must be greater than 0 and at most 90: \\\"0\\\"\"}")
        << "EME: Haz (°) debe ser mayor que 0 y como mucho 90 (se escribió \"0\")";
    QTest::newRow("route missing") << Action::reply(404, "Not Found") << "EME: trackd rechazó la consulta (HTTP 404)";
    // The status is 200 and the JSON is well formed, but the Doppler is a string, so the reply
    // counts as unreadable.
    QTest::newRow("not the reply") << Action::reply(200, R"({"home": {"doppler_hz": "x"}})")
                                   << "EME: respuesta ilegible de trackd";
    QTest::newRow("no answer") << Action::garbage() << "EME: sin respuesta de trackd";
  }
  void problems() {
    QFETCH(Action, action);
    TrackingWindow w(&seams_);
    prepare(w);
    // A good reply first, so that there are figures which the failed request could wrongly clear.
    tickAndWait(w);
    QTRY_COMPARE(box(w, "dopplerEdit"), QStringLiteral("+106"));
    // Only /eme fails; the position request is still answered.
    service_->setBehaviour([action](const FakeHttpServer::Request& r) {
      return r.path == QLatin1String("/eme") ? action : Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
    });
    tickAndWait(w);
    QFETCH(QString, problem);
    QTRY_COMPARE(part<QLabel>(&w, "emeProblemLabel")->text(), problem);
    QCOMPARE(box(w, "dopplerEdit"), QStringLiteral("+106"));
  }

  // The DX locator is typed like the operator's own: letters upper-cased,
  // other characters dropped.
  void dxLocatorKeys() {
    TrackingWindow w(&seams_);
    prepare(w);
    w.show();
    auto* dx = part<QLineEdit>(&w, "dxLocatorEdit");
    dx->setFocus();
    // Eight keys, six kept: the # and the space are dropped and the letters become capitals.
    QTest::keyClicks(dx, QStringLiteral("pk2#3c f"));
    QCOMPARE(dx->text(), QStringLiteral("PK23CF"));
  }

  // The settings come from Config.txt and go back to it; a file from before
  // the panel loads with the defaults.
  void settingsInConfig() {
    QFile old(dir_->filePath(QStringLiteral("Config.txt")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("GRIDLOC=KP20LE\r\nROTORES=1\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n");
    // Closed here so that the text is on disk before the window reads it.
    old.close();
    {
      TrackingWindow w(&seams_);
      prepare(w);
      w.loadSettings();
      QCOMPARE(box(w, "dxLocatorEdit"), QString());
      QCOMPARE(box(w, "beamEdit"), QString());
      // Keys absent from the file: the DX locator and the beam stay empty, but the receiver
      // temperature falls back to 80.
      QCOMPARE(box(w, "trxEdit"), QStringLiteral("80"));
      part<QLineEdit>(&w, "dxLocatorEdit")->setText(QStringLiteral("FN20"));
      part<QLineEdit>(&w, "beamEdit")->setText(QStringLiteral("12"));
      QString error;
      QVERIFY2(w.saveSettings(&error), qPrintable(error));
    }
    // The whole file is compared, so the order of the keys, the CRLF endings and the untouched
    // GRIDLOC are checked along with the three new settings.
    QCOMPARE(fileBytes(dir_->filePath(QStringLiteral("Config.txt"))),
             QByteArray("GRIDLOC=KP20LE\r\nROTORES=1\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n"
                        "DXGRID=FN20\r\nEMEBEAM=12\r\nEMETRX=80\r\n") + kRotatorConfigDefaults);
    // The first window is gone by now, so these values can only come from the file.
    TrackingWindow again(&seams_);
    prepare(again);
    again.loadSettings();
    QCOMPARE(box(again, "dxLocatorEdit"), QStringLiteral("FN20"));
    QCOMPARE(box(again, "beamEdit"), QStringLiteral("12"));
  }

  // The panel sits below the frames; the frames keep their places.
  void panelBelowTheFrames() {
    TrackingWindow w(&seams_);
    prepare(w);
    auto* panel = w.findChild<EmePanel*>(QStringLiteral("emePanel"));
    QVERIFY(panel);
    QCOMPARE(panel->geometry().top(), TrackingWindow::kPanelTop);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so a panel that ends
    // exactly at the client height still passes.
    QVERIFY(panel->geometry().bottom() < TrackingWindow::kClientHeight);
    QCOMPARE(part<QWidget>(&w, "moonFrame")->geometry().bottom() < TrackingWindow::kPanelTop, true);
    QCOMPARE(part<QWidget>(&w, "rotatorFrame")->geometry().bottom() < TrackingWindow::kPanelTop, true);
    saveScreenshot(&w, QStringLiteral("tracking_eme_panel"));
  }
};


// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(EmePanelTest)
#include "eme_panel_test.moc"
