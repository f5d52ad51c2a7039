// The program's language: the choice and its resolution, the command line,
// Config.txt's LANGUAGE=, switching a running window, and every window and
// dialog in English without a Spanish text the catalogue translates.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMessageBox>
#include <QMetaEnum>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "charts/sky_plot.h"
#include "passes/pass_chart_window.h"
#include "passes/pass_list_window.h"
#include "planner/planner_window.h"
#include "program/program_options.h"
#include "rig/rig_settings_dialog.h"
#include "rotator/rotator_settings_dialog.h"
#include "shared/config_file.h"
#include "shared/program_language.h"
#include "shared/seams.h"
#include "shared/window_common.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"
#include "visibility/visibility_chart_window.h"
#include "visibility/visibility_window.h"

namespace {

// Every text of `root` and its children an operator can see, with the
// context the catalogue would hold it under (any context matches below).
QStringList visibleTexts(QWidget* root) {
  QStringList out{root->windowTitle(), root->toolTip()};
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  // findChildren returns descendants only, so the root is added by hand to have its own actions
  // and text read too.
  widgets << root;
  for (QWidget* w : widgets) {
    out << w->toolTip();
    if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
    if (auto* m = qobject_cast<QMenu*>(w)) out << m->title();
    // All the entries count, not just the current one, since an operator sees the others on
    // opening the list.
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    // A column whose header was never given an item returns null here and is passed over.
    if (auto* t = qobject_cast<QTableWidget*>(w))
      for (int i = 0; i < t->columnCount(); ++i)
        if (t->horizontalHeaderItem(i)) out << t->horizontalHeaderItem(i)->text();
    // Menu entries are actions, not child widgets, so their texts are reached only through the
    // widget that holds them.
    for (QAction* a : w->actions()) out << a->text() << a->toolTip();
  }
  out.removeAll(QString());
  return out;
}

// The Spanish texts among `texts` that the English catalogue translates.
QStringList untranslated(const QStringList& texts) {
  const QTranslator* en = currentTranslator();
  QStringList found;
  // With no catalogue there is nothing to look up, and an empty list would pass for success. This
  // one entry makes the callers' isEmpty() checks fail instead.
  if (!en) return {QStringLiteral("(no catalogue installed)")};
  // The catalogue is keyed by context and source text, but a widget does not tell which context
  // its text came from, so each one is tried. A class with texts under a new context has to be
  // added here, or its Spanish leftovers go unnoticed.
  static const char* const contexts[] = {
      "TrackingWindow", "EmePanel", "RigPanel", "PassListWindow", "PassChartWindow", "VisibilityWindow",
      "VisibilityChartWindow", "PlannerWindow", "RotatorSettingsDialog", "RigSettingsDialog", "LocalDaemonFields",
      "SkyPlot", "ElevationChart", "WindowTexts", "RotatorTexts", "RigTexts", "PlanDays", "SplashWindow"};
  for (const QString& text : texts)
    for (const char* context : contexts) {
      // The Spanish texts are the keys. One already in English is normally no key and gives an
      // empty result, so it is not reported.
      const QString english = en->translate(context, text.toUtf8().constData());
      // Words spelled alike in both languages are let through. If "Azimut" is held as "Azimuth"
      // under TrackingWindow, a leftover is listed as "Azimut [TrackingWindow]".
      if (!english.isEmpty() && english != text) found << QStringLiteral("%1 [%2]").arg(text, context);
    }
  return found;
}

}  // namespace

class LanguageTest : public QObject {
  Q_OBJECT

  Seams seams_;
  // A pointer because one LanguageTest object serves all the tests, while the folder has to be new
  // for each of them.
  QTemporaryDir* dir_ = nullptr;

