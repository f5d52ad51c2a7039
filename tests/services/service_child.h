// A staged service program (passd or trackd) run as a child process in a
// folder of its own, its stderr kept in a log file there, for tests that
// start, signal and kill the real programs. Killed when the object goes.
#pragma once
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

struct ServiceProgram {
  const char* name;
  const char* port_env;
  const char* probe;  // a request the program answers with 200
};

class ServiceChild {
 public:
  // Starts ORVANE_PROGRAM_DIR/<name> in `folder` on `port` (0: any free port).
  ServiceChild(const ServiceProgram& p, const std::filesystem::path& folder, int port = 0)
      : log_(folder / (std::string(p.name) + ".log")) {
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
  ~ServiceChild() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ServiceChild(const ServiceChild&) = delete;
  ServiceChild& operator=(const ServiceChild&) = delete;

  std::string log() const {
    std::ifstream in(log_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The port from the start-up line once it is logged (0 if it never is, or
  // the program ends first). Waits up to twenty seconds.
  int wait_listening() {
    const std::regex line("listening on 127\\.0\\.0\\.1:([0-9]+)");
    for (int i = 0; i < 1000; ++i) {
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
  // Exit status, waiting up to twenty seconds; nothing when it does not end.
  std::optional<int> wait_exit() {
    for (int i = 0; i < 1000 && !exited(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return status_;
  }
  pid_t pid() const { return pid_; }

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};
