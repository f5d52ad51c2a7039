#!/usr/bin/python3
# Writes beam_fit_reference.tsv: pointing scans around the Sun and the beam
# peak numpy's least squares (numpy.linalg.lstsq, an SVD solve, not the
# normal equations the tracker solves) finds in them, for the test of the
# tracker's scan fit (tracker/sun/sun_beam_fit.*). Debian's python3-numpy:
#     python3 make_beam_fit_reference.py > beam_fit_reference.tsv
#
# Each scan: a grid of offsets (cross-elevation x, elevation y, degrees) a
# step apart, the level there in dB: an elliptical Gaussian beam
#   P = floor + floor (Y - 1) exp(-4 ln 2 ((x - x0)^2 / Wx^2 + (y - y0)^2 / Wy^2))
# with seeded noise in dB added and the level rounded to 0.1 dB, as a radio
# reports it. The fit: the points whose excess P - floor is at least half
# the strongest excess (a quarter when the half-power points number fewer
# than six or lie on fewer than three offsets along an axis), and
#   ln(P - floor) = a + b x + c y + d x^2 + e y^2
# solved by least squares: the peak at x = -b / 2d, y = -c / 2e, the
# half-power widths 2 sqrt(ln 2 / -d) and 2 sqrt(ln 2 / -e).
#
# Lines: "scan name floor_db el_deg" opens a scan, "point x y level_db" its
# points, "fit used x y wx wy" what numpy found ("nofit" when it finds no
# peak).
import math

import numpy as np

SCANS = [
    # name, half steps, step deg, x0, y0, Wx, Wy, Y dB, noise dB, seed, el deg
    ("round-quiet", 4, 1.0, 0.45, -0.30, 3.0, 3.0, 15.0, 0.3, 1, 30.0),
    ("elliptic-noisy", 4, 1.0, -0.80, 0.60, 3.6, 2.6, 12.0, 0.6, 2, 55.0),
    ("coarse-5x5", 2, 1.0, 0.70, -0.45, 3.0, 3.0, 15.0, 0.5, 3, 20.0),
    ("weak-sun", 3, 0.5, 0.20, 0.15, 1.6, 1.6, 6.0, 0.2, 4, 40.0),
]
FLOOR_DB = -40.0


def grid(half, step):
    pts = []
    for row in range(-half, half + 1):
        forward = (row + half) % 2 == 0
        for i in range(-half, half + 1):
            col = i if forward else -i
            pts.append((col * step, row * step))
    return pts


def fit(points, floor_db):
    floor = 10 ** (floor_db / 10)
    excess = np.array([10 ** (l / 10) - floor for _, _, l in points])
    peak = excess.max()
    for share in (0.5, 0.25):
        keep = [i for i in range(len(points)) if excess[i] >= share * peak]
        xs = {points[i][0] for i in keep}
        ys = {points[i][1] for i in keep}
        if len(keep) < 6 or len(xs) < 3 or len(ys) < 3:
            continue
        a = np.array([[1, points[i][0], points[i][1], points[i][0] ** 2, points[i][1] ** 2] for i in keep])
        z = np.log(excess[keep])
        sol, *_ = np.linalg.lstsq(a, z, rcond=None)
        _, b, c, d, e = sol
        if not (d < 0 and e < 0):
            return None
        return (len(keep), -b / (2 * d), -c / (2 * e), 2 * math.sqrt(math.log(2) / -d), 2 * math.sqrt(math.log(2) / -e))
    return None


def main():
    print("# made by make_beam_fit_reference.py (numpy %s)" % np.__version__)
    for name, half, step, x0, y0, wx, wy, y_db, noise_db, seed, el in SCANS:
        rng = np.random.default_rng(seed)
        floor = 10 ** (FLOOR_DB / 10)
        y = 10 ** (y_db / 10)
        points = []
        for x, yy in grid(half, step):
            p = floor + floor * (y - 1) * math.exp(-4 * math.log(2) * ((x - x0) ** 2 / wx ** 2 + (yy - y0) ** 2 / wy ** 2))
            level = round(10 * math.log10(p) + rng.normal(0, noise_db), 1)
            points.append((x, yy, level))
        print("scan\t%s\t%.1f\t%.1f" % (name, FLOOR_DB, el))
        for x, yy, level in points:
            print("point\t%g\t%g\t%.1f" % (x, yy, level))
        f = fit(points, FLOOR_DB)
        print("nofit" if f is None else "fit\t%d\t%.9f\t%.9f\t%.9f\t%.9f" % f)


main()
