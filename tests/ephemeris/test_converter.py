"""The DE405 converter: what it writes agrees with the DE405 table, and failures are clean.

usage: test_converter.py CONVERTER KERNEL TABLE
  CONVERTER  ephemeris/make_de405.py
  KERNEL     the kernel the build wrote with it
  TABLE      the casacore DE405 table it was written from
Exits 77 (skipped) when python3-casacore or the table is not on this machine.
"""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from numpy.polynomial import chebyshev

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spk_eval import Kernel  # noqa: E402

CONVERTER = KERNEL = TABLE = None
J2000_MJD = 51544.5
AU_KM = 149597870.691


def de_position(records, mjd, pointers, column, t):
    """Evaluate DE body `column` straight from the table rows at TDB seconds `t`."""
    start, ncoef, nsub = (int(v) for v in pointers[:, column])
    out = np.empty((len(t), 3))
    block_s = (mjd[1] - mjd[0]) * 86400.0
    block_start_s = (mjd - J2000_MJD) * 86400.0
    for j, ti in enumerate(t):
        row = min(int(np.searchsorted(block_start_s, ti, side="right")) - 1, len(mjd) - 1)
        frac = (ti - block_start_s[row]) / block_s * nsub
        sub = min(int(frac), nsub - 1)
        tau = 2.0 * (frac - sub) - 1.0
        base = start - 3 + sub * 3 * ncoef
        for c in range(3):
            out[j, c] = chebyshev.chebval(tau, records[row, base + c * ncoef:base + (c + 1) * ncoef])
    return out


def run_converter(*args):
    return subprocess.run([sys.executable, CONVERTER, *args], capture_output=True, text=True)


class BuiltKernelAgreesWithTable(unittest.TestCase):
    """Checks of the built kernel that need no reference kernel."""

    @classmethod
    def setUpClass(cls):
        import casacore.tables as ct
        tab = ct.table(TABLE, ack=False)
        cls.mjd = tab.getcol("MJD")
        cls.records = tab.getcol("x")
        cls.pointers = np.asarray(tab.getcolkeyword("x", "Description")).reshape(3, 13)
        cls.emrat = tab.getkeyword("EMRAT")
        tab.close()
        cls.kernel = Kernel(KERNEL)
        rng = np.random.default_rng(405)
        span = cls.kernel.segment(301, 3)
        cls.t = rng.uniform(span.start, span.end, 500)

    def position(self, target, center):
        return self.kernel.segment(target, center).state(self.t)[0]

    def test_bodies_match_the_de_coefficients(self):
        moon_geo = self.position(301, 3) - self.position(399, 3)
        cases = [  # (what, from the kernel, DE column)
            ("geocentric Moon", moon_geo, 9),
            ("Earth-Moon barycentre", self.position(3, 0), 2),
            ("Sun", self.position(10, 0), 10),
            ("Mercury", self.position(1, 0), 0),
            ("Pluto", self.position(9, 0), 8),
        ]
        for what, got, column in cases:
            with self.subTest(body=what):
                want = de_position(self.records, self.mjd, self.pointers, column, self.t)
                # 1 mm, or rounding at the 1e-14 level for the outer planets
                tolerance = np.maximum(1e-6, 1e-14 * np.linalg.norm(want, axis=1))
                self.assertTrue(np.all(np.linalg.norm(got - want, axis=1) < tolerance), what)

    def test_moon_and_earth_split_by_mass_ratio(self):
        moon, earth = self.position(301, 3), self.position(399, 3)
        np.testing.assert_allclose(moon, -self.emrat * earth, rtol=1e-13, atol=1e-9)

    def test_velocity_is_the_rate_of_position(self):
        # Guards the evaluator the reference comparison relies on for velocities.
        moon = self.kernel.segment(301, 3)
        h = 1.0
        ahead, behind = moon.state(self.t + h)[0], moon.state(self.t - h)[0]
        np.testing.assert_allclose(moon.state(self.t)[1], (ahead - behind) / (2 * h), atol=1e-8)

    def test_distances_are_physical(self):
        moon_km = np.linalg.norm(self.position(301, 3) - self.position(399, 3), axis=1)
        earth = self.position(3, 0) + self.position(399, 3)
        sun_au = np.linalg.norm(earth - self.position(10, 0), axis=1) / AU_KM
        self.assertTrue(np.all((moon_km > 356000) & (moon_km < 407000)), (moon_km.min(), moon_km.max()))
        self.assertTrue(np.all((sun_au > 0.983) & (sun_au < 1.017)), (sun_au.min(), sun_au.max()))

    def test_coverage_is_the_whole_table(self):
        for s in self.kernel.segments:
            with self.subTest(segment=(s.target, s.center)):
                self.assertEqual(s.start, (self.mjd[0] - J2000_MJD) * 86400)
                self.assertEqual(s.end, (self.mjd[-1] + 32 - J2000_MJD) * 86400)
                self.assertEqual((s.frame, s.kind), (1, 2))