  QString configPath() const { return dir_->path() + QStringLiteral("/Config.txt"); }
  // A file that cannot be opened reads as empty, so the endsWith() checks on it fail rather than
  // crash.
  QByteArray configText() const {
    QFile f(configPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private slots:
  void init() {
    dir_ = new QTemporaryDir();
    resetSeamsOffline(seams_, dir_->path());
    QVERIFY(applyLanguage(QStringLiteral("es")));
  }
  void cleanup() {
    applyLanguage(QStringLiteral("es"));
    delete dir_;
    seams_ = Seams();
  }

  void resolution_data() {
    QTest::addColumn<QString>("choice");
    // The desktop's languages in order of preference; the first one the program has wins, and
    // Spanish is the fallback.
    QTest::addColumn<QStringList>("desktop");
    QTest::addColumn<QString>("code");
    QTest::newRow("auto, C locale") << "auto" << QStringList{"C"} << "es";
    QTest::newRow("auto, English desktop") << "auto" << QStringList{"en-GB", "en"} << "en";
    // German is passed over and en_US taken, which also shows that the underscore form is read
    // like the hyphen in en-GB.
    QTest::newRow("auto, German then English") << "auto" << QStringList{"de-DE", "en_US"} << "en";
    QTest::newRow("auto, only German") << "auto" << QStringList{"de-DE", "de"} << "es";
    QTest::newRow("auto, Spanish desktop") << "auto" << QStringList{"es-AR"} << "es";
    // An explicit choice beats the desktop list; only "auto" and unknown values look at it.
    QTest::newRow("es on an English desktop") << "es" << QStringList{"en-US"} << "es";
    QTest::newRow("en on a C desktop") << "en" << QStringList{"C"} << "en";
    QTest::newRow("unknown reads as auto") << "fr" << QStringList{"en-US"} << "en";
  }
  void resolution() {
    QFETCH(QString, choice);
    QFETCH(QStringList, desktop);
    QFETCH(QString, code);
    QCOMPARE(resolveLanguage(choice, desktop), code);
  }

  void commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("language");
    // No option leaves the language empty, which is distinct from "auto", a choice actually given.
    QTest::newRow("none") << QStringList{} << true << "";
    QTest::newRow("--language en") << QStringList{"--language", "en"} << true << "en";
    QTest::newRow("--language=es") << QStringList{"--language=es"} << true << "es";
    QTest::newRow("auto") << QStringList{"--language", "auto"} << true << "auto";
    // In the refused rows the language column is only a filler: commandLine() does not compare it
    // when ok is false.
    QTest::newRow("unknown language") << QStringList{"--language", "xx"} << false << "";
    QTest::newRow("missing value") << QStringList{"--language"} << false << "";
  }
  void commandLine() {
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(QString, language);
    const ProgramCommand c = readProgramCommand(args);
    QCOMPARE(c.action == ProgramCommand::Action::Run, ok);
    if (ok) QCOMPARE(c.language, language);
    else QVERIFY(!c.error.isEmpty());
    QVERIFY(programUsage().contains(QStringLiteral("--language")));
  }

  // The menu switches the open window at once, both ways; the state texts the
  // code sets follow too, and the figures stay as they were.
  void switchingRetranslatesTheOpenWindow() {
    TrackingWindow w(&seams_);
    w.show();
    // Widgets are found by object name, so renaming one in the window breaks this test with a null
    // pointer. The pointers are kept across the switch, which shows that the same widgets are
    // retranslated and not rebuilt.
    auto* azimuth = w.findChild<QLabel*>(QStringLiteral("azimuthLabel"));
    auto* connect = w.findChild<QPushButton*>(QStringLiteral("connectButton"));
    auto* locator = w.findChild<QLineEdit*>(QStringLiteral("myLocatorEdit"));
    // Stands for what an operator has typed: it is compared again after the switch, which must
    // touch labels only.
    locator->setText(QStringLiteral("KP20LE"));
    QCOMPARE(azimuth->text(), QStringLiteral("Azimut"));
    QCOMPARE(connect->text(), QStringLiteral("Conectar"));
    // The title is expected to be the same in both languages.
    const QString title = w.windowTitle();

    auto* english = w.findChild<QAction*>(QStringLiteral("languageAction_en"));
    QVERIFY(english);
    english->trigger();
    QCOMPARE(currentLanguage(), QStringLiteral("en"));
    QVERIFY(english->isChecked());
    QCOMPARE(azimuth->text(), QStringLiteral("Azimuth"));
    QCOMPARE(connect->text(), QStringLiteral("Connect"));
    QCOMPARE(w.findChild<QMenu*>(QStringLiteral("fileMenu"))->title(), QStringLiteral("File"));
    QCOMPARE(w.findChild<QGroupBox*>(QStringLiteral("rigPanel"))->title(), QStringLiteral("Radio"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("dopplerLabel"))->text(), QStringLiteral("Echo Doppler (Hz)"));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("rigConnectButton"))->text(), QStringLiteral("Connect"));
    QCOMPARE(locator->text(), QStringLiteral("KP20LE"));
    QCOMPARE(w.windowTitle(), title);

