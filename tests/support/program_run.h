// Running a program as a child process with its own arguments, environment
// and working folder: to completion, its standard output and error kept
// (run_program), or in the background with both in a log file (spawn_program).
// Plain C++ and POSIX.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Variables to set (a value) or to remove (no value) in the child's copy of
// this process's environment.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ProgramRun {
  bool finished = false;  // false: still running at the time-out (then killed)
  int status = 0;         // the waitpid status when finished
  std::string out, err;
  int exit_code() const;  // WEXITSTATUS, or -1 when it did not exit normally
};

ProgramRun run_program(const std::filesystem::path& exe, const std::vector<std::string>& args,
                       const EnvChanges& env = {}, std::chrono::seconds timeout = std::chrono::seconds(30));

// Starts the program in `folder` with stdout and stderr appended to `log`.
// Returns its pid (the caller waits for it), or -1.
pid_t spawn_program(const std::filesystem::path& exe, const std::vector<std::string>& args, const EnvChanges& env,
                    const std::filesystem::path& folder, const std::filesystem::path& log);

// Live processes of this machine whose program file lies in `folder`, with
// their arguments (a process ended but not yet reaped has no program file and
// does not count).
std::map<pid_t, std::vector<std::string>> processes_from(const std::filesystem::path& folder);
