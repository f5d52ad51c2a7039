// The pass listing window's handling of a passd reply: the tests' fake HTTP
// server in this process answers the window's query with the input as body,
// and the window renders it to the end. Every search must finish (no hang), the
// listing must begin with its heading, and the listing's saved form must be
// producible. An input starting with "!" is answered with status 500 instead.
#include <QApplication>
#include <QEventLoop>
#include <QTextEdit>
#include <QTimer>
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "passes/pass_list_window.h"
#include "shared/listing_file.h"
#include "shared/seams.h"
#include "shared/stop_requests.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"

namespace {

QApplication* g_app = nullptr;
FakeHttpServer* g_passd = nullptr;
Seams g_seams;
FakeTracking g_source;
PassListWindow* g_form = nullptr;
int g_messages = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_app = new QApplication(*argc, *argv);
  g_passd = new FakeHttpServer();  // lives for the whole run
  if (!g_passd->listening()) std::abort();
  g_seams.passdBase = g_passd->base();
  g_seams.messageBox = [](QWidget*, QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons) {
    ++g_messages;
    return QMessageBox::Ok;
  };
  g_source.env = &g_seams;
  g_form = new PassListWindow(&g_source, &g_source.stops);
  g_form->show();
  QApplication::processEvents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!g_form) {
    int argc = 1;
    static char name[] = "fuzz_listing";
    static char* args[] = {name, nullptr};
    char** argv = args;
    LLVMFuzzerInitialize(&argc, &argv);
  }
  const FakeHttpServer::Action answer = FakeHttpServer::Action::reply(
      size > 0 && data[0] == '!' ? 500 : 200, QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  g_passd->setBehaviour([answer](const FakeHttpServer::Request& r) {
    return r.path == QLatin1String("/moonpasses") ? answer : FakeHttpServer::Action::reply(404, "Not Found");
  });
  const int messages_before = g_messages;
  QEventLoop loop;
  bool finished = false;
  const auto conn = QObject::connect(g_form, &PassListWindow::searchFinished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  g_form->searchPasses();
  if (!finished) loop.exec();
  QObject::disconnect(conn);
  FUZZ_CHECK(finished, "the search never finished");
  FUZZ_CHECK(!g_form->isSearching(), "still searching");

  const QString text = g_form->findChild<QTextEdit*>(QStringLiteral("listingView"))->toPlainText();
  if (size > 0 && data[0] == '!') {
    FUZZ_CHECK(g_messages == messages_before + 1, "an HTTP error is told once");
  } else {
    FUZZ_CHECK(g_messages == messages_before, "a 200 reply raises no message");
    FUZZ_CHECK(text.startsWith(QStringLiteral("Fecha/Hora")), "the listing starts with its heading");
  }
  const QByteArray saved = toWindows1252(text);
  FUZZ_CHECK(saved.size() <= text.size(), "one byte per character at most");
  return 0;
}
