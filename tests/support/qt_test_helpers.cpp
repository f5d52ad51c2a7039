/*
 * Drives the pass list and chart windows from a test and turns what they show into plain values to
 * compare. Message boxes are caught by swapping the handler in the shared seams, so a reset of the
 * seams has to come before a message log is made. Text is read block by block from the Qt
 * document, and controls are found by object name through part(). The chart helpers build on each
 * other: waiting for the layout comes first, then hovering or saving. Checks made with QVERIFY or
 * QCOMPARE return only from the helper they stand in.
 */
#include "qt_test_helpers.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <QChart>
#include <QMouseEvent>
#include <ctime>

#include "passes/pass_list_window.h"
#include "charts/elevation_chart.h"

MessageLog::MessageLog(Seams& seams) : seams_(seams), previous_(seams.messageBox) {
  // The handler captures this object, so the log must stay alive as long as it is installed; the
  // destructor puts the earlier one back, and nested logs must go in reverse order.
  seams_.messageBox = [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                             QMessageBox::StandardButtons buttons) {
    entries << Entry{icon, title, text, buttons};
    // `answer` is read at each box, so a test can change it between two. With Yes and No offered,
    // No gives No, while the default Ok gives Ok.
    return (buttons & answer) ? answer : QMessageBox::Ok;
  };
}

MessageLog::~MessageLog() { seams_.messageBox = previous_; }

QString MessageLog::texts() const {
  QString all;
  for (const Entry& e : entries) all += e.title + u':' + e.text + u'\n';
  return all;
}

ReportLines readReport(const QTextEdit* edit) {
  ReportLines out;
  for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
    // Only a last block that is empty ends the loop early: "a\n\nb\n" gives "a", "" and "b".
    if (!b.next().isValid() && b.text().isEmpty()) break;
    out.text << b.text();
    QColor c;
    // The first fragment's colour stands for the whole line. A line without fragments still adds
    // an invalid colour, which keeps both lists the same length.
    if (b.begin() != b.end()) c = b.begin().fragment().charFormat().foreground().color();
    out.colour << c;
  }
  return out;
}

QStringList colouredLines(const QTextEdit* listing) {
  QStringList out;
  for (QTextBlock block = listing->document()->begin(); block.isValid(); block = block.next()) {
    QString colour = QStringLiteral("-");
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QColor c = it.fragment().charFormat().foreground().color();
      const QString code = c == PassListWindow::kHeadingColour ? QStringLiteral("W")
                           : c == PassListWindow::kAboveColour ? QStringLiteral("G")
                           : c == PassListWindow::kBelowColour ? QStringLiteral("R")
                                                               : QStringLiteral("?");
      // The first fragment sets the code and a different one turns it into "?", which then stays:
      // W, G, W ends as "?".
      if (colour == QLatin1String("-"))
        colour = code;
      else if (colour != code)
        colour = QStringLiteral("?");
    }
    out << colour + u'|' + block.text();
  }
  return out;
}

int stepOf(const QString& startCaption, const QString& utc) {
  const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
  const QDateTime start = QDateTime::fromString(startCaption, format);
  const QDateTime at = QDateTime::fromString(utc, format);
  if (!start.isValid() || !at.isValid()) return -1;
  // Whole steps only, the rest cut off: from 11:50:30, 12:00:30 is 600 s and step 2, 12:00:29 is
  // 599 s and step 1.
  return static_cast<int>(start.secsTo(at) / 300);
}

bool runPassSearch(PassListWindow* window, int timeoutMs) {
  // The spy must exist before the click. A search that ends inside click() is already counted, and
  // wait() would only notice a later signal.
  QSignalSpy finished(window, &PassListWindow::searchFinished);
  part<QPushButton>(window, "searchButton")->click();
  return finished.count() > 0 || finished.wait(timeoutMs);
}

