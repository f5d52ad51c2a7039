#!/usr/bin/python3
"""passd's resident memory after heavy work, against its idle figure.

Each build's passd is started in a scratch folder of its own and asked over
loopback HTTP: first a few cheap requests (its idle figure is read after
them), then --runs runs of each heavy route, one at a time: /plan for 366
days, /moonpasses for 30 days, POST /windows for 2,000 stations over 24
hours. After every run (and a short settle) the resident memory (VmRSS of
/proc/<pid>/status) is read; the figures printed are the idle one, the one
after each route's runs and the growth over idle. With two builds the runs
alternate between them (A, B, B, A, ...), the same requests to both.

Then the time of a cheap request (/moonpasses for 2 days, and one right after
a heavy run on the same connection: that one waits for whatever the worker
does after the heavy reply), median of --cheap runs in each build.

  bench/load/memory_after_heavy.py [--base DIR] [--new DIR] [--runs 10]

DIR holds passd and a kernel (--new defaults to build/orvane of this
checkout); for example --base a build of main in another folder.
"""
import argparse
import http.client
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from load_services import HOST, rss_kib, start_service, stop_service  # noqa: E402

SETTLE_S = 0.5


def utc_of(i):
    return "2026-%02d-%02d%%20%02d:%02d:00" % (1 + i % 12, 1 + (i * 5) % 28, (i * 7) % 24, (i * 13) % 60)


def windows_body(i, stations=2000, hours=24):
    calls = [{"call": f"K{j % 10}X{j:04d}".replace("0", "A", 1), "grid": f"FN{20 + j % 10}"} for j in range(stations)]
    return json.dumps({"grid": "JO22DI", "alt": 10, "utc": utc_of(i).replace("%20", " "), "mhz": 1296,
                       "hours": hours, "stations": calls})


def heavy(i):
    """(route, method, target, body) of run i."""
    return [
        ("plan 366 d", "GET", f"/plan?grid=JO22DI&utc={utc_of(i)}&alt=10&mhz=1296&dx=PF95GA&dxalt=250&days=366", None),
        ("moonpasses 30 d", "GET", f"/moonpasses?grid=JJ00AA&utc={utc_of(i)}&dias=30&alt=10&banda=144", None),
        ("windows 2000 x 24 h", "POST", "/windows", windows_body(i)),
    ]


def ask(conn, method, target, body=None):
    headers = {"Content-Type": "application/json"} if body is not None else {}
    t0 = time.perf_counter()
    conn.request(method, target, body, headers)
    res = conn.getresponse()
    data = res.read()
    elapsed = time.perf_counter() - t0
    if res.status != 200:
        sys.exit(f"{method} {target[:60]}: status {res.status}: {data[:200]!r}")
    return elapsed, len(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--base")
    ap.add_argument("--new", default=os.path.join(here, "..", "..", "build", "orvane"))
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--cheap", type=int, default=30)
    args = ap.parse_args()

    builds = [("base", args.base)] if args.base else []
    builds.append(("new", args.new))
    scratch = tempfile.mkdtemp(prefix="orvane-memory-")
    procs = {}
    try:
        for label, folder in builds:
            proc, port, _ = start_service("passd", folder, os.path.join(scratch, label))
            procs[label] = (proc, port)
        conns = {label: http.client.HTTPConnection(HOST, port, timeout=600) for label, (_, port) in procs.items()}
        for i in range(5):
            for label in procs:
                ask(conns[label], "GET", f"/moonpasses?grid=KP20LE&utc={utc_of(i)}&dias=2")
        time.sleep(SETTLE_S)
        idle = {label: rss_kib(proc.pid) for label, (proc, _) in procs.items()}
        after = {label: {} for label in procs}
        sizes = {}
        order = list(procs)
        for i in range(args.runs):
            for route, method, target, body in heavy(i):
                for label in (order if i % 2 == 0 else order[::-1]):
                    _, n = ask(conns[label], method, target, body)
                    sizes[route] = n
                    time.sleep(SETTLE_S)
                    after[label].setdefault(route, []).append(rss_kib(procs[label][0].pid))

        print(f"passd resident memory (KiB), {args.runs} runs of each heavy route, one at a time")
        for route in sizes:
            print(f"  {route} (reply {sizes[route] / 1024:.0f} KiB)")
        for label in procs:
            print(f"{label}: idle {idle[label]}")
            for route, figures in after[label].items():
                print(f"  after {route:20s} first {figures[0]:7d}  last {figures[-1]:7d}  "
                      f"max {max(figures):7d}  last - idle {figures[-1] - idle[label]:+6d}")
            final = after[label][list(sizes)[-1]][-1]
            print(f"  in all: {final - idle[label]:+d} KiB over idle ({(final - idle[label]) / 1024:+.2f} MiB)")

        # The cheap lane's time, alone and right after a heavy reply on the
        # same connection.
        cheap = {label: [] for label in procs}
        after_heavy = {label: [] for label in procs}
        for i in range(args.cheap):
            for label in (order if i % 2 == 0 else order[::-1]):
                t, _ = ask(conns[label], "GET", f"/moonpasses?grid=KP20LE&utc={utc_of(i)}&dias=2")
                cheap[label].append(t)
        for i in range(max(3, args.cheap // 5)):
            for label in (order if i % 2 == 0 else order[::-1]):
                ask(conns[label], "GET", heavy(i)[1][2])
                t, _ = ask(conns[label], "GET", f"/moonpasses?grid=KP20LE&utc={utc_of(i)}&dias=2")
                after_heavy[label].append(t)
        print("cheap request /moonpasses 2 d, median ms")
        for label in procs:
            print(f"  {label}: alone {statistics.median(cheap[label]) * 1e3:.3f}   "
                  f"right after a 30-day listing {statistics.median(after_heavy[label]) * 1e3:.3f}")
    finally:
        for proc, _ in procs.values():
            stop_service(proc)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
