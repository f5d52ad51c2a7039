// orvane stopped by a signal, as a headless station is stopped: SIGTERM,
// SIGINT (Ctrl+C) and SIGHUP each end it as "Salir" answered Yes does, without
// the question. The real program runs on the offscreen platform from a program
// folder of its own (copied from the staged one) and starts the real services
// there; after the signal it must have exited, written Config.txt and left
// none of those services running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "station_ports.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string read_all(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct ProgramFolder {
  fs::path dir;
  ProgramFolder() {
    char tmpl[] = "/tmp/orvane-signal-exit-XXXXXX";
    dir = fs::canonical(mkdtemp(tmpl));
    for (const char* f : {"orvane", "passd", "trackd", "de405.bsp", "haslam408_radec.fits"})
      fs::copy_file(fs::path(ORVANE_PROGRAM_DIR) / f, dir / f);
  }
  ~ProgramFolder() {
    for (const auto& [pid, args] : processes_from(dir)) kill(pid, SIGKILL);
    fs::remove_all(dir);
  }
};

// Starts orvane in `folder` on the offscreen platform, its output in orvane.log.
pid_t start_orvane(const fs::path& folder) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int log = open("orvane.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, 1);
    dup2(log, 2);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl((folder / "orvane").c_str(), "orvane", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

std::optional<int> wait_exit(pid_t pid, std::chrono::seconds timeout) {
  const auto until = Clock::now() + timeout;
  while (Clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

TEST(SignalExit, EachExitSignalSavesSettingsAndEndsTheServices) {
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signo));
    ProgramFolder folder;
    const pid_t orvane = start_orvane(folder.dir);
    ASSERT_GT(orvane, 0);

    // The program starts its services from its folder, on their own ports.
    const bool up = station_services_answer(std::chrono::seconds(90));
    if (!up) kill(orvane, SIGKILL);
    ASSERT_TRUE(up) << read_all(folder.dir / "orvane.log");
    EXPECT_EQ(processes_from(folder.dir).size(), 3u) << "orvane, passd and trackd from the folder";
    // Written at start-up when missing: removed, so that only the exit can write it again.
    fs::remove(folder.dir / "Config.txt");

    kill(orvane, signo);
    const std::optional<int> status = wait_exit(orvane, std::chrono::seconds(30));
    if (!status) kill(orvane, SIGKILL);
    ASSERT_TRUE(status) << "orvane did not exit";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    EXPECT_TRUE(fs::exists(folder.dir / "Config.txt")) << read_all(folder.dir / "orvane.log");
    EXPECT_TRUE(processes_from(folder.dir).empty()) << "a service of the program still runs";
    EXPECT_FALSE(answers_on(5555, "/moonpasses?grid=KP20LE&utc=2026-03-01%2000:00:00&dias=1"));
  }
}

}  // namespace
