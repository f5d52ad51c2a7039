#!/usr/bin/env python3
"""Check that a file is a usable IERS Earth-orientation series for the station services.

Exit 0 when FILE is in the fixed-column form of finals2000A.all / finals.all (one line a day,
the MJD in columns 8-15, the UT1 flag I or P in column 58, UT1-UTC in seconds in columns 59-68,
consecutive days, |UT1-UTC| at most 1 s, the series ending at the first line with the value
blank; blank lines and lines starting with "#" skipped) and holds at least one value; print one line describing it. Otherwise exit 1 (2 for a
usage error) with a one-line reason on stderr. The rules are those the services read the file
by (astro/earth_orientation.cpp).

Standard library only, so it runs with any Python 3.

Usage: check_earth_orientation.py FILE
"""

import math
import os
import sys

MAX_BYTES = 32 << 20


class SeriesError(Exception):
    pass


def number(field, what, line_no):
    text = field.strip()
    try:
        value = float(text)
    except ValueError:
        raise SeriesError(f"line {line_no}: {what} is not a number: {text!r}") from None
    if not math.isfinite(value) or text.lower() in ("inf", "nan") or "_" in text:
        raise SeriesError(f"line {line_no}: {what} is not a number: {text!r}")
    return value


def check(path):
    if os.path.getsize(path) > MAX_BYTES:
        raise SeriesError(f"larger than an Earth-orientation file ({MAX_BYTES >> 20} MiB)")
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        raise SeriesError("not a text file") from None
    first = last = last_observed = None
    for line_no, line in enumerate(text.split("\n"), start=1):
        line = line.rstrip("\r")
        if not line.strip() or line.startswith("#"):
            continue
        if not line[58:68].strip():
            break
        if len(line) < 68:
            raise SeriesError(f"line {line_no}: cut short inside UT1-UTC (columns 59-68)")
        mjd = number(line[7:15], "the MJD (columns 8-15)", line_no)
        dut = number(line[58:68], "UT1-UTC (columns 59-68)", line_no)
        flag = line[57:58]
        if flag not in ("I", "P"):
            raise SeriesError(f"line {line_no}: the UT1 flag (column 58) is neither I nor P")
        if mjd != math.floor(mjd):
            raise SeriesError(f"line {line_no}: the MJD is not a whole day")
        if abs(dut) > 1.0:
            raise SeriesError(f"line {line_no}: UT1-UTC beyond one second")
        if first is None:
            first = mjd
        elif mjd != last + 1:
            raise SeriesError(f"line {line_no}: the day does not follow the line before")
        last = mjd
        if flag == "I":
            last_observed = mjd
    if first is None:
        raise SeriesError("no UT1-UTC value (not an IERS finals file, or cut short)")
    observed = f", observed to MJD {last_observed:.0f}" if last_observed is not None else ""
    return f"UT1-UTC for MJD {first:.0f} to {last:.0f}{observed}"


def main(argv):
    if len(argv) != 2:
        print("usage: check_earth_orientation.py FILE", file=sys.stderr)
        return 2
    try:
        print(f"{argv[1]}: {check(argv[1])}")
    except (OSError, SeriesError) as e:
        print(f"{argv[1]}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
