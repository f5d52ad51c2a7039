// orvane-simsky: a simulated sky behind a simulated radio, for tests and
// demonstrations of the Sun-noise check. It listens on loopback as Hamlib's
// radio daemon rigctld does (the commands our radio link sends, in the plain
// and the extended "+" form) and answers the signal level, "l STRENGTH" (dB
// against S9) and "l RAWSTR" (0..255), from where the antenna points and
// where the Sun is: it asks a rotator daemon rotctld for the antenna's
// position ("p") and works out the Sun's with our astronomy library.
//
// The received power is the noise floor times 1 + (Y - 1) g(d), g the
// Gaussian beam exp(-4 ln 2 d^2 / W^2) of half-power width W and d the angle
// between the Sun and the beam. The beam points where the rotator reads minus
// the planted pointing offset (so a station that adds the offset to what it
// commands puts its beam on the Sun). Small seeded Gaussian noise in dB is
// added to each reading.
//
// Beyond the fixed offsets the mount may have errors that change with
// direction (--collimation, --tilt-north, --tilt-east, --sag, degrees), made
// here by the mount's own geometry rather than by the small-angle formulas
// a station fits: the encoders read the offsets more than the axes stand at;
// the beam droops by sag cos(el); it lies `collimation` off the normal to
// the elevation axis toward lower azimuth; and the azimuth axis's top leans
// north and east by the tilts, the whole mount turned by those rotations.
// A station pointing at (az, el) must then command about
//   az + offset-az + collimation sec el + tan el (tilt-north sin az - tilt-east cos az)
//   el + offset-el + sag cos el + tilt-north cos az + tilt-east sin az.
//
// A radio source may stand in the sky beside the Sun (--source-ra and
// --source-dec, J2000 degrees, placed by the same reduction as trackd's
// /target): its own Y-factor (--source-y-db) adds (Ys - 1) g(ds) to the
// power, ds the angle between the source and the beam, so a G/T run can be
// made on it. The source is a point here: a station's beam-size correction
// for an extended one is its own to apply.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "astro/locator.h"
#include "astro/moon.h"
#include "astro/target.h"

namespace {

struct Options {
  int port = 4532;                 // where we listen, as rigctld
  int rotctldPort = 4533;          // where rotctld listens
  std::string kernelFolder = ".";  // de440s.bsp or de405.bsp
  std::string grid = "JO22DI";
  double alt_m = 0;
  double beam_deg = 2.0;
  double offsetAz_deg = 0, offsetEl_deg = 0;
  double collimation_deg = 0, tiltNorth_deg = 0, tiltEast_deg = 0, sag_deg = 0;
  double sunY_db = 15;
  std::optional<double> sourceRa_deg, sourceDec_deg;  // J2000
  double sourceY_db = 0;
  double floor_db = -40;  // the level of cold sky, dB against S9
  double noise_db = 0.05; // standard deviation of the reading
  unsigned seed = 1;
  std::optional<astro::Instant> clockStart;  // the simulated clock starts here and runs on
};

[[noreturn]] void usage(const std::string& why) {
  if (!why.empty()) std::cerr << "orvane-simsky: " << why << "\n";
  (why.empty() ? std::cout : std::cerr)
            << "usage: orvane-simsky --port N [--rotctld-port N] [--kernel-dir DIR] [--grid LOC] [--alt M]\n"
               "       [--beam DEG] [--offset-az DEG] [--offset-el DEG] [--sun-y-db DB] [--floor-db DB]\n"
               "       [--collimation DEG] [--tilt-north DEG] [--tilt-east DEG] [--sag DEG]\n"
               "       [--noise-db DB] [--seed N] [--clock-start \"YYYY-MM-DD HH:MM:SS\"]\n"
               "       [--source-ra DEG --source-dec DEG --source-y-db DB]\n";
  std::exit(why.empty() ? 0 : 2);
}

double number(const std::string& key, const char* text, double lo, double hi) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
    std::ostringstream why;
    why << key << " must be a number from " << lo << " to " << hi << ": \"" << std::string(text).substr(0, 40) << "\"";
    usage(why.str());
  }
  return v;
}