class ConverterRuns(unittest.TestCase):

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def sub_table(self, name, rows):
        import casacore.tables as ct
        tab = ct.table(TABLE, ack=False)
        try:
            path = os.path.join(self.dir, name)
            sel = tab.selectrows(rows)
            sel.copy(path, deep=True)
            sel.close()
        finally:
            tab.close()
        return path

    def test_small_table_gives_a_kernel_for_its_span(self):
        table = self.sub_table("three", [100, 101, 102])
        out = os.path.join(self.dir, "sub", "k.bsp")
        r = run_converter("--table", table, "--out", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        small, full = Kernel(out), Kernel(KERNEL)
        self.assertEqual(len(small.segments), 12)
        rng = np.random.default_rng(3)
        for s in small.segments:
            with self.subTest(segment=(s.target, s.center)):
                self.assertAlmostEqual(s.end - s.start, 96 * 86400.0)
                t = rng.uniform(s.start, s.end, 200)
                np.testing.assert_array_equal(s.state(t)[0], full.segment(s.target, s.center).state(t)[0])

    def test_failures_leave_the_old_kernel_and_no_temporary_file(self):
        not_a_table = os.path.join(self.dir, "empty")
        os.mkdir(not_a_table)
        gap = self.sub_table("gap", [0, 1, 3])
        blocked = os.path.join(self.dir, "plainfile")
        with open(blocked, "w") as f:
            f.write("x")
        cases = [  # (why, table, output, words the message must hold)
            ("table missing", os.path.join(self.dir, "nope"), "old.bsp",
             "install casacore-data-jpl-de405 and python3-casacore"),
            ("folder is not a table", not_a_table, "old.bsp", "install casacore-data-jpl-de405"),
            ("blocks not contiguous", gap, "old.bsp", "not contiguous"),
            ("output folder is a file", TABLE, os.path.join("plainfile", "k.bsp"), "cannot write"),
        ]
        for why, table, out_name, message in cases:
            with self.subTest(why):
                out = os.path.join(self.dir, out_name)
                if out_name == "old.bsp":
                    with open(out, "wb") as f:
                        f.write(b"previous kernel")
                before = set(os.listdir(self.dir))
                r = run_converter("--table", table, "--out", out)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(message, r.stderr)
                self.assertEqual(len(r.stderr.strip().splitlines()), 1, r.stderr)
                self.assertEqual(set(os.listdir(self.dir)), before)
                if out_name == "old.bsp":
                    with open(out, "rb") as f:
                        self.assertEqual(f.read(), b"previous kernel")
        self.assertEqual(glob.glob(os.path.join(self.dir, ".*.tmp")), [])


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    CONVERTER, KERNEL, TABLE = sys.argv[1:4]
    try:
        import casacore.tables  # noqa: F401
    except ImportError:
        print("python3-casacore not installed; skipping")
        sys.exit(77)
    if not os.path.exists(os.path.join(TABLE, "table.dat")):
        print(f"DE405 table {TABLE} not present; skipping")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0], "-v"])
