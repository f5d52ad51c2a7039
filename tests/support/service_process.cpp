/*
 * Starts a service as a child process and follows it through its log file and waitpid. launch()
 * forks it with stderr going to a new log, and wait_listening() polls that log for the start-up
 * line to learn the port. pid_ and status_ together hold the state: a positive pid_ with no
 * status_ means a child not yet reaped, and the signalling methods check this before they act. One
 * object controls one process at a time, so launching again first kills the last.
 */
#include "service_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr auto kPoll = std::chrono::milliseconds(20);

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

ServiceProcess::ServiceProcess(std::string name, fs::path folder, fs::path program_dir)
    : name_(std::move(name)), folder_(std::move(folder)), program_dir_(std::move(program_dir)) {
  if (folder_.empty()) folder_ = program_dir_;
  // Logs apart from the working folder: the program folder may be shared by
  // tests running at the same time.
  std::string tmpl = (fs::temp_directory_path() / ("orvane-" + name_ + "-log-XXXXXX")).string();
  // mkdtemp replaces the X's inside tmpl itself, which then holds the real folder name.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary folder for " + name_ + "'s log");
  log_dir_ = tmpl;
}

ServiceProcess::~ServiceProcess() {
  // The process must be gone before its log folder is removed.
  kill();
  std::error_code ec;
  fs::remove_all(log_dir_, ec);
}

fs::path ServiceProcess::default_program_dir() { return ORVANE_PROGRAM_DIR; }

void ServiceProcess::launch(int port) {
  kill();
  // Cleared only after kill(), which relies on the old status to tell whether there is still a
  // process to end.
  status_.reset();
  port_ = 0;
  // Each launch has its own log, so wait_listening() cannot take the port from an earlier start's
  // line.
  log_path_ = log_dir_ / (name_ + "-" + std::to_string(++starts_) + ".log");

  // Everything the child needs is made before the fork: between fork and exec
  // it may only make async-signal-safe calls.
  const std::string exe = (program_dir_ / name_).string();
  const std::string port_var = "ORVANE_" + upper(name_) + "_PORT=";
  std::vector<std::string> env_text;
  // An inherited port variable is left out, so the one added below is the only one. For "passd"
  // its name is ORVANE_PASSD_PORT.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, port_var.c_str(), port_var.size()) != 0) env_text.emplace_back(*e);
  env_text.push_back(port_var + std::to_string(port));
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_text{name_};
  arg_text.insert(arg_text.end(), args_.begin(), args_.end());
  std::vector<char*> argv;
  for (std::string& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string folder = folder_.string();
  const std::string why = "cannot run " + exe + " in " + folder + "\n";

  const int log_fd = ::open(log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log_fd < 0) throw std::runtime_error("cannot write " + log_path_.string());
  pid_ = fork();
  if (pid_ == 0) {
    // Only stderr goes to the log; stdout stays the one inherited from the test.
    if (dup2(log_fd, STDERR_FILENO) < 0) _exit(126);
    // A failed chdir and a failed execve both fall through to the message, which therefore ends up
    // in the log.
    if (chdir(folder.c_str()) == 0) execve(exe.c_str(), argv.data(), envp.data());
    (void)!write(STDERR_FILENO, why.data(), why.size());
    _exit(127);
  }
  ::close(log_fd);
  if (pid_ < 0) throw std::runtime_error("cannot fork for " + name_ + ": " + std::strerror(errno));
}

int ServiceProcess::start(int port, std::chrono::milliseconds timeout) {
  launch(port);
  return wait_listening(timeout);
}

int ServiceProcess::wait_listening(std::chrono::milliseconds timeout) {
  static const std::regex line("listening on 127\\.0\\.0\\.1:([0-9]+)");
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0) {
    std::smatch m;
    const std::string text = log();
    // The captured digits are the actual port, which matters after a start on port 0, where the
    // system picks it.
    if (std::regex_search(text, m, line)) return port_ = std::stoi(m[1]);
    // Tested after the log has been read, so even a zero timeout gets one look at it.
    if (exited() || std::chrono::steady_clock::now() > until) return 0;
    std::this_thread::sleep_for(kPoll);
  }
  return 0;
}

bool ServiceProcess::exited() {
  if (status_) return true;
  if (pid_ <= 0) return false;
  int st = 0;
  // A child can be reaped only once, so its status is stored and later calls answer from it. A
  // stopped child is not reported here and still counts as running.
  if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
  return status_.has_value();
}

std::optional<int> ServiceProcess::wait_exit(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!exited() && pid_ > 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kPoll);
  // Empty when the time ran out or nothing was ever started.
  return status_;
}

void ServiceProcess::kill() {
  // running() also reaps a child that has already ended, so no signal is sent to a pid the system
  // may have given to another process.
  if (!running()) return;
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGKILL);
  int st = 0;
  // A signal arriving in the test process can interrupt the wait, which is then repeated.
  while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
  }
  status_ = st;
}

void ServiceProcess::freeze() {
  if (running()) ::kill(pid_, SIGSTOP);
}

void ServiceProcess::thaw() {
  if (running()) ::kill(pid_, SIGCONT);
}

std::string ServiceProcess::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string ServiceProcess::log() const {
  std::ifstream in(log_path_, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
