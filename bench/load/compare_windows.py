#!/usr/bin/python3
"""POST /windows in two builds of passd side by side: the same varied
requests to both (many stations over both hemispheres up to the poles and
across the antimeridian, 4-, 6- and 8-character locators and exact
positions, heights, minimum elevations, a horizon mask, 1 to 168 hours),
alternating, warm, over loopback with the sky map. Every reply of one build
is compared with the other's byte for byte; where they differ, the replies
are compared as JSON: the same keys, strings, booleans and nulls, and for
each numeric field the largest difference and where it is (the run fails on
any difference but a numeric one, or on a number off by more than --tolerance
times its field's scale, unless --allow-diff).

  bench/load/compare_windows.py --base DIR --new DIR [--rounds 3] [--tolerance 1e-9]

DIR holds passd, a kernel and haslam408_radec.fits (a staged build/orvane).
The median route time of each kind of request in each build is printed too.
"""
import argparse
import http.client
import json
import math
import os
import random
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from load_services import start_service, stop_service  # noqa: E402

HOST = "127.0.0.1"


def locator(lat, lon, chars):
    lon += 180.0
    lat += 90.0
    lon = min(lon, 359.999999)
    lat = min(lat, 179.999999)
    g = chr(ord("A") + int(lon / 20)) + chr(ord("A") + int(lat / 10))
    g += str(int((lon % 20) / 2)) + str(int(lat % 10))
    if chars >= 6:
        g += chr(ord("A") + int((lon % 2) * 12)) + chr(ord("A") + int((lat % 1) * 24))
    if chars >= 8:
        g += str(int(((lon % 2) * 12 % 1) * 10)) + str(int(((lat % 1) * 24 % 1) * 10))
    return g


def stations(rng, n, polar):
    out = []
    for i in range(n):
        if polar and i % 5 == 0:
            lat = rng.choice((-1, 1)) * rng.uniform(80.0, 90.0)
        else:
            lat = rng.uniform(-89.5, 89.5)
        lon = rng.choice((rng.uniform(-180.0, 180.0), rng.uniform(178.5, 180.0), rng.uniform(-180.0, -178.5)))
        s = {"call": "S%d" % i}
        kind = i % 4
        if kind == 3:
            s["lat"] = round(lat, 6)
            s["lon"] = round(lon, 6)
        else:
            s["grid"] = locator(lat, lon, (4, 6, 8)[kind])
        if i % 3 == 0:
            s["min_el"] = i % 11
        if i % 4 == 1:
            s["alt"] = rng.choice((-400, 0, 150, 2500, 4800, 95000))
        out.append(s)
    return out


def cases(seed):
    """(kind, body) of one round: each round its own instants and stations."""
    rng = random.Random(seed)
    year = rng.choice((2026, 2027, 2028, 2031))
    utc = "%d-%02d-%02d %02d:%02d:%02d" % (year, rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 23),
                                          rng.randint(0, 59), rng.randint(0, 59))
    mask = [[az, round(1.5 + 12.0 * ((az * 7) % 90) / 90.0, 2)] for az in range(0, 360, 15)]
    out = []
    for kind, home, n, hours, extra in (
        ("north 2000 x 24 h", {"grid": "JO22DI", "alt": 10}, 2000, 24, {"min_el": 5}),
        ("south 500 x 168 h", {"grid": "QF22", "alt": 120}, 500, 168, {}),
        ("arctic home 800 x 72 h", {"lat": 78.9, "lon": 11.9, "alt": 30}, 800, 72, {"min_el": 2}),
        ("antarctic home 300 x 48 h", {"lat": -89.99, "lon": 0.0, "alt": 2835}, 300, 48, {}),
        ("antimeridian home, mask 400 x 24 h", {"grid": "AH16", "alt": 5}, 400, 24, {"mask": mask}),
        ("5000 x 168 h", {"grid": "FN20QI", "alt": 200}, 5000, 168, {"mhz": 144}),
    ):
        body = dict(home)
        body.update({"utc": utc, "mhz": rng.choice((144, 1296, 10368)), "hours": hours})
        body.update(extra)
        body["stations"] = stations(rng, n, polar=True)
        out.append((kind, json.dumps(body)))
    return out


def post(conn, body):
    start = time.perf_counter()
    conn.request("POST", "/windows", body=body, headers={"Content-Type": "application/json"})
    res = conn.getresponse()
    data = res.read()
    return time.perf_counter() - start, res.status, data


