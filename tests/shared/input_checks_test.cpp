// What the operator types, checked before it reaches a service, the rotator
// or the radio: locators, the schedule frequency, and the operator's words
// for what the services refuse.
#include <QFile>
#include <QTest>

#include "shared/input_checks.h"

// Feeds tables of text to three plain functions and compares what they return: a yes or no for a
// locator, a kind with hertz and a reason for a sked, a Spanish sentence for a refusal. No window,
// service or radio takes part, and the rows share no state. Locators are tried twice, against rows
// written here and against a table on disk that also holds the services' verdict, so a change in
// what the boxes take may touch both.
class InputChecksTest : public QObject {
  Q_OBJECT

 private slots:
  void locators_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("square") << "KP20" << true;
    QTest::newRow("subsquare") << "KP20LE" << true;
    QTest::newRow("lower-case subsquare") << "KP20le" << true;
    QTest::newRow("last field letters") << "RR99XX" << true;
    QTest::newRow("field beyond R") << "ZZ99ZZ" << false;
    QTest::newRow("subsquare beyond X") << "KP20LY" << false;
    QTest::newRow("five characters") << "KP20L" << false;
    QTest::newRow("three characters") << "KP2" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank before") << " KP20A" << false;
    QTest::newRow("slash") << "KP/20" << false;
    QTest::newRow("letter for a digit") << "KPA0" << false;
    QTest::newRow("eight: tenths of the subsquare") << "KP20LE55" << true;
    QTest::newRow("ten, lower case") << "kp20le55mm" << true;
    // The pairs run letters, digits, letters, digits, letters: A to R first, A to X for the later
    // letters. This row is the top of each.
    QTest::newRow("ten, last letters") << "RR99XX99XX" << true;
    QTest::newRow("seven characters") << "KP20LE5" << false;
    QTest::newRow("nine characters") << "KP20LE55M" << false;
    QTest::newRow("eleven characters") << "KP20LE55MMA" << false;
    QTest::newRow("letter for the seventh digit") << "KP20LEA5" << false;
    QTest::newRow("tenth letter beyond X") << "KP20LE55MY" << false;
  }
  void locators() {
    QFETCH(QString, text);
    QTEST(isStationLocator(text), "valid");
  }

  // The table the services' suite runs too (tests/data/windows): what the
  // boxes take, and on 4, 6, 8 and 10 characters the services' verdict.
  void locatorsAsTheServicesTakeThem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("box");
    QTest::addColumn<bool>("services");
    QFile table(QStringLiteral(ORVANE_TEST_DATA "/windows/locator_cases.tsv"));
    QVERIFY(table.open(QIODevice::ReadOnly));
    table.readLine();
    while (!table.atEnd()) {
      // Only the line end is cut. trimmed() would also take blanks that belong to the text under
      // test and the tabs before empty last columns, and the count of 5 would fail.
      const QStringList f = QString::fromUtf8(table.readLine()).chopped(1).split(u'\t');
      // Checked before f[0] to f[2] are read, which a short line might not have.
      QCOMPARE(f.size(), 5);
      QTest::newRow(f[0].toUtf8().constData()) << f[0] << (f[1] == u'1') << (f[2] == u'1');
    }
  }
  void locatorsAsTheServicesTakeThem() {
    QFETCH(QString, text);
    QFETCH(bool, box);
    QFETCH(bool, services);
    QCOMPARE(isStationLocator(text), box);
    // Whatever a box takes the services read; of a whole locator they read
    // just what the box takes.
    if (box) QVERIFY(services);
    // For other lengths only the check above holds: the services may read a text the box refuses,
    // but not the other way round.
    if (text.size() % 2 == 0 && text.size() >= 4 && text.size() <= 10) QCOMPARE(box, services);
  }

  // The sked: MHz with decimals or whole hertz; anything else refused.
  void skeds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");  // SkedReading::Kind
    QTest::addColumn<qint64>("hz");
    QTest::addColumn<QString>("reason");  // a part of it
    const int empty = int(SkedReading::Kind::Empty), ok = int(SkedReading::Kind::Frequency),
              refused = int(SkedReading::Kind::Refused);
    // A point or a comma makes the number MHz; digits alone are hertz. So 1296.100 gives
    // 1296100000, while 1296 further down is 1296 Hz and refused as under 1 MHz.
    QTest::newRow("MHz with a point") << "1296.100" << ok << qint64(1296100000) << "";
    QTest::newRow("MHz with one decimal") << "10368.1" << ok << qint64(10368100000) << "";
    QTest::newRow("MHz with a comma") << "144,120" << ok << qint64(144120000) << "";
    QTest::newRow("MHz to the hertz") << "432.000123" << ok << qint64(432000123) << "";
    // The sixth decimal is one hertz. A seventh is let pass when it is zero, as here; the 1 in
    // 1296.1000001 is refused, not rounded away.
    QTest::newRow("trailing zeros beyond the hertz") << "432.1000000" << ok << qint64(432100000) << "";
    QTest::newRow("hertz") << "1296100000" << ok << qint64(1296100000) << "";
    QTest::newRow("300 GHz") << "300000000000" << ok << qint64(300000000000) << "";
    QTest::newRow("empty") << "  " << empty << qint64(0) << "";
    QTest::newRow("minus") << "-5" << refused << qint64(0) << "no es una frecuencia";
    QTest::newRow("plus") << "+1296.1" << refused << qint64(0) << "no es una frecuencia";
    // A float parser would read this as 1 GHz; only digits with at most one separator count.
    QTest::newRow("exponent") << "1e9" << refused << qint64(0) << "no es una frecuencia";
    QTest::newRow("letters") << "1296 MHz" << refused << qint64(0) << "no es una frecuencia";
    QTest::newRow("two points") << "1.296.100" << refused << qint64(0) << "no es una frecuencia";
    QTest::newRow("fourteen nines") << "99999999999999" << refused << qint64(0) << "300 GHz";
    // This is 300000000001 Hz, one hertz over the top, while 300 GHz itself is accepted.
    QTest::newRow("beyond 300 GHz in MHz") << "300000.000001" << refused << qint64(0) << "300 GHz";
    QTest::newRow("a million GHz in MHz") << "999999999.5" << refused << qint64(0) << "300 GHz";
    QTest::newRow("zero") << "0" << refused << qint64(0) << "menos de 1 MHz";
    QTest::newRow("MHz without the point") << "1296" << refused << qint64(0) << "menos de 1 MHz";
    QTest::newRow("below the hertz") << "1296.1000001" << refused << qint64(0) << "6 decimales";
  }
  void skeds() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const SkedReading r = readSkedText(text);
    QTEST(int(r.kind), "kind");
    QTEST(r.hz, "hz");
    // An empty reason is contained in any text, so this tests the wording of the refused rows
    // only.
    QVERIFY2(r.reason.contains(reason), qPrintable(r.reason));
    if (r.kind == SkedReading::Kind::Refused) QVERIFY(r.reason.startsWith(QStringLiteral("Sked: ")));
  }

  // The services' English refusals as the operator reads them.
  void serviceRefusals_data() {
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("shown");
    // The key alt picks the Spanish label, the limits are carried over as they stand, and the
    // quoted value moves into the closing bracket.
    QTest::newRow("range with a top") << R"(alt must be at least -500 and at most 9000: "99999")"
                                      << R"(La altura (m) debe ser al menos -500 y como mucho 9000 (se escribió "99999"))";
    QTest::newRow("open range") << R"(beam must be greater than 0 and at most 90: "0")"
                                << R"(Haz (°) debe ser mayor que 0 y como mucho 90 (se escribió "0"))";
    QTest::newRow("not a number") << R"(trx no es un numero: "x")" << R"(Trx (K) debe ser un número (se escribió "x"))";
    QTest::newRow("missing key") << "missing key dx" << "Falta DX Grid";
    // The key before the colon picks the name of the box. The service's detail is dropped: a bad
    // digit and a letter out of range both get the same sentence.
    QTest::newRow("dx locator") << "dx: invalid digit in grid locator: 'X'"
                                << "DX Grid no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X)";
    QTest::newRow("grid out of range") << "grid: grid locator outside the Maidenhead ranges: 'Z'"
                                       << "Mi Grid no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X)";
    QTest::newRow("too short") << "Grid locator invalido"
                               << "El locator no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X)";
    // A text that matches no known form comes back unchanged, so the operator still sees it.
    QTest::newRow("unknown stays") << "algo nuevo" << "algo nuevo";
  }
  void serviceRefusals() {
    QFETCH(QString, said);
    QTEST(serviceRefusalText(said), "shown");
  }
};

QTEST_APPLESS_MAIN(InputChecksTest)
#include "input_checks_test.moc"
