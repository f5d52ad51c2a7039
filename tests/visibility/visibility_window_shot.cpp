// Writes PNG pictures of the visibility window (fresh, searching, after a
// search) into the folder given as argument, for a look beside the layout.
// Not a test: run by hand with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "visibility/visibility_window.h"

// Runs one search against a made-up Moon and saves three pictures of the window. The stub turns
// the requested instant back into a step number and lets the two elevations swing as a sine and a
// cosine, so that the Moon is common-visible at some steps and not at others. The fresh picture is
// taken before a region is chosen, the second by a timer set after the click, and the last once
// searchEnded has come or 60 seconds have passed.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  FakeHttpServer stub;
  stub.setBehaviour([](const FakeHttpServer::Request& r) {
    const int step = stepOf(QStringLiteral("2026-08-07 11:50:30"), r.query.value(QStringLiteral("utc")));
    const bool mine = r.query.value(QStringLiteral("grid")) == QLatin1String("JJ00AA");
    // At step 40 the operator's elevation is 30 × sin(1) ≈ 25.2 and the DX one 25 × cos(0.73) ≈
    // 18.7, so both are up.
    const double el = mine ? 30.0 * std::sin(step / 40.0) : 25.0 * std::cos(step / 55.0);
    const std::string body = std::to_string(mine ? 90 + step * 0.3 : 250 + step * 0.2) + "," + std::to_string(el) +
                             "," + std::to_string(mine ? 371233.8 + step : 377940.0 - step) + ",1,2";
    return FakeHttpServer::Action::reply(200, QByteArray::fromStdString(body));
  });
  stub.setDelayMs(1);
  Seams seams;
  seams.trackdBase = stub.base();
  FakeTracking source;
  source.env = &seams;
  VisibilityWindow form(&source, &source.stops);
  form.show();
  QApplication::processEvents();
  form.grab().save(out + QStringLiteral("/form3_fresh.png"));

  part<QComboBox>(form, "regionCombo")->setCurrentIndex(0);
  emit part<QComboBox>(form, "regionCombo")->activated(0);
  QSignalSpy ended(&form, &VisibilityWindow::searchEnded);
  part<QPushButton>(form, "searchButton")->click();
  // The timer fires inside the event loop of the wait below, so it has to be set before it.
  QTimer::singleShot(600, &form, [&] { form.grab().save(out + QStringLiteral("/form3_searching.png")); });
  ended.wait(60000);
  QApplication::processEvents();
  form.grab().save(out + QStringLiteral("/form3_done.png"));
  return 0;
}
