"""scripts/get-de440s, driven through file:// URLs of local fixtures (no network needed).

usage: test_get_de440s.py SOURCE_DIR KERNEL
  SOURCE_DIR  the checkout (holds scripts/get-de440s and ephemeris/check_kernel.py)
  KERNEL      a valid kernel to serve as the "download"
"""

import mmap
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = KERNEL = None
BASH = shutil.which("bash") or "/bin/bash"
HAVE_CURL = shutil.which("curl") is not None


class GetDe440s(unittest.TestCase):

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.script = os.path.join(SOURCE_DIR, "scripts", "get-de440s")
        with open(KERNEL, "rb") as f:
            self.kernel = f.read()

    def tearDown(self):
        self.tmp.cleanup()

    def fixture(self, name, content):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def run_script(self, *args, url=None, path=None, script=None):
        env = dict(os.environ)
        if url is not None:
            env["ORVANE_DE440S_URL"] = url
        if path is not None:
            env["PATH"] = path
        return subprocess.run([BASH, script or self.script, *args], capture_output=True, text=True,
                              env=env, timeout=120)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    @unittest.skipUnless(HAVE_CURL, "curl not installed")
    def test_installs_a_good_kernel(self):
        cases = [  # (how the folder is given, arguments, folder)
            ("positional, folder made", lambda d: [d], "new/nested"),
            ("--dir", lambda d: ["--dir", d], "a"),
            ("--dir=", lambda d: [f"--dir={d}"], "b"),
        ]
        for why, args, folder in cases:
            with self.subTest(why):
                dest = os.path.join(self.dir, folder)
                r = self.run_script(*args(dest), url="file://" + KERNEL)
                self.assertEqual(r.returncode, 0, r.stderr)
                target = os.path.join(dest, "de440s.bsp")
                self.assertEqual(self.read(target), self.kernel)
                self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o644)
                self.assertEqual(os.listdir(dest), ["de440s.bsp"])
                self.assertIn("installed", r.stdout)

    @unittest.skipUnless(HAVE_CURL, "curl not installed")
    def test_default_folder_is_build_orvane_of_the_checkout(self):
        repo = os.path.join(self.dir, "checkout")
        for part, name in (("scripts", "get-de440s"), ("ephemeris", "check_kernel.py")):
            os.makedirs(os.path.join(repo, part))
            shutil.copy(os.path.join(SOURCE_DIR, part, name), os.path.join(repo, part, name))
        r = self.run_script(url="file://" + KERNEL, script=os.path.join(repo, "scripts", "get-de440s"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.read(os.path.join(repo, "build", "orvane", "de440s.bsp")), self.kernel)

    @unittest.skipUnless(HAVE_CURL, "curl not installed")
    def test_replacing_does_not_disturb_a_reader_of_the_old_file(self):
        dest = os.path.join(self.dir, "prog")
        os.mkdir(dest)
        old = b"old kernel contents " * 1000
        target = self.fixture(os.path.join("prog", "de440s.bsp"), old)
        with open(target, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as mapped:
            r = self.run_script(dest, url="file://" + KERNEL)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(mapped[:], old)
        self.assertEqual(self.read(target), self.kernel)

    @unittest.skipUnless(HAVE_CURL, "curl not installed")
    def test_bad_downloads_leave_the_folder_as_it_was(self):
        dest = os.path.join(self.dir, "prog")
        os.mkdir(dest)
        old = self.kernel[:4096] + b"previous"
        target = os.path.join(dest, "de440s.bsp")
        cases = [  # (why, URL, words in the message)
            ("garbage", "file://" + self.fixture("garbage", b"garbage\n" * 64), "not a usable ephemeris"),
            ("error page", "file://" + self.fixture("page.html", b"<html>Not Found</html>"),
             "not a usable ephemeris"),
            ("cut short", "file://" + self.fixture("short.bsp", self.kernel[:len(self.kernel) // 3]),
             "truncated"),
            ("source missing", "file://" + os.path.join(self.dir, "absent.bsp"), "download of"),
            ("nothing listening", "https://127.0.0.1:9/de440s.bsp", "download of"),
        ]
        for why, url, words in cases:
            with self.subTest(why):
                with open(target, "wb") as f:
                    f.write(old)
                r = self.run_script(dest, url=url)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertIn(words, r.stderr)
                self.assertIn("get-de440s:", r.stderr.strip().splitlines()[-1])
                self.assertEqual(self.read(target), old)
                self.assertEqual(os.listdir(dest), ["de440s.bsp"])

    def test_says_so_when_there_is_no_downloader(self):
        # A PATH holding only the tools the script needs besides curl and wget.
        bin_dir = os.path.join(self.dir, "bin")
        os.mkdir(bin_dir)
        for tool in ("dirname", "mkdir", "mktemp", "mv", "rm", "chmod"):
            os.symlink(shutil.which(tool), os.path.join(bin_dir, tool))
        dest = os.path.join(self.dir, "prog")
        r = self.run_script(dest, url="file://" + KERNEL, path=bin_dir)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("neither curl nor wget is installed", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(dest, "de440s.bsp")))

    def test_usage_errors(self):
        cases = [["--bogus"], ["a", "b"], ["--dir"]]
        for args in cases:
            with self.subTest(args=args):
                r = self.run_script(*args, url="file:///nonexistent")
                self.assertEqual(r.returncode, 2)
                self.assertIn("usage: get-de440s", r.stderr)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    SOURCE_DIR, KERNEL = sys.argv[1:3]
    unittest.main(argv=[sys.argv[0], "-v"])