Options readOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    if (key == "--help") usage("");
    if (i + 1 >= argc) usage("missing value after " + key.substr(0, 40));
    const char* v = argv[++i];
    if (key == "--port") o.port = static_cast<int>(number(key, v, 1, 65535));
    else if (key == "--rotctld-port") o.rotctldPort = static_cast<int>(number(key, v, 1, 65535));
    else if (key == "--kernel-dir") o.kernelFolder = v;
    else if (key == "--grid") o.grid = v;
    else if (key == "--alt") o.alt_m = number(key, v, -500, 100000);
    else if (key == "--beam") o.beam_deg = number(key, v, 0.05, 90);
    else if (key == "--offset-az") o.offsetAz_deg = number(key, v, -20, 20);
    else if (key == "--offset-el") o.offsetEl_deg = number(key, v, -20, 20);
    else if (key == "--collimation") o.collimation_deg = number(key, v, -5, 5);
    else if (key == "--tilt-north") o.tiltNorth_deg = number(key, v, -5, 5);
    else if (key == "--tilt-east") o.tiltEast_deg = number(key, v, -5, 5);
    else if (key == "--sag") o.sag_deg = number(key, v, -5, 5);
    else if (key == "--sun-y-db") o.sunY_db = number(key, v, 0, 40);
    else if (key == "--source-ra") o.sourceRa_deg = number(key, v, 0, 359.999999999);
    else if (key == "--source-dec") o.sourceDec_deg = number(key, v, -90, 90);
    else if (key == "--source-y-db") o.sourceY_db = number(key, v, 0, 40);
    else if (key == "--floor-db") o.floor_db = number(key, v, -100, 60);
    else if (key == "--noise-db") o.noise_db = number(key, v, 0, 3);
    else if (key == "--seed") o.seed = static_cast<unsigned>(number(key, v, 0, 4294967295.0));
    else if (key == "--clock-start") {
      try {
        o.clockStart = astro::parse_instant(v);
      } catch (const std::exception& e) {
        usage(std::string("--clock-start: ") + e.what());
      }
    } else
      usage("unknown option " + key.substr(0, 40));
  }
  if (o.sourceRa_deg.has_value() != o.sourceDec_deg.has_value()) usage("--source-ra and --source-dec go together");
  if (o.sourceY_db > 0 && !o.sourceRa_deg) usage("--source-y-db needs --source-ra and --source-dec");
  return o;
}

double rad(double deg) { return deg * std::numbers::pi / 180.0; }

// The angle between two directions given as azimuth and elevation, degrees.
// Where the beam points on the sky when the rotator reads (azDeg, elDeg):
// the mount's geometry of the options (see the top of this file), worked as
// vectors (east, north, up) and rotations, no small-angle formulas.
std::pair<double, double> beamDirection(const Options& o, double azDeg, double elDeg) {
  const double k = std::numbers::pi / 180.0;
  const double a = (azDeg - o.offsetAz_deg) * k;
  const double e = (elDeg - o.offsetEl_deg - o.sag_deg * std::cos(elDeg * k)) * k;
  // The boresight in the mount's frame, and the collimation: turned about
  // the elevation axis's normal toward lower azimuth.
  const double b[3] = {std::cos(e) * std::sin(a), std::cos(e) * std::cos(a), std::sin(e)};
  const double h[3] = {std::cos(a), -std::sin(a), 0.0};
  const double c = o.collimation_deg * k;
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = std::cos(c) * b[i] - std::sin(c) * h[i];
  // The mount's frame to the horizon's: its up axis leaning north (a turn
  // about the east axis), then east (about the north axis).
  const double tn = o.tiltNorth_deg * k, te = o.tiltEast_deg * k;
  const double n1 = v[1] * std::cos(tn) + v[2] * std::sin(tn);
  const double u1 = -v[1] * std::sin(tn) + v[2] * std::cos(tn);
  const double e2 = v[0] * std::cos(te) + u1 * std::sin(te);
  const double u2 = -v[0] * std::sin(te) + u1 * std::cos(te);
  double az = std::atan2(e2, n1) / k;
  if (az < 0) az += 360.0;
  return {az, std::asin(std::clamp(u2, -1.0, 1.0)) / k};
}

double separationDeg(double az1, double el1, double az2, double el2) {
  const double c = std::sin(rad(el1)) * std::sin(rad(el2)) + std::cos(rad(el1)) * std::cos(rad(el2)) * std::cos(rad(az1 - az2));
  return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

// A line-at-a-time client of rotctld, asked in its plain protocol.
class Rotator {
 public:
  explicit Rotator(int port) : port_(port) {}
  ~Rotator() { drop(); }
  // Azimuth and elevation read from rotctld; nothing when it does not answer.
  std::optional<std::pair<double, double>> position() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (fd_ < 0 && !open()) return std::nullopt;
      if (::send(fd_, "p\n", 2, MSG_NOSIGNAL) == 2) {
        const auto az = line(), el = line();
        if (az && el) {
          char* end = nullptr;
          const double a = std::strtod(az->c_str(), &end);
          const double e = std::strtod(el->c_str(), &end);
          if (std::isfinite(a) && std::isfinite(e)) return std::make_pair(a, e);
        }
      }
      drop();
    }
    return std::nullopt;
  }

 private:
  bool open() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{2, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      drop();
      return false;
    }
    return true;
  }
  void drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
  }
  std::optional<std::string> line() {
    while (true) {
      const auto end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string l = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (l.rfind("RPRT", 0) == 0) return std::nullopt;
        return l;
      }
      if (buffer_.size() > 4096) return std::nullopt;
      char chunk[512];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  int port_;
  int fd_ = -1;
  std::string buffer_;
};

