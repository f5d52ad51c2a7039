// The operator's guide inside the program: every window and dialog opens its
// own page in the one help window, with F1 and with its "?" (the tracking
// window with its Help menu entry), in the program's language; the pages'
// links, back and forward, Contents and screenshots work; a page that is not
// there says so; the guide is read from where the layout puts it.
// (real_guide_test checks the guide in docs/ itself.)
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFragment>
#include <QTextImageFormat>
#include <functional>
#include <memory>

#include "passes/pass_chart_window.h"
#include "passes/pass_list_window.h"
#include "planner/planner_window.h"
#include "rig/rig_settings_dialog.h"
#include "rotator/pointing_table_editor.h"
#include "rotator/rotator_settings_dialog.h"
#include "shared/help_pages.h"
#include "shared/help_window.h"
#include "shared/program_language.h"
#include "shared/seams.h"
#include "stations/station_edit_dialog.h"
#include "stations/stations_window.h"
#include "sun/sun_noise_window.h"
#include "sun/sun_station_dialog.h"
#include "support/qt_test_helpers.h"
#include "tracking/station_position_dialog.h"
#include "tracking/tracking_window.h"
#include "visibility/visibility_chart_window.h"
#include "visibility/visibility_window.h"
#include "wsjtx/wsjtx_settings_dialog.h"

namespace {

// A window over the tracking window; `keep` owns it when the test made it.
using MakeWindow = std::function<QWidget*(TrackingWindow&, Seams&, std::unique_ptr<QWidget>& keep)>;

template <class W, class... A>
MakeWindow made(A... args) {
  return [=](TrackingWindow& w, Seams&, std::unique_ptr<QWidget>& keep) -> QWidget* {
    keep = std::make_unique<W>(args..., &w);
    return keep.get();
  };
}

struct Opener {
  const char* name;
  const char* page;
  MakeWindow make;  // null: the tracking window itself
};

const QList<Opener>& openers() {
  static const QList<Opener> all{
      {"tracking", "tracking.md", nullptr},
      {"position_dialog", "tracking.md", made<StationPositionDialog>(StationPosition{})},
      {"rotator_settings", "rotators.md", made<RotatorSettingsDialog>(RotatorSettings{}, QStringLiteral("/nonexistent/rotctl"))},
      {"correction_table", "rotators.md", made<PointingTableEditor>(PointingTableEditor::Kind::Correction, QByteArray())},
      {"rig_settings", "radio.md", made<RigSettingsDialog>(RigSettings{}, QStringLiteral("/nonexistent/rigctl"))},
      {"wsjtx_settings", "wsjtx.md", made<WsjtxSettingsDialog>(WsjtxSettings{}, QList<WsjtxListener::Sender>{})},
      {"passes", "passes.md",
       [](TrackingWindow& w, Seams&, std::unique_ptr<QWidget>& keep) -> QWidget* {
         keep = std::make_unique<PassListWindow>(&w, &w.stopRequests(), &w);
         return keep.get();
       }},
      {"pass_chart", "passes.md",
       [](TrackingWindow& w, Seams& s, std::unique_ptr<QWidget>& keep) -> QWidget* {
         keep = std::make_unique<PassChartWindow>(s, &w);
         return keep.get();
       }},
      {"windows", "windows.md",
       [](TrackingWindow& w, Seams&, std::unique_ptr<QWidget>& keep) -> QWidget* {
         keep = std::make_unique<VisibilityWindow>(&w, &w.stopRequests(), &w);
         return keep.get();
       }},
      {"windows_chart", "windows.md",
       [](TrackingWindow& w, Seams& s, std::unique_ptr<QWidget>& keep) -> QWidget* {
         keep = std::make_unique<VisibilityChartWindow>(s, &w);
         return keep.get();
       }},
      {"planner", "planner.md",
       [](TrackingWindow& w, Seams&, std::unique_ptr<QWidget>& keep) -> QWidget* {
         keep = std::make_unique<PlannerWindow>(&w, &w);
         return keep.get();
       }},
      {"stations", "stations.md",
       [](TrackingWindow& w, Seams&, std::unique_ptr<QWidget>& keep) -> QWidget* {
         keep = std::make_unique<StationsWindow>(&w, &w);
         return keep.get();
       }},
      {"station_edit", "stations.md", made<StationEditDialog>(std::optional<Station>())},
      {"sun", "sun.md",
       [](TrackingWindow& w, Seams&, std::unique_ptr<QWidget>&) -> QWidget* { return w.findChild<SunNoiseWindow*>(); }},
      {"sun_station", "sun.md", made<SunStationDialog>(SunStation{})},
  };
  return all;
}

// A guide of the test's own: each page says its language and name, links
// to the radio page and shows a screenshot.
void writeGuide(const QString& docs) {
  for (const char* language : {"es", "en"}) {
    const QString folder = docs + QStringLiteral("/guide/") + QLatin1String(language);
    QDir().mkpath(folder);
    for (const QString& page : HelpPages::linkedPages()) {
      QFile f(folder + u'/' + page);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QStringLiteral("# %1 %2\n\nSee [the radio](radio.md) and [the top](index.md#first-start).\n\n"
                             "![window](../../screenshots/tracking_%1.png)\n")
                  .arg(QLatin1String(language), page)
                  .toUtf8());
    }
    QDir().mkpath(docs + QStringLiteral("/screenshots"));
    QImage shot(7, 5, QImage::Format_RGB32);
    shot.fill(Qt::red);
    QVERIFY(shot.save(docs + QStringLiteral("/screenshots/tracking_%1.png").arg(QLatin1String(language))));
  }
}

