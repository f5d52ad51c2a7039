#!/usr/bin/python3
"""Load and soak of the staged services over loopback.

passd: 16 clients for 60 s of mixed pass queries (valid windows of 1 to 30
days, and invalid queries of every kind); trackd: 100,000 position requests
from 8 clients. Every reply is checked (status and shape); the resident memory
of each service is sampled once a second. Prints the figures and exits
non-zero on any failed request, a service that died, or memory that kept
growing.

  bench/load/load_services.py [--program-dir DIR] [--seconds 60] [--clients 16]
                              [--trackd-requests 100000] [--trackd-clients 8]
  bench/load/load_services.py --hostile [--program-dir DIR] [--seconds 60]

--hostile measures the services under hostile clients instead: for --seconds,
64 connections trickling a header line a second and 64 silent ones against
each service (each opened again when the service drops it), with 8 normal
clients on each; meanwhile a fresh /moon and a fresh 2-day /moonpasses on new
connections every half second (their latency and failures are the figures).
Then: the answer time of a 200 KB request line and of binary garbage; a
20-year pass window abandoned after 2 s (how long passd's processor time goes
on rising after the client left); passd's resident memory idle, at the peak of
20 parallel 10-year windows and 3 s after them (with the median latency of
1-day windows asked meanwhile); the reply bytes of a 30-day window asked with
300 ranges; a foreign Host; a request smuggled in a GET's body; 300
half-closed HTTP/1.0 clients (how many are answered); the median latency of a
fresh /moon while 128 clients keep trackd busy with long /moontrack requests.

DIR holds passd, trackd and a kernel (default: build/orvane of this checkout).
The services run on free ports of 127.0.0.1 only, in a scratch folder of
their own, and are stopped with SIGTERM by their process ids when done.
"""
import argparse
import http.client
import os
import random
import re
import select
import socket
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HOST = "127.0.0.1"


def start_service(name, program_dir, scratch):
    """Starts one service on a free port; returns (process, port, log path)."""
    kernel = None
    for k in ("de440s.bsp", "de405.bsp"):
        if os.path.exists(os.path.join(program_dir, k)):
            kernel = k
            break
    if kernel is None:
        sys.exit(f"no kernel in {program_dir}")
    folder = os.path.join(scratch, name)
    os.makedirs(folder, exist_ok=True)
    os.symlink(os.path.realpath(os.path.join(program_dir, kernel)), os.path.join(folder, kernel))
    env = dict(os.environ)
    env["ORVANE_PASSD_PORT" if name == "passd" else "ORVANE_TRACKD_PORT"] = "0"
    log = os.path.join(folder, name + ".log")
    # Run under a name of its own: a desktop program that ends "passd" and
    # "trackd" by name (a test of it, on the same machine) leaves these alone.
    program = os.path.join(folder, name + "-load")
    os.symlink(os.path.realpath(os.path.join(program_dir, name)), program)
    with open(log, "w") as err:
        proc = subprocess.Popen([program], cwd=folder, env=env, stderr=err,
                                stdout=subprocess.DEVNULL)
    deadline = time.time() + 30
    while time.time() < deadline:
        with open(log) as f:
            m = re.search(r"listening on 127\.0\.0\.1:(\d+)", f.read())
        if m:
            return proc, int(m.group(1)), log
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    sys.exit(f"{name} did not start:\n" + open(log).read())


