#!/usr/bin/python3
"""Admission of POST /windows by cost, measured against the staged passd.

A probe posts one station for 24 hours once a second (the desktop's stations
window with a short list) while --heavy clients post --stations stations for
--hours hours back to back. Prints the probe's replies by status and its
median and 90th-percentile latency, and the heavy clients' counts.

  bench/load/windows_admission.py [--program-dir DIR] [--seconds 60]
                                  [--heavy 48] [--stations 5000] [--hours 168]
  bench/load/windows_admission.py --calibrate [--program-dir DIR]

--calibrate instead times single requests, one at a time (median of a few):
/moonpasses of 1 and 7 days, /plan of 7 days with and without a DX station,
/windows of 1 to 1000 stations for 24 hours and of 10 stations for 168 hours,
from which the cost units of passd_routes.h were set.

DIR holds passd and a kernel (default: build/orvane of this checkout). passd
runs on a free port of 127.0.0.1, in a scratch folder, and is stopped by its
process id when done.
"""
import argparse
import http.client
import json
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from load_services import HOST, start_service, stop_service  # noqa: E402

UTC = "2027-01-20 03:00:00"


def windows_body(stations, hours):
    calls = [{"call": f"K{i % 10}X{i:04d}"[:20].replace("0", "A", 1), "grid": f"FN{20 + i % 10}"}
             for i in range(stations)]
    return json.dumps({"grid": "JO22DI", "alt": 10, "utc": UTC, "mhz": 1296, "hours": hours,
                       "stations": calls})


def post(port, body, timeout=600):
    t0 = time.monotonic()
    c = http.client.HTTPConnection(HOST, port, timeout=timeout)
    try:
        c.request("POST", "/windows", body, {"Content-Type": "application/json"})
        r = c.getresponse()
        r.read()
        status = r.status
    except OSError:
        status = 0
    finally:
        c.close()
    return status, time.monotonic() - t0


def get(port, target, timeout=600):
    t0 = time.monotonic()
    c = http.client.HTTPConnection(HOST, port, timeout=timeout)
    c.request("GET", target)
    r = c.getresponse()
    r.read()
    c.close()
    return r.status, time.monotonic() - t0


def calibrate(port):
    def median_ms(f, n=3):
        return statistics.median(f()[1] for _ in range(n)) * 1000

    q = "grid=JO22DI&utc=2027-01-20%2003:00:00&alt=10&mhz=1296"
    rows = [
        ("/moonpasses 1 day", lambda: get(port, "/moonpasses?grid=JO22DI&utc=2027-01-20%2003:00:00&dias=1")),
        ("/moonpasses 7 days", lambda: get(port, "/moonpasses?grid=JO22DI&utc=2027-01-20%2003:00:00&dias=7")),
        ("/plan 7 days", lambda: get(port, "/plan?" + q + "&days=7")),
        ("/plan 7 days, DX", lambda: get(port, "/plan?" + q + "&days=7&dx=PF95GA")),
    ]
    for n in (1, 10, 100, 1000):
        body = windows_body(n, 24)
        rows.append((f"/windows {n} stations 24 h", lambda body=body: post(port, body)))
    body = windows_body(10, 168)
    rows.append(("/windows 10 stations 168 h", lambda: post(port, body)))
    for name, f in rows:
        print(f"{name:32s} {median_ms(f):9.1f} ms")


def load(port, seconds, heavy, stations, hours):
    heavy_body = windows_body(stations, hours)
    probe_body = windows_body(1, 24)
    stop = threading.Event()
    heavy_counts = {}
    lock = threading.Lock()

    def heavy_client():
        while not stop.is_set():
            status, _ = post(port, heavy_body)
            with lock:
                heavy_counts[status] = heavy_counts.get(status, 0) + 1
            if status == 503:
                time.sleep(1)  # as told by Retry-After

    threads = [threading.Thread(target=heavy_client, daemon=True) for _ in range(heavy)]
    for t in threads:
        t.start()
    time.sleep(2)  # the long lane fills
    probes = []
    began = time.monotonic()
    while time.monotonic() - began < seconds:
        t0 = time.monotonic()
        probes.append(post(port, probe_body, timeout=120))
        time.sleep(max(0.0, 1.0 - (time.monotonic() - t0)))
    stop.set()
    by_status = {}
    for s, _ in probes:
        by_status[s] = by_status.get(s, 0) + 1
    lat = sorted(d for s, d in probes if s == 200)
    print(f"probe: {len(probes)} requests, by status {dict(sorted(by_status.items()))}")
    if lat:
        p90 = lat[min(len(lat) - 1, int(round(0.9 * (len(lat) - 1))))]
        print(f"probe latency of the 200s: median {statistics.median(lat) * 1000:.0f} ms, "
              f"p90 {p90 * 1000:.0f} ms, max {lat[-1] * 1000:.0f} ms")
    with lock:
        print(f"heavy clients ({heavy} x {stations} stations x {hours} h): by status "
              f"{dict(sorted(heavy_counts.items()))} (finished while measuring)")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--program-dir", default=os.path.join(here, "..", "..", "build", "orvane"))
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--heavy", type=int, default=48)
    ap.add_argument("--stations", type=int, default=5000)
    ap.add_argument("--hours", type=int, default=168)
    ap.add_argument("--calibrate", action="store_true")
    a = ap.parse_args()
    scratch = tempfile.mkdtemp(prefix="orvane-admission-")
    proc, port, _ = start_service("passd", os.path.abspath(a.program_dir), scratch)
    try:
        if a.calibrate:
            calibrate(port)
        else:
            load(port, a.seconds, a.heavy, a.stations, a.hours)
    finally:
        stop_service(proc)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
