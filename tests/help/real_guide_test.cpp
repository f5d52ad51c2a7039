// The real guide (docs/guide/en and docs/guide/es) holds every page a window
// of the program opens.
#include <QFileInfo>
#include <QTest>

#include "shared/help_pages.h"

class RealGuideTest : public QObject {
  Q_OBJECT
 private slots:
  void holdsEveryPageTheWindowsOpen() {
    QStringList missing;
    for (const char* language : {"en", "es"})
      for (const QString& page : HelpPages::linkedPages()) {
        const QString file = QStringLiteral(ORVANE_SOURCE_DIR "/docs/guide/") + QLatin1String(language) + u'/' + page;
        if (!QFileInfo(file).isFile()) missing << file;
      }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QStringLiteral(", "))));
  }
};

QTEST_MAIN(RealGuideTest)
#include "real_guide_test.moc"
