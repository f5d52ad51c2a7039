// One of the real services (passd or trackd) from the staged program folder,
// run by a test as a child process and controlled by its process id: started
// on a loopback port, signalled, frozen and thawed, killed, started again on
// the same port. Plain C++ and POSIX, for the plain and the Qt tests alike.
//
//   ServiceProcess passd("passd");            // runs in the program folder
//   ServiceProcess trackd("trackd", folder);  // runs in `folder` (it reads its kernel there)
//   const int port = passd.start();           // any free port; 0 when it did not start
//   ASSERT_GT(port, 0) << passd.log();
//   httplib::Client cli("127.0.0.1", port);   // or passd.base(): "http://127.0.0.1:<port>"
//   passd.freeze(); ... passd.thaw();         // SIGSTOP: connections are taken, nothing answers
//   passd.kill(); passd.start(port);          // SIGKILL, then again on the same port
//   ::kill(passd.pid(), SIGTERM);
//   const std::optional<int> status = passd.wait_exit();  // a waitpid status: WIFEXITED, ...
//
// A program expected to fail at start is launched without waiting for its
// start-up line: launch(port), then wait_exit() and log().
// The object kills its process when it goes.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class ServiceProcess {
 public:
  // name: "passd" or "trackd", the program in program_dir. folder: its
  // working folder, where it looks for its kernel (empty: program_dir). The
  // port is handed over in ORVANE_<NAME>_PORT.
  explicit ServiceProcess(std::string name, std::filesystem::path folder = {},
                          std::filesystem::path program_dir = default_program_dir());
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // The staged program folder this build writes (ORVANE_PROGRAM_DIR).
  static std::filesystem::path default_program_dir();

  // Arguments given to the program from the next start on (none by default).
  void set_arguments(std::vector<std::string> args) { args_ = std::move(args); }

  // Starts the program on `port` (0: any free port), its stderr in a new log
  // file, a running one killed first, and waits for its line "listening on
  // 127.0.0.1:<port>". Returns the port, or 0 when the program ended or did
  // not say it listens within `timeout` (log() says why).
  int start(int port = 0, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Starts it the same way without waiting.
  void launch(int port = 0);
  // The port from the start-up line once it is logged; 0 as for start().
  int wait_listening(std::chrono::milliseconds timeout = std::chrono::seconds(30));

  // Whether the last process started has ended (and been reaped).
  bool exited();
  // Its waitpid status, waiting up to `timeout`; nothing while it runs.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Started and not yet ended (a frozen process is running).
  bool running() { return pid_ > 0 && !exited(); }

  // SIGKILL (after a SIGCONT, so that a frozen process dies too), and waits
  // until it is gone. Nothing when it is not running.
  void kill();
  // SIGSTOP and SIGCONT.
  void freeze();
  void thaw();

  pid_t pid() const { return pid_; }
  // The port of the last successful start (0 before).
  int port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string base() const;
  // What the last process started wrote to stderr so far.
  std::string log() const;
  const std::filesystem::path& log_path() const { return log_path_; }

 private:
  std::string name_;
  std::vector<std::string> args_;
  std::filesystem::path folder_, program_dir_, log_dir_, log_path_;
  int starts_ = 0;
  pid_t pid_ = -1;
  int port_ = 0;
  std::optional<int> status_;
};