void shownActive(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  if (!QTest::qWaitForWindowExposed(window, 10000)) qWarning("window %s not shown", qPrintable(window->objectName()));
  // The offscreen platform leaves the first window active: made so here.
  QApplication::setActiveWindow(window);
  QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == window, 10000);
}

// The "?" of a window: its Help button or tool button.
QAbstractButton* questionMark(QWidget* window) {
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>(QStringLiteral("helpButton")))
    if (b->window() == window) return b;
  return nullptr;
}

// The first image the shown page holds, as its document loads it.
QImage firstImage(QTextBrowser* browser) {
  QTextDocument* doc = browser->document();
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) {
        const QString name = it.fragment().charFormat().toImageFormat().name();
        return doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
      }
  return {};
}

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT
  Seams seams_;
  std::unique_ptr<QTemporaryDir> dir_;
  QString docs_;

  QString pageFile(const QString& language, const QString& page) const {
    return docs_ + QStringLiteral("/guide/") + language + u'/' + page;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    resetSeamsOffline(seams_, dir_->path());
    docs_ = dir_->path() + QStringLiteral("/docs");
    writeGuide(docs_);
    seams_.docsFolderOverride = docs_;
  }
  void cleanup() {
    applyLanguage(QStringLiteral("es"));
    dir_.reset();
    seams_ = Seams();
  }

  void opensItsPage_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("byKey");
    for (int i = 0; i < openers().size(); ++i)
      for (const char* language : {"es", "en"})
        for (bool byKey : {true, false})
          QTest::addRow("%s %s %s", openers()[i].name, language, byKey ? "F1" : "?")
              << i << QString::fromLatin1(language) << byKey;
  }
  void opensItsPage() {
    QFETCH(int, window);
    QFETCH(QString, language);
    QFETCH(bool, byKey);
    const Opener& opener = openers()[window];
    MessageLog messages(seams_);
    TrackingWindow w(&seams_);
    w.chooseLanguage(language);
    shownActive(&w);
    std::unique_ptr<QWidget> keep;
    QWidget* target = opener.make ? opener.make(w, seams_, keep) : &w;
    QVERIFY(target);
    shownActive(target);
    QVERIFY(!w.helpWindow()->isVisible());
    if (byKey) {
      QTest::keyClick(target, Qt::Key_F1);
    } else if (!opener.make) {
      // The tracking window's "?" is its Help menu's entry.
      auto* helpMenu = w.menuBar()->findChild<QMenu*>(QStringLiteral("helpMenu"));
      QVERIFY(helpMenu);
      QAction* entry = helpMenu->actions().value(0);
      QVERIFY(entry && entry->isEnabled());
      QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F1));
      entry->trigger();
    } else {
      QAbstractButton* mark = questionMark(target);
      QVERIFY2(mark, "no \"?\" in the window");
      QVERIFY(mark->isVisible());
      mark->click();
    }
    HelpWindow* help = w.helpWindow();
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->page(), QLatin1String(opener.page));
    QCOMPARE(help->shownFile(), pageFile(language, QLatin1String(opener.page)));
    QVERIFY(!help->pageMissing());
    QVERIFY2(help->browser()->toPlainText().startsWith(language + u' ' + QLatin1String(opener.page)),
             qPrintable(help->browser()->toPlainText()));
    // One help window for the program, above the window it was asked from.
    QCOMPARE(w.findChildren<HelpWindow*>().size(), 1);
    QVERIFY(help->isWindow());
    QCOMPARE(help->parentWidget(), target);
  }

  // Pages link to pages; back, forward, Contents; the screenshot shows;
  // asked again it is the same window, raised, at the page asked for.
  void linksHistoryAndContents() {
    MessageLog messages(seams_);
    TrackingWindow w(&seams_);
    w.chooseLanguage(QStringLiteral("en"));
    shownActive(&w);
    QTest::keyClick(&w, Qt::Key_F1);
    HelpWindow* help = w.helpWindow();
    QTRY_VERIFY(help->isVisible());
    const QImage shot = firstImage(help->browser());
    QCOMPARE(shot.size(), QSize(7, 5));
    QCOMPARE(shot.pixelColor(3, 2), QColor(Qt::red));

    emit help->browser()->anchorClicked(QUrl(QStringLiteral("radio.md")));
    QCOMPARE(help->page(), QStringLiteral("radio.md"));
    QVERIFY(help->browser()->toPlainText().startsWith(QStringLiteral("en radio.md")));
    auto* back = help->findChildren<QPushButton*>().value(0);
    QVERIFY(back && back->isEnabled());
    back->click();
    QCOMPARE(help->page(), QStringLiteral("tracking.md"));
    QVERIFY(help->browser()->toPlainText().startsWith(QStringLiteral("en tracking.md")));
    QVERIFY(help->browser()->isForwardAvailable());
    help->browser()->forward();
    QCOMPARE(help->page(), QStringLiteral("radio.md"));
    // A link to a section of another page.
    emit help->browser()->anchorClicked(QUrl(QStringLiteral("index.md#first-start")));
    QCOMPARE(help->page(), QStringLiteral("index.md"));

    help->showPage(QStringLiteral("sun.md"));
    help->contentsButton()->click();
    QCOMPARE(help->page(), QStringLiteral("index.md"));
    QCOMPARE(help->contentsButton()->text(), QStringLiteral("Contents"));
    QVERIFY(help->browser()->toPlainText().startsWith(QStringLiteral("en index.md")));

    // F1 again, from another window: the same window, at that window's page.
    PlannerWindow planner(&w, &w);
    shownActive(&planner);
    QTest::keyClick(&planner, Qt::Key_F1);
    QCOMPARE(w.helpWindow(), help);
    QCOMPARE(w.findChildren<HelpWindow*>().size(), 1);
    QCOMPARE(help->page(), QStringLiteral("planner.md"));
    QTRY_VERIFY(help->isActiveWindow());
  }

  // A switch of the program's language shows the same page of the other guide.
  void followsTheLanguage() {
    MessageLog messages(seams_);
    TrackingWindow w(&seams_);
    w.chooseLanguage(QStringLiteral("es"));
    shownActive(&w);
    QTest::keyClick(&w, Qt::Key_F1);
    HelpWindow* help = w.helpWindow();
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->shownFile(), pageFile(QStringLiteral("es"), QStringLiteral("tracking.md")));
    QCOMPARE(help->contentsButton()->text(), QStringLiteral("Contenido"));
    w.chooseLanguage(QStringLiteral("en"));
    QTRY_COMPARE(help->shownFile(), pageFile(QStringLiteral("en"), QStringLiteral("tracking.md")));
    QVERIFY(help->browser()->toPlainText().startsWith(QStringLiteral("en tracking.md")));
    QCOMPARE(help->contentsButton()->text(), QStringLiteral("Contents"));
  }

  void guideLanguage_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("guide");
    QTest::newRow("Spanish") << "es" << "es";
    QTest::newRow("English") << "en" << "en";
    QTest::newRow("German") << "de" << "en";
    QTest::newRow("French") << "fr" << "en";
    QTest::newRow("none") << "" << "en";
  }
  void guideLanguage() {
    QFETCH(QString, program);
    QFETCH(QString, guide);
    QCOMPARE(HelpPages::guideLanguage(program), guide);
    QCOMPARE(HelpPages::guideFolder(seams_, program), docs_ + QStringLiteral("/guide/") + guide);
  }

  // A page that is not there: said, with where it was looked for, instead of
  // an empty window; the guide missing altogether alike.
  void aMissingPageSaysSo() {
    QVERIFY(QFile::remove(pageFile(QStringLiteral("en"), QStringLiteral("planner.md"))));
    MessageLog messages(seams_);
    TrackingWindow w(&seams_);
    w.chooseLanguage(QStringLiteral("en"));
    shownActive(&w);
    PlannerWindow planner(&w, &w);
    shownActive(&planner);
    questionMark(&planner)->click();
    HelpWindow* help = w.helpWindow();
    QTRY_VERIFY(help->isVisible());
    QVERIFY(help->pageMissing());
    const QString text = help->browser()->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("Page not found")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("planner.md")), qPrintable(text));
    QVERIFY2(text.contains(docs_ + QStringLiteral("/guide/en")), qPrintable(text));
    // The Contents page is there: shown.
    help->contentsButton()->click();
    QVERIFY(!help->pageMissing());

    seams_.docsFolderOverride = dir_->path() + QStringLiteral("/nowhere");
    w.chooseLanguage(QStringLiteral("es"));
    QTest::keyClick(&planner, Qt::Key_F1);
    QTRY_VERIFY(help->pageMissing());
    QVERIFY2(help->browser()->toPlainText().startsWith(QStringLiteral("Página no encontrada")),
             qPrintable(help->browser()->toPlainText()));
  }

  // Asked from a modal dialog the help window goes above it (else the dialog
  // blocks it) and stays open above the tracking window when it closes.
  void aboveAModalDialogAndBack() {
    MessageLog messages(seams_);
    TrackingWindow w(&seams_);
    shownActive(&w);
    RigSettingsDialog dialog(RigSettings{}, QStringLiteral("/nonexistent/rigctl"), &w);
    dialog.setWindowModality(Qt::ApplicationModal);
    shownActive(&dialog);
    questionMark(&dialog)->click();
    HelpWindow* help = w.helpWindow();
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->parentWidget(), &dialog);
    QCOMPARE(help->page(), QStringLiteral("radio.md"));
    dialog.reject();
    QTRY_COMPARE(help->parentWidget(), &w);
    QVERIFY(help->isVisible());
    QCOMPARE(help->page(), QStringLiteral("radio.md"));
  }

  // Where the guide is read from, in each layout.
  void guideFolderByLayout() {
    Seams s;
    QTemporaryDir tree;
    s.programFolderOverride = tree.path() + QStringLiteral("/usr/bin");
    s.installed = true;
    QCOMPARE(HelpPages::docsFolder(s), tree.path() + QStringLiteral("/usr/share/doc/orvane"));
    QCOMPARE(HelpPages::guideFolder(s, QStringLiteral("es")), tree.path() + QStringLiteral("/usr/share/doc/orvane/guide/es"));
    QCOMPARE(HelpPages::licenceFile(s), tree.path() + QStringLiteral("/usr/share/doc/orvane/copyright"));
    // From the build tree: the source tree's docs/.
    s.installed = false;
    s.programFolderOverride = tree.path() + QStringLiteral("/build/orvane");
    QCOMPARE(HelpPages::docsFolder(s), QStringLiteral(ORVANE_SOURCE_DIR "/docs"));
    QCOMPARE(HelpPages::licenceFile(s), QStringLiteral(ORVANE_SOURCE_DIR "/LICENSE"));
    // A program folder carrying its own guide.
    QVERIFY(QDir().mkpath(s.programFolderOverride + QStringLiteral("/docs/guide/en")));
    QCOMPARE(HelpPages::docsFolder(s), s.programFolderOverride + QStringLiteral("/docs"));
    s.docsFolderOverride = QStringLiteral("/somewhere");
    QCOMPARE(HelpPages::docsFolder(s), QStringLiteral("/somewhere"));
  }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
