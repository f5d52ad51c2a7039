"""scripts/get-iers, driven through file:// URLs of local fixtures (no network needed).

usage: test_get_iers.py SOURCE_DIR SERIES
  SOURCE_DIR  the checkout (holds scripts/get-iers and ephemeris/check_earth_orientation.py)
  SERIES      a valid Earth-orientation series to serve as the "download"
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = SERIES = None
BASH = shutil.which("bash") or "/bin/bash"
HAVE_CURL = shutil.which("curl") is not None


class GetIers(unittest.TestCase):

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.script = os.path.join(SOURCE_DIR, "scripts", "get-iers")
        with open(SERIES, "rb") as f:
            self.series = f.read()

    def tearDown(self):
        self.tmp.cleanup()

    def fixture(self, name, content):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def run_script(self, *args, url=None, script=None, env_changes=None):
        env = dict(os.environ)
        for name, value in (env_changes or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        if url is not None:
            env["ORVANE_IERS_URL"] = url
        return subprocess.run([BASH, script or self.script, *args], capture_output=True, text=True,
                              env=env, timeout=120)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    @unittest.skipUnless(HAVE_CURL, "curl not installed")
    def test_installs_a_good_series(self):
        for why, args, folder in (("positional, folder made", lambda d: [d], "new/nested"),
                                  ("--dir", lambda d: ["--dir", d], "a")):
            with self.subTest(why):
                dest = os.path.join(self.dir, folder)
                r = self.run_script(*args(dest), url="file://" + SERIES)
                self.assertEqual(r.returncode, 0, r.stderr)
                target = os.path.join(dest, "finals2000A.all")
                self.assertEqual(self.read(target), self.series)
                self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o644)
                self.assertEqual(os.listdir(dest), ["finals2000A.all"])
                self.assertIn("installed", r.stdout)
                self.assertIn("UT1-UTC for MJD 57092 to 57107, observed to MJD 57100", r.stdout)

    @unittest.skipUnless(HAVE_CURL, "curl not installed")
    def test_user_data_folder_when_installed(self):
        libexec = os.path.join(self.dir, "usr", "libexec", "orvane")
        os.makedirs(libexec)
        shutil.copy(self.script, libexec)
        shutil.copy(os.path.join(SOURCE_DIR, "ephemeris", "check_earth_orientation.py"), libexec)
        home = os.path.join(self.dir, "home")
        r = self.run_script(url="file://" + SERIES, script=os.path.join(libexec, "get-iers"),
                            env_changes={"HOME": home, "XDG_DATA_HOME": None})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.read(os.path.join(home, ".local/share/orvane", "finals2000A.all")), self.series)
        self.assertEqual(sorted(os.listdir(libexec)), ["check_earth_orientation.py", "get-iers"])

    @unittest.skipUnless(HAVE_CURL, "curl not installed")
    def test_bad_downloads_leave_the_folder_as_it_was(self):
        dest = os.path.join(self.dir, "prog")
        os.mkdir(dest)
        old = self.series[:2000]
        target = os.path.join(dest, "finals2000A.all")
        lines = self.series.split(b"\n")
        cases = [  # (why, URL, words in the message)
            ("error page", "file://" + self.fixture("page.html", b"<html>Not Found</html>\n"), "no UT1-UTC value"),
            ("binary", "file://" + self.fixture("bin", bytes(range(256)) * 8), "not a text file"),
            ("a day missing", "file://" + self.fixture("gap.all", b"\n".join(lines[:8] + lines[9:])),
             "does not follow"),
            ("cut inside a value", "file://" + self.fixture("cut.all", self.series[:self.series.rfind(b"P-0.56") + 4]),
             "cut short"),
            ("source missing", "file://" + os.path.join(self.dir, "absent.all"), "download of"),
            ("nothing listening", "https://127.0.0.1:9/finals2000A.all", "download of"),
        ]
        for why, url, words in cases:
            with self.subTest(why):
                with open(target, "wb") as f:
                    f.write(old)
                r = self.run_script(dest, url=url)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertIn(words, r.stderr)
                self.assertIn("get-iers:", r.stderr.strip().splitlines()[-1])
                self.assertEqual(self.read(target), old)
                self.assertEqual(os.listdir(dest), ["finals2000A.all"])

    def test_usage_errors(self):
        for args in (["--bogus"], ["a", "b"], ["--dir"], ["--user", "a"]):
            with self.subTest(args=args):
                r = self.run_script(*args, url="file:///nonexistent")
                self.assertEqual(r.returncode, 2)
                self.assertIn("usage: get-iers", r.stderr)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    SOURCE_DIR, SERIES = sys.argv[1:3]
    unittest.main(argv=[sys.argv[0], "-v"])
