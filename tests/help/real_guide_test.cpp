// The real guide (docs/guide/en and docs/guide/es) holds every page a window
// of the program opens, and each page shows in the help window with its
// pictures and its links leading to pages that are there.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "shared/help_pages.h"
#include "shared/help_window.h"
#include "shared/program_language.h"
#include "shared/seams.h"
#include "support/clipped_texts.h"
#include "support/qt_test_helpers.h"

class RealGuideTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { applyLanguage(QStringLiteral("es")); }

  void holdsEveryPageTheWindowsOpen() {
    QStringList missing;
    for (const char* language : {"en", "es"})
      for (const QString& page : HelpPages::linkedPages()) {
        const QString file = QStringLiteral(ORVANE_SOURCE_DIR "/docs/guide/") + QLatin1String(language) + u'/' + page;
        if (!QFileInfo(file).isFile()) missing << file;
      }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QStringLiteral(", "))));
  }

  // Every page the windows open, in the help window: found, its pictures
  // there and readable, the window's own texts whole.
  void everyPageShows_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("page");
    for (const QString& language : {QStringLiteral("es"), QStringLiteral("en")})
      for (const QString& page : HelpPages::linkedPages())
        QTest::addRow("%s %s", qPrintable(language), qPrintable(page)) << language << page;
  }
  void everyPageShows() {
    QFETCH(QString, language);
    QFETCH(QString, page);
    QVERIFY(applyLanguage(language));
    Seams seams;
    seams.docsFolderOverride = QStringLiteral(ORVANE_SOURCE_DIR "/docs");
    QWidget home;
    HelpWindow help(&seams, &home);
    help.resize(900, 700);
    help.showPage(page);
    QVERIFY2(!help.pageMissing(), qPrintable(help.shownFile()));
    QTextDocument* doc = help.browser()->document();
    QVERIFY2(doc->characterCount() > 200, qPrintable(doc->toPlainText()));
    QStringList broken;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        if (!f.isImageFormat()) continue;
        const QString name = f.toImageFormat().name();
        const QString file = QFileInfo(help.shownFile()).dir().filePath(name);
        if (QImage(file).isNull()) broken << name;
      }
    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("pictures not shown: ") + broken.join(QStringLiteral(", "))));
    const QStringList faults = clippedTextsShown(&help);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
    if (page == QLatin1String("tracking.md")) saveScreenshot(&help, QStringLiteral("help_") + language);
  }
};

QTEST_MAIN(RealGuideTest)
#include "real_guide_test.moc"
