// The pass listing window's handling of a passd reply: a loopback responder in
// this process answers the window's query with the input as body, and the
// window renders it to the end. Every search must finish (no hang), the
// listing must begin with its heading, and the listing's saved form must be
// producible. An input starting with "!" is answered with status 500 instead.
#include <QApplication>
#include <QEventLoop>
#include <QTextEdit>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "fuzz_check.h"
#include "passes/pass_list_window.h"
#include "shared/listing_file.h"
#include "shared/seams.h"

namespace {

std::mutex g_mutex;
std::string g_body;
int g_status = 200;

struct Responder {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  Responder() {
    server.set_tcp_nodelay(true);  // no delayed-ACK wait between headers and body
    server.Get("/moonpasses", [](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(g_mutex);
      res.status = g_status;
      res.set_content(g_body, "text/plain; charset=utf-8");
    });
    port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) std::abort();
    thread = std::thread([this] { server.listen_after_bind(); });
  }
};

QApplication* g_app = nullptr;
PassListWindow* g_form = nullptr;
int g_messages = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_app = new QApplication(*argc, *argv);
  static Responder* responder = new Responder();  // lives for the whole run
  Seams::passdBase = QStringLiteral("http://127.0.0.1:%1").arg(responder->port);
  Seams::messageBox = [](QWidget*, QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons) {
    ++g_messages;
    return QMessageBox::Ok;
  };
  g_form = new PassListWindow(nullptr);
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
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_body.assign(reinterpret_cast<const char*>(data), size);
    g_status = size > 0 && data[0] == '!' ? 500 : 200;
  }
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