void verifyPassListIdle(PassListWindow* window) {
  QVERIFY(!window->isSearching());
  QVERIFY(part<QPushButton>(window, "searchButton")->isEnabled());
  QVERIFY(part<QComboBox>(window, "daysCombo")->isEnabled());
  QVERIFY(part<QComboBox>(window, "bandCombo")->isEnabled());
  // isVisible() also needs the window itself to be shown, whereas isHidden() below looks at the
  // control's own state.
  QVERIFY(part<QPushButton>(window, "saveButton")->isVisible());
  QVERIFY(part<QProgressBar>(window, "progressBar")->isHidden());
  QVERIFY(part<QLabel>(window, "busyLabel")->isHidden());
}

quint16 closedPort() {
  QTcpServer probe;
  // Port 0 lets the system pick a free port; its number has to be read before close(), after which
  // serverPort() gives 0.
  if (!probe.listen(QHostAddress::LocalHost, 0)) qFatal("cannot listen on the loopback interface");
  const quint16 port = probe.serverPort();
  probe.close();  // nothing listens there now
  return port;
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void saveScreenshot(QWidget* window, const QString& name) {
  const QByteArray dir = qgetenv("ORVANE_SCREENSHOT_DIR");
  if (!dir.isEmpty()) window->grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
}

QString startStaged(ServiceProcess& service, int port) {
  if (service.start(port) > 0) return QString();
  const QString log = QString::fromStdString(service.log()).trimmed();
  // The fallback text keeps an empty result meaning success alone, even when the service logged
  // nothing.
  return log.isEmpty() ? QStringLiteral("the service did not start") : log;
}

void resetSeamsOffline(Seams& seams, const QString& programFolder) {
  // Replaces every seam, so the overrides must follow it.
  seams = Seams();
  seams.programFolderOverride = programFolder;
  seams.trackdBase = QStringLiteral("http://127.0.0.1:1");
  seams.passdBase = QStringLiteral("http://127.0.0.1:1");
}

QString baseOf(const ServiceProcess& service) { return QString::fromStdString(service.base()); }

void setLocalTimeZone(const QByteArray& tz) {
  // The variable alone is not enough: tzset() makes the C library take it up.
  qputenv("TZ", tz);
  tzset();
}

void waitForChart(ElevationChartWindow* window) {
  if (!QTest::qWaitForWindowExposed(window)) qWarning("chart window not exposed");
  QTest::qWait(50);  // the chart lays its axes out on the next turns of the event loop
}

void hoverChartAt(ElevationChartWindow* window, const QPoint& inView) {
  QWidget* viewport = window->view()->viewport();
  QMouseEvent move(QEvent::MouseMove, QPointF(inView), viewport->mapToGlobal(QPointF(inView)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  // sendEvent() delivers at once, so the window has handled the move on return and the event can
  // live on the stack.
  QCoreApplication::sendEvent(viewport, &move);
}

void hoverChart(ElevationChartWindow* window, const QPointF& value) {
  QChart* chart = window->chart();
  // Goes from chart value to chart position, scene and view pixel, which depends on the axes being
  // laid out already.
  hoverChartAt(window, window->view()->mapFromScene(chart->mapToScene(chart->mapToPosition(value))));
}

void saveChartAndCheck(ElevationChartWindow* window, const QString& folder, const QString& name,
                       const MessageLog& messages) {
  QTest::mouseClick(part<QPushButton>(window, "saveChartButton"), Qt::LeftButton);
  const QString path = folder + u'/' + name;
  // Holds only if the folder had no files before the click.
  QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{name});
  QCOMPARE(window->lastSavedPath(), path);
  const QByteArray bytes = fileBytes(path);
  QVERIFY(bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
  QImage image;
  QVERIFY(image.loadFromData(bytes, "PNG"));
  // The picture is in device pixels: a view of 800 by 400 at ratio 2 gives 1600 by 800.
  QCOMPARE(image.size(), window->view()->size() * window->view()->devicePixelRatio());
  // The log must be empty before the call, since earlier messages count too.
  QCOMPARE(messages.entries.size(), 1);
  QCOMPARE(messages.entries[0].text, "Archivo:\r\n" + path + "\r\nescrtito!");
  QCOMPARE(messages.entries[0].title, QStringLiteral("Orvane"));
  QCOMPARE(messages.entries[0].icon, QMessageBox::Information);
}
