// The Sun and the Moon as uniform discs in a Gaussian beam, integrated
// numerically on the sphere (tests/data/sun_noise/make_disc_in_beam.py, which
// says how): its table read for the tests of the noise figures and of /sun.
#pragma once
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sun_noise_reference {

struct Row {
  std::string utc, grid;
  double alt_m = 0, mhz = 0, dish_m = 0, flux_sfu = 0, tsys_k = 0;
  double beam_deg = 0, sun_deg = 0, sun_k = 0, sun_y_db = 0;
  double moon_dist_km = 0, moon_deg = 0, phase_angle_deg = 0, moon_fill = 0, moon_y_db = 0;
};

// The rows of the table in data_dir/sun_noise/disc_in_beam.tsv (comment lines
// and the header skipped); throws when it cannot be read.
inline std::vector<Row> read_rows(const std::string& data_dir) {
  const std::string path = data_dir + "/sun_noise/disc_in_beam.tsv";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<Row> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
    if (f.size() != 16) throw std::runtime_error("a row of " + path + " without its 16 columns: " + line);
    Row r;
    r.utc = f[0];
    r.grid = f[1];
    double* numbers[] = {&r.alt_m,   &r.mhz,    &r.dish_m,   &r.flux_sfu,     &r.tsys_k,   &r.beam_deg,        &r.sun_deg,
                         &r.sun_k,   &r.sun_y_db, &r.moon_dist_km, &r.moon_deg, &r.phase_angle_deg, &r.moon_fill, &r.moon_y_db};
    for (std::size_t i = 0; i < 14; ++i) *numbers[i] = std::stod(f[i + 2]);
    rows.push_back(r);
  }
  return rows;
}

// How far a closed-form Moon fill may stand from the table's, relative: the
// closed form takes the Gaussian beam's solid angle on a flat sky, pi Wa^2 /
// (4 ln 2), which exceeds the sphere's by Wa^2 / (24 ln 2) (Wa in radians):
// 4 % for the 49 deg beam of a 3 m dish at 144 MHz, 0.05 % at 5 deg. A fifth
// more than that, and 1e-4 for the rest.
inline double fill_tolerance(double beam_deg) {
  const double wa = beam_deg * M_PI / 180.0;
  return 1e-4 + 1.2 * wa * wa / (24.0 * std::log(2.0));
}

}  // namespace sun_noise_reference
