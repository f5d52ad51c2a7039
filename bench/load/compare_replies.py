#!/usr/bin/python3
"""The replies of two builds of passd side by side: many varied listings
(/moonpasses and /plan: stations all over the Earth and at heights from the
sea to a mountain, start instants over decades, windows of 1 to 60 days,
bands, refraction, a DX station or none) asked of both, each reply compared
byte for byte. Prints every difference (the first differing line of each
reply) and a count; exits 1 when any reply differs. With --numbers, JSON
replies that differ only in the last digits of numbers are counted apart:
the largest difference of each field is printed instead of each reply.

  bench/load/compare_replies.py --base DIR --new DIR [--count 400] [--seed 36]

DIR holds passd and a kernel (as bench/load/load_services.py takes it).
"""
import argparse
import http.client
import json
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from load_services import HOST, start_service, stop_service  # noqa: E402

LETTERS = "ABCDEFGHIJKLMNOPQR"
SUB = "ABCDEFGHIJKLMNOPQRSTUVWX"


def grid(rng):
    return (rng.choice(LETTERS) + rng.choice(LETTERS) + str(rng.randrange(10)) + str(rng.randrange(10)) +
            rng.choice(SUB) + rng.choice(SUB))


def utc(rng):
    return "%04d-%02d-%02d%%20%02d:%02d:%02d" % (rng.randrange(1965, 2045), rng.randrange(1, 13), rng.randrange(1, 29),
                                                rng.randrange(24), rng.randrange(60), rng.randrange(60))


def target(rng, i):
    alt = rng.choice(["0", "10", "250", "1800", "4200.5"])
    refraction = "&refraction=1" if rng.random() < 0.3 else ""
    if i % 2 == 0:
        days = rng.choice([1, 2, 3, 7, 30, 60])
        band = rng.choice(["50", "144", "432", "1296", "10368.1"])
        return f"/moonpasses?grid={grid(rng)}&utc={utc(rng)}&dias={days}&alt={alt}&banda={band}{refraction}"
    days = rng.choice([1, 3, 14, 30])
    dx = f"&dx={grid(rng)}&dxalt={rng.choice(['0', '250', '3000'])}" if rng.random() < 0.6 else ""
    mhz = rng.choice(["144", "432", "1296", "2304", "10368"])
    return f"/plan?grid={grid(rng)}&utc={utc(rng)}&alt={alt}&mhz={mhz}&days={days}{dx}{refraction}"


def first_difference(a, b):
    la, lb = a.split(b"\n"), b.split(b"\n")
    for n, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return n + 1, x[:300], y[:300]
    return min(len(la), len(lb)) + 1, b"(ends)", b"(ends)"


def number_differences(a, b, path, out):
    """Adds to out the largest |a - b| of each numeric field; False when the
    replies differ otherwise (shape, text, null)."""
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(number_differences(a[k], b[k], k, out) for k in a)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(number_differences(x, y, path, out) for x, y in zip(a, b))
    if isinstance(a, float) and isinstance(b, float):
        out[path] = max(out.get(path, 0.0), abs(a - b))
        return True
    return a == b


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--base", required=True)
    ap.add_argument("--new", required=True)
    ap.add_argument("--count", type=int, default=400)
    ap.add_argument("--seed", type=int, default=36)
    ap.add_argument("--numbers", action="store_true")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    scratch = tempfile.mkdtemp(prefix="orvane-replies-")
    procs, conns = [], {}
    try:
        for label, folder in (("base", args.base), ("new", args.new)):
            proc, port, _ = start_service("passd", folder, os.path.join(scratch, label))
            procs.append(proc)
            conns[label] = http.client.HTTPConnection(HOST, port, timeout=300)
        diffs = lines = near = 0
        largest = {}
        for i in range(args.count):
            t = target(rng, i)
            bodies = {}
            for label, conn in conns.items():
                conn.request("GET", t)
                res = conn.getresponse()
                bodies[label] = (res.status, res.read())
            lines += bodies["base"][1].count(b"\n") + bodies["base"][1].count(b",")
            if bodies["base"] != bodies["new"]:
                if args.numbers and t.startswith("/plan") and bodies["base"][0] == bodies["new"][0] == 200:
                    if number_differences(json.loads(bodies["base"][1]), json.loads(bodies["new"][1]), "", largest):
                        near += 1
                        continue
                diffs += 1
                n, a, b = first_difference(bodies["base"][1], bodies["new"][1])
                print(f"DIFFERENT {t} (status {bodies['base'][0]} / {bodies['new'][0]}) line {n}:\n  base {a!r}\n"
                      f"  new  {b!r}")
        print(f"{args.count} requests ({lines} lines and fields), replies that differ: {diffs}")
        if args.numbers:
            print(f"JSON replies that differ only in numbers: {near}; the largest difference of each field:")
            for field, d in sorted(largest.items()):
                print(f"  {field:14} {d:.3g}")
        return 1 if diffs else 0
    finally:
        for p in procs:
            stop_service(p)


if __name__ == "__main__":
    sys.exit(main())
