/*
 * Runs programs as child processes by fork and execve and reads back what they did. Both launchers
 * build the child through start_child and differ in what follows: run_program polls until the
 * child ends or its time is up, then collects its output from a temporary folder, while
 * spawn_program hands back the pid at once. processes_from works apart from them, reading /proc.
 */
#include "program_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Copies the entries no change names, then appends the changes that carry a value, so a change
// without one removes the variable. The '=' test keeps a change to TZ from also dropping TZDIR.
std::vector<std::string> child_environment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    bool changed = false;
    for (const auto& [name, value] : changes)
      if (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=') changed = true;
    if (!changed) env.emplace_back(*e);
  }
  for (const auto& [name, value] : changes)
    if (value) env.push_back(name + "=" + *value);
  return env;
}

// Forks and execs; the child's stdout and stderr go to the two descriptors.
pid_t start_child(const fs::path& exe, const std::vector<std::string>& args, const EnvChanges& env, const fs::path& folder,
                  int out_fd, int err_fd) {
  // Everything the child needs is made before the fork.
  std::vector<std::string> env_text = child_environment(env);
  std::vector<char*> envp;
  // These pointers lead into the strings of env_text, which must not be altered or destroyed
  // before the exec.
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_text{exe.filename().string()};
  arg_text.insert(arg_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string path = exe.string();
  const std::string dir = folder.string();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = ::open("/dev/null", O_RDONLY);
    // The copies dup2 makes do not inherit close-on-exec, so they survive the exec while the
    // caller's O_CLOEXEC originals close.
    if (null_fd < 0 || dup2(null_fd, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 ||
        dup2(err_fd, STDERR_FILENO) < 0)
      _exit(126);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    execve(path.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. 127 marks that, 126 a failed redirection or folder change.
    _exit(127);
  }
  return pid;
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// A child ended by a signal gives -1, as does one killed at the time-out, because finished stays
// false for it.
int ProgramRun::exit_code() const { return finished && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

ProgramRun run_program(const fs::path& exe, const std::vector<std::string>& args, const EnvChanges& env,
                       std::chrono::seconds timeout) {
  ProgramRun run;
  char tmpl[] = "/tmp/orvane-run-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return run;
  const fs::path dir = tmpl;
  const int out_fd = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err_fd = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = out_fd >= 0 && err_fd >= 0 ? start_child(exe, args, env, {}, out_fd, err_fd) : -1;
  if (out_fd >= 0) ::close(out_fd);
  if (err_fd >= 0) ::close(err_fd);
  if (pid > 0) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!run.finished) {
      // WNOHANG returns 0 while the child runs, which leads to the deadline test or another 10 ms
      // sleep.
      if (waitpid(pid, &run.status, WNOHANG) == pid) {
        run.finished = true;
      } else if (std::chrono::steady_clock::now() > until) {
        ::kill(pid, SIGKILL);
        // Reaps the killed child, so no zombie remains and its output is complete before it is
        // read.
        waitpid(pid, &run.status, 0);
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }
  run.out = read_all(dir / "out");
  run.err = read_all(dir / "err");
  std::error_code ec;
  fs::remove_all(dir, ec);
  return run;
}

pid_t spawn_program(const fs::path& exe, const std::vector<std::string>& args, const EnvChanges& env,
                    const fs::path& folder, const fs::path& log) {
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  const pid_t pid = start_child(exe, args, env, folder, fd, fd);
  ::close(fd);
  return pid;
}

std::map<pid_t, std::vector<std::string>> processes_from(const fs::path& folder) {
  std::map<pid_t, std::vector<std::string>> out;
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  while (const dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    // Skips entries that are not processes: for "self" the parse stops at once and end points to
    // 's'.
    if (*end != '\0' || pid <= 0) continue;
    std::error_code ec;
    const fs::path exe = fs::read_symlink(fs::path("/proc") / e->d_name / "exe", ec);
    // Only programs directly in the folder count. The paths are compared as written, so a folder
    // given with a trailing slash matches nothing.
    if (ec || exe.parent_path() != folder) continue;
    std::ifstream in(fs::path("/proc") / e->d_name / "cmdline", std::ios::binary);
    std::vector<std::string> args;
    // The arguments are separated by NUL bytes, and the first is the program's own argv[0].
    for (std::string a; std::getline(in, a, '\0');) args.push_back(a);
    out[static_cast<pid_t>(pid)] = args;
  }
  closedir(proc);
  return out;
}
