// The command line of the staged passd and trackd: --help and --version, the
// port, the kernel and the data folder given as options, and the refusals.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "program_run.h"
#include "service_process.h"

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

fs::path exe_of(const Program& p) { return ServiceProcess::default_program_dir() / p.name; }

// A folder of its own, removed afterwards.
struct TempFolder {
  fs::path dir;
  TempFolder() {
    char tmpl[] = "/tmp/orvane-options-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~TempFolder() { fs::remove_all(dir); }
};

// A loopback port nothing listens on at the moment.
int free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

int get_status(int port, const std::string& target, std::string* body = nullptr) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_read_timeout(30, 0);
  auto res = cli.Get(target);
  if (res && body) *body = res->body;
  return res ? res->status : -1;
}

TEST(ServiceOptions, HelpAndVersionAnswerOnStandardOutput) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const ProgramRun help = run_program(exe_of(p), {"--help"});
    EXPECT_EQ(help.exit_code(), 0) << help.err;
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + p.name + " [--port N] [--kernel FILE] [--data-dir DIR] [--earth-orientation FILE]\n", 0), 0u)
        << help.out;
    for (const char* option : {"--port N", "--kernel FILE", "--data-dir DIR", "--version", p.port_env})
      EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

    const ProgramRun version = run_program(exe_of(p), {"--version"});
    EXPECT_EQ(version.exit_code(), 0);
    EXPECT_EQ(version.out, std::string(p.name) + " 1.0.0\n");
    EXPECT_EQ(version.err, "");
  }
}

// A command line the program cannot take: one line naming what is wrong, then
// the usage, on stderr; exit status 2 and nothing listening.
TEST(ServiceOptions, BadCommandLinesAreRefusedWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"--frequency", "1296"}, "unknown option --frequency"},
      {{"-p", "5555"}, "unknown option -p"},
      {{"5555"}, "unexpected argument \"5555\""},
      {{"--port"}, "--port needs a value"},
      {{"--port="}, "--port needs a value"},
      {{"--port", "0"}, "--port must be from 1 to 65535, not 0"},
      {{"--port", "65536"}, "--port must be from 1 to 65535, not 65536"},
      {{"--port", "55x"}, "--port needs a whole number from 1 to 65535, not \"55x\""},
      {{"--kernel"}, "--kernel needs a value"},
      {{"--data-dir"}, "--data-dir needs a value"},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + " " + c.args.front());
      const ProgramRun run = run_program(exe_of(p), c.args);
      EXPECT_EQ(run.exit_code(), 2) << run.err;
      EXPECT_EQ(run.out, "");
      const std::string first_line = run.err.substr(0, run.err.find('\n'));
      EXPECT_EQ(first_line, std::string(p.name) + ": " + c.reason);
      EXPECT_NE(run.err.find("\nusage: "), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("listening"), std::string::npos);
    }
  }
}

// --port is the port used, whatever the variable says; without the option the
// variable is used (ServiceProcess hands the port over in it).
TEST(ServiceOptions, PortOptionWinsOverTheVariable) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    ServiceProcess by_variable(p.name);
    const int variable_port = by_variable.start(free_port());
    ASSERT_GT(variable_port, 0) << by_variable.log();
    EXPECT_EQ(get_status(variable_port, p.probe), 200);

    const int wanted = free_port();
    ASSERT_NE(wanted, variable_port);
    ServiceProcess by_option(p.name);
    by_option.set_arguments({"--port=" + std::to_string(wanted)});
    // The variable names the port the first copy holds: it would fail there.
    ASSERT_EQ(by_option.start(variable_port), wanted) << by_option.log();
    EXPECT_EQ(get_status(wanted, p.probe), 200);
  }
}

// --data-dir: the kernel and the sky map of that folder, whatever the working
// folder holds; --kernel: that file, not the folder's choice.
TEST(ServiceOptions, KernelAndDataFolderAreReadWhereTold) {
  TempFolder data, elsewhere;
  fs::create_symlink(ORVANE_TEST_KERNEL, data.dir / "de405.bsp");
  fs::create_symlink(ServiceProcess::default_program_dir() / "haslam408_radec.fits", data.dir / "haslam408_radec.fits");
  // In the folder the kernel would be chosen from, de440s.bsp comes first: a
  // broken one, so that only --kernel lets the program start.
  TempFolder broken;
  std::ofstream(broken.dir / "de440s.bsp") << "not a kernel";
  const std::string kernel = fs::canonical(ORVANE_TEST_KERNEL).string();

  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    {
      ServiceProcess child(p.name, elsewhere.dir);
      child.set_arguments({"--data-dir", data.dir.string()});
      const int port = child.start();
      ASSERT_GT(port, 0) << child.log();
      EXPECT_NE(child.log().find("kernel " + (data.dir / "de405.bsp").string() + ", covering"), std::string::npos)
          << child.log();
      EXPECT_NE(child.log().find(std::string(p.name) + ": sky map " + (data.dir / "haslam408_radec.fits").string() +
                                 "\n"),
                std::string::npos)
          << child.log();
      EXPECT_EQ(get_status(port, p.probe), 200);
    }
    {
      ServiceProcess child(p.name, elsewhere.dir);
      child.set_arguments({"--data-dir", broken.dir.string(), "--kernel", kernel});
      const int port = child.start();
      ASSERT_GT(port, 0) << child.log();
      EXPECT_NE(child.log().find("kernel " + kernel + ", covering"), std::string::npos) << child.log();
      // No sky map in that folder: said in one line, and the service serves.
      EXPECT_NE(child.log().find(std::string(p.name) + ": no sky map: " + (broken.dir / "haslam408_radec.fits").string()),
                std::string::npos)
          << child.log();
      EXPECT_EQ(get_status(port, p.probe), 200);
    }
    {
      // Without --kernel the broken de440s.bsp of the data folder is chosen
      // and refused; a --kernel file that is not there is named.
      const std::string missing = (elsewhere.dir / "de440s.bsp").string();
      const std::pair<std::vector<std::string>, std::string> refusals[] = {
          {{"--data-dir", broken.dir.string()}, (broken.dir / "de440s.bsp").string()},
          {{"--kernel", missing}, missing + " (given with --kernel) is missing"},
      };
      for (const auto& [args, named] : refusals) {
        ServiceProcess child(p.name, data.dir);
        child.set_arguments(args);
        child.launch();
        const auto st = child.wait_exit();
        ASSERT_TRUE(st) << child.log();
        EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) == 1) << child.log();
        EXPECT_NE(child.log().find(named), std::string::npos) << child.log();
        EXPECT_EQ(child.log().find("listening"), std::string::npos);
      }
    }
  }
}

}  // namespace
