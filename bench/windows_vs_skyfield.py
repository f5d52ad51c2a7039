#!/usr/bin/python3
"""POST /windows against the same windows computed the vectorised way a
Python user would with Skyfield and numpy (Debian's python3-skyfield):
the geocentric apparent Moon once a minute over the period, every station by
parallax from it as arrays (its elevation against its minimum and home's),
the windows as runs of minutes with both up, each edge placed between its two
minutes by linear interpolation. The script leaves out the per-window figures
(peak, Doppler, polarisation, sky noise): it is the lower bound a Python
user would get.

Both run side by side in one run, alternating (passd over loopback HTTP, the
reply read whole; then the script; the next round the other way round), warm,
each round its own period; the medians and their ratio are printed, and the
largest difference of a window's start and end between the two (every window
of one matched with the overlapping one of the other; a window found by only
one is listed: it can only be a window of a minute or two, the script's
minute grid missing or making it).

  bench/windows_vs_skyfield.py [--program-dir build/orvane] [--rounds 5]
                               [--sizes 2000x24,5000x168]

The program folder holds passd, its kernel (de440s.bsp or de405.bsp, which
the script reads too) and haslam408_radec.fits. Run it quietly: nothing else
building.
"""
import argparse
import http.client
import json
import os
import statistics
import sys
import tempfile
import time
from datetime import datetime, timedelta, timezone

import numpy as np
from skyfield.api import load, load_file, wgs84
from skyfield.framelib import itrs

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "load"))
from load_services import start_service, stop_service  # noqa: E402

HOME = {"grid": "JO22DI", "alt": 10, "min_el": 5}


def locator_centre(grid):
    """The centre of a 4- or 6-character Maidenhead locator, degrees."""
    g = grid.upper()
    lon = (ord(g[0]) - 65) * 20 - 180 + int(g[2]) * 2
    lat = (ord(g[1]) - 65) * 10 - 90 + int(g[3])
    if len(g) >= 6:
        lon += (ord(g[4]) - 65) / 12 + 1 / 24
        lat += (ord(g[5]) - 65) / 24 + 1 / 48
    else:
        lon += 1
        lat += 0.5
    return lat, lon


def locator(lat, lon, six):
    lon += 180.0
    lat += 90.0
    g = chr(65 + int(lon / 20)) + chr(65 + int(lat / 10)) + str(int((lon % 20) / 2)) + str(int(lat % 10))
    if six:
        g += chr(65 + int((lon % 2) * 12)) + chr(65 + int((lat % 1) * 24))
    return g


def stations(n):
    """n stations over the world (78 S to 78 N), as bench/windows_bench.cpp makes them."""
    out = []
    for i in range(n):
        lat = -78.0 + 156.0 * ((i * 37) % n) / n
        lon = -179.0 + (i * 137.508) % 358.0
        s = {"call": "S%d" % i, "grid": locator(lat, lon, i % 2 == 0)}
        if i % 3 == 0:
            s["min_el"] = i % 11
        if i % 4 == 0:
            s["alt"] = 100 + i % 900
        out.append(s)
    return out


def period_start(round_no, hours):
    return datetime(2027, 1, 10, tzinfo=timezone.utc) + timedelta(hours=7 * round_no + hours * round_no % 13, minutes=17)


class Script:
    """The windows by Skyfield and numpy."""

    def __init__(self, kernel):
        self.ts = load.timescale(builtin=True)
        eph = load_file(kernel)
        self.earth, self.moon = eph["earth"], eph["moon"]

    def windows(self, start, hours, home, dx_list):
        n = hours * 60 + 1
        t = self.ts.utc(start.year, start.month, start.day, start.hour, start.minute + np.arange(n), start.second)
        # The geocentric apparent Moon once a minute, in the terrestrial frame.
        moon = self.earth.at(t).observe(self.moon).apparent().frame_xyz(itrs).km  # (3, n)
        lat = np.array([locator_centre(s["grid"])[0] for s in dx_list] + [locator_centre(home["grid"])[0]])
        lon = np.array([locator_centre(s["grid"])[1] for s in dx_list] + [locator_centre(home["grid"])[1]])
        alt = np.array([float(s.get("alt", 10)) for s in dx_list] + [float(home["alt"])])
        min_el = np.array([float(s.get("min_el", 0)) for s in dx_list] + [float(home["min_el"])])
        where = wgs84.latlon(lat, lon, elevation_m=alt).itrs_xyz.km  # (3, S)
        phi, lam = np.radians(lat), np.radians(lon)
        up = np.array([np.cos(phi) * np.cos(lam), np.cos(phi) * np.sin(lam), np.sin(phi)])  # (3, S)
        # Every station by parallax: its height above its minimum, as a sine.
        d = moon[:, None, :] - where[:, :, None]  # (3, S, n)
        sin_el = np.einsum("is,isn->sn", up, d) / np.sqrt(np.einsum("isn,isn->sn", d, d))
        h = sin_el - np.sin(np.radians(min_el))[:, None]
        up_now = h >= 0
        common = up_now[:-1] & up_now[-1][None, :]
        # The edges of the runs, each placed between its two minutes.
        home_h, dx_h = h[-1], h[:-1]
        edge_h = np.minimum(dx_h, home_h[None, :])
        t0 = start.timestamp()
        out = []
        padded = np.zeros((common.shape[0], n + 2), dtype=np.int8)
        padded[:, 1:-1] = common
        changes = np.diff(padded, axis=1)
        for s in range(common.shape[0]):
            rises = np.flatnonzero(changes[s] == 1)
            sets = np.flatnonzero(changes[s] == -1)
            found = []
            for a, b in zip(rises, sets):
                begin = t0 + 60.0 * a
                if a > 0:
                    h0, h1 = edge_h[s, a - 1], edge_h[s, a]
                    begin = t0 + 60.0 * (a - 1 + h0 / (h0 - h1))
                end = t0 + 60.0 * (b - 1)
                if b < n:
                    h0, h1 = edge_h[s, b - 1], edge_h[s, b]
                    end = t0 + 60.0 * (b - 1 + h0 / (h0 - h1))
                if end - begin >= 60.0:
                    found.append((begin, end))
            out.append(found)
        return out