def stop_service(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Sampler(threading.Thread):
    """Resident memory of a process, once a second."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.samples, self.stop = pid, [], threading.Event()

    def run(self):
        while not self.stop.is_set():
            r = rss_kib(self.pid)
            if r is not None:
                self.samples.append(r)
            self.stop.wait(1.0)


class Client:
    """One keep-alive connection; reconnects when the service closes it."""

    def __init__(self, port):
        self.port, self.conn = port, None

    def get(self, target):
        for attempt in (1, 2):
            try:
                if self.conn is None:
                    self.conn = http.client.HTTPConnection(HOST, self.port, timeout=300)
                self.conn.request("GET", target)
                r = self.conn.getresponse()
                body = r.read().decode("utf-8", "replace")
                if r.getheader("Connection", "").lower() == "close":
                    self.conn.close()
                    self.conn = None
                return r.status, body
            except (http.client.RemoteDisconnected, ConnectionResetError, BrokenPipeError,
                    http.client.CannotSendRequest):
                # A kept-alive connection the server closed (keep-alive limit
                # or time-out) between two requests: open a new one once.
                if self.conn:
                    self.conn.close()
                self.conn = None
                if attempt == 2:
                    raise
        raise AssertionError("unreachable")


LOCATORS = ["JJ00AA", "KP20LE", "IO91WM", "FN31PR", "QF56OD", "RE78IR", "GG66RH", "PM95VQ", "KO85TS", "BL11BH",
            "jj00", " io91 ", "AA00AA", "RR99XX"]


def passd_query(rng):
    """A query and whether it is valid."""
    grid = rng.choice(LOCATORS)
    start = f"20{rng.randint(20, 45)}-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d} " \
            f"{rng.randint(0, 23):02d}:{rng.randint(0, 59):02d}:{rng.randint(0, 59):02d}"
    keys = {"grid": grid, "utc": start, "dias": str(rng.randint(1, 30)), "alt": str(rng.randint(-100, 4000)),
            "banda": rng.choice(["50", "144", "432", "1296", "10368.1"])}
    valid = rng.random() < 0.7
    if not valid:
        kind = rng.randrange(9)
        if kind == 0:
            del keys["grid"]
        elif kind == 1:
            del keys["utc"]
        elif kind == 2:
            keys["dias"] = rng.choice(["0", "-3", "1.5", "x", "", "99999999999999999999"])
        elif kind == 3:
            keys["banda"] = rng.choice(["0", "-144", "abc", "nan"])
        elif kind == 4:
            keys["grid"] = rng.choice(["AB", "   ", "JJ0A00"])
        elif kind == 5:
            keys["utc"] = rng.choice(["2030-02-30 00:00:00", "2030-01-01T00:00:00", "yesterday"])
        elif kind == 6:
            keys["utc"] = "2059-12-01 00:00:00"  # the window runs past the ephemeris
            keys["dias"] = "400"
        elif kind == 7:
            keys["alt"] = "high"
        else:
            keys["dias"] = "100000000"
    target = "/moonpasses?" + urllib.parse.urlencode(keys, quote_via=urllib.parse.quote)
    return target, valid


def check_passd(status, body, valid):
    if status != 200:
        return f"status {status}"
    if valid:
        if not (body.startswith("OK\nGRID|") and body.endswith("\nEND\n")):
            return "not a whole listing: " + body[:120]
    elif not (body.startswith("ERROR|") and body.count("\n") == 1 and body.endswith("\n")):
        return "not a one-line error: " + body[:120]
    return None


def trackd_query(rng):
    grid = rng.choice(LOCATORS)
    utc = f"20{rng.randint(0, 59):02d}-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d} " \
          f"{rng.randint(0, 23):02d}:{rng.randint(0, 59):02d}:{rng.randint(0, 59):02d}"
    keys = {"grid": grid, "utc": utc, "alt": str(rng.randint(-100, 4000))}
    valid = rng.random() < 0.9
    if not valid:
        kind = rng.randrange(4)
        if kind == 0:
            del keys["grid"]
        elif kind == 1:
            keys["utc"] = "2030-13-01 00:00:00"
        elif kind == 2:
            keys["alt"] = ""
        else:
            keys["utc"] = "2090-01-01 00:00:00"
    return "/moon?" + urllib.parse.urlencode(keys, quote_via=urllib.parse.quote), valid


NUMBER = r"-?\d+\.\d+"
POSITION = re.compile(rf"^{NUMBER},{NUMBER},{NUMBER},{NUMBER},{NUMBER}\n$")


def check_trackd(status, body, valid):
    if valid:
        if status != 200 or not POSITION.match(body):
            return f"status {status}: {body[:120]}"
    elif status != 400 or body.count("\n") != 1:
        return f"status {status} for a bad request: {body[:120]}"
    return None


def run_clients(n, port, make, check, seed, until=None, total=None):
    """n threads; either until a time or until `total` requests in all."""
    lock = threading.Lock()
    stats = {"ok": 0, "failed": 0, "valid": 0, "invalid": 0, "lat": [], "errors": [], "next": 0}

    def worker(i):
        rng = random.Random(seed + i)
        cli = Client(port)
        while True:
            if until is not None and time.time() >= until:
                break
            if total is not None:
                with lock:
                    if stats["next"] >= total:
                        break
                    stats["next"] += 1
            target, valid = make(rng)
            t0 = time.perf_counter()
            try:
                status, body = cli.get(target)
                problem = check(status, body, valid)
            except Exception as e:  # noqa: BLE001 - every failure counts
                problem = f"{type(e).__name__}: {e}"
            dt = time.perf_counter() - t0
            with lock:
                stats["lat"].append(dt)
                stats["valid" if valid else "invalid"] += 1
                if problem:
                    stats["failed"] += 1
                    if len(stats["errors"]) < 10:
                        stats["errors"].append(f"{target}: {problem}")
                else:
                    stats["ok"] += 1

    threads = [threading.Thread(target=worker, args=(i,)) for i in range(n)]
    t0 = time.time()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    stats["elapsed"] = time.time() - t0
    return stats


def quantile(values, q):
    if not values:
        return 0.0
    s = sorted(values)
    return s[min(len(s) - 1, int(q * len(s)))]


def memory_verdict(name, samples):
    """Flat: after the first ten seconds, the last third no higher than the
    middle third by more than 10 % (and 8 MiB)."""
    if len(samples) < 6:
        return f"{name} memory: too few samples", True
    warm = samples[min(10, len(samples) // 3):]
    third = max(1, len(warm) // 3)
    mid = max(warm[third:2 * third] or warm)
    last = max(warm[-third:])
    grew = last > mid * 1.10 and last - mid > 8 * 1024
    return (f"{name} resident memory: start {samples[0] / 1024:.1f} MiB, peak {max(samples) / 1024:.1f} MiB, "
            f"middle third max {mid / 1024:.1f} MiB, last third max {last / 1024:.1f} MiB"
            f" -> {'GROWING' if grew else 'flat'}"), not grew


def report(name, stats):
    lat = stats["lat"]
    n = len(lat)
    print(f"{name}: {n} requests in {stats['elapsed']:.1f} s ({n / stats['elapsed']:.0f}/s), "
          f"{stats['valid']} valid, {stats['invalid']} invalid, {stats['failed']} failed")
    print(f"{name} latency: median {statistics.median(lat) * 1000:.1f} ms, "
          f"p99 {quantile(lat, 0.99) * 1000:.1f} ms, max {max(lat) * 1000:.1f} ms")
    for e in stats["errors"]:
        print(f"  failed: {e}")


# ---------------------------------------------------------------------------
# Hostile clients (--hostile)

FRESH_MOON = "/moon?grid=KP20LE&utc=2026-03-01%2012:34:56&alt=10"
FRESH_PASSES = "/moonpasses?grid=KP20LE&utc=2026-03-01%2000:00:00&dias=2"


def fresh_get(port, target, timeout=30):
    """One request on a new connection: (status or None, seconds)."""
    t0 = time.perf_counter()
    try:
        conn = http.client.HTTPConnection(HOST, port, timeout=timeout)
        conn.request("GET", target)
        r = conn.getresponse()
        r.read()
        conn.close()
        return r.status, time.perf_counter() - t0
    except (OSError, http.client.HTTPException):
        return None, time.perf_counter() - t0


class HostileCrowd(threading.Thread):
    """`trickling` connections sending a header line a second and `silent`
    ones sending nothing, to each port; a connection the service drops is
    opened again at once. Counts the drops."""

    def __init__(self, ports, trickling, silent):
        super().__init__(daemon=True)
        self.ports, self.trickling, self.silent = ports, trickling, silent
        self.stop, self.drops, self.conns = threading.Event(), 0, []

    def open(self, port, trickle):
        s = socket.create_connection((HOST, port))
        s.setblocking(False)
        if trickle:
            s.send(b"GET " + FRESH_MOON.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n")
        return [s, port, trickle]

    def run(self):
        for port in self.ports:
            self.conns += [self.open(port, True) for _ in range(self.trickling)]
            self.conns += [self.open(port, False) for _ in range(self.silent)]
        line = 0
        while not self.stop.wait(1.0):
            line += 1
            for c in self.conns:
                s, port, trickle = c
                dropped = False
                try:
                    if select.select([s], [], [], 0)[0] and not s.recv(4096):
                        dropped = True
                    elif trickle:
                        s.send(f"X-Slow-{line}: x\r\n".encode())
                except OSError:
                    dropped = True
                if dropped:
                    self.drops += 1
                    s.close()
                    c[:] = self.open(port, trickle)
        for s, _, _ in self.conns:
            s.close()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def raw_answer_time(port, payload):
    """Sends payload on a new connection; (status line, seconds to it)."""
    t0 = time.perf_counter()
    data = raw_exchange(port, payload, quiet=30, first_line_only=True)
    return first_line(data), time.perf_counter() - t0


def hostile_run(args, passd, passd_port, trackd, trackd_port):
    ok = True
    started = rss_kib(passd.pid)
    crowd = HostileCrowd([passd_port, trackd_port], 64, 64)
    crowd.start()
    time.sleep(1.0)
    until = time.time() + args.seconds
    normal = {}

    def normal_load(name, port, make, check, seed):
        normal[name] = run_clients(8, port, make, check, seed, until=until)

    loads = [threading.Thread(target=normal_load, args=("passd", passd_port, passd_query, check_passd, args.seed)),
             threading.Thread(target=normal_load, args=("trackd", trackd_port, trackd_query, check_trackd,
                                                        args.seed + 1000))]
    for t in loads:
        t.start()
    fresh = {"moon": [], "passes": []}
    fresh_failed = 0
    while time.time() < until:
        for key, port, target in (("moon", trackd_port, FRESH_MOON), ("passes", passd_port, FRESH_PASSES)):
            status, dt = fresh_get(port, target)
            fresh[key].append(dt)
            fresh_failed += status != 200
        time.sleep(0.5)
    for t in loads:
        t.join()
    crowd.stop.set()
    crowd.join()
    print(f"hostile: 64 trickling + 64 silent connections on each service for {args.seconds:.0f} s, "
          f"{crowd.drops} dropped by the services (and opened again)")
    for key, what in (("moon", "fresh /moon"), ("passes", "fresh 2-day /moonpasses")):
        lat = fresh[key]
        print(f"{what}: {len(lat)} on new connections, median {statistics.median(lat) * 1000:.1f} ms, "
              f"p99 {quantile(lat, 0.99) * 1000:.1f} ms, max {max(lat) * 1000:.1f} ms")
        ok &= max(lat) < 1.0
    print(f"fresh requests failed: {fresh_failed}")
    for name in ("passd", "trackd"):
        report(f"{name} (8 normal clients)", normal[name])
        ok &= normal[name]["failed"] == 0
    ok &= fresh_failed == 0

    for what, payload in (("200 KB request line", b"GET /moon?grid=" + b"A" * 200 * 1024 + b" HTTP/1.1\r\n"),
                          ("binary garbage", bytes(range(256)) * 4)):
        for name, port in (("passd", passd_port), ("trackd", trackd_port)):
            status, dt = raw_answer_time(port, payload)
            print(f"{what} to {name}: '{status}' after {dt * 1000:.1f} ms")
            ok &= status.startswith("HTTP/1.1 4") and dt < 1.0

    # A 20-year window (the longest taken) whose client leaves after 2 s.
    s = socket.create_connection((HOST, passd_port))
    s.sendall(b"GET /moonpasses?grid=JJ00AA&utc=1960-01-02%2000:00:00&dias=7305 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    time.sleep(2.0)
    s.close()
    left = time.perf_counter()
    freed = None
    last = cpu_seconds(passd.pid)
    while time.perf_counter() - left < 60:
        time.sleep(0.05)
        now = cpu_seconds(passd.pid)
        if now == last and freed is None:
            freed = time.perf_counter() - left
            break
        last = now
    print("20-year window abandoned after 2 s: "
          + (f"processor freed {freed * 1000:.0f} ms after the client left" if freed is not None
             else "STILL COMPUTING after 60 s"))
    ok &= freed is not None and freed < 1.0

    # Resident memory: idle, 20 parallel 10-year windows, after them.
    time.sleep(1.0)
    idle = rss_kib(passd.pid)
    sampler = Sampler(passd.pid)
    sampler.start()
    results = []

    def ten_years(i):
        results.append(fresh_get(passd_port, f"/moonpasses?grid=KP20LE&utc=20{26 + i % 5}-01-01%2000:00:00&dias=3650",
                                 timeout=600))

    threads = [threading.Thread(target=ten_years, args=(i,)) for i in range(20)]
    for t in threads:
        t.start()
    time.sleep(1.0)
    # Ten 1-day windows, one every 0.3 s, each on its own connection.
    one_day = []

    def a_day():
        one_day.append(fresh_get(passd_port, "/moonpasses?grid=KP20LE&utc=2026-03-01%2000:00:00&dias=1", timeout=600))

    days = []
    for _ in range(10):
        days.append(threading.Thread(target=a_day))
        days[-1].start()
        time.sleep(0.3)
    for t in threads + days:
        t.join()
    time.sleep(3.0)
    after = rss_kib(passd.pid)
    sampler.stop.set()
    sampler.join()
    print(f"20 parallel 10-year windows: {sum(st == 200 for st, _ in results)} answered, "
          f"slowest {max(dt for _, dt in results):.1f} s; 1-day windows meanwhile: median "
          f"{statistics.median(dt for _, dt in one_day) * 1000:.0f} ms, max {max(dt for _, dt in one_day) * 1000:.0f} ms, "
          f"{sum(st == 200 for st, _ in one_day)} of {len(one_day)} answered 200")
    print(f"passd resident memory: {started / 1024:.1f} MiB at start, idle before {idle / 1024:.1f} MiB, peak {max(sampler.samples) / 1024:.1f} MiB, "
          f"3 s after {after / 1024:.1f} MiB ({after / idle:.2f} x idle)")
    ok &= after <= 2 * idle and all(st == 200 for st, _ in results)
    ok &= hostile_cases(passd_port, trackd_port)
    return ok


def raw_exchange(port, payload, shut=False, quiet=2.0, first_line_only=False):
    """Sends payload on a new connection (then shuts the sending side when
    asked); every byte until the service closes or `quiet` s pass without one
    (or, with first_line_only, until the first line is in)."""
    s = socket.create_connection((HOST, port), timeout=30)
    try:
        s.sendall(payload)
        if shut:
            s.shutdown(socket.SHUT_WR)
    except OSError:
        pass
    data = b""
    s.settimeout(quiet)
    try:
        while not (first_line_only and b"\r\n" in data):
            d = s.recv(1 << 20)
            if not d:
                break
            data += d
    except OSError:
        pass
    s.close()
    return data


def first_line(reply):
    return reply.split(b"\r\n")[0].decode("latin-1")


def hostile_cases(passd_port, trackd_port):
    """The cases of issue 23: Range, Host, smuggling, half-closed clients, a
    fresh /moon under 128 busy clients."""
    ok = True
    month = b"/moonpasses?grid=KP20LE&utc=2026-03-01%2000:00:00&dias=30"
    head = lambda target, port, extra=b"": (b"GET " + target + b" HTTP/1.1\r\nHost: 127.0.0.1:" + str(port).encode()
                                           + b"\r\n" + extra + b"Connection: close\r\n\r\n")
    plain = raw_exchange(passd_port, head(month, passd_port))
    ranged = raw_exchange(passd_port, head(month, passd_port, b"Range: bytes=0-" + b",0-" * 299 + b"\r\n"), quiet=30)
    print(f"30-day window: {len(plain)} bytes; with 300 ranges: {len(ranged)} bytes "
          f"('{first_line(ranged)}')")
    ok &= len(ranged) <= len(plain)
    foreign = raw_exchange(trackd_port, b"GET " + FRESH_MOON.encode() + b" HTTP/1.1\r\nHost: attacker.example\r\n\r\n")
    print(f"Host: attacker.example to trackd: '{first_line(foreign)}'")
    ok &= not foreign.startswith(b"HTTP/1.1 200")
    smuggled = b"GET /smuggled HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
    both = raw_exchange(trackd_port, b"GET " + FRESH_MOON.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                        + str(len(smuggled)).encode() + b"\r\n\r\n" + smuggled)
    print(f"a request in a GET's body: {both.count(b'HTTP/1.1 ')} replies, "
          f"{'404 for the smuggled one' if b' 404 ' in both else 'none for it'}")
    ok &= both.count(b"HTTP/1.1 ") == 1
    answered = sum(raw_exchange(trackd_port, b"GET " + FRESH_MOON.encode() + b" HTTP/1.0\r\n\r\n", shut=True)
                   .startswith(b"HTTP/1.1 200") for _ in range(300))
    print(f"half-closed HTTP/1.0 clients answered: {answered} of 300")
    ok &= answered == 300
    month_half = raw_exchange(passd_port, b"GET " + month + b" HTTP/1.0\r\n\r\n", shut=True, quiet=30)
    whole = month_half.endswith(b"\nEND\n")
    print(f"half-closed 30-day window: {'whole listing' if whole else month_half[-60:]}")
    ok &= month_half.endswith(b"\nEND\n")

    # 128 clients keep trackd busy with long /moontrack requests; a fresh /moon
    # every quarter second on a new connection.
    stop = threading.Event()
    busy_target = "/moontrack?grid=KP20LE&utc=2026-03-01%2000:00:00&alt=10&step=1&count=1000"

    def busy():
        cli = Client(trackd_port)
        while not stop.is_set():
            try:
                cli.get(busy_target)
            except Exception:  # noqa: BLE001 - a refused one is asked again
                cli = Client(trackd_port)
                time.sleep(0.05)

    crowd = [threading.Thread(target=busy, daemon=True) for _ in range(128)]
    for t in crowd:
        t.start()
    time.sleep(2.0)
    fresh = []
    for _ in range(40):
        fresh.append(fresh_get(trackd_port, FRESH_MOON, timeout=30))
        time.sleep(0.25)
    stop.set()
    for t in crowd:
        t.join()
    lat = [dt for _, dt in fresh]
    print(f"fresh /moon under 128 busy clients: median {statistics.median(lat) * 1000:.1f} ms, "
          f"max {max(lat) * 1000:.1f} ms, {sum(st == 200 for st, _ in fresh)} of {len(fresh)} answered 200")
    ok &= all(st == 200 for st, _ in fresh) and statistics.median(lat) < 0.05
    return ok


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program-dir", default=os.path.join(here, "..", "..", "build", "orvane"))
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--clients", type=int, default=16)
    ap.add_argument("--trackd-requests", type=int, default=100000)
    ap.add_argument("--trackd-clients", type=int, default=8)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--hostile", action="store_true", help="the hostile mix and its figures (see above)")
    args = ap.parse_args()
    program_dir = os.path.abspath(args.program_dir)
    ok = True
    scratch = tempfile.mkdtemp(prefix="orvane-load-")
    procs = []
    try:
        passd, passd_port, passd_log = start_service("passd", program_dir, scratch)
        procs.append(passd)
        trackd, trackd_port, trackd_log = start_service("trackd", program_dir, scratch)
        procs.append(trackd)
        print(f"passd pid {passd.pid} on {HOST}:{passd_port}; trackd pid {trackd.pid} on {HOST}:{trackd_port}")
        if args.hostile:
            try:
                ok = hostile_run(args, passd, passd_port, trackd, trackd_port)
            except OSError as e:
                print(f"hostile run broken off: {e}")
                for name, p, log in (("passd", passd, passd_log), ("trackd", trackd, trackd_log)):
                    print(f"{name}: exit status {p.poll()}; its log:\n" + open(log).read()[-2000:])
                ok = False
            for name, p in (("passd", passd), ("trackd", trackd)):
                if p.poll() is not None:
                    print(f"{name} DIED with status {p.returncode}")
                    ok = False
            return finish(ok)

        sampler = Sampler(passd.pid)
        sampler.start()
        s = run_clients(args.clients, passd_port, passd_query, check_passd, args.seed,
                        until=time.time() + args.seconds)
        sampler.stop.set()
        sampler.join()
        report("passd", s)
        line, flat = memory_verdict("passd", sampler.samples)
        print(line)
        ok &= s["failed"] == 0 and flat and passd.poll() is None

        sampler = Sampler(trackd.pid)
        sampler.start()
        s = run_clients(args.trackd_clients, trackd_port, trackd_query, check_trackd, args.seed + 1000,
                        total=args.trackd_requests)
        sampler.stop.set()
        sampler.join()
        report("trackd", s)
        line, flat = memory_verdict("trackd", sampler.samples)
        print(line)
        ok &= s["failed"] == 0 and flat and trackd.poll() is None

        for name, p in (("passd", passd), ("trackd", trackd)):
            if p.poll() is not None:
                print(f"{name} DIED with status {p.returncode}")
                ok = False
    finally:
        for p in procs:
            stop_service(p)
        shutil.rmtree(scratch, ignore_errors=True)
    return finish(ok)


def finish(ok):
    print("load: " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
