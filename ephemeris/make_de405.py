#!/usr/bin/python3
"""Write the bundled JPL DE405 kernel (de405.bsp) from Debian's casacore DE405 table.

The table (package casacore-data-jpl-de405) holds the DE405 Chebyshev records, one row per
32-day block: column MJD is the block start (TDB, Modified Julian Date) and column x is the
DE record without its two leading Julian dates. The column keyword Description of x is the
3x13 DE pointer table (start word, coefficients per component, sub-intervals per block).

The output is a little-endian DAF/SPK file of type 2 (Chebyshev, position only) segments in
frame 1 (J2000), covering the whole table:
    1..9, 10  planet barycentres and the Sun relative to 0 (solar-system barycentre)
    301, 399  Moon and Earth relative to 3 (Earth-Moon barycentre)
Moon wrt EMB = geocentric Moon * EMRAT/(1+EMRAT); Earth wrt EMB = geocentric Moon * -1/(1+EMRAT).

The kernel is written to a temporary file beside the target and renamed into place, so a
reader never sees a half-written file.

Usage: make_de405.py --out PATH [--table PATH]
Needs python3-casacore and numpy (Debian: /usr/bin/python3).
"""

import argparse
import os
import struct
import sys
import tempfile

DEFAULT_TABLE = "/usr/share/casacore/data/ephemerides/DE405"
INSTALL_HINT = "install casacore-data-jpl-de405 and python3-casacore"

RECORD_BYTES = 1024
WORDS_PER_RECORD = RECORD_BYTES // 8
ND, NI = 2, 6
SUMMARY_WORDS = ND + (NI + 1) // 2          # 5 words per summary
NAME_CHARS = 8 * SUMMARY_WORDS              # 40 characters per segment name
FTP_STRING = b"FTPSTR:\r:\n:\r\n:\r\x00:\x81:\x10\xce:ENDFTP"
J2000_MJD = 51544.5                         # JD 2451545.0
SECONDS_PER_DAY = 86400.0
FRAME_J2000 = 1
SPK_TYPE_CHEBYSHEV = 2

# DE pointer table columns (0-based) and the NAIF codes they become, in kernel order.
# DE column 2 is the Earth-Moon barycentre (NAIF 3); column 9 is the geocentric Moon,
# column 10 the Sun.
BARYCENTRIC_BODIES = [  # (naif target, DE column)
    (1, 0), (2, 1), (3, 2), (4, 3), (5, 4), (6, 5), (7, 6), (8, 7), (9, 8), (10, 10),
]
DE_MOON_COLUMN = 9
NAIF_SSB, NAIF_EMB, NAIF_MOON, NAIF_EARTH = 0, 3, 301, 399


class ConversionError(Exception):
    """A failure the operator can act on; the message says what to do."""


def mjd_to_tdb_seconds(mjd):
    return (mjd - J2000_MJD) * SECONDS_PER_DAY


def load_table(path):
    """Return (block start MJDs, records, pointer table 3x13, EMRAT) from the casacore table."""
    try:
        import numpy as np  # noqa: F401  (checked here so the hint covers it)
        import casacore.tables as ct
    except ImportError as err:
        raise ConversionError(f"cannot load python3-casacore/numpy ({err}); {INSTALL_HINT}")
    if not os.path.isdir(path) or not os.path.exists(os.path.join(path, "table.dat")):
        raise ConversionError(f"DE405 table not found at {path}; {INSTALL_HINT}")
    try:
        tab = ct.table(path, ack=False)
        try:
            mjd = tab.getcol("MJD")
            records = tab.getcol("x")
            pointers = tab.getcolkeyword("x", "Description")
            emrat = float(tab.getkeyword("EMRAT"))
        finally:
            tab.close()
    except ConversionError:
        raise
    except Exception as err:  # casacore raises plain RuntimeErrors
        raise ConversionError(f"cannot read DE405 table {path}: {err}")
    return mjd, records, pointers, emrat