class Diff:
    def __init__(self):
        self.fields = {}  # name -> [worst abs, where, count differing, count compared]
        self.other = []

    def number(self, name, where, a, b):
        entry = self.fields.setdefault(name, [0.0, "", 0, 0])
        entry[3] += 1
        if a != b:
            entry[2] += 1
            d = abs(a - b)
            if d > entry[0]:
                entry[0], entry[1] = d, where

    def walk(self, a, b, where, name):
        if isinstance(a, dict) and isinstance(b, dict):
            if a.keys() != b.keys():
                self.other.append(f"{where}: keys {sorted(a.keys())} / {sorted(b.keys())}")
                return
            for k in a:
                self.walk(a[k], b[k], f"{where}.{k}", k)
        elif isinstance(a, list) and isinstance(b, list):
            if len(a) != len(b):
                self.other.append(f"{where}: {len(a)} / {len(b)} items")
                return
            for i, (x, y) in enumerate(zip(a, b)):
                self.walk(x, y, f"{where}[{i}]", name)
        elif isinstance(a, bool) or isinstance(b, bool) or a is None or b is None or isinstance(a, str):
            if a != b:
                self.other.append(f"{where}: {a!r} / {b!r}")
            else:
                self.fields.setdefault(name, [0.0, "", 0, 0])[3] += 1
        elif isinstance(a, (int, float)) and isinstance(b, (int, float)):
            self.number(name, where, float(a), float(b))
        else:
            self.other.append(f"{where}: {a!r} / {b!r}")


# The scale a difference is judged against: degrees and km as they are, Hz
# against the Doppler's size.
SCALE = {"dx_doppler_hz": 1e5, "dx_doppler_uncertainty_hz": 1e3}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--base", required=True)
    ap.add_argument("--new", required=True)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--tolerance", type=float, default=1e-9)
    ap.add_argument("--allow-diff", action="store_true")
    args = ap.parse_args()

    scratch = tempfile.mkdtemp(prefix="orvane-compare-windows-")
    procs, conns = [], {}
    try:
        for label, folder in (("base", args.base), ("new", args.new)):
            sky = os.path.join(folder, "haslam408_radec.fits")
            if not os.path.exists(sky):
                sys.exit(f"no sky map in {folder}")
            # passd reads the sky map from its working folder, which start_service makes.
            there = os.path.join(scratch, label, "passd")
            os.makedirs(there)
            os.symlink(os.path.realpath(sky), os.path.join(there, "haslam408_radec.fits"))
            proc, port, _ = start_service("passd", folder, os.path.join(scratch, label))
            procs.append(proc)
            conns[label] = http.client.HTTPConnection(HOST, port, timeout=600)

        times = {}
        diff = Diff()
        identical = differing = 0
        for r in range(args.rounds):
            for kind, body in cases(1000 + r):
                replies = {}
                order = ("base", "new") if r % 2 == 0 else ("new", "base")
                for label in order:
                    elapsed, status, data = post(conns[label], body)
                    if status != 200:
                        sys.exit(f"{label} {kind}: status {status}: {data[:300]!r}")
                    times.setdefault((kind, label), []).append(elapsed)
                    replies[label] = data
                if replies["base"] == replies["new"]:
                    identical += 1
                    continue
                differing += 1
                diff.walk(json.loads(replies["base"]), json.loads(replies["new"]), f"round {r} {kind}", "")
        print(f"replies byte-identical: {identical}, differing: {differing}")
        worst_ratio = 0.0
        for name, (worst, where, count, compared) in sorted(diff.fields.items()):
            if count:
                scale = SCALE.get(name, 1.0)
                worst_ratio = max(worst_ratio, worst / scale)
                print(f"  {name}: {count} of {compared} values differ, largest by {worst:.3g} ({where})")
        for line in diff.other[:20]:
            print("  other:", line)
        print(f"{'request':40} {'base ms':>10} {'new ms':>10} {'ratio':>7}")
        for kind, _ in cases(1000):
            b = statistics.median(times[(kind, "base")]) * 1e3
            n = statistics.median(times[(kind, "new")]) * 1e3
            print(f"{kind:40} {b:10.1f} {n:10.1f} {b / n:7.2f}")
        if not args.allow_diff and (diff.other or worst_ratio > args.tolerance):
            sys.exit("the replies differ beyond the tolerance")
    finally:
        for p in procs:
            stop_service(p)


if __name__ == "__main__":
    main()
