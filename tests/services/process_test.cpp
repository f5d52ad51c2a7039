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
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct Program {
  const char* name;
  const char* port_env;
  const char* probe;  // a request the program answers with 200
};

const Program kPrograms[] = {
    {"passd", "ORVANE_PASSD_PORT", "/moonpasses?grid=JJ00AA&utc=2026-03-01%2000:00:00&dias=1"},
    {"trackd", "ORVANE_TRACKD_PORT", "/moon?grid=JJ00AA&utc=2026-03-01%2000:00:00&alt=10"},
};

// A folder of its own for one run, removed afterwards.
struct Folder {
  fs::path dir;
  explicit Folder(bool with_kernel) {
    char tmpl[] = "/tmp/orvane-svc-XXXXXX";
    dir = mkdtemp(tmpl);
    if (with_kernel) fs::create_symlink(ORVANE_TEST_KERNEL, dir / "de405.bsp");
  }
  ~Folder() { fs::remove_all(dir); }
};

class Child {
 public:
  Child(const Program& p, const fs::path& folder, int port) : log_(folder / (std::string(p.name) + ".log")) {
    const std::string exe = std::string(ORVANE_PROGRAM_DIR) + "/" + p.name;
    const std::string env = std::string(p.port_env) + "=" + std::to_string(port);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      if (!freopen(log_.c_str(), "w", stderr)) _exit(126);
      putenv(const_cast<char*>(env.c_str()));
      execl(exe.c_str(), p.name, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string log() const {
    std::ifstream in(log_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The port from the start-up line, once it is logged (0 if it never is).
  int wait_listening() {
    const std::regex line("listening on 127\\.0\\.0\\.1:([0-9]+), kernel .*de405\\.bsp, covering .* to .* UTC\n");
    for (int i = 0; i < 500; ++i) {
      std::smatch m;
      const std::string text = log();
      if (std::regex_search(text, m, line)) return std::stoi(m[1]);
      if (exited()) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }
  bool exited() {
    if (status_) return true;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
    return status_.has_value();
  }
  // Exit status, waiting up to ten seconds; nothing when it does not end.
  std::optional<int> wait_exit() {
    for (int i = 0; i < 500 && !exited(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return status_;
  }
  pid_t pid() const { return pid_; }

 private:
  fs::path log_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

int get_status(int port, const char* target) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_read_timeout(30, 0);
  auto res = cli.Get(target);
  return res ? res->status : -1;
}

TEST(ServiceProcess, ServesAndStopsCleanlyOnSigtermAndSigint) {
  for (const Program& p : kPrograms) {
    for (int sig : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(p.name) + " signal " + std::to_string(sig));
      Folder folder(true);
      Child child(p, folder.dir, 0);
      const int port = child.wait_listening();
      ASSERT_GT(port, 0) << child.log();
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

TEST(ServiceProcess, ARequestUnderWayAtSigtermGetsItsWholeReply) {
  Folder folder(true);
  Child child(kPrograms[0], folder.dir, 0);
  const int port = child.wait_listening();
  ASSERT_GT(port, 0) << child.log();
  std::string body;
  std::thread request([&] {
    httplib::Client cli("127.0.0.1", port);
    cli.set_read_timeout(60, 0);
    auto res = cli.Get("/moonpasses?grid=JJ00AA&utc=2026-01-01%2000:00:00&dias=1000");
    if (res) body = res->body;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  kill(child.pid(), SIGTERM);
  request.join();
  EXPECT_EQ(body.rfind("OK\n", 0), 0u) << body.substr(0, 200);
  ASSERT_GE(body.size(), 5u);
  EXPECT_EQ(body.substr(body.size() - 5), "\nEND\n");
  const auto st = child.wait_exit();
  ASSERT_TRUE(st);
  EXPECT_EQ(WEXITSTATUS(*st), 0);
}

TEST(ServiceProcess, PortInUseIsAClearFailure) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    Folder folder(true);
    Child first(p, folder.dir, 0);
    const int port = first.wait_listening();
    ASSERT_GT(port, 0) << first.log();
    Folder other(true);
    Child second(p, other.dir, port);
    const auto st = second.wait_exit();
    ASSERT_TRUE(st) << "the second copy kept running";
    EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) != 0);
    EXPECT_NE(second.log().find("in use"), std::string::npos) << second.log();
    EXPECT_EQ(get_status(port, p.probe), 200) << "the first copy still serves";
  }
}

TEST(ServiceProcess, MissingKernelEndsBeforeListening) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    Folder folder(false);
    Child child(p, folder.dir, 0);
    const auto st = child.wait_exit();
    ASSERT_TRUE(st);
    EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) != 0);
    const std::string log = child.log();
    EXPECT_NE(log.find("de440s.bsp"), std::string::npos) << log;
    EXPECT_EQ(log.find("listening"), std::string::npos) << log;
  }
}

}  // namespace
