// The real orvane as an operator runs it. Its command line is read before
// any window exists (--help and --version without a display). Installed: a
// copy of the staged programs laid out as an install tree (bin/,
// libexec/orvane/, share/orvane/), made read-only, run with a home folder of
// the test's own; the settings, the services' logs and the working files go
// to the XDG folders below that home, the services come from libexec with the
// tree's data (and the operator's own de440s.bsp) and answer, and nothing is
// written into the tree. ORVANE_INSTALLED=1 makes the layout certain where
// the test runs as root, for whom a read-only folder is writable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "station_ports.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Comes from a macro that must be defined when this is compiled. The programs, the kernel and the
// sky map are all taken from this one folder.
const fs::path kStaged = ORVANE_PROGRAM_DIR;

// No display of any kind.
const EnvChanges kNoDisplay = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                               {"QT_QPA_PLATFORM", std::nullopt}};

// A file that cannot be opened reads as an empty string, so a missing log or Config.txt shows up
// as a failed text comparison and not as an exception. Binary mode keeps the \r\n line ends that
// the tests look for.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every file of a tree with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  // Keyed by the path relative to root, so the order in which the folder is walked does not matter
  // and two snapshots can be compared with ==. Folders are entered as "<dir>", so even a new empty
  // folder makes a difference. Permissions and times are not recorded.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    out[fs::relative(e.path(), root).string()] = e.is_regular_file() ? read_all(e.path()) : std::string("<dir>");
  return out;
}

// Only folders change, and only the owner's write bit: without it no entry can be created, renamed
// or removed in them. The files keep their own modes; a change to their bytes is what snapshot()
// shows.
void set_writable(const fs::path& root, bool writable) {
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_write, writable ? fs::perm_options::add : fs::perm_options::remove);
  // The iterator yields what is below root but not root itself, so it is handled separately.
  fs::permissions(root, fs::perms::owner_write, writable ? fs::perm_options::add : fs::perm_options::remove);
}

// A settings folder of the test's own (no Config.txt read from the staged
// program folder) and a Spanish desktop.
struct QuietSettings {
  fs::path root;
  EnvChanges env;
  explicit QuietSettings(const std::string& lang, const std::string& language) {
    // mkdtemp writes the unique name over the XXXXXX, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/orvane-help-XXXXXX";
    // Resolved to a path without links, the form in which folders are handed to the program and
    // later removed.
    root = fs::canonical(mkdtemp(tmpl));
    env = kNoDisplay;
    // LC_ALL and LC_MESSAGES take precedence over LANG, so a value inherited from the shell
    // running the test would override the language under test; they are removed. The three XDG
    // folders all lie below root and go with it.
    for (const auto& [name, value] : EnvChanges{{"ORVANE_INSTALLED", "1"},
                                                 {"HOME", root.string()},
                                                 {"XDG_CONFIG_HOME", (root / "config").string()},
                                                 {"XDG_STATE_HOME", (root / "state").string()},
                                                 {"XDG_DATA_HOME", (root / "data").string()},
                                                 {"LC_ALL", std::nullopt},
                                                 {"LC_MESSAGES", std::nullopt},
                                                 {"LANG", lang},
                                                 {"LANGUAGE", language}})
      env.emplace_back(name, value);
  }
  ~QuietSettings() { fs::remove_all(root); }
  // Must run before the program is started. The folder is the XDG_CONFIG_HOME set in the
  // constructor plus orvane/.
  void storeLanguage(const std::string& code) const {
    fs::create_directories(root / "config/orvane");
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete when the program reads it.
    std::ofstream(root / "config/orvane/Config.txt", std::ios::binary) << "GRIDLOC=JO62QM\r\nLANGUAGE=" << code << "\r\n";
  }
};

