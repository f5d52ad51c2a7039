// passd and trackd as the operator runs them (the staged programs, started in
// a folder of their own on free loopback ports) under faults and hostile
// requests: bad kernels at start, a kernel replaced while they run, other
// loopback addresses, over-long request lines and headers, requests for a
// huge amount of work, clients that trickle or send nothing, and a client
// that leaves while its reply is computed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "service_process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Program {
  const char* name;
  const char* probe;  // a request the program answers with 200
};

const Program kPassd{"passd", "/moonpasses?grid=JJ00AA&utc=2026-03-01%2000:00:00&dias=1&alt=10&banda=1296"};
const Program kTrackd{"trackd", "/moon?grid=KP20LE&utc=2026-03-01%2012:34:56&alt=10"};
const Program kPrograms[] = {kPassd, kTrackd};

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_all(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A program folder of its own, removed afterwards.
struct Folder {
  fs::path dir;
  Folder() {
    char tmpl[] = "/tmp/orvane-rel-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~Folder() { fs::remove_all(dir); }
  void copy_kernel(const std::string& name = "de405.bsp") const {
    fs::copy_file(ORVANE_TEST_KERNEL, dir / name, fs::copy_options::overwrite_existing);
  }
};

struct Reply {
  int status = -1;  // -1: no answer
  std::string body;
};

Reply get(int port, const std::string& target, int timeout_s = 60) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_read_timeout(timeout_s, 0);
  auto res = cli.Get(target.c_str());
  if (!res) return {};
  return {res->status, res->body};
}

// A raw connection to addr:port (-1 when it fails, with connect_errno set to
// the failure; 0 when it connected), blocking, with 15 s send and receive
// timeouts.
int connect_raw(const char* addr, int port, int* connect_errno = nullptr) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  timeval tv{15, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, addr, &sa.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    if (connect_errno) *connect_errno = errno;
    close(fd);
    return -1;
  }
  if (connect_errno) *connect_errno = 0;
  return fd;
}

// Sends raw bytes on a fresh connection to addr:port and returns the reply's
// status line ("" when the service closes without one). connect_errno gets
// the connection's failure, 0 when it connected.
std::string raw_exchange(const char* addr, int port, const std::string& bytes, int* connect_errno = nullptr) {
  const int fd = connect_raw(addr, port, connect_errno);
  if (fd < 0) return "";
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the service may refuse and close before reading it all
    sent += static_cast<std::size_t>(n);
  }
  std::string in;
  char buf[4096];
  while (in.find("\r\n") == std::string::npos) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return in.substr(0, in.find("\r\n"));
}

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A bound for "answered at once" that still holds on a loaded 2-core machine
// under ThreadSanitizer, well apart from the 5 to 30 s that hostile clients
// used to cost (the figures themselves are measured by bench/load).
constexpr double kPromptSeconds = 2.0;

// A raw connection to 127.0.0.1:port (-1 when it fails).
int connect_to(int port) { return connect_raw("127.0.0.1", port); }

void send_all(int fd, const std::string& bytes) {
  [[maybe_unused]] const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Whether the service closed fd (end of stream or a reset) within `seconds`.
bool closed_by_service_within(int fd, double seconds) {
  const auto t0 = Clock::now();
  char buf[4096];
  while (seconds_since(t0) < seconds) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) == 1) {
      const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) return true;
    }
  }
  return false;
}

// Processor time (user + system) the process has used so far, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string f;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stoll(f);
    if (i == 15) stime = std::stoll(f);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// ---------------------------------------------------------------------------
// A bad kernel at start: a clear message naming the file, a non-zero exit,
// and no listening.

