#!/usr/bin/env python3
"""Check that a file is a usable JPL SPK kernel for the station services.

Exit 0 when FILE is a well-formed DAF/SPK file whose segments include the Moon (301) and the
Earth (399) relative to the Earth-Moon barycentre (3), and the Earth-Moon barycentre (3) and
the Sun (10) relative to the solar-system barycentre (0); print one line describing it.
Otherwise exit 1 (2 for a usage error) with a one-line reason on stderr.

Standard library only, so it runs with any Python 3.

Usage: check_kernel.py FILE
"""

import math
import os
import struct
import sys

RECORD_BYTES = 1024
FTP_STRING = b"FTPSTR:\r:\n:\r\n:\r\x00:\x81:\x10\xce:ENDFTP"
FTP_OFFSET = 699
REQUIRED = [(301, 3), (399, 3), (3, 0), (10, 0)]
NAMES = {0: "solar-system barycentre", 3: "Earth-Moon barycentre", 10: "Sun",
         301: "Moon", 399: "Earth"}
J2000_JD = 2451545.0


class KernelError(Exception):
    pass


def _file_record(data):
    if len(data) < RECORD_BYTES:
        raise KernelError(f"only {len(data)} bytes, shorter than a DAF file record")
    if not (data[:8].startswith(b"DAF/") or data[:8] == b"NAIF/DAF"):
        raise KernelError("not a DAF file (no DAF/ identification word)")
    if data[:8] not in (b"DAF/SPK ", b"NAIF/DAF"):
        raise KernelError(f"DAF file of kind {data[:8].decode('ascii', 'replace').strip()!r}, not SPK")
    fmt = data[88:96]
    if fmt == b"LTL-IEEE":
        order = "<"
    elif fmt == b"BIG-IEEE":
        order = ">"
    elif fmt.strip(b"\x00 ") == b"":
        # Old files carry no format word and are in the writer's byte order.
        if struct.unpack("<i", data[8:12])[0] == 2:
            order = "<"
        elif struct.unpack(">i", data[8:12])[0] == 2:
            order = ">"
        else:
            raise KernelError("cannot tell the byte order (ND is not 2 either way)")
    else:
        raise KernelError(f"unsupported number format {fmt!r}")
    nd, ni = struct.unpack(order + "ii", data[8:16])
    if (nd, ni) != (2, 6):
        raise KernelError(f"ND={nd}, NI={ni}; an SPK file has ND=2, NI=6")
    ftp = data[FTP_OFFSET:FTP_OFFSET + len(FTP_STRING)]
    if fmt != b"\x00" * 8 and ftp.strip(b"\x00") and ftp != FTP_STRING:
        raise KernelError("damaged in transfer (the FTP test string is altered; was it copied as text?)")
    fward, bward, free = struct.unpack(order + "iii", data[76:88])
    return order, fward, free


def segments_of(data):
    """Return (byte order, [(target, center, frame, type, start_s, end_s), ...]) after checking."""
    order, fward, free = _file_record(data)
    nrecords = len(data) // RECORD_BYTES
    nwords = len(data) // 8
    if free - 1 > nwords:
        raise KernelError(f"truncated: {len(data)} bytes but the file claims {(free - 1) * 8} in use")
    segments = []
    record, seen = fward, set()
    while record != 0:
        if record < 2 or record > nrecords:
            raise KernelError(f"summary record {record} lies outside the file (truncated?)")
        if record in seen:
            raise KernelError("summary records form a loop")
        seen.add(record)
        base = (record - 1) * RECORD_BYTES
        nxt, _prev, nsum = struct.unpack(order + "3d", data[base:base + 24])
        if not (nsum == int(nsum) and 0 <= nsum <= 25 and nxt == int(nxt) and nxt >= 0):
            raise KernelError(f"summary record {record} is corrupt")
        for i in range(int(nsum)):
            off = base + 24 + i * 40
            start, end = struct.unpack(order + "2d", data[off:off + 16])
            target, center, frame, kind, first, last = struct.unpack(order + "6i", data[off + 16:off + 40])
            if not (math.isfinite(start) and math.isfinite(end) and start <= end):
                raise KernelError(f"segment {target} wrt {center} has an invalid time span")
            if first < 1 or last < first:
                raise KernelError(f"segment {target} wrt {center} has invalid addresses")
            if last > nwords:
                raise KernelError(f"truncated: segment {target} wrt {center} ends past the end of the file")
            if kind in (2, 3):
                _check_chebyshev(data, order, target, center, kind, first, last, start, end)
            segments.append((target, center, frame, kind, start, end))
        record = int(nxt)
    return order, segments


def _check_chebyshev(data, order, target, center, kind, first, last, start, end):
    init, intlen, rsize, n = struct.unpack(order + "4d", data[(last - 4) * 8:last * 8])
    components = 3 if kind == 2 else 6
    ok = (math.isfinite(init) and math.isfinite(intlen) and intlen > 0
          and rsize == int(rsize) and n == int(n) and n >= 1
          and (rsize - 2) % components == 0 and rsize > 2
          and int(rsize) * int(n) + 4 == last - first + 1)
    if not ok:
        raise KernelError(f"segment {target} wrt {center} (type {kind}) has a corrupt directory")
    # The records must cover the span the summary promises (within one record, as readers
    # clamp to the last record at the end).
    if init > start + intlen or init + n * intlen < end - intlen:
        raise KernelError(f"segment {target} wrt {center} records do not cover its summary span")


def check(path):
    """Return a one-line description of a good kernel, or raise KernelError with the reason."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as err:
        raise KernelError(f"cannot read: {err.strerror or err}")
    _order, segments = segments_of(data)
    pairs = {(t, c) for t, c, *_ in segments}
    missing = [p for p in REQUIRED if p not in pairs]
    if missing:
        what = ", ".join(f"{t} ({NAMES[t]}) wrt {c}" for t, c in missing)
        raise KernelError(f"no segment for {what}")
    # The span over which every needed body is available.
    lo, hi = -math.inf, math.inf
    for pair in REQUIRED:
        spans = [(s, e) for t, c, _f, _k, s, e in segments if (t, c) == pair]
        lo = max(lo, min(s for s, _ in spans))
        hi = min(hi, max(e for _, e in spans))
    if lo >= hi:
        raise KernelError("the Moon, Earth, Earth-Moon barycentre and Sun segments share no common time span")
    return (f"{len(segments)} segments, Moon/Earth/Sun from JD {J2000_JD + lo / 86400:.1f} "
            f"to {J2000_JD + hi / 86400:.1f} TDB")


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    if len(argv) != 1 or argv[0] in ("-h", "--help"):
        print("usage: check_kernel.py FILE", file=sys.stderr)
        return 2
    path = argv[0]
    try:
        description = check(path)
    except KernelError as err:
        print(f"{path}: not a usable SPK kernel: {err}", file=sys.stderr)
        return 1
    print(f"{path}: {description}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
