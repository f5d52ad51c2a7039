"""The kernel checker accepts usable SPK kernels and rejects everything else with one line.

usage: test_check_kernel.py EPHEMERIS_DIR KERNEL
  EPHEMERIS_DIR  the folder holding check_kernel.py and make_de405.py
  KERNEL         a full kernel built by the converter
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

import numpy as np

EPHEMERIS_DIR = KERNEL = None
DAY = 86400.0


def segment(target, center, init=0.0, n=4, intlen=8 * DAY, ncoef=3):
    """A tiny type 2 segment with made-up coefficients, in the converter's segment form."""
    rsize = 2 + 3 * ncoef
    data = np.zeros((n, rsize))
    data[:, 0] = init + (np.arange(n) + 0.5) * intlen
    data[:, 1] = intlen / 2
    data[:, 2:] = np.arange(3 * ncoef) + target
    return (target, center, init, intlen, rsize, n, data)


REQUIRED = [(301, 3), (399, 3), (3, 0), (10, 0)]


class CheckKernel(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        sys.path.insert(0, EPHEMERIS_DIR)
        import make_de405
        cls.write_spk = staticmethod(make_de405.write_spk)
        cls.checker = os.path.join(EPHEMERIS_DIR, "check_kernel.py")

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def kernel_bytes(self, segments):
        path = os.path.join(self.tmp.name, "made.bsp")
        with open(path, "wb") as f:
            self.write_spk(f, segments, b"test kernel\x00\x04")
        with open(path, "rb") as f:
            return bytearray(f.read())

    def save(self, name, content):
        path = os.path.join(self.tmp.name, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def check(self, path):
        return subprocess.run([sys.executable, self.checker, path], capture_output=True, text=True)

    def test_accepts_usable_kernels(self):
        extra = [segment(1, 0), segment(5, 0)]
        cases = [
            ("the built kernel", KERNEL, "JD 2436912.5 to 2473488.5"),
            ("just the four needed segments",
             self.save("four.bsp", self.kernel_bytes([segment(*p) for p in REQUIRED])), "4 segments"),
            ("needed segments among others",
             self.save("more.bsp", self.kernel_bytes(extra + [segment(*p) for p in REQUIRED])), "6 segments"),
        ]
        for why, path, words in cases:
            with self.subTest(why):
                r = self.check(path)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn(words, r.stdout)

    def test_rejects_with_a_one_line_reason(self):
        good = self.kernel_bytes([segment(*p) for p in REQUIRED])
        with open(KERNEL, "rb") as f:
            full = f.read()

        def changed(offset, fmt, *values):
            data = bytearray(good)
            struct.pack_into(fmt, data, offset, *values)
            return bytes(data)

        # Byte offsets in the small kernel: file record, one comment record, then the summary
        # record (record 3) and its names.
        summary = 2 * 1024
        first_summary = summary + 24
        segments_disjoint = [segment(301, 3), segment(399, 3), segment(3, 0, init=100 * DAY),
                             segment(10, 0)]
        looped = bytearray(good)
        struct.pack_into("<d", looped, summary, 3.0)     # NEXT points back at itself
        directory_word = first_summary + 16 + 20          # end address of the first segment
        cases = [  # (why, content or None for a missing file, words in the reason)
            ("missing file", None, "cannot read"),
            ("empty file", b"", "shorter than a DAF file record"),
            ("text file", b"this is not an ephemeris\n" * 100, "not a DAF file"),
            ("HTML error page", b"<html><body>404 Not Found</body></html>".ljust(4096), "not a DAF file"),
            ("other DAF kind", changed(0, "8s", b"DAF/PCK "), "not SPK"),
            ("wrong ND/NI", changed(8, "<ii", 1, 5), "ND=1, NI=5"),
            ("copied as text", bytes(good).replace(b"\r\n", b"\n"), "FTP test string"),
            ("cut in the file record", full[:500], "shorter than a DAF file record"),
            ("cut in the data", full[:len(full) // 2], "truncated"),
            ("cut before the summary", full[:2048], "truncated"),
            ("no Earth segment", self.kernel_bytes([segment(*p) for p in REQUIRED if p != (399, 3)]),
             "399 (Earth) wrt 3"),
            ("Moon relative to the wrong centre",
             self.kernel_bytes([segment(301, 399)] + [segment(*p) for p in REQUIRED[1:]]),
             "301 (Moon) wrt 3"),
            ("no common span", self.kernel_bytes(segments_disjoint), "no common time span"),
            ("summary records loop", bytes(looped), "loop"),
            ("corrupt segment directory",
             changed(directory_word, "<i", struct.unpack_from("<i", good, directory_word)[0] - 1),
             "corrupt directory"),
        ]
        for why, content, words in cases:
            with self.subTest(why):
                path = (os.path.join(self.tmp.name, "absent.bsp") if content is None
                        else self.save("bad.bsp", content))
                r = self.check(path)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertEqual(r.stdout, "")
                lines = r.stderr.strip().splitlines()
                self.assertEqual(len(lines), 1, r.stderr)
                self.assertIn(words, lines[0])

    def test_usage_error(self):
        r = subprocess.run([sys.executable, self.checker], capture_output=True, text=True)
        self.assertEqual(r.returncode, 2)
        self.assertIn("usage", r.stderr)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    EPHEMERIS_DIR, KERNEL = sys.argv[1:3]
    unittest.main(argv=[sys.argv[0], "-v"])
