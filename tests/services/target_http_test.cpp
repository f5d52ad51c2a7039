// /target and /sources over real HTTP on the loopback address: the Sun and
// fixed J2000 positions against an independent reduction (Skyfield on the
// same DE405 kernel, tests/data/targets), the Moon against /eme to the bit,
// the catalogue's names and fluxes, and the requests refused naming the key.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "astro/radio_sources.h"
#include "service_fixture.h"
#include "trackd/eme_route.h"
#include "trackd/target_route.h"

namespace {

using Json = nlohmann::json;

// One arcsecond in degrees, the unit separation_deg returns.
constexpr double kArcsec = 1.0 / 3600.0;

// Every test in the suite talks to one server, started once before the first test and deleted
// after the last. The tests only send GET requests, each with its full query.
class Target : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Both routes are installed on one server with the same ephemeris, which is what lets the Moon
    // test ask for equality instead of a tolerance.
    server_ = new svctest::RunningService([](httplib::Server& svr, const astro::MoonEphemeris& eph) {
      orvane::install_target_routes(svr, eph);
      orvane::install_eme_route(svr, eph, nullptr);
    });
  }
  static void TearDownTestSuite() { delete server_; }
  // Fetches a target that must succeed and returns its parsed JSON. The checks are EXPECT because
  // gtest's ASSERT macros cannot be used in a function that returns a value. With no response the
  // result is a null Json; with a status other than 200 the failure is recorded and the body is
  // still parsed.
  static Json ok(const std::string& target) {
    auto res = server_->client()->Get(target.c_str());
    EXPECT_TRUE(res) << target;
    if (!res) return Json();
    EXPECT_EQ(res->status, 200) << target << " -> " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    return Json::parse(res->body);
  }
  static svctest::RunningService* server_;
};
svctest::RunningService* Target::server_ = nullptr;

// Encodes blanks and nothing else: "Cas A" becomes "Cas%20A". Text holding other reserved
// characters, such as "&", would pass through and change the query.
std::string escaped(std::string text) {
  std::string out;
  for (char c : text) out += c == ' ' ? std::string("%20") : std::string(1, c);
  return out;
}

// The angle between two directions given as (longitude, latitude) pairs, degrees.
double separation_deg(double lon1, double lat1, double lon2, double lat2) {
  const double d = M_PI / 180;
  // The cosine of the angle. On its own it is a poor measure of small angles: at one arcsecond it
  // differs from 1 by only about 1.2e-11.
  const double c = std::sin(lat1 * d) * std::sin(lat2 * d) + std::cos(lat1 * d) * std::cos(lat2 * d) * std::cos((lon1 - lon2) * d);
  // The sine of the same angle, as the length of the cross product. Giving both to atan2 keeps
  // full precision near zero, and because longitudes enter only through the sine and cosine of
  // their difference, 359.9999 and 0.0001 at the equator come out 0.0002 apart.
  const double s = std::hypot(std::cos(lat2 * d) * std::sin((lon1 - lon2) * d),
                              std::cos(lat1 * d) * std::sin(lat2 * d) - std::sin(lat1 * d) * std::cos(lat2 * d) * std::cos((lon1 - lon2) * d));
  return std::atan2(s, c) / d;
}

