// The staged programs passd and trackd as the tracker runs them: started in a
// folder holding a kernel, they log one line and serve on loopback; they stop
// cleanly on SIGTERM and SIGINT, and fail clearly without a kernel or with
// their port taken.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "service_process.h"

namespace fs = std::filesystem;

namespace {

struct Program {
  const char* name;
  const char* probe;  // a request the program answers with 200
};

const Program kPrograms[] = {
    {"passd", "/moonpasses?grid=JJ00AA&utc=2026-03-01%2000:00:00&dias=1"},
    {"trackd", "/moon?grid=JJ00AA&utc=2026-03-01%2000:00:00&alt=10"},
};

// A folder of its own for one run, removed afterwards: the kernel and the
// staged sky map, as the program folder has them.
struct Folder {
  fs::path dir;
  explicit Folder(bool with_kernel, bool with_sky_map = true) {
    char tmpl[] = "/tmp/orvane-svc-XXXXXX";
    dir = mkdtemp(tmpl);
    if (with_kernel) fs::create_symlink(ORVANE_TEST_KERNEL, dir / "de405.bsp");
    if (with_sky_map)
      fs::create_symlink(ServiceProcess::default_program_dir() / "haslam408_radec.fits", dir / "haslam408_radec.fits");
  }
  ~Folder() { fs::remove_all(dir); }
};

int get_status(int port, const char* target) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_read_timeout(30, 0);
  auto res = cli.Get(target);
  return res ? res->status : -1;
}

TEST(StagedProgram, ServesAndStopsCleanlyOnSigtermAndSigint) {
  for (const Program& p : kPrograms) {
    for (int sig : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(p.name) + " signal " + std::to_string(sig));
      Folder folder(true);
      ServiceProcess child(p.name, folder.dir);
      const int port = child.start();
      ASSERT_GT(port, 0) << child.log();
      // One start-up line: port, kernel file, coverage.
      std::string start_line = "^";
      start_line += p.name;
      start_line += " listening on 127\\.0\\.0\\.1:";
      start_line += std::to_string(port);
      start_line += ", kernel .*de405\\.bsp, covering .* to .* UTC\n";
      EXPECT_TRUE(std::regex_search(child.log(), std::regex(start_line))) << child.log();
      EXPECT_EQ(get_status(port, p.probe), 200);
      kill(child.pid(), sig);
      const auto st = child.wait_exit();
      ASSERT_TRUE(st) << "still running after the signal";
      EXPECT_TRUE(WIFEXITED(*st));
      EXPECT_EQ(WEXITSTATUS(*st), 0) << child.log();
      EXPECT_EQ(get_status(port, p.probe), -1) << "the port is closed";
    }
  }
}

TEST(StagedProgram, ARequestUnderWayAtSigtermGetsItsWholeReply) {
  Folder folder(true);
  ServiceProcess child(kPrograms[0].name, folder.dir);
  const int port = child.start();
  ASSERT_GT(port, 0) << child.log();
  // The port is bound before the service accepts: one answered request first,
  // so that the long one below is surely taken (not left in the listen
  // backlog, which the stop closes) when the signal comes.
  ASSERT_GT(get_status(port, "/"), 0) << child.log();
  std::string body;
  std::thread request([&] {
    httplib::Client cli("127.0.0.1", port);
    cli.set_read_timeout(60, 0);
    auto res = cli.Get("/moonpasses?grid=JJ00AA&utc=2026-01-01%2000:00:00&dias=1000");
    if (res) body = res->body;
  });
  // The reply takes about a second (longer under the sanitizers): the signal
  // comes while it is being made.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child.pid(), SIGTERM);
  request.join();
  EXPECT_EQ(body.rfind("OK\n", 0), 0u) << body.substr(0, 200);
  ASSERT_GE(body.size(), 5u);
  EXPECT_EQ(body.substr(body.size() - 5), "\nEND\n");
  const auto st = child.wait_exit();
  ASSERT_TRUE(st);
  EXPECT_EQ(WEXITSTATUS(*st), 0);
}

TEST(StagedProgram, PortInUseIsAClearFailure) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    Folder folder(true);
    ServiceProcess first(p.name, folder.dir);
    const int port = first.start();
    ASSERT_GT(port, 0) << first.log();
    Folder other(true);
    ServiceProcess second(p.name, other.dir);
    second.launch(port);
    const auto st = second.wait_exit();
    ASSERT_TRUE(st) << "the second copy kept running";
    EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) != 0);
    EXPECT_NE(second.log().find("in use"), std::string::npos) << second.log();
    EXPECT_EQ(get_status(port, p.probe), 200) << "the first copy still serves";
  }
}

TEST(StagedProgram, MissingKernelEndsBeforeListening) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    Folder folder(false);
    ServiceProcess child(p.name, folder.dir);
    child.launch();
    const auto st = child.wait_exit();
    ASSERT_TRUE(st);
    EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) != 0);
    const std::string log = child.log();
    EXPECT_NE(log.find("de440s.bsp"), std::string::npos) << log;
    EXPECT_EQ(log.find("listening"), std::string::npos) << log;
  }
}

// trackd reads its sky map beside the kernel; without one it says so in one
// line and still serves, /eme with the sky figures null.
TEST(StagedProgram, TrackdWithoutASkyMapSaysSoAndServes) {
  const char* eme = "/eme?grid=JJ00AA&utc=2026-03-01%2000:00:00&alt=10&mhz=1296";
  for (bool with_map : {false, true}) {
    SCOPED_TRACE(with_map ? "with the map" : "without the map");
    Folder folder(true, with_map);
    ServiceProcess child("trackd", folder.dir);
    const int port = child.start();
    ASSERT_GT(port, 0) << child.log();
    const std::regex no_map_line("^trackd: no sky map: [^\\n]*haslam408_radec\\.fits[^\\n]*; /eme answers tsky_k, "
                                 "tsky_min_k and dgrd_db as null\\n");
    EXPECT_EQ(std::regex_search(child.log(), no_map_line), !with_map) << child.log();
    EXPECT_EQ(get_status(port, kPrograms[1].probe), 200);
    httplib::Client cli("127.0.0.1", port);
    auto res = cli.Get(eme);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    for (const char* null_figure : {"\"tsky_k\":null", "\"tsky_min_k\":null", "\"dgrd_db\":null"})
      EXPECT_EQ(res->body.find(null_figure) != std::string::npos, !with_map) << res->body;
  }
}

}  // namespace
