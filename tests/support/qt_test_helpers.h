// Helpers shared by the tests of the desktop program's windows: a stand-in
// for the tracking window, finding controls, recording the message boxes,
// reading the coloured text of a listing or a report, running a pass search,
// and pictures of a window.
#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include "service_process.h"
#include "shared/clock_log.h"
#include "shared/seams.h"
#include "shared/stop_requests.h"
#include "shared/tracking_source.h"

// The radio's settings lines, last in a saved Config.txt, at their defaults.
inline const QByteArray kRigConfigDefaults =
    "RIGMODE=0\r\nRIGSKED=0\r\nRIGSTEP=\r\nRIGHOST=127.0.0.1\r\nRIGPORT=4532\r\nRIGDSTART=0\r\nRIGDMODEL=1\r\n"
    "RIGDDEV=\r\nRIGDSPEED=9600\r\nRIGAUTOCON=0\r\n";
// The tracking window's band and tracking-behind-listings lines, after the
// radio's, at their defaults.
inline const QByteArray kWindowConfigDefaults = "BAND=144\r\nTRACKWHILEOPEN=1\r\n";
// The rotator's settings lines that follow the EME ones in a saved
// Config.txt, at their defaults, and the radio's and the window's after them.
inline const QByteArray kRotatorConfigDefaults =
    "ROTTOL=1\r\nROTAZMIN=0\r\nROTAZMAX=360\r\nROTELMIN=0\r\nROTELMAX=90\r\nROTPARKAZ=0\r\nROTPARKEL=0\r\n"
    "ROTPARKSET=0\r\nROTPREPOINT=0\r\nROTTRSEC=0\r\nROTAUTOCON=0\r\nROTC2=0\r\nROTHLA=127.0.0.1\r\n"
    "ROTHLP=4533\r\nROTDSTART=0\r\nROTDMODEL=1\r\nROTDDEV=\r\nROTDSPEED=9600\r\n" + kRigConfigDefaults +
    kWindowConfigDefaults;

class ElevationChartWindow;
class PassListWindow;
class QTextEdit;
class QWidget;

// What a child window reads from the tracking window, as the test sets it.
class FakeTracking : public TrackingSource {
 public:
  // The inputs as the window's boxes and clock show them; inputs() gives
  // them as numbers, with the rest of `station`.
  QString grid = QStringLiteral("JJ00AA");
  QString alt = QStringLiteral("10");
  QString clock = QStringLiteral("2026-08-07 11:50:30");
  QString band = QStringLiteral("144");
  StationInputs station;
  // The tracking window's stop requests, handed to the child windows.
  StopRequests stops;
  // The seams the child windows read (the test's own); set before a window
  // is made.
  Seams* env = nullptr;
  const StationInputs& inputs() const override {
    shown_ = station;
    shown_.locator = grid;
    shown_.heightM = alt.trimmed().toDouble();
    shown_.bandMhz = band.toInt();
    shown_.listingStartUtc = parseUtc(clock);
    return shown_;
  }
  const Seams& seams() const override { return *env; }
  HorizonMask mask;  // what visibilityMask() gives
  HorizonMask visibilityMask() const override { return mask; }

 private:
  mutable StationInputs shown_;
};

// The control of that object name under `parent`; ends the test run when
// there is none (a renamed control must not pass unnoticed).
template <class T>
T* part(const QObject* parent, const char* name) {
  T* found = parent->findChild<T*>(QLatin1String(name));
  if (!found) qFatal("no control %s", name);
  return found;
}
template <class T>
T* part(const QObject& parent, const char* name) {
  return part<T>(&parent, name);
}

// Every message box the program shows through `seams` while this lives,
// answered with `answer` when the box offers it (OK otherwise). Make it
// after the seams are reset, which would drop it.
class MessageLog {
 public:
  struct Entry {
    QMessageBox::Icon icon;
    QString title, text;
    QMessageBox::StandardButtons buttons;
  };
  explicit MessageLog(Seams& seams);
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;
  QString texts() const;  // "title:text" a line, for failure messages

  QList<Entry> entries;
  QMessageBox::StandardButton answer = QMessageBox::Ok;

 private:
  Seams& seams_;
  Seams::MessageBoxFn previous_;
};

// Every line of a report with the colour of its text (invalid for an empty
// line); the empty block after the last line ending is not a line.
struct ReportLines {
  QStringList text;
  QList<QColor> colour;
};
ReportLines readReport(const QTextEdit* edit);

// Every block of a pass listing as "C|text", C being the colour of the
// block's text: W white, G green, R red, - no text, ? several or another.
// The empty block after the last line ending is included.
QStringList colouredLines(const QTextEdit* listing);

// Step of a visibility search at `utc`: 0 at the start caption, 1 five
// minutes later, ...; -1 when either does not read as a date and time.
int stepOf(const QString& startCaption, const QString& utc);

// Presses "Buscar" and waits for the search to finish; false at the timeout.
bool runPassSearch(PassListWindow* window, int timeoutMs);
// The pass window at rest: search and choices enabled, save shown, no progress.
void verifyPassListIdle(PassListWindow* window);

// Seams for a window test: the defaults, the program folder `programFolder`
// and both services on a port where nothing answers.
void resetSeamsOffline(Seams& seams, const QString& programFolder);

// A loopback port on which nothing listens.
quint16 closedPort();
// The bytes of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// A picture of the window into $ORVANE_SCREENSHOT_DIR/<name>.png, when that is set.
void saveScreenshot(QWidget* window, const QString& name);

// The local time zone of this process from now on (TZ, as the C library reads it).
void setLocalTimeZone(const QByteArray& tz);

// Waits until a chart window just shown is on screen and its chart laid out.
void waitForChart(ElevationChartWindow* window);
// Moves the mouse over a chart window's chart to the place of a chart value
// (x in ms since the epoch, y in degrees), or to a place in its view.
void hoverChart(ElevationChartWindow* window, const QPointF& value);
void hoverChartAt(ElevationChartWindow* window, const QPoint& inView);
// Presses "Guardar gráfico" and checks what it did: `name` is the only file
// in `folder`, a PNG of the chart at the view's size, and the one message
// says it was written. Check QTest::currentTestFailed() after it.
void saveChartAndCheck(ElevationChartWindow* window, const QString& folder, const QString& name,
                       const MessageLog& messages);

// Starts a staged service (see service_process.h) on `port` (0: any free
// one): empty when it listens, else why not (its log).
QString startStaged(ServiceProcess& service, int port = 0);
// "http://127.0.0.1:<port>" of a started service.
QString baseOf(const ServiceProcess& service);