TEST_F(Target, SunAndFixedPositionsAgreeWithAnIndependentReductionWithinAnArcsecond) {
  std::ifstream in(std::string(ORVANE_TEST_DATA) + "/targets/target_reference.tsv");
  ASSERT_TRUE(in);
  std::string line;
  std::getline(in, line);  // header
  int rows = 0, suns = 0, sources = 0;
  while (std::getline(in, line)) {
    const auto f = svctest::split(line, '\t');
    // Fatal, because the code below indexes up to f[11]. Columns 0 to 6 build the request (name,
    // ra, dec, lat, lon, alt, utc); 7 to 11 hold the expected az, el, ra, dec and distance.
    ASSERT_EQ(f.size(), 12u) << line;
    const std::string name = f[0];
    // Reference fields go into the query as the text they were read as, so no number is rounded on
    // the way to the server.
    std::string query = "/target?lat=" + f[3] + "&lon=" + f[4] + "&alt=" + f[5] + "&utc=" + escaped(f[6]);
    if (name == "sun") {
      query += "&body=sun";
      ++suns;
    } else if (name == "radec") {
      query += "&ra=" + f[1] + "&dec=" + f[2];
    } else {
      query += "&source=" + escaped(name);
      ++sources;
    }
    const Json j = ok(query);
    const double az = std::stod(f[7]), el = std::stod(f[8]), ra = std::stod(f[9]), dec = std::stod(f[10]);
    // Azimuth and elevation are judged together as one angle on the sky, so an azimuth difference
    // near the zenith, where it moves the direction very little, is not overweighted.
    EXPECT_LT(separation_deg(j["az_deg"], j["el_deg"], az, el), kArcsec) << query << "\n" << j.dump();
    EXPECT_LT(separation_deg(j["ra_deg"], j["dec_deg"], ra, dec), kArcsec) << query << "\n" << j.dump();
    EXPECT_EQ(j["refraction"], 0);
    if (name == "sun") {
      EXPECT_NEAR(j["dist_km"].get<double>(), std::stod(f[11]), 5.0) << query;
      EXPECT_EQ(j["name"], "Sun");
      // Twice the arcsine of radius over distance, about 0.533 degrees at 149.6 million km. The
      // size changes by roughly 3.6e-9 degrees per km there, so this bound reacts to a distance
      // change of about 0.3 km.
      EXPECT_NEAR(j["size_deg"].get<double>(), 2 * std::asin(695700.0 / std::stod(f[11])) * 180 / M_PI, 1e-9);
    } else {
      EXPECT_TRUE(j["dist_km"].is_null());
    }
    ++rows;
  }
  // Minimum counts, so that a truncated reference file cannot pass by comparing little or nothing.
  EXPECT_GE(rows, 40);
  EXPECT_GE(suns, 10);
  EXPECT_GE(sources, 15);
}

TEST_F(Target, TheMoonIsExactlyEmesWithAndWithoutRefraction) {
  // Two stations given by grid and one by lat and lon, so both ways of placing the station are
  // compared.
  for (const char* where : {"grid=JO62QM&alt=10&utc=2027-01-05%2003:00:00", "grid=FN42&alt=300&utc=2024-06-30%2021:14:09",
                            "lat=-33.9&lon=18.4&alt=50&utc=2031-11-02%2008:00:00"}) {
    const std::string at = std::string("?") + where;
    // Asked with refraction=1, this one reply supplies the elevation without refraction (el_deg)
    // and with it (el_apparent_deg), to set against the two /target replies below.
    const Json eme = ok("/eme" + at + "&mhz=1296&refraction=1");
    const Json moon = ok("/target" + at + "&body=moon");
    const Json refracted = ok("/target" + at + "&body=moon&refraction=1");
    EXPECT_EQ(moon["target"], "moon");
    EXPECT_EQ(moon["name"], "Moon");
    EXPECT_EQ(moon["az_deg"], eme["home"]["az_deg"]) << where;
    EXPECT_EQ(moon["el_deg"], eme["home"]["el_deg"]) << where;
    EXPECT_EQ(moon["dist_km"], eme["home"]["dist_km"]) << where;
    // Refraction changes the elevation only; the azimuth must stay identical.
    EXPECT_EQ(refracted["az_deg"], eme["home"]["az_deg"]) << where;
    EXPECT_EQ(refracted["el_deg"], eme["home"]["el_apparent_deg"]) << where;
    EXPECT_EQ(refracted["refraction"], 1);
    // Of date, not J2000: precession has moved it from /eme's astrometric RA/Dec.
    EXPECT_GT(separation_deg(moon["ra_deg"], moon["dec_deg"], eme["home"]["ra_deg"], eme["home"]["dec_deg"]), 0.05);
    // Computed from the reply's own distance, hence the very tight bound. At 384400 km it gives
    // about 0.518 degrees.
    EXPECT_NEAR(moon["size_deg"].get<double>(), 2 * std::asin(1737.4 / moon["dist_km"].get<double>()) * 180 / M_PI, 1e-12);
  }
}

