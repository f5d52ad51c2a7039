// Two real orvane processes on one settings folder (the portable program
// folder): the second start asks the first to come to the front and exits;
// the first's services keep answering and it keeps asking trackd; a service
// killed under it is started again; at exit it ends its own services only (a
// process of the same name from elsewhere keeps running). Run on the
// offscreen platform from a program folder of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "program_run.h"
#include "station_ports.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

std::string read_all(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

fs::path temp_folder(const char* pattern) {
  std::string t = std::string("/tmp/") + pattern + "-XXXXXX";
  return fs::canonical(mkdtemp(t.data()));
}

// Ends, by process id, whatever still runs from the folder, then removes it.
struct Folder {
  fs::path dir;
  explicit Folder(const char* pattern) : dir(temp_folder(pattern)) {}
  ~Folder() {
    for (const auto& [pid, args] : processes_from(dir)) kill(pid, SIGKILL);
    fs::remove_all(dir);
  }
};

std::optional<int> wait_exit(pid_t pid, std::chrono::seconds timeout) {
  const auto until = Clock::now() + timeout;
  while (Clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

template <typename F>
bool eventually(F f, std::chrono::seconds timeout) {
  const auto until = Clock::now() + timeout;
  while (Clock::now() < until) {
    if (f()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return f();
}

// The process id of the folder's program `name`, or 0.
pid_t service_pid(const fs::path& dir, const std::string& name) {
  for (const auto& [pid, args] : processes_from(dir))
    if (!args.empty() && fs::path(args[0]).filename() == name) return pid;
  return 0;
}

// Local ports of the connections made to trackd's port so far (each request
// of the tracking window is a connection of its own; closed ones stay listed
// a while).
std::set<std::string> connections_to_trackd() {
  std::set<std::string> out;
  std::ifstream in("/proc/net/tcp");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote;
    fields >> slot >> local >> remote;
    if (remote.size() > 5 && remote.substr(remote.size() - 4) == "138A") out.insert(local);
  }
  return out;
}

// Each client connection to trackd (local address) with the bytes it has sent
// so far, as `ss` tells them; empty when `ss` cannot be run.
std::map<std::string, long long> traffic_to_trackd() {
  std::map<std::string, long long> out;
  FILE* ss = popen("ss -tniH dst 127.0.0.1:5002 2>/dev/null", "r");
  if (!ss) return out;
  std::string text;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, ss)) text.append(buffer, n);
  pclose(ss);
  std::istringstream lines(text);
  std::string line, local;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] != ' ' && line[0] != '\t') {
      std::istringstream fields(line);
      std::string state, recv_q, send_q;
      fields >> state >> recv_q >> send_q >> local;
      out[local] = 0;
    } else if (const std::size_t at = line.find("bytes_sent:"); at != std::string::npos && !local.empty()) {
      out[local] = std::atoll(line.c_str() + at + 11);
    }
  }
  return out;
}

// The program asks trackd again since `before`: on a new connection, or with
// more bytes sent on one it keeps.
bool asked_trackd_since(const std::set<std::string>& before_connections,
                        const std::map<std::string, long long>& before_traffic) {
  for (const std::string& c : connections_to_trackd())
    if (!before_connections.count(c)) return true;
  for (const auto& [local, sent] : traffic_to_trackd()) {
    const auto was = before_traffic.find(local);
    if (was != before_traffic.end() && sent > was->second) return true;
  }
  return false;
}

const EnvChanges kOffscreen{{"QT_QPA_PLATFORM", "offscreen"}, {"ORVANE_INSTALLED", "0"}};