    // The way back is tried too, because a window that translated its current text instead of its
    // source text would stay in English.
    w.findChild<QAction*>(QStringLiteral("languageAction_es"))->trigger();
    QCOMPARE(currentLanguage(), QStringLiteral("es"));
    QCOMPARE(azimuth->text(), QStringLiteral("Azimut"));
    QCOMPARE(connect->text(), QStringLiteral("Conectar"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("dopplerLabel"))->text(), QStringLiteral("Doppler eco (Hz)"));
  }

  // The menu's shortcuts by language, on the menu's own actions, and
  // following a switch while the window is open: the station's keys in
  // Spanish; in English no key that the desktop gives another meaning.
  void shortcutsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shortcut");
    const QList<std::pair<const char*, const char*>> spanish = {
        {"passSearchAction", "Ctrl+B"}, {"visibilityAction", "Ctrl+V"}, {"plannerAction", "Ctrl+P"},
        {"stationsAction", "Ctrl+E"},   {"emeLogAction", "Ctrl+R"},      {"helpAction", "F1"},
        {"exitAction", "Ctrl+S"}};
    const QList<std::pair<const char*, const char*>> english = {
        {"passSearchAction", "Ctrl+L"}, {"visibilityAction", "Ctrl+Shift+L"}, {"plannerAction", "Ctrl+Shift+P"},
        {"stationsAction", "Ctrl+Shift+E"}, {"emeLogAction", "Ctrl+Shift+M"}, {"helpAction", "F1"},
        {"exitAction", "Ctrl+Q"}};
    for (const auto& [action, key] : spanish)
      QTest::addRow("es %s", action) << QStringLiteral("es") << QString::fromLatin1(action) << QString::fromLatin1(key);
    for (const auto& [action, key] : english)
      QTest::addRow("en %s", action) << QStringLiteral("en") << QString::fromLatin1(action) << QString::fromLatin1(key);
  }
  void shortcutsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, action);
    QFETCH(QString, shortcut);
    const QString other = language == QLatin1String("es") ? QStringLiteral("en") : QStringLiteral("es");
    // Started in the other language, then switched from the menu.
    QVERIFY(applyLanguage(other));
    TrackingWindow w(&seams_);
    w.show();
    auto* entry = w.findChild<QAction*>(action);
    QVERIFY(entry);
    const QKeySequence before = entry->shortcut();
    w.findChild<QAction*>(QStringLiteral("languageAction_") + language)->trigger();
    QCOMPARE(currentLanguage(), language);
    QCOMPARE(entry->shortcut().toString(QKeySequence::PortableText), shortcut);
    // The menu shows the key beside the entry.
    auto* fileMenu = w.findChild<QMenu*>(QStringLiteral("fileMenu"));
    QVERIFY(fileMenu->actions().contains(entry));
    if (language == QLatin1String("es")) return;
    // English: Save, Paste, Bold, Print, Copy, Cut, Undo, Find, Open, New, Close,
    // Select all are none of the menu's keys; only Quit and Help are what
    // the desktop means by them.
    QCOMPARE(entry->shortcut() == before, action == QLatin1String("helpAction"));
    // The standard keys below are the running desktop's; these hold on any
    // (X11's line editing too: Ctrl+E, Ctrl+K, Ctrl+U, Ctrl+H, Ctrl+D).
    const QStringList habits = {"Ctrl+S", "Ctrl+V", "Ctrl+B", "Ctrl+P", "Ctrl+C", "Ctrl+X", "Ctrl+Z", "Ctrl+Y",
                                "Ctrl+F", "Ctrl+O", "Ctrl+N", "Ctrl+W", "Ctrl+A", "Ctrl+I", "Ctrl+U", "Ctrl+E",
                                "Ctrl+K", "Ctrl+H", "Ctrl+D", "Ctrl+Shift+V", "Ctrl+Shift+S", "Ctrl+Shift+Z"};
    QVERIFY2(!habits.contains(shortcut), qPrintable(shortcut));
    const QMetaEnum keys = QMetaEnum::fromType<QKeySequence::StandardKey>();
    for (int i = 0; i < keys.keyCount(); ++i) {
      const auto standard = QKeySequence::StandardKey(keys.value(i));
      if (standard == QKeySequence::Quit || standard == QKeySequence::HelpContents) continue;
      QVERIFY2(!QKeySequence::keyBindings(standard).contains(entry->shortcut()), keys.key(i));
    }
  }

  // The keys of the switched language work from the locator box too, the
  // other language's do nothing there: Ctrl+Q in English asks to quit,
  // Ctrl+S there is not the exit.
  void englishQuitKeyAsksToQuit() {
    MessageLog messages(seams_);
    messages.answer = QMessageBox::No;
    TrackingWindow w(&seams_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.findChild<QAction*>(QStringLiteral("languageAction_en"))->trigger();
    auto* grid = w.findChild<QLineEdit*>(QStringLiteral("myLocatorEdit"));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.texts()));
    QTest::keyClick(grid, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(messages.entries[0].icon, QMessageBox::Question);
  }

  // The choice is written after every other key and read back at the next
  // start; a file without the key, or with a bad value, is Automatic.
  void choiceSurvivesARestart() {
    {
      // The folder is new and has no Config.txt yet, so this is a first start.
      TrackingWindow w(&seams_);
      w.loadSettings();
      QCOMPARE(w.languageChoice(), QStringLiteral("auto"));
      QString error;
      QVERIFY(w.saveSettings(&error));
      // While the choice is Automatic the key is left out of the file altogether.
      QVERIFY(!configText().contains("LANGUAGE="));
      w.chooseLanguage(QStringLiteral("en"));
      QVERIFY(w.saveSettings(&error));
      QVERIFY2(configText().endsWith("LANGUAGE=en\r\n"), configText().constData());
    }
    // Without this the English left on by the first window would hide a failure: the next one must
    // get it from the file.
    applyLanguage(QStringLiteral("es"));
    {
      TrackingWindow w(&seams_);
      w.loadSettings();
      QCOMPARE(w.languageChoice(), QStringLiteral("en"));
      QCOMPARE(currentLanguage(), QStringLiteral("en"));
      QCOMPARE(w.findChild<QLabel*>(QStringLiteral("azimuthLabel"))->text(), QStringLiteral("Azimuth"));
      // The command line wins for the run without changing what is kept.
      w.setCommandLineLanguage(QStringLiteral("es"));
      QCOMPARE(currentLanguage(), QStringLiteral("es"));
      QString error;
      QVERIFY(w.saveSettings(&error));
      QVERIFY(configText().endsWith("LANGUAGE=en\r\n"));
    }
    // WriteOnly empties the file first, so the saved LANGUAGE=en is gone and only the bad value
    // remains.
    QFile f(configPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("GRIDLOC=JJ00AA\r\nLANGUAGE=klingon\r\n");
    // Closing flushes the bytes to disk before loadSettings() reads them.
    f.close();
    TrackingWindow w(&seams_);
    w.loadSettings();
    QCOMPARE(w.languageChoice(), QStringLiteral("auto"));
  }

  // Qt's own texts (the standard buttons) follow the program's language.
  void qtOwnTextsFollowTheLanguage() {
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm")))
      QSKIP("no Qt catalogue for Spanish on this system (qt6-translations-l10n)");
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const auto shown = [&box](QDialogButtonBox::StandardButton b) { return box.button(b)->text().remove(u'&'); };
    QVERIFY(applyLanguage(QStringLiteral("es")));
    QCOMPARE(shown(QDialogButtonBox::Ok), QStringLiteral("Aceptar"));
    QCOMPARE(shown(QDialogButtonBox::Cancel), QStringLiteral("Cancelar"));
    QVERIFY(applyLanguage(QStringLiteral("en")));
    QCOMPARE(shown(QDialogButtonBox::Ok), QStringLiteral("OK"));
    QCOMPARE(shown(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    QVERIFY(applyLanguage(QStringLiteral("es")));
    QCOMPARE(shown(QDialogButtonBox::Ok), QStringLiteral("Aceptar"));
  }

  // Every window and dialog in English: no text the catalogue translates is
  // still shown in Spanish.
  void everyWindowInEnglish() {
    // Created before the windows so that the messages of the two saves at the end are recorded in
    // entries.
    MessageLog messages(seams_);
    TrackingWindow w(&seams_);
    // Chosen before the other windows exist, so those are built in English; switching one already
    // open is tested above.
    w.chooseLanguage(QStringLiteral("en"));
    w.show();
    // The second argument makes a failure list each Spanish text with its context, parted by " |
    // ".
    QVERIFY2(untranslated(visibleTexts(&w)).isEmpty(), qPrintable(untranslated(visibleTexts(&w)).join(" | ")));
    saveScreenshot(&w, QStringLiteral("tracking_window_en"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("latitudeLabel"))->text(), QStringLiteral("Latitude"));

    // This window and those below have w as parent but live on the stack. Declared after w, they
    // are destroyed before it and leave its child list in time; in the other order w would delete
    // them itself.
    PassListWindow passes(&w, &w.stopRequests(), &w);
    QVERIFY2(untranslated(visibleTexts(&passes)).isEmpty(), qPrintable(untranslated(visibleTexts(&passes)).join(" | ")));
    PassChartWindow passChart(seams_, &w);
    QVERIFY2(untranslated(visibleTexts(&passChart)).isEmpty(), qPrintable(untranslated(visibleTexts(&passChart)).join(" | ")));
    VisibilityWindow visibility(&w, &w.stopRequests(), &w);
    QVERIFY2(untranslated(visibleTexts(&visibility)).isEmpty(), qPrintable(untranslated(visibleTexts(&visibility)).join(" | ")));
    VisibilityChartWindow visibilityChart(seams_, &w);
    QVERIFY2(untranslated(visibleTexts(&visibilityChart)).isEmpty(), qPrintable(untranslated(visibleTexts(&visibilityChart)).join(" | ")));
    PlannerWindow planner(&w, &w);
    QVERIFY2(untranslated(visibleTexts(&planner)).isEmpty(), qPrintable(untranslated(visibleTexts(&planner)).join(" | ")));
    planner.show();
    saveScreenshot(&planner, QStringLiteral("planner_en"));
    // Finding no Spanish would also hold for a window with no texts at all, so one English text is
    // asked for by name.
    QVERIFY(visibleTexts(&planner).contains(QStringLiteral("Compute")));
    // No model list read (a dialog here lives shorter than rotctl -l).
    RotatorSettingsDialog rotator(RotatorSettings{}, QStringLiteral("/nonexistent/rotctl"), &w);
    // The failed model list says so (and is over before the dialog goes).
    QTRY_VERIFY(visibleTexts(&rotator).join(u' ').contains(QStringLiteral("not available")));
    QVERIFY2(untranslated(visibleTexts(&rotator)).isEmpty(), qPrintable(untranslated(visibleTexts(&rotator)).join(" | ")));
    // A path that does not exist makes the model list fail in the same way whether or not rigctl
    // is installed.
    RigSettingsDialog rig(RigSettings{}, QStringLiteral("/nonexistent/rigctl"), &w);
    // The failure arrives through the event loop, so the check is repeated while events run. The
    // Spanish check after it then covers the error text as well.
    QTRY_VERIFY(visibleTexts(&rig).join(u' ').contains(QStringLiteral("not available")));
    QVERIFY2(untranslated(visibleTexts(&rig)).isEmpty(), qPrintable(untranslated(visibleTexts(&rig)).join(" | ")));

    // A save refused (empty list) and a save failed (no folder to write in).
    saveListingFile(seams_, &w, QString(), QStringLiteral("x.txt"), QString());
    // The parent folder does not exist either, so the file cannot be created there.
    seams_.programFolderOverride = dir_->path() + QStringLiteral("/missing/folder");
    saveListingFile(seams_, &w, QStringLiteral("text"), QStringLiteral("x.txt"), QStringLiteral("note"));
    // One message for each save, counted first because the indexes below need both entries.
    QCOMPARE(messages.entries.size(), 2);
    QCOMPARE(messages.entries[0].text, QStringLiteral("Empty list!"));
    // Only the start is compared; what follows it is left open.
    QVERIFY2(messages.entries[1].text.startsWith(QStringLiteral("Could not write the file:")), qPrintable(messages.texts()));
  }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because a Q_OBJECT class declared in a .cpp file has its meta-object code compiled along with
// it.
QTEST_MAIN(LanguageTest)
#include "language_test.moc"