class Sky {
 public:
  Sky(const Options& o, const astro::MoonEphemeris& eph)
      : o_(o), eph_(eph), rotator_(o.rotctldPort), noise_(o.seed), started_(std::chrono::steady_clock::now()) {
    const astro::LatLon ll = astro::grid_to_latlon(o.grid);
    observer_ = {ll.lat_deg, ll.lon_deg, o.alt_m};
  }

  // The level in dB against S9; nothing when the rotator cannot tell.
  std::optional<double> strengthDb() {
    const auto pos = rotator_.position();
    if (!pos) return std::nullopt;
    astro::MoonSight s;
    try {
      s = astro::moon_sight(eph_, observer_, now());
    } catch (const std::exception& e) {
      std::cerr << "orvane-simsky: " << e.what() << std::endl;
      return std::nullopt;
    }
    const auto [beamAz, beamEl] = beamDirection(o_, pos->first, pos->second);
    const double d = separationDeg(beamAz, beamEl, s.sun_az_deg, s.sun_el_deg);
    const double gain = std::exp(-4.0 * std::log(2.0) * d * d / (o_.beam_deg * o_.beam_deg));
    const double y = std::pow(10.0, o_.sunY_db / 10.0);
    double power = 1.0 + (y - 1.0) * gain;
    if (o_.sourceRa_deg) {
      astro::SkyPosition p;
      try {
        p = astro::fixed_sky_position(eph_, observer_, now(), *o_.sourceRa_deg, *o_.sourceDec_deg);
      } catch (const std::exception& e) {
        std::cerr << "orvane-simsky: " << e.what() << std::endl;
        return std::nullopt;
      }
      const double ds = separationDeg(beamAz, beamEl, p.az_deg, p.el_deg);
      const double sourceGain = std::exp(-4.0 * std::log(2.0) * ds * ds / (o_.beam_deg * o_.beam_deg));
      power += (std::pow(10.0, o_.sourceY_db / 10.0) - 1.0) * sourceGain;
    }
    const double level = o_.floor_db + 10.0 * std::log10(power);
    return level + std::normal_distribution<double>(0.0, o_.noise_db)(noise_);
  }

 private:
  astro::Instant now() const {
    if (!o_.clockStart) {
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::system_clock::now().time_since_epoch());
      return astro::Instant{us.count()};
    }
    const auto run = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
    return astro::Instant{o_.clockStart->us + run.count()};
  }

  const Options& o_;
  const astro::MoonEphemeris& eph_;
  astro::Observer observer_;
  Rotator rotator_;
  std::mt19937 noise_;
  std::chrono::steady_clock::time_point started_;
};

// One radio as the clients see it.
struct Radio {
  long long rxHz = 1296000000, txHz = 1296000000;
  bool split = false;
};