TEST(SingleInstance, SecondStartRaisesTheFirstWhoseServicesLiveOnAndAreKept) {
  Folder folder("orvane-single");
  for (const char* f : {"orvane", "passd", "trackd", "de405.bsp", "haslam408_radec.fits"})
    fs::copy_file(fs::path(ORVANE_PROGRAM_DIR) / f, folder.dir / f);
  // A process named trackd that is not this folder's: it must outlive the program.
  Folder other("orvane-other");
  fs::copy_file("/bin/sleep", other.dir / "trackd");
  const pid_t stranger = spawn_program(other.dir / "trackd", {"600"}, {}, other.dir, other.dir / "log");
  ASSERT_GT(stranger, 0);

  const pid_t first = spawn_program(folder.dir / "orvane", {}, kOffscreen, folder.dir, folder.dir / "first.log");
  ASSERT_GT(first, 0);
  const bool up = station_services_answer(90s);
  if (!up) kill(first, SIGKILL);
  ASSERT_TRUE(up) << read_all(folder.dir / "first.log");
  const pid_t trackd = service_pid(folder.dir, "trackd");
  const pid_t passd = service_pid(folder.dir, "passd");
  ASSERT_GT(trackd, 0);
  ASSERT_GT(passd, 0);

  // The second start: the first is asked for its window, the second exits.
  const pid_t second = spawn_program(folder.dir / "orvane", {}, kOffscreen, folder.dir, folder.dir / "second.log");
  ASSERT_GT(second, 0);
  const std::optional<int> status = wait_exit(second, 30s);
  if (!status) kill(second, SIGKILL);
  ASSERT_TRUE(status) << "the second copy did not exit\n" << read_all(folder.dir / "second.log");
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << read_all(folder.dir / "second.log");
  EXPECT_NE(read_all(folder.dir / "second.log").find("ya se ejecuta"), std::string::npos)
      << read_all(folder.dir / "second.log");
  EXPECT_TRUE(eventually([&] { return read_all(folder.dir / "first.log").find("otra copia") != std::string::npos; }, 10s))
      << read_all(folder.dir / "first.log");

  // The first's services and the first itself go on.
  EXPECT_EQ(service_pid(folder.dir, "trackd"), trackd);
  EXPECT_EQ(service_pid(folder.dir, "passd"), passd);
  EXPECT_TRUE(station_services_answer(10s));
  // It asks on kept connections, so a new one may be a long time coming.
  const std::set<std::string> before = connections_to_trackd();
  const std::map<std::string, long long> sent_before = traffic_to_trackd();
  EXPECT_TRUE(eventually([&] { return asked_trackd_since(before, sent_before); }, 10s))
      << "the first copy no longer asks trackd";

  // trackd killed under the first copy: started again.
  kill(trackd, SIGKILL);
  EXPECT_TRUE(eventually(
      [&] {
        const pid_t now = service_pid(folder.dir, "trackd");
        return now > 0 && now != trackd;
      },
      30s))
      << read_all(folder.dir / "first.log");
  EXPECT_TRUE(station_services_answer(60s));

  // At exit: the folder's services end, the stranger named trackd does not.
  kill(first, SIGTERM);
  const std::optional<int> ended = wait_exit(first, 30s);
  if (!ended) kill(first, SIGKILL);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(processes_from(folder.dir).empty()) << "a service of the program still runs";
  EXPECT_EQ(processes_from(other.dir).count(stranger), 1u) << "a process of another folder was ended";
  kill(stranger, SIGKILL);
  waitpid(stranger, nullptr, 0);
}

// A copy that crashed (killed outright, holding the lock) leaves its lock
// file and its services behind: the next start takes the lock over, keeps
// the services that answer, is the one a further start reaches, and at exit
// ends the services left from the folder's own program files.
TEST(SingleInstance, LockOfACrashedCopyIsTakenOver) {
  Folder folder("orvane-stale-lock");
  for (const char* f : {"orvane", "passd", "trackd", "de405.bsp", "haslam408_radec.fits"})
    fs::copy_file(fs::path(ORVANE_PROGRAM_DIR) / f, folder.dir / f);

  const pid_t crashed = spawn_program(folder.dir / "orvane", {}, kOffscreen, folder.dir, folder.dir / "crashed.log");
  ASSERT_GT(crashed, 0);
  const bool up = station_services_answer(90s);
  kill(crashed, SIGKILL);
  waitpid(crashed, nullptr, 0);
  ASSERT_TRUE(up) << read_all(folder.dir / "crashed.log");
  ASSERT_TRUE(fs::exists(folder.dir / "orvane.lock"));
  const pid_t trackd = service_pid(folder.dir, "trackd");
  ASSERT_GT(trackd, 0);

  const pid_t next = spawn_program(folder.dir / "orvane", {}, kOffscreen, folder.dir, folder.dir / "next.log");
  ASSERT_GT(next, 0);
  // Whoever holds the lock now answers a further start.
  std::optional<int> status;
  ASSERT_TRUE(eventually(
      [&] {
        if (read_all(folder.dir / "next.log").find("Servicios:") == std::string::npos) return false;
        const pid_t further =
            spawn_program(folder.dir / "orvane", {}, kOffscreen, folder.dir, folder.dir / "further.log");
        status = wait_exit(further, 30s);
        if (!status) {
          kill(further, SIGKILL);
          waitpid(further, nullptr, 0);
        }
        return true;
      },
      90s))
      << read_all(folder.dir / "next.log");
  ASSERT_TRUE(status) << read_all(folder.dir / "further.log");
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << read_all(folder.dir / "further.log");
  EXPECT_NE(read_all(folder.dir / "further.log").find("ya se ejecuta"), std::string::npos)
      << read_all(folder.dir / "further.log");
  EXPECT_TRUE(eventually([&] { return read_all(folder.dir / "next.log").find("otra copia") != std::string::npos; }, 10s))
      << read_all(folder.dir / "next.log");
  // The crashed copy's services answered, so none was started twice.
  EXPECT_EQ(service_pid(folder.dir, "trackd"), trackd);

  kill(next, SIGTERM);
  const std::optional<int> ended = wait_exit(next, 30s);
  if (!ended) kill(next, SIGKILL);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << read_all(folder.dir / "next.log");
  EXPECT_TRUE(processes_from(folder.dir).empty()) << "a service left by the crashed copy still runs";
}

}  // namespace
