// GET /about of the real services: the kernel and the Earth-orientation
// series each loaded at start, with their spans, as JSON over HTTP; null
// with the reason when there is no series; nothing but GET without a query.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "service_process.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct TempFolder {
  fs::path dir;
  TempFolder() {
    char tmpl[] = "/tmp/orvane-about-XXXXXX";
    dir = fs::canonical(mkdtemp(tmpl));
  }
  ~TempFolder() { fs::remove_all(dir); }
};

json about(int port) {
  httplib::Client cli("127.0.0.1", port);
  auto res = cli.Get("/about");
  if (!res) return json{{"no reply", true}};
  EXPECT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
  return json::parse(res->body);
}

// "... kernel <file>, covering <first> to <last> UTC" of the start-up line.
std::string covering(const std::string& log) {
  const auto at = log.find(", covering ");
  return at == std::string::npos ? std::string() : log.substr(at + 11, log.find(" UTC", at) - at - 11);
}

}  // namespace

TEST(AboutRoute, TheKernelAndTheEarthOrientationSeriesInUse) {
  TempFolder with, without;
  const fs::path series = with.dir / "finals2000A.all";
  fs::copy_file(std::string(ORVANE_TEST_DATA) + "/iers/finals2000A_2015-03.all", series);
  const std::string kernel = fs::canonical(ORVANE_TEST_KERNEL).string();
  for (const char* name : {"trackd", "passd"}) {
    SCOPED_TRACE(name);
    ServiceProcess plain(name, without.dir), exact(name, with.dir);
    plain.set_arguments({"--data-dir", without.dir.string(), "--kernel", kernel});
    exact.set_arguments({"--data-dir", with.dir.string(), "--kernel", kernel});
    const int plain_port = plain.start(), exact_port = exact.start();
    ASSERT_GT(plain_port, 0) << plain.log();
    ASSERT_GT(exact_port, 0) << exact.log();

    const json a = about(exact_port);
    EXPECT_EQ(a["service"], name);
    EXPECT_EQ(a["version"], "1.0.0");
    EXPECT_EQ(a["kernel"]["file"], kernel);
    // DE405 as the build converts it: 1960 to 2060, as logged at start.
    const std::string first = a["kernel"]["first_utc"], last = a["kernel"]["last_utc"];
    EXPECT_EQ(first.substr(0, 5), "1960-") << first;
    EXPECT_EQ(last.substr(0, 5), "2060-") << last;
    EXPECT_EQ(first + " to " + last, covering(exact.log()));
    // The fixture's own heading: 2015-03-11 to 2015-03-26, observed to 2015-03-19.
    EXPECT_EQ(a["earth_orientation"],
              (json{{"file", series.string()},
                    {"first_utc", "2015-03-11 00:00:00"},
                    {"last_utc", "2015-03-26 00:00:00"},
                    {"observed_to_utc", "2015-03-19 00:00:00"}}));
    EXPECT_EQ(a["earth_orientation_note"].get<std::string>().rfind("UT1-UTC from " + series.string(), 0), 0u)
        << a["earth_orientation_note"];

    const json b = about(plain_port);
    EXPECT_EQ(b["kernel"], a["kernel"]);
    EXPECT_TRUE(b["earth_orientation"].is_null()) << b.dump();
    EXPECT_NE(b["earth_orientation_note"].get<std::string>().find("UT1 = UTC"), std::string::npos)
        << b["earth_orientation_note"];
  }
}

// The kernel of the working folder, named by its absolute path; a query or
// another method is refused.
TEST(AboutRoute, TheFolderKernelByItsPathAndNothingButAPlainGet) {
  TempFolder data;
  fs::copy_file(fs::canonical(ORVANE_TEST_KERNEL), data.dir / "de405.bsp");
  ServiceProcess trackd("trackd", data.dir);
  const int port = trackd.start();
  ASSERT_GT(port, 0) << trackd.log();
  EXPECT_EQ(about(port)["kernel"]["file"], (data.dir / "de405.bsp").string());

  httplib::Client cli("127.0.0.1", port);
  const auto query = cli.Get("/about?x=1");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->status, 400);
  EXPECT_EQ(json::parse(query->body)["error"], "/about takes no query");
  const auto post = cli.Post("/about", "{}", "application/json");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  EXPECT_EQ(post->get_header_value("Allow"), "GET, HEAD");
}