TEST(ServiceFaults, BadKernelAtStartIsAClearFailure) {
  const std::string real = read_all(ORVANE_TEST_KERNEL);
  ASSERT_GT(real.size(), 100000u);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // in the message
  } cases[] = {
      {"empty", "", "empty file"},
      {"short garbage", "not an ephemeris\n", "not a DAF/SPK file"},
      {"long garbage", std::string(64 * 1024, 'x'), "not a DAF/SPK file"},
      {"truncated", real.substr(0, 40000), "truncated or corrupt"},
      {"cut mid-record", real.substr(0, real.size() / 2 + 100), "truncated or corrupt"},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ", " + c.what);
      Folder folder;
      write_all(folder.dir / "de405.bsp", c.bytes);
      ServiceProcess child(p.name, folder.dir);
      child.launch();
      const auto st = child.wait_exit();
      ASSERT_TRUE(st) << "still running with a bad kernel";
      EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) != 0) << "status " << *st;
      const std::string log = child.log();
      EXPECT_NE(log.find("de405.bsp"), std::string::npos) << log;
      EXPECT_NE(log.find(c.reason), std::string::npos) << log;
      EXPECT_EQ(log.find("listening"), std::string::npos) << log;
    }
  }
}

// ---------------------------------------------------------------------------
// The kernel file replaced while a service runs (a new file written beside it
// and renamed over it, as scripts/get-de440s does, even a bad one): the
// service goes on answering from the kernel it loaded, identically.

TEST(ServiceFaults, KernelReplacedByRenameWhileServing) {
  const std::string real = read_all(ORVANE_TEST_KERNEL);
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    Folder folder;
    folder.copy_kernel();
    ServiceProcess child(p.name, folder.dir);
    const int port = child.start();
    ASSERT_GT(port, 0) << child.log();
    const Reply ref = get(port, p.probe);
    ASSERT_EQ(ref.status, 200);

    // Clients keep asking while the files change under the service.
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0}, wrong{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 4; ++i) {
      clients.emplace_back([&] {
        while (!stop) {
          const Reply r = get(port, p.probe);
          if (r.status == 200 && r.body == ref.body)
            ++answered;
          else
            ++wrong;
        }
      });
    }
    const std::string replacements[] = {real, std::string(5000, 'z'), "", real.substr(0, 30000), real};
    for (const std::string& bytes : replacements) {
      write_all(folder.dir / "de405.bsp.part", bytes);
      fs::rename(folder.dir / "de405.bsp.part", folder.dir / "de405.bsp");
      // A preferred kernel appearing beside the loaded one changes nothing either.
      write_all(folder.dir / "de440s.bsp.part", bytes);
      fs::rename(folder.dir / "de440s.bsp.part", folder.dir / "de440s.bsp");
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    stop = true;
    for (auto& t : clients) t.join();
    EXPECT_FALSE(child.exited()) << child.log();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(answered.load(), 0);
    const Reply after = get(port, p.probe);
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body, ref.body);
  }
}

// The kernel file overwritten in place (copied over with cp, cut short): the
// service must not crash on pages that vanished from under it.
TEST(ServiceFaults, KernelOverwrittenInPlaceWhileServing) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    Folder folder;
    folder.copy_kernel();
    ServiceProcess child(p.name, folder.dir);
    const int port = child.start();
    ASSERT_GT(port, 0) << child.log();
    const Reply ref = get(port, p.probe);
    ASSERT_EQ(ref.status, 200);
    // Truncated to nothing, then refilled with garbage, in the same file.
    { std::ofstream(folder.dir / "de405.bsp", std::ios::trunc); }
    Reply r = get(port, p.probe);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, ref.body);
    write_all(folder.dir / "de405.bsp", std::string(3 << 20, '\x7f'));
    r = get(port, p.probe);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, ref.body);
    EXPECT_FALSE(child.exited()) << child.log();
  }
}

// ---------------------------------------------------------------------------
// Security: loopback 127.0.0.1 only, bounded request lines and headers, and
// no request that can take the service away from the next one.

class RunningServices : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.copy_kernel();
    for (const Program& p : kPrograms) {
      children_.push_back(std::make_unique<ServiceProcess>(p.name, folder_.dir));
      ports_.push_back(children_.back()->start());
      ASSERT_GT(ports_.back(), 0) << children_.back()->log();
    }
  }
  void ExpectStillServing() {
    for (std::size_t i = 0; i < ports_.size(); ++i) {
      SCOPED_TRACE(kPrograms[i].name);
      EXPECT_FALSE(children_[i]->exited()) << children_[i]->log();
      EXPECT_EQ(get(ports_[i], kPrograms[i].probe).status, 200);
    }
  }
  Folder folder_;
  std::vector<std::unique_ptr<ServiceProcess>> children_;
  std::vector<int> ports_;
};