// The reply to one command line; empty to close the connection.
std::string answer(const std::string& raw, Radio& radio, Sky& sky, bool* quit) {
  const bool extended = !raw.empty() && raw.front() == '+';
  std::istringstream in(extended ? raw.substr(1) : raw);
  std::string cmd;
  in >> cmd;
  std::vector<std::string> args;
  for (std::string a; in >> a && args.size() < 4;) args.push_back(a);
  const auto done = [&](const std::string& longName, const std::vector<std::pair<std::string, std::string>>& values,
                        int code = 0) {
    std::string r;
    if (extended) {
      r += longName + ":";
      for (const auto& a : args) r += " " + a;
      r += "\n";
      for (const auto& [k, v] : values) r += (k.empty() ? v : k + ": " + v) + "\n";
      r += "RPRT " + std::to_string(code) + "\n";
    } else {
      for (const auto& [k, v] : values) r += v + "\n";
      if (values.empty() || code != 0) r += "RPRT " + std::to_string(code) + "\n";
    }
    return r;
  };
  const auto hertz = [&](std::size_t i, long long* out) {
    if (args.size() <= i) return false;
    char* end = nullptr;
    const double v = std::strtod(args[i].c_str(), &end);
    if (*end != '\0' || !(v >= 0 && v <= 1e12)) return false;
    *out = std::llround(v);
    return true;
  };
  if (cmd == "q" || cmd == "Q") {
    *quit = true;
    return {};
  }
  if (cmd == "f" || cmd == "\\get_freq") return done("get_freq", {{"Frequency", std::to_string(radio.rxHz)}});
  if (cmd == "F" || cmd == "\\set_freq")
    return hertz(0, &radio.rxHz) ? done("set_freq", {}) : done("set_freq", {}, -1);
  if (cmd == "i" || cmd == "\\get_split_freq") return done("get_split_freq", {{"TX Frequency", std::to_string(radio.txHz)}});
  if (cmd == "I" || cmd == "\\set_split_freq")
    return hertz(0, &radio.txHz) ? done("set_split_freq", {}) : done("set_split_freq", {}, -1);
  if (cmd == "m" || cmd == "\\get_mode") return done("get_mode", {{"Mode", "USB"}, {"Passband", "2400"}});
  if (cmd == "M" || cmd == "\\set_mode") return done("set_mode", {});
  if (cmd == "t" || cmd == "\\get_ptt") return done("get_ptt", {{"PTT", "0"}});
  if (cmd == "T" || cmd == "\\set_ptt") return done("set_ptt", {});
  if (cmd == "v" || cmd == "\\get_vfo") return done("get_vfo", {{"VFO", "VFOA"}});
  if (cmd == "S" || cmd == "\\set_split_vfo") {
    radio.split = !args.empty() && args[0] == "1";
    return done("set_split_vfo", {});
  }
  if (cmd == "s" || cmd == "\\get_split_vfo")
    return done("get_split_vfo", {{"Split", radio.split ? "1" : "0"}, {"TX VFO", "VFOB"}});
  if (cmd == "\\chk_vfo") return extended ? done("chk_vfo", {{"ChkVFO", "0"}}) : "0\n";
  if (cmd == "\\dump_state")
    // Protocol 0, the dummy's model, and no ranges or features beyond levels.
    return extended ? done("dump_state", {{"", "0"}, {"", "1"}, {"", "0"}}) : "0\n1\n0\n";
  if (cmd == "l" || cmd == "\\get_level") {
    const std::string name = args.empty() ? "" : args[0];
    if (name != "STRENGTH" && name != "RAWSTR") return done("get_level", {}, -1);
    const auto db = sky.strengthDb();
    if (!db) return done("get_level", {}, -6);  // the rotator cannot tell: an I/O error
    if (name == "STRENGTH") return done("get_level", {{"", std::to_string(static_cast<int>(std::lround(*db)))}});
    // The raw reading: two steps a dB from S9 - 60 dB, 0..255.
    const long raw = std::clamp<long>(std::lround(2.0 * (*db + 60.0)), 0, 255);
    return done("get_level", {{"", std::to_string(raw)}});
  }
  return done(cmd.substr(0, 20), {}, -4);  // not implemented
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = readOptions(argc, argv);
  std::unique_ptr<astro::MoonEphemeris> eph;
  try {
    std::string chosen;
    eph = std::make_unique<astro::MoonEphemeris>(astro::load_station_kernel(o.kernelFolder, &chosen));
    astro::grid_to_latlon(o.grid);
  } catch (const std::exception& e) {
    std::cerr << "orvane-simsky: " << e.what() << "\n";
    return 1;
  }
  Sky sky(o, *eph);

  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(o.port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 4) != 0) {
    std::cerr << "orvane-simsky: cannot listen on 127.0.0.1:" << o.port << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  std::cerr << "orvane-simsky: listening on 127.0.0.1:" << o.port << ", rotctld at 127.0.0.1:" << o.rotctldPort
            << std::endl;

  struct Client {
    int fd;
    std::string buffer;
  };
  constexpr std::size_t kMaxClients = 8;
  constexpr std::size_t kMaxLine = 1024;
  std::vector<Client> clients;
  Radio radio;
  while (true) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept(listener, nullptr, nullptr);
      if (fd >= 0 && clients.size() < kMaxClients) {
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        clients.push_back({fd, {}});
      } else if (fd >= 0) {
        ::close(fd);
      }
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Client& c = clients[i - 1];
      char chunk[512];
      const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
      bool quit = n <= 0;
      if (n > 0) c.buffer.append(chunk, static_cast<std::size_t>(n));
      std::size_t end;
      while (!quit && (end = c.buffer.find('\n')) != std::string::npos) {
        std::string line = c.buffer.substr(0, end);
        c.buffer.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::string reply = answer(line, radio, sky, &quit);
        if (!reply.empty() && ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) quit = true;
      }
      if (c.buffer.size() > kMaxLine) quit = true;  // no line end: not our peer
      if (quit) {
        ::close(c.fd);
        c.fd = -1;
      }
    }
    clients.erase(std::remove_if(clients.begin(), clients.end(), [](const Client& c) { return c.fd < 0; }),
                  clients.end());
  }
}