def validate(mjd, records, pointers, emrat):
    """Check the table is what the conversion relies on; return the pointer table as 3x13."""
    import numpy as np

    mjd = np.asarray(mjd, dtype=np.float64)
    records = np.asarray(records, dtype=np.float64)
    if mjd.ndim != 1 or mjd.size == 0:
        raise ConversionError("DE405 table has no rows")
    if records.ndim != 2 or records.shape[0] != mjd.size:
        raise ConversionError("DE405 table column x is not one record per row")
    pointers = np.asarray(pointers).reshape(-1)
    if pointers.size != 39:
        raise ConversionError(f"DE405 pointer table has {pointers.size} entries, expected 3x13")
    pointers = pointers.reshape(3, 13).astype(np.int64)
    if mjd.size > 1:
        steps = np.diff(mjd)
        if not np.all(steps == steps[0]) or steps[0] <= 0:
            raise ConversionError("DE405 table blocks are not contiguous and equally spaced")
    if not np.all(np.isfinite(records)):
        raise ConversionError("DE405 table holds non-finite coefficients")
    if not (emrat > 0 and np.isfinite(emrat)):
        raise ConversionError(f"DE405 table has an invalid EMRAT {emrat}")
    for column in [c for _, c in BARYCENTRIC_BODIES] + [DE_MOON_COLUMN]:
        start, ncoef, nsub = pointers[:, column]
        if ncoef < 1 or nsub < 1 or start < 3:
            raise ConversionError(f"DE405 pointer table column {column + 1} is invalid")
        last = start - 3 + 3 * ncoef * nsub
        if last > records.shape[1]:
            raise ConversionError(f"DE405 pointer table column {column + 1} runs past the record")
    return mjd, records, pointers


def chebyshev_segment(mjd, records, pointers, column, scale=1.0):
    """Build the type 2 data of one DE body: (INIT, INTLEN, RSIZE, N, data array of N x RSIZE)."""
    import numpy as np

    start, ncoef, nsub = (int(v) for v in pointers[:, column])
    block_seconds = (mjd[1] - mjd[0]) * SECONDS_PER_DAY if mjd.size > 1 else 32 * SECONDS_PER_DAY
    intlen = block_seconds / nsub
    first = start - 3  # DE word k is x[k-3]
    coeffs = records[:, first:first + 3 * ncoef * nsub].reshape(mjd.size, nsub, 3 * ncoef)
    if scale != 1.0:
        coeffs = coeffs * scale
    block_start = mjd_to_tdb_seconds(mjd)
    mids = block_start[:, None] + (np.arange(nsub)[None, :] + 0.5) * intlen
    rsize = 2 + 3 * ncoef
    data = np.empty((mjd.size, nsub, rsize), dtype=np.float64)
    data[:, :, 0] = mids
    data[:, :, 1] = intlen / 2.0
    data[:, :, 2:] = coeffs
    n = mjd.size * nsub
    return block_start[0], intlen, rsize, n, data.reshape(n, rsize)


def build_segments(mjd, records, pointers, emrat):
    """All segments of the kernel, in the order they are summarised."""
    segments = []
    for target, column in BARYCENTRIC_BODIES:
        segments.append((target, NAIF_SSB) + chebyshev_segment(mjd, records, pointers, column))
    moon_share = emrat / (1.0 + emrat)
    earth_share = -1.0 / (1.0 + emrat)
    segments.append((NAIF_MOON, NAIF_EMB)
                    + chebyshev_segment(mjd, records, pointers, DE_MOON_COLUMN, moon_share))
    segments.append((NAIF_EARTH, NAIF_EMB)
                    + chebyshev_segment(mjd, records, pointers, DE_MOON_COLUMN, earth_share))
    return segments


def comment_text(mjd):
    lines = [
        "JPL DE405 planetary and lunar ephemeris, written as an SPK type 2 kernel",
        "from the Chebyshev coefficients of Debian package casacore-data-jpl-de405.",
        f"Coverage: 32-day blocks from MJD {mjd[0]:.1f} to {mjd[-1] + (mjd[1] - mjd[0] if mjd.size > 1 else 32):.1f} (TDB).",
        "Frame J2000 (ICRF); units km and seconds past J2000 TDB.",
    ]
    return b"\x00".join(line.encode("ascii") for line in lines) + b"\x00\x04"