TEST_F(RunningServices, OnlyTheLoopbackAddress127_0_0_1Answers) {
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    SCOPED_TRACE(kPrograms[i].name);
    int err = -1;
    const std::string probe = std::string("GET ") + kPrograms[i].probe + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(raw_exchange("127.0.0.1", ports_[i], probe, &err), "HTTP/1.1 200 OK");
    EXPECT_EQ(err, 0);
    for (const char* other : {"127.0.0.2", "127.1.2.3"}) {
      EXPECT_EQ(raw_exchange(other, ports_[i], probe, &err), "") << other;
      EXPECT_EQ(err, ECONNREFUSED) << other;
    }
  }
}

TEST_F(RunningServices, OverlongRequestLinesAndHeadersAreRefused) {
  const std::string big(200 * 1024, 'A');
  std::string many_headers;
  for (int i = 0; i < 20000; ++i) many_headers += "X-Filler-" + std::to_string(i) + ": " + std::string(60, 'h') + "\r\n";
  const std::vector<std::pair<const char*, std::string>> requests = {
      {"long request line", "GET /moon?grid=" + big + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
      {"long path", "GET /" + big + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
      {"huge header", "GET /moon HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + big + "\r\n\r\n"},
      {"many headers", "GET /moon HTTP/1.1\r\nHost: 127.0.0.1\r\n" + many_headers + "\r\n"},
      {"long body", "POST /moonpasses HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(big.size()) +
                        "\r\n\r\n" + big},
  };
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    for (const auto& [what, bytes] : requests) {
      SCOPED_TRACE(std::string(kPrograms[i].name) + ", " + what);
      const auto t0 = Clock::now();
      const std::string status = raw_exchange("127.0.0.1", ports_[i], bytes);
      EXPECT_EQ(status.find(" 200 "), std::string::npos) << status;
      if (!status.empty()) {
        EXPECT_TRUE(std::regex_match(status, std::regex("HTTP/1\\.1 4[0-9][0-9] .*"))) << status;
      }
      EXPECT_LT(seconds_since(t0), 10.0);
    }
  }
  ExpectStillServing();
}

TEST_F(RunningServices, ALongPassWindowDoesNotHoldUpOtherRequests) {
  const int passd = ports_[0];
  // Twenty years of passes (the longest window taken): seconds of work. Its
  // client gives up early.
  std::thread long_request([&] { get(passd, "/moonpasses?grid=JJ00AA&utc=2000-01-01%2000:00:00&dias=7305", 3); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto t0 = Clock::now();
  const Reply small = get(passd, "/moonpasses?grid=KP20LE&utc=2026-03-01%2000:00:00&dias=1");
  EXPECT_EQ(small.status, 200);
  EXPECT_EQ(small.body.rfind("OK\n", 0), 0u) << small.body.substr(0, 200);
  EXPECT_LT(seconds_since(t0), 5.0) << "a one-day window waited behind the long one";
  const Reply pos = get(ports_[1], kTrackd.probe);
  EXPECT_EQ(pos.status, 200);
  long_request.join();

  // A window whose END lies beyond the ephemeris is refused at once, however long.
  for (const char* dias : {"40000", "100000000", "9000000000000"}) {
    SCOPED_TRACE(dias);
    const auto t1 = Clock::now();
    const Reply r = get(passd, std::string("/moonpasses?grid=JJ00AA&utc=2000-01-01%2000:00:00&dias=") + dias);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.rfind("ERROR|", 0), 0u) << r.body.substr(0, 200);
    EXPECT_EQ(r.body.find('\n'), r.body.size() - 1);
    EXPECT_LT(seconds_since(t1), 2.0);
  }
}

// ---------------------------------------------------------------------------
// Hostile clients: more connections than the services have workers, each
// trickling its headers, sending nothing or leaving its request line
// unfinished. They are dropped once their 2 s for a whole request head are
// up, and meanwhile a fresh request to either service is answered at once
// (they used to hold every worker: fresh requests waited 10 to 30 s).

TEST_F(RunningServices, SlowAndSilentConnectionsLockNobodyOut) {
  constexpr int kConnections = 40;  // per service, well over the 16 workers
  struct Case {
    const char* what;
    std::string opening;  // sent at once
    bool trickle;         // then a header line every 250 ms
  } cases[] = {
      {"trickling headers", "GET /moon?grid=KP20LE&utc=2026-03-01%2012:34:56&alt=10 HTTP/1.1\r\nHost: 127.0.0.1\r\n", true},
      {"silent", "", false},
      {"unfinished request line", "GET /moonpasses?grid=KP2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> fds;
    for (int port : ports_) {
      for (int i = 0; i < kConnections; ++i) {
        const int fd = connect_to(port);
        ASSERT_GE(fd, 0);
        send_all(fd, c.opening);
        fds.push_back(fd);
      }
    }
    const auto opened = Clock::now();
    std::atomic<bool> stop{false};
    std::thread trickler([&] {
      for (int line = 0; c.trickle && !stop; ++line) {
        for (int fd : fds) send_all(fd, "X-Line-" + std::to_string(line) + ": slow\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (std::size_t i = 0; i < ports_.size(); ++i) {
      SCOPED_TRACE(kPrograms[i].name);
      const auto t0 = Clock::now();
      const Reply fresh = get(ports_[i], kPrograms[i].probe, 10);
      EXPECT_EQ(fresh.status, 200);
      EXPECT_LT(seconds_since(t0), kPromptSeconds) << "a fresh request waited behind the hostile connections";
    }
    // Every hostile connection is dropped soon after its 2 s are up.
    int still_open = 0;
    for (int fd : fds)
      if (!closed_by_service_within(fd, std::max(0.0, 4.0 - seconds_since(opened)))) ++still_open;
    EXPECT_EQ(still_open, 0);
    stop = true;
    trickler.join();
    for (int fd : fds) close(fd);
  }
  ExpectStillServing();
}

// Requests that can never be served are answered as soon as that is clear,
// not after a read timeout (they waited 5 s).
TEST_F(RunningServices, HopelessRequestsAreAnsweredAtOnce) {
  const std::string tls_hello("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage", 18);
  struct Case {
    const char* what;
    std::string bytes;  // sent without closing: the service must not wait for more
    const char* status;
  } cases[] = {
      {"200 KB request line", "GET /moon?grid=" + std::string(200 * 1024, 'A'), "HTTP/1.1 414 URI Too Long"},
      {"binary garbage (a TLS hello)", tls_hello, "HTTP/1.1 400 Bad Request"},
      {"no HTTP version", "GET /moon?grid=KP20LE\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"a NUL in the request line", std::string("GET /moon\0 HTTP/1.1\r\n", 22), "HTTP/1.1 400 Bad Request"},
      {"headers without end", "GET /moon HTTP/1.1\r\nX-Big: " + std::string(100 * 1024, 'h'), "HTTP/1.1 400 Bad Request"},
  };
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kPrograms[i].name) + ", " + c.what);
      const int fd = connect_to(ports_[i]);
      ASSERT_GE(fd, 0);
      const auto t0 = Clock::now();
      send_all(fd, c.bytes);
      std::string in;
      char buf[4096];
      while (in.find("\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<std::size_t>(n));
      }
      EXPECT_EQ(in.substr(0, in.find("\r\n")), c.status);
      EXPECT_LT(seconds_since(t0), kPromptSeconds);
      close(fd);
    }
  }
  ExpectStillServing();
}

// A client that gives up on a long pass window: passd stops computing it
// (it used to go on for the whole window, a processor busy for minutes) and
// the next request is answered at once.
TEST_F(RunningServices, AnAbandonedPassWindowStopsComputing) {
  const pid_t passd = children_[0]->pid();
  const int fd = connect_to(ports_[0]);
  ASSERT_GE(fd, 0);
  // Twenty years of passes (the longest window taken): many seconds of work.
  send_all(fd, "GET /moonpasses?grid=JJ00AA&utc=1960-06-01%2000:00:00&dias=7305 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // Until the window is being computed: a loaded machine gives passd less of
  // a processor, so the time it takes is not the point.
  const double busy_before = cpu_seconds(passd);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (cpu_seconds(passd) - busy_before <= 0.2 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_GT(cpu_seconds(passd) - busy_before, 0.2) << "the long window was not being computed";
  close(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const double idle_from = cpu_seconds(passd);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_LT(cpu_seconds(passd) - idle_from, 0.2) << "passd went on computing for a client that left";

  const auto t0 = Clock::now();
  const Reply fresh = get(ports_[0], kPassd.probe, 10);
  EXPECT_EQ(fresh.status, 200);
  EXPECT_LT(seconds_since(t0), kPromptSeconds);
  EXPECT_FALSE(children_[0]->exited()) << children_[0]->log();
}

// Plans whose clients leave stop (16 abandoned year-long plans used to cost
// the processor time of all their days).
TEST_F(RunningServices, AbandonedPlansStopComputing) {
  const pid_t passd = children_[0]->pid();
  const std::string plan = "/plan?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=10&mhz=1296&dx=PF95GA&days=366";
  double t0 = cpu_seconds(passd);
  ASSERT_EQ(get(ports_[0], plan).status, 200);
  const double one_plan = cpu_seconds(passd) - t0;
  std::vector<int> fds;
  t0 = cpu_seconds(passd);
  for (int i = 0; i < 16; ++i) {
    const int fd = connect_to(ports_[0]);
    ASSERT_GE(fd, 0);
    send_all(fd, "GET " + plan + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    fds.push_back(fd);
  }
  // The clients leave at once: a plan now takes a tenth of a second, so
  // waiting before leaving would let most of them finish for good reason.
  for (int fd : fds) close(fd);
  // Once the clients have gone, passd is idle again: the plans being
  // computed stop, those waiting never start.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const double idle_from = cpu_seconds(passd);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_LT(cpu_seconds(passd) - idle_from, 0.2) << "passd went on computing plans nobody waits for";
  // And far from the cost of computing them all. The long lane has a worker
  // a processor, so on a large machine most of the 16 start at once and
  // compute until they see their clients gone: a bound in whole plans, not in
  // the handful of workers a small machine has.
  const double abandoned = cpu_seconds(passd) - t0;
  EXPECT_LT(abandoned, 16 * one_plan / 2) << "one plan " << one_plan << " s; 16 abandoned " << abandoned << " s";
  EXPECT_EQ(get(ports_[0], kPassd.probe).status, 200) << children_[0]->log();
  EXPECT_FALSE(children_[0]->exited()) << children_[0]->log();
}

// A connect flood beyond the 512 connections held: the idle kept-alive ones
// are closed first (they used to outlive fresh connections, which were closed
// nearest their deadline), and a request that has arrived is answered.
TEST_F(RunningServices, AConnectFloodClosesIdleConnectionsFirst) {
  const int trackd = ports_[1];
  const std::string probe = std::string("GET ") + kTrackd.probe + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<int> idle;
  for (int i = 0; i < 20; ++i) {
    const int fd = connect_to(trackd);
    ASSERT_GE(fd, 0);
    send_all(fd, probe);
    char buf[4096];
    ASSERT_GT(recv(fd, buf, sizeof buf, 0), 0);  // answered, now kept alive and idle
    idle.push_back(fd);
  }
  std::vector<int> flood;
  for (int i = 0; i < 500; ++i) {
    const int fd = connect_to(trackd);
    ASSERT_GE(fd, 0);
    flood.push_back(fd);
  }
  // This one's request is in before the last of the flood comes.
  const int asking = connect_to(trackd);
  ASSERT_GE(asking, 0);
  send_all(asking, probe);
  for (int i = 0; i < 20; ++i) {
    const int fd = connect_to(trackd);
    ASSERT_GE(fd, 0);
    flood.push_back(fd);
  }
  std::string in;
  char buf[4096];
  while (in.find("\r\n") == std::string::npos) {
    const ssize_t n = recv(asking, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(in.substr(0, in.find("\r\n")), "HTTP/1.1 200 OK");
  int idle_closed = 0, flood_closed = 0;
  for (int fd : idle) idle_closed += closed_by_service_within(fd, 0.3);
  for (int fd : flood) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) == 1 && recv(fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) ++flood_closed;
  }
  EXPECT_EQ(idle_closed, 20) << "idle kept-alive connections outlived fresh ones";
  EXPECT_LE(flood_closed, 20);
  for (int fd : idle) close(fd);
  for (int fd : flood) close(fd);
  close(asking);
  ExpectStillServing();
}

}  // namespace