TEST_F(Target, ASourceIsFoundByAnyOfItsNamesAndCarriesItsFluxAtTheBand) {
  const std::string at = "/target?grid=JO62QM&alt=10&utc=2027-01-05%2003:00:00";
  const Json first = ok(at + "&source=Cas%20A&mhz=1296");
  EXPECT_EQ(first["target"], "source");
  EXPECT_EQ(first["name"], "Cas A");
  EXPECT_EQ(first["mhz"], 1296);
  EXPECT_NEAR(first["size_deg"].get<double>(), 5.0 / 60, 1e-12);
  EXPECT_TRUE(first["dist_km"].is_null());
  const double flux = first["flux_jy"].get<double>();
  // Perley & Butler's 2017.0 spectrum, ten years of fading at 0.65 % a year.
  const double x = std::log10(1.296);
  // x is the logarithm of the frequency in GHz, about 0.1126 for 1296 MHz, which makes the 2017.0
  // flux about 1876 Jy.
  const double pb17 = std::pow(10, 3.3584 - 0.7518 * x - 0.0347 * x * x - 0.0705 * x * x * x);
  // From 2017.0 to 5 January 2027 is ten years and four days, a factor of about 0.937, so roughly
  // 1757 Jy is expected. One year of fading is over 11 Jy, so a wrong epoch fails the 0.5 Jy
  // bound, and the unfaded value also exceeds the 1800 limit below.
  EXPECT_NEAR(flux, pb17 * std::pow(1 - 0.0065, 10.0 + 4.0 / 365.25), 0.5);
  EXPECT_GT(flux, 1650);
  EXPECT_LT(flux, 1800);
  // Case, blanks, hyphens and underscores make no difference to the lookup, and blanks around the
  // name are ignored.
  for (const char* alias : {"casa", "CAS-A", "3C461", "3c%20461", "Cassiopeia%20A", "%20cas_a%20"}) {
    const Json j = ok(at + "&source=" + alias + "&mhz=1296");
    EXPECT_EQ(j["name"], "Cas A") << alias;
    EXPECT_EQ(j["az_deg"], first["az_deg"]) << alias;
    EXPECT_EQ(j["flux_jy"], first["flux_jy"]) << alias;
  }
  const Json no_band = ok(at + "&source=3C%20286");
  EXPECT_TRUE(no_band["mhz"].is_null());
  EXPECT_TRUE(no_band["flux_jy"].is_null());
  EXPECT_TRUE(no_band["size_deg"].is_null());  // a point source
  // A catalogue source can lack a flux even when a band is given.
  const Json no_spectrum = ok(at + "&source=Orion%20A&mhz=1296");
  EXPECT_TRUE(no_spectrum["flux_jy"].is_null());
  // Typed coordinates are not matched back to the catalogue: even at the position of Cas A, and
  // with a band, name, size and flux stay null.
  const Json typed = ok(at + "&ra=350.85&dec=58.815&mhz=1296");
  EXPECT_EQ(typed["target"], "radec");
  EXPECT_TRUE(typed["name"].is_null());
  EXPECT_TRUE(typed["size_deg"].is_null());
  EXPECT_TRUE(typed["flux_jy"].is_null());
  EXPECT_EQ(typed["az_deg"], first["az_deg"]);  // the catalogue's Cas A typed in
  EXPECT_EQ(typed["el_deg"], first["el_deg"]);
}