def write_spk(out, segments, comment=b"", internal_name="DE405 (casacore) as SPK"):
    """Write a little-endian DAF/SPK holding type 2 segments to the open binary file `out`.

    segments: (target, center, INIT, INTLEN, RSIZE, N, data N x RSIZE) tuples.
    """
    import numpy as np

    max_summaries = (WORDS_PER_RECORD - 3) // SUMMARY_WORDS
    if len(segments) > max_summaries:
        raise ConversionError(f"at most {max_summaries} segments fit one summary record")
    comment_records = []
    for offset in range(0, len(comment), 1000):
        comment_records.append(comment[offset:offset + 1000].ljust(RECORD_BYTES, b"\x00"))
    summary_record_no = 2 + len(comment_records)
    address = (summary_record_no + 1) * WORDS_PER_RECORD + 1  # after the name record

    summaries = bytearray(struct.pack("<3d", 0.0, 0.0, float(len(segments))))
    names = bytearray()
    placed = []
    for target, center, init, intlen, rsize, n, data in segments:
        words = n * rsize + 4
        first, last = address, address + words - 1
        end_epoch = init + n * intlen
        summaries += struct.pack("<2d", float(init), float(end_epoch))
        summaries += struct.pack("<6i", target, center, FRAME_J2000, SPK_TYPE_CHEBYSHEV, first, last)
        names += f"DE-0405 {target} wrt {center}".ljust(NAME_CHARS).encode("ascii")
        placed.append((data, init, intlen, rsize, n))
        address = last + 1
    free = address

    file_record = bytearray(RECORD_BYTES)
    struct.pack_into("<8sii60siii8s", file_record, 0, b"DAF/SPK ", ND, NI,
                     internal_name.encode("ascii")[:60].ljust(60),
                     summary_record_no, summary_record_no, free, b"LTL-IEEE")
    file_record[699:699 + len(FTP_STRING)] = FTP_STRING

    out.write(file_record)
    for record in comment_records:
        out.write(record)
    out.write(bytes(summaries).ljust(RECORD_BYTES, b"\x00"))
    out.write(bytes(names).ljust(RECORD_BYTES, b" "))
    for data, init, intlen, rsize, n in placed:
        out.write(np.ascontiguousarray(data, dtype="<f8").tobytes())
        out.write(struct.pack("<4d", float(init), float(intlen), float(rsize), float(n)))
    used = (free - 1) * 8
    out.write(b"\x00" * (-used % RECORD_BYTES))


def write_kernel_atomically(path, segments, comment):
    """Write to a temporary file in the target's folder, then rename it over the target."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix="." + os.path.basename(path) + ".", suffix=".tmp", dir=folder)
    try:
        with os.fdopen(fd, "wb") as out:
            write_spk(out, segments, comment)
            out.flush()
            os.fsync(out.fileno())
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        try:
            os.unlink(tmp)
        except FileNotFoundError:
            pass
        raise


def convert(table_path, out_path):
    mjd, records, pointers, emrat = load_table(table_path)
    mjd, records, pointers = validate(mjd, records, pointers, emrat)
    segments = build_segments(mjd, records, pointers, emrat)
    write_kernel_atomically(out_path, segments, comment_text(mjd))
    return mjd


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Write de405.bsp (DAF/SPK type 2) from Debian's casacore DE405 table.")
    parser.add_argument("--out", required=True, help="kernel file to write")
    parser.add_argument("--table", default=DEFAULT_TABLE,
                        help=f"casacore DE405 table folder (default {DEFAULT_TABLE})")
    args = parser.parse_args(argv)
    try:
        mjd = convert(args.table, args.out)
    except ConversionError as err:
        print(f"make_de405: {err}", file=sys.stderr)
        return 1
    except OSError as err:
        print(f"make_de405: cannot write {args.out}: {err}", file=sys.stderr)
        return 1
    span = mjd[1] - mjd[0] if mjd.size > 1 else 32
    print(f"make_de405: wrote {args.out} (JD {mjd[0] + 2400000.5:.1f} to "
          f"{mjd[-1] + span + 2400000.5:.1f} TDB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