TEST(OrvaneCommandLine, AnswersWithoutADisplay) {
  const fs::path orvane = kStaged / "orvane";
  const QuietSettings spanish("es_ES.UTF-8", "es");
  const ProgramRun version = run_program(orvane, {"--version"}, spanish.env);
  EXPECT_EQ(version.exit_code(), 0) << version.err;
  EXPECT_EQ(version.out, "orvane 1.0.0\n");

  const ProgramRun help = run_program(orvane, {"--help"}, spanish.env);
  EXPECT_EQ(help.exit_code(), 0) << help.err;
  // rfind with position 0 can match only at the very start, so this is a "begins with" test; the
  // same form is used on Config.txt further down.
  EXPECT_EQ(help.out.rfind("uso: orvane ", 0), 0u) << help.out;
  for (const char* word : {"--version", "~/.config/orvane", "ORVANE_INSTALLED"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;

  // The arguments and the text expected after "orvane: " on the first line of stderr.
  struct Refusal {
    std::vector<std::string> args;
    std::string reason;
  };
  for (const Refusal& r : {Refusal{{"--frob"}, "opción desconocida --frob"},
                           Refusal{{"-platform"}, "falta el valor de -platform"},
                           Refusal{{"Config.txt"}, "argumento inesperado \"Config.txt\""}}) {
    SCOPED_TRACE(r.args.front());
    const ProgramRun run = run_program(orvane, r.args, spanish.env);
    EXPECT_EQ(run.exit_code(), 2) << run.err;
    // Compares the whole first line, so anything added after the reason fails too.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "orvane: " + r.reason);
    // The leading \n requires the usage text to begin on a line of its own, below the reason.
    EXPECT_NE(run.err.find("\nuso: orvane "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// The help and the refusals in the language of the run: --language, else
// Config.txt's LANGUAGE=, else the desktop's (LANGUAGE, LANG).
TEST(OrvaneCommandLine, HelpInTheChosenLanguage) {
  const fs::path orvane = kStaged / "orvane";
  // One run: the desktop's variables, the stored choice, the arguments and what must come out.
  // first_line and usage are compared as prefixes, not as whole texts.
  struct Case {
    const char* name;
    std::string lang, language;
    const char* stored;  // Config.txt's LANGUAGE=, or none
    std::vector<std::string> args;
    int exit_code;
    std::string first_line;  // of stdout (help) or stderr (refusal)
    std::string usage;       // how the usage text begins
  };
  const std::string english = "usage: orvane ", spanish = "uso: orvane ";
  // For help the expected first line is just the first word of the usage text: substr(0, 6) gives
  // "usage:" and substr(0, 4) gives "uso:". For a refusal it is the full reason.
  const std::vector<Case> cases = {
      {"English desktop", "en_GB.UTF-8", "en_GB:en", nullptr, {"--help"}, 0, english.substr(0, 6), english},
      {"Spanish desktop", "es_ES.UTF-8", "es", nullptr, {"--help"}, 0, spanish.substr(0, 4), spanish},
      {"English by LANGUAGE alone", "C.UTF-8", "en", nullptr, {"-h"}, 0, english.substr(0, 6), english},
      {"German desktop: Spanish", "de_DE.UTF-8", "de", nullptr, {"--help"}, 0, spanish.substr(0, 4), spanish},
      {"--language es wins", "en_US.UTF-8", "en", nullptr, {"--help", "--language", "es"}, 0, spanish.substr(0, 4), spanish},
      {"--language=en wins", "es_ES.UTF-8", "es", nullptr, {"--language=en", "--help"}, 0, english.substr(0, 6), english},
      {"Config.txt's choice", "es_ES.UTF-8", "es", "en", {"--help"}, 0, english.substr(0, 6), english},
      {"--language over Config.txt", "es_ES.UTF-8", "es", "en", {"--language", "es", "--help"}, 0, spanish.substr(0, 4), spanish},
      {"unknown option, English", "en_US.UTF-8", "en", nullptr, {"--frob"}, 2, "orvane: unknown option --frob", english},
      {"unknown language, English", "en_US.UTF-8", "en", nullptr, {"--language", "xx"}, 2, "orvane: unknown language \"xx\"", english},
      {"unknown language, Spanish", "es_ES.UTF-8", "es", nullptr, {"--language", "xx"}, 2, "orvane: idioma desconocido \"xx\"", spanish},
      {"missing value, English", "en_US.UTF-8", "en", nullptr, {"--language"}, 2, "orvane: missing value of --language", english},
      {"after --language en", "es_ES.UTF-8", "es", nullptr, {"--language", "en", "stray"}, 2, "orvane: unexpected argument \"stray\"", english},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new home for each case, so a Config.txt stored by one case cannot decide the language of
    // the next.
    const QuietSettings settings(c.lang, c.language);
    if (c.stored) settings.storeLanguage(c.stored);
    const ProgramRun run = run_program(orvane, c.args, settings.env);
    EXPECT_EQ(run.exit_code(), c.exit_code) << run.err;
    // Help belongs on stdout and a refusal on stderr; the other stream must stay empty, which is
    // checked below.
    const std::string& text = c.exit_code == 0 ? run.out : run.err;
    EXPECT_EQ(text.substr(0, c.first_line.size()), c.first_line) << text;
    // Help starts with the usage text; a refusal has it after the first line. "orvane: unknown
    // option --frob" is 29 characters, so its \n is at 29 and the usage text is expected at 30.
    // Without any \n, npos + 1 wraps to 0 and the comparison fails on "orvane:".
    const std::size_t usage = c.exit_code == 0 ? 0 : text.find('\n') + 1;
    EXPECT_EQ(text.substr(usage, c.usage.size()), c.usage) << text;
    EXPECT_EQ((c.exit_code == 0 ? run.err : run.out), "");
    for (const char* word : {"--version", "--language", "~/.config/orvane", "ORVANE_INSTALLED"})
      EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

// Builds the tree in its constructor and clears it away in its destructor, which also runs when an
// ASSERT leaves the test early. home and cwd lie beside the read-only prefix and stay writable.
struct InstallTree {
  fs::path root, prefix, home, cwd;
  InstallTree() {
    char tmpl[] = "/tmp/orvane-installed-XXXXXX";
    root = fs::canonical(mkdtemp(tmpl));
    prefix = root / "usr";
    home = root / "home";
    cwd = root / "cwd";
    for (const fs::path& d : {prefix / "bin", prefix / "libexec/orvane", prefix / "share/orvane", home, cwd})
      fs::create_directories(d);
    fs::copy_file(kStaged / "orvane", prefix / "bin/orvane");
    for (const char* s : {"passd", "trackd"}) fs::copy_file(kStaged / s, prefix / "libexec/orvane" / s);
    for (const char* f : {"de405.bsp", "haslam408_radec.fits"})
      fs::copy_file(fs::canonical(kStaged / f), prefix / "share/orvane" / f);
    // Has to come last: nothing more can be copied in once the folders are read-only.
    set_writable(prefix, false);
  }
  // The order matters. Programs still running from the tree are killed first, then the folders are
  // made writable again, since remove_all cannot delete entries from a folder without write
  // permission.
  ~InstallTree() {
    for (const fs::path& d : {prefix / "bin", prefix / "libexec/orvane"})
      for (const auto& [pid, args] : processes_from(d)) kill(pid, SIGKILL);
    set_writable(prefix, true);
    fs::remove_all(root);
  }
};

TEST(InstalledLayout, KeepsEverythingInTheHomeFoldersAndRunsTheTreesServices) {
  InstallTree tree;
  // The operator's own kernel, as scripts/get-de440s leaves it.
  const fs::path own_kernel = tree.home / ".local/share/orvane/de440s.bsp";
  fs::create_directories(own_kernel.parent_path());
  // The content is that of de405.bsp; the checks below tell the two kernels apart by path, in the
  // services' arguments and in their logs.
  fs::copy_file(fs::canonical(kStaged / "de405.bsp"), own_kernel);
  // Taken once the tree is complete and before the program starts, so any later difference was
  // made by the run.
  const auto tree_before = snapshot(tree.prefix);

  // With the XDG variables removed, the program has to fall back to .config, .local/share and
  // .local/state below HOME, which is where the checks look.
  const EnvChanges env = {{"HOME", tree.home.string()},       {"XDG_CONFIG_HOME", std::nullopt},
                          {"XDG_DATA_HOME", std::nullopt},    {"XDG_STATE_HOME", std::nullopt},
                          {"ORVANE_INSTALLED", "1"},          {"QT_QPA_PLATFORM", "offscreen"},
                          {"ORVANE_PASSD_PORT", std::nullopt}, {"ORVANE_TRACKD_PORT", std::nullopt}};
  // Kept outside both prefix and cwd, as those two are checked for new files at the end.
  const fs::path log = tree.root / "orvane.log";
  const pid_t orvane = spawn_program(tree.prefix / "bin/orvane", {}, env, tree.cwd, log);
  ASSERT_GT(orvane, 0);

  const bool up = station_services_answer(std::chrono::seconds(90));
  // The failing ASSERT below returns from the test, so the program is stopped here first; services
  // it started are left to the InstallTree destructor.
  if (!up) kill(orvane, SIGKILL);
  ASSERT_TRUE(up) << read_all(log);

  // Both services from libexec, told where the data is and which kernel.
  const fs::path data = tree.prefix / "share/orvane";
  const auto services = processes_from(tree.prefix / "libexec/orvane");
  ASSERT_EQ(services.size(), 2u);
  for (const auto& [pid, args] : services) {
    // The program's own name, args[0], is taken as found; the options after it must match exactly,
    // in this order and with nothing added.
    const std::vector<std::string> expected{args.at(0), "--data-dir", data.string(), "--kernel", own_kernel.string()};
    EXPECT_EQ(args, expected);
  }

  ASSERT_EQ(kill(orvane, SIGTERM), 0);
  int status = 0;
  const auto stop_until = Clock::now() + std::chrono::seconds(30);
  // With WNOHANG waitpid returns 0 while the program still runs and its pid once it has ended, so
  // this polls every 50 ms for up to 30 s.
  while (waitpid(orvane, &status, WNOHANG) != orvane && Clock::now() < stop_until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(WIFEXITED(status)) << read_all(log);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The services must be gone by the time the program itself has ended; no further wait is given
  // them.
  EXPECT_TRUE(processes_from(tree.prefix / "libexec/orvane").empty()) << "services left running";

  // Where things went.
  const fs::path state = tree.home / ".local/state/orvane";
  // No Config.txt existed before the run, so this one was written by the program, with JJ00AA as
  // the locator.
  EXPECT_EQ(read_all(tree.home / ".config/orvane/Config.txt").rfind("GRIDLOC=JJ00AA\r\n", 0), 0u);
  for (const char* name : {"passd", "trackd"}) {
    const std::string service_log = read_all(state / (std::string(name) + ".log"));
    EXPECT_NE(service_log.find(std::string(name) + " listening on 127.0.0.1:"), std::string::npos) << service_log;
    // The comma right after the path makes sure the whole file name is matched.
    EXPECT_NE(service_log.find("kernel " + own_kernel.string() + ", covering"), std::string::npos) << service_log;
    EXPECT_NE(service_log.find(std::string(name) + ": sky map " + (data / "haslam408_radec.fits").string()),
              std::string::npos)
        << service_log;
  }
  const std::string said = read_all(log);
  // Each line is searched with its \n, so a longer path or extra text at the end does not pass.
  for (const std::string& line :
       {"orvane: Configuración: " + (tree.home / ".config/orvane/Config.txt").string(),
        "orvane: Archivos guardados en: " + (tree.home / "Documents/Orvane").string(),
        "orvane: Servicios: " + (tree.prefix / "libexec/orvane").string() + " (registros en " + state.string() + ")"})
    EXPECT_NE(said.find(line + "\n"), std::string::npos) << line << "\n" << said;

  // Nothing written into the tree or the folder it was started from.
  EXPECT_EQ(snapshot(tree.prefix), tree_before);
  // The program was started with cwd as its working folder, so a file written under a relative
  // path would turn up here.
  EXPECT_TRUE(fs::is_empty(tree.cwd));
}

}  // namespace
