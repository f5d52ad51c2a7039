#!/usr/bin/python3
# Writes target_reference.tsv: the apparent topocentric places of the Sun and
# of fixed J2000 positions from an independent reduction (Skyfield on the
# DE405 kernel), for the tests of trackd's /target.
#
# Run with Debian's python3-skyfield (and python3-jplephem, python3-numpy):
#     /usr/bin/python3 make_target_reference.py /work/shared/ephemeris/de405.bsp > target_reference.tsv
#
# UT1 = UTC, as the service takes it without an IERS series: for each instant
# a Timescale is built with a fixed Delta T equal to TT - UTC at that instant
# (32.184 s + the leap seconds of Skyfield's own table), so that UT1 = UTC.
#
# Columns: the target (sun, or a fixed position named as /target's source=
# key, or "radec" with its J2000 ra/dec), the station (WGS84 geodetic
# latitude, longitude, height), the whole UTC second; then az/el of the
# apparent direction (light time, deflection, aberration; no refraction, no
# polar motion), the apparent RA/Dec of the true equator and equinox of date,
# and the distance (km) for the Sun.
import sys

from skyfield.api import Star, load, load_file, wgs84
from skyfield.timelib import julian_date

eph = load_file(sys.argv[1] if len(sys.argv) > 1 else '/work/shared/ephemeris/de405.bsp')
earth, sun = eph['earth'], eph['sun']
leap_ts = load.timescale()


def time_ut1_is_utc(y, mo, d, h, mi, s):
    t = leap_ts.utc(y, mo, d, h, mi, s)
    tai_minus_utc = round((t.tai - julian_date(y, mo, d, h, mi, s)) * 86400.0)
    ts = load.timescale(delta_t=32.184 + tai_minus_utc)
    t = ts.utc(y, mo, d, h, mi, s)
    assert abs(t.dut1) < 1e-9, t.dut1
    return t


# J2000 positions exactly as the catalogue holds them (degrees), so the check
# is of the reduction alone; "radec" rows are typed positions.
def hms(h, m, s):
    return 15.0 * (h + m / 60.0 + s / 3600.0)


def dms(d, m, s):
    sign = -1 if d < 0 else 1
    return sign * (abs(d) + m / 60.0 + s / 3600.0)


SOURCES = [
    ('Cas A', hms(23, 23, 24.0), dms(58, 48, 54)),
    ('Cyg A', hms(19, 59, 28.357), dms(40, 44, 2.10)),
    ('Tau A', hms(5, 34, 31.94), dms(22, 0, 52.2)),
    ('Vir A', hms(12, 30, 49.423), dms(12, 23, 28.04)),
    ('Sgr A', hms(17, 45, 40.041), dms(-29, 0, 28.12)),
    ('radec', 0.0, 89.5),
    ('radec', 201.365, -43.019),
]
STATIONS = [(52.3125, 4.875, 10), (-33.9375, 18.458, 50), (69.6458, 18.958, 100),
            (40.0208, -105.25, 1650), (35.6875, 139.708, 40), (19.8208, -155.458, 4200)]
INSTANTS = [(1999, 12, 31, 23, 59, 59), (2016, 12, 31, 12, 0, 0), (2024, 3, 20, 3, 6, 0),
            (2027, 1, 5, 3, 0, 0), (2035, 7, 14, 18, 45, 30)]


def row(name, ra, dec, st, when, body):
    t = time_ut1_is_utc(*when)
    obs = (earth + wgs84.latlon(st[0], st[1], elevation_m=st[2])).at(t)
    astrometric = obs.observe(body)
    app = astrometric.apparent()
    el, az, _ = app.altaz()
    ra_d, dec_d, dist = app.radec(epoch='date')
    cols = [name, '%.9f' % ra, '%.9f' % dec, '%.4f' % st[0], '%.4f' % st[1], '%d' % st[2],
            t.utc_strftime('%Y-%m-%d %H:%M:%S'), '%.9f' % az.degrees, '%.9f' % el.degrees,
            '%.9f' % (ra_d._degrees % 360.0), '%.9f' % dec_d.degrees,
            '%.3f' % dist.km if name == 'sun' else 'nan']
    print('\t'.join(cols))


def main():
    print('\t'.join(['target', 'ra_j2000_deg', 'dec_j2000_deg', 'lat', 'lon', 'h_m', 'utc', 'az_deg', 'el_deg',
                     'ra_date_deg', 'dec_date_deg', 'dist_km']))
    for i, when in enumerate(INSTANTS):
        for j, st in enumerate(STATIONS):
            if (i + j) % 2 == 0:
                row('sun', 0, 0, st, when, sun)
            name, ra, dec = SOURCES[(i * len(STATIONS) + j) % len(SOURCES)]
            row(name, ra, dec, st, when, Star(ra_hours=ra / 15.0, dec_degrees=dec))


if __name__ == '__main__':
    main()