TEST_F(Target, RequestsItCannotAnswerGet400NamingTheKey) {
  struct Case {
    std::string query, error_starts;
  };
  const std::string at = "/target?grid=JO62QM&alt=10&utc=2027-01-05%2003:00:00";
  // An empty body counts as missing, body values are case-sensitive, and ra=360 is refused because
  // the range excludes its upper end.
  const Case cases[] = {
      {at, "missing key body (or source, or ra and dec)"},
      {at + "&body=", "missing key body"},
      {at + "&body=sun&source=Cas%20A", "body and source both given"},
      {at + "&source=Cas%20A&ra=1&dec=2", "source and ra/dec both given"},
      {at + "&body=moon&dec=2", "body and ra/dec both given"},
      {at + "&body=sun&source=Cas%20A&ra=1", "body, source and ra/dec both given"},
      {at + "&ra=10", "missing key dec"},
      {at + "&dec=10", "missing key ra"},
      {at + "&body=mars", "body must be sun or moon"},
      {at + "&body=Sun", "body must be sun or moon"},
      {at + "&source=Cas%20B", "source: no such source in the catalogue: \"Cas B\""},
      {at + "&ra=360&dec=0", "ra must be at least 0 and less than 360"},
      {at + "&ra=-0.1&dec=0", "ra must be at least 0 and less than 360"},
      {at + "&ra=1h&dec=0", "ra no es un numero"},
      {at + "&ra=10&dec=90.5", "dec must be"},
      {at + "&ra=10&dec=-91", "dec must be"},
      {at + "&body=sun&mhz=27", "mhz must be"},
      {at + "&body=sun&mhz=300001", "mhz must be"},
      {at + "&body=sun&refraction=2", "refraction must be 0 or 1"},
      {"/target?alt=10&utc=2027-01-05%2003:00:00&body=sun", "missing key grid"},
      {"/target?grid=JO62QM&utc=2027-01-05%2003:00:00&body=sun", "missing key alt"},
      {"/target?grid=JO62QM&alt=10&body=sun", "missing key utc"},
      {"/target?grid=JO62QM&alt=10&utc=1899-01-01%2000:00:00&body=sun", "utc"},
      {at + "&body=sun&body=moon", "repeated key body"},
  };
  for (const Case& c : cases) {
    auto res = server_->client()->Get(c.query.c_str());
    ASSERT_TRUE(res) << c.query;
    EXPECT_EQ(res->status, 400) << c.query << " -> " << res->body;
    // With exceptions turned off, a body that is not JSON gives a discarded value, which is_object
    // rejects, so the case fails with its query printed instead of throwing.
    const Json j = Json::parse(res->body, nullptr, false);
    const bool refused = j.is_object() && j.contains("error") && j["error"].is_string();
    // rfind starting at position 0 can match only there, making this a prefix test; an expected
    // text may therefore stop before the variable part of a message.
    EXPECT_TRUE(refused && j["error"].get<std::string>().rfind(c.error_starts, 0) == 0)
        << c.query << " -> " << res->body << "\n(expected an error starting \"" << c.error_starts << "\")";
  }
}

TEST_F(Target, SourcesListsTheCatalogueInOrderWithFluxesAtTheBand) {
  const Json bare = ok("/sources");
  // The date matters as well as the band, since a fading source's flux depends on it. Both must
  // match the /target request in the loop.
  const Json band = ok("/sources?mhz=1296&utc=2027-01-05%2003:00:00");
  const auto catalogue = astro::radio_sources();
  // Fatal, as the loop indexes the reply by catalogue position.
  ASSERT_EQ(band["sources"].size(), catalogue.size());
  ASSERT_GE(catalogue.size(), 17u);
  EXPECT_EQ(band["sources"][0]["name"], "Cas A");
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const Json& s = band["sources"][i];
    EXPECT_EQ(s["name"], catalogue[i].name);
    EXPECT_EQ(bare["sources"][i]["name"], catalogue[i].name);
    EXPECT_TRUE(bare["sources"][i]["flux_jy"].is_null());
    EXPECT_TRUE(s["aliases"].is_array());
    EXPECT_GE(s["ra_deg"].get<double>(), 0);
    EXPECT_LT(s["ra_deg"].get<double>(), 360);
    EXPECT_FALSE(s["ref"].get<std::string>().empty());
    // The same flux /target gives for that source, date and band.
    const Json t = ok("/target?grid=JO62QM&alt=10&utc=2027-01-05%2003:00:00&mhz=1296&source=" +
                      escaped(catalogue[i].name));
    // Two nulls compare equal, so sources without a flux, or point sources without a size, must be
    // null in both replies.
    EXPECT_EQ(s["flux_jy"], t["flux_jy"]) << catalogue[i].name;
    EXPECT_EQ(s["size_deg"], t["size_deg"]) << catalogue[i].name;
  }
  const std::string names[] = {"Cas A", "Cyg A", "Tau A", "Vir A", "Orion A", "Sgr A", "3C 273", "3C 123", "3C 295",
                               "3C 48", "3C 147", "3C 286", "Hydra A", "Her A", "Pictor A", "Fornax A", "Cen A"};
  for (const std::string& n : names) EXPECT_NE(astro::find_radio_source(n), nullptr) << n;
  auto res = server_->client()->Get("/sources?mhz=5");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
}

}  // namespace
