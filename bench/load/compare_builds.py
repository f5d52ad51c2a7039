#!/usr/bin/python3
"""Two builds of the services side by side: the same requests to both,
alternating (A, B, B, A, ...), warm, over loopback; the median time of each
kind of request in each build, and the ratio. Every reply of one build is
compared with the other's, byte for byte; where they differ the first
differing line of each is printed (and the run fails unless --allow-diff).

  bench/load/compare_builds.py --base DIR --new DIR [--rounds 15]

DIR holds passd, trackd and a kernel (as bench/load/load_services.py takes
it): for example a build of main in another folder against this checkout's
build/orvane. Requests: /moonpasses for 2 and 30 days, /plan for 30 days with
a DX station, /eme with and without a DX station; each round asks a start
instant of its own (the same in both builds).
"""
import argparse
import http.client
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from load_services import start_service, stop_service  # noqa: E402

HOST = "127.0.0.1"


def utc_of(i):
    return "2026-%02d-%02d%%20%02d:%02d:%02d" % (1 + i % 12, 1 + (i * 5) % 28, (i * 7) % 24, (i * 13) % 60,
                                                (i * 17) % 60)


def requests(i):
    """(kind, service, target) of round i."""
    bands = ("144", "1296", "10368")
    return [
        ("moonpasses 2 d", "passd", f"/moonpasses?grid=KP20LE&utc={utc_of(i)}&dias=2"),
        ("moonpasses 30 d", "passd", f"/moonpasses?grid=JJ00AA&utc={utc_of(i)}&dias=30&alt=10&banda=144"),
        ("plan 30 d", "passd", f"/plan?grid=JO22DI&utc={utc_of(i)}&alt=10&mhz=1296&dx=PF95GA&dxalt=250&days=30"),
        ("eme", "trackd", f"/eme?grid=JO22DI&utc={utc_of(i)}&alt=10&mhz={bands[i % 3]}"),
        ("eme dx", "trackd", f"/eme?grid=JO22DI&utc={utc_of(i)}&alt=10&mhz={bands[i % 3]}&dx=PF95GA"),
    ]


def timed_get(conn, target):
    start = time.perf_counter()
    conn.request("GET", target)
    res = conn.getresponse()
    body = res.read()
    return time.perf_counter() - start, res.status, body


def first_difference(a, b):
    la, lb = a.split(b"\n"), b.split(b"\n")
    for n, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return n + 1, x[:200], y[:200]
    return min(len(la), len(lb)) + 1, b"(ends)", b"(ends)"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--base", required=True)
    ap.add_argument("--new", required=True)
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--allow-diff", action="store_true")
    args = ap.parse_args()

    scratch = tempfile.mkdtemp(prefix="orvane-compare-")
    builds = {}
    procs = []
    try:
        for label, folder in (("base", args.base), ("new", args.new)):
            ports = {}
            for name in ("passd", "trackd"):
                proc, port, _ = start_service(name, folder, os.path.join(scratch, label))
                procs.append(proc)
                ports[name] = port
            builds[label] = {name: http.client.HTTPConnection(HOST, port, timeout=300) for name, port in ports.items()}

        times = {}
        diffs = 0
        # One warm-up round, not counted.
        for rnd in range(-1, args.rounds):
            order = ("base", "new") if rnd % 2 == 0 else ("new", "base")
            for kind, service, target in requests(max(rnd, 0) + 1000 * (rnd < 0)):
                bodies = {}
                for label in order:
                    dt, status, body = timed_get(builds[label][service], target)
                    if status != 200:
                        sys.exit(f"{label}: {target}: status {status}: {body[:200]!r}")
                    bodies[label] = body
                    if rnd >= 0:
                        times.setdefault(kind, {}).setdefault(label, []).append(dt)
                if bodies["base"] != bodies["new"]:
                    diffs += 1
                    line, a, b = first_difference(bodies["base"], bodies["new"])
                    print(f"DIFFERENT {kind} {target} line {line}:\n  base {a!r}\n  new  {b!r}")

        print(f"{args.rounds} rounds, alternating; medians of the request time over loopback")
        print(f"{'request':18} {'base ms':>10} {'new ms':>10} {'speed-up':>9}")
        for kind, by in times.items():
            base, new = statistics.median(by["base"]) * 1e3, statistics.median(by["new"]) * 1e3
            print(f"{kind:18} {base:10.3f} {new:10.3f} {base / new:8.2f}x")
        print(f"replies that differ: {diffs}")
        return 0 if diffs == 0 or args.allow_diff else 1
    finally:
        for p in procs:
            stop_service(p)


if __name__ == "__main__":
    sys.exit(main())