def utc_seconds(text):
    return datetime.strptime(text, "%Y-%m-%d %H:%M:%S").replace(tzinfo=timezone.utc).timestamp()


def compare(reply, script_windows):
    """Largest start and end differences (s) and the windows only one found."""
    worst_start = worst_end = 0.0
    unmatched = []
    for s, mine in zip(reply["stations"], script_windows):
        theirs = [(utc_seconds(w["start_utc"]), utc_seconds(w["end_utc"])) for w in s["windows"]]
        for a, b in theirs:
            match = [w for w in mine if w[0] < b and a < w[1]]
            if not match:
                unmatched.append((s["call"], "passd", a, b))
                continue
            worst_start = max(worst_start, abs(match[0][0] - a))
            worst_end = max(worst_end, abs(match[-1][1] - b))
        for a, b in mine:
            if not any(x < b and a < y for x, y in theirs):
                unmatched.append((s["call"], "script", a, b))
    return worst_start, worst_end, unmatched


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--program-dir", default=os.path.join(here, "build", "orvane"))
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--sizes", default="2000x24,5000x168")
    args = ap.parse_args()
    folder = os.path.abspath(args.program_dir)
    kernel = next((os.path.join(folder, k) for k in ("de440s.bsp", "de405.bsp")
                   if os.path.exists(os.path.join(folder, k))), None)
    if kernel is None:
        sys.exit(f"no kernel in {folder}")
    scratch = tempfile.mkdtemp(prefix="orvane-windows-skyfield-")
    there = os.path.join(scratch, "passd")
    os.makedirs(there)
    os.symlink(os.path.realpath(os.path.join(folder, "haslam408_radec.fits")),
               os.path.join(there, "haslam408_radec.fits"))
    proc, port, _ = start_service("passd", folder, scratch)
    try:
        script = Script(kernel)
        print(f"{'request':>22} {'passd ms':>10} {'script ms':>10} {'ratio':>7}  worst start/end s  one-sided")
        for size in args.sizes.split(","):
            n, hours = (int(x) for x in size.split("x"))
            dx = stations(n)
            times = {"passd": [], "script": []}
            worst_start = worst_end = 0.0
            unmatched = []
            for r in range(args.rounds + 1):  # the first round warms both and is not counted
                start = period_start(r, hours)
                body = dict(HOME, utc=start.strftime("%Y-%m-%d %H:%M:%S"), mhz=1296, hours=hours, stations=dx)
                data = json.dumps(body)

                def run_passd():
                    # A connection of its own (the service closes one left idle
                    # while the script runs), opened before the clock starts.
                    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=600)
                    conn.connect()
                    t = time.perf_counter()
                    conn.request("POST", "/windows", body=data, headers={"Content-Type": "application/json"})
                    res = conn.getresponse()
                    raw = res.read()
                    elapsed = time.perf_counter() - t
                    conn.close()
                    if res.status != 200:
                        sys.exit(f"passd: {res.status} {raw[:300]!r}")
                    return elapsed, json.loads(raw)

                def run_script():
                    t = time.perf_counter()
                    found = script.windows(start, hours, HOME, dx)
                    return time.perf_counter() - t, found

                if r % 2 == 0:
                    tp, reply = run_passd()
                    tsc, found = run_script()
                else:
                    tsc, found = run_script()
                    tp, reply = run_passd()
                if r == 0:
                    continue
                times["passd"].append(tp)
                times["script"].append(tsc)
                ws, we, un = compare(reply, found)
                worst_start, worst_end = max(worst_start, ws), max(worst_end, we)
                unmatched += un
            p = statistics.median(times["passd"]) * 1e3
            s = statistics.median(times["script"]) * 1e3
            print(f"{size:>22} {p:10.1f} {s:10.1f} {s / p:7.2f}  {worst_start:7.2f} / {worst_end:7.2f}  {len(unmatched)}")
            for u in unmatched[:5]:
                print("    only in %s: %s %s .. %s" % (u[1], u[0], datetime.fromtimestamp(u[2], timezone.utc),
                                                     datetime.fromtimestamp(u[3], timezone.utc)))
    finally:
        stop_service(proc)


if __name__ == "__main__":
    main()
