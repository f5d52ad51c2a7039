#!/usr/bin/python3
# Writes eme_reference.tsv: EME figures from an independent reduction
# (Skyfield on the DE405 kernel) for the tests of astro/eme.*.
#
# Run with Debian's python3-skyfield (and python3-jplephem, python3-numpy):
#     /usr/bin/python3 make_eme_reference.py /work/shared/ephemeris/de405.bsp > eme_reference.tsv
#
# UT1 = UTC, as the library takes it: for each instant a Timescale is built
# with a fixed Delta T equal to TT - UTC at that instant (32.184 s + the leap
# seconds of Skyfield's own built-in table), so that UT1 = TT - Delta T = UTC.
# The script checks that the resulting DUT1 is zero.
#
# Definitions (station S, whole UTC second t):
#   r, v      astrometric Moon seen from S: observe() (light time), GCRS axes;
#             v is the Moon's velocity at the retarded epoch minus S's
#             (Earth's rotation included), as Skyfield gives it
#   rr        r.v/|r|, km/s
#   doppler   own echo at 10368 MHz, -2 f rr / c
#   ra, dec   of r (ICRS), degrees
#   az, el    apparent (deflection, aberration), no refraction
#   pol       atan2(cos(lat) sin A, sin(lat) cos E - cos(lat) cos A sin E)
#   dpol      pol_dx - pol_home folded into (-90, 90]
#   spread    omega = omega_spin - (r x v)/|r|^2, omega_perp its part normal
#             to r; own 4 R f |omega_perp|/c, DX 2 R f |omega_perp_home +
#             omega_perp_dx|/c at the case's band, R = 1737.4 km; omega_spin
#             13.17635815 deg/day about RA 269.9949, Dec 66.5392 (ICRS axes)
#   sun       apparent topocentric az/el (no refraction) and the angle between
#             the apparent Sun and Moon
import math
import random
import sys

import numpy as np
from skyfield.api import load, load_file, wgs84
from skyfield.timelib import julian_date

C_KM_S = 299792.458
MOON_RADIUS_KM = 1737.4
SPIN_RAD_S = math.radians(13.17635815) / 86400.0
POLE_RA, POLE_DEC = math.radians(269.9949), math.radians(66.5392)
POLE = np.array([math.cos(POLE_DEC) * math.cos(POLE_RA), math.cos(POLE_DEC) * math.sin(POLE_RA), math.sin(POLE_DEC)])

eph = load_file(sys.argv[1] if len(sys.argv) > 1 else '/work/shared/ephemeris/de405.bsp')
earth, moon, sun = eph['earth'], eph['moon'], eph['sun']
leap_ts = load.timescale()  # only its leap-second table is used


def time_ut1_is_utc(y, mo, d, h, mi, s):
    t = leap_ts.utc(y, mo, d, h, mi, s)
    jd_utc = julian_date(y, mo, d, h, mi, s)
    tai_minus_utc = round((t.tai - jd_utc) * 86400.0)
    ts = load.timescale(delta_t=32.184 + tai_minus_utc)
    t = ts.utc(y, mo, d, h, mi, s)
    assert abs(t.dut1) < 1e-9, t.dut1
    return t


def station_figures(lat, lon, h, t):
    topos = earth + wgs84.latlon(lat, lon, elevation_m=h)
    obs = topos.at(t)
    astrometric = obs.observe(moon)
    r = astrometric.position.km
    v = astrometric.velocity.km_per_s
    dist = np.linalg.norm(r)
    rr = float(np.dot(r, v) / dist)
    apparent = astrometric.apparent()
    el, az, _ = apparent.altaz()
    ra, dec, _ = astrometric.radec()
    A, E, phi = az.radians, el.radians, math.radians(lat)
    pol = math.degrees(math.atan2(math.cos(phi) * math.sin(A),
                                  math.sin(phi) * math.cos(E) - math.cos(phi) * math.cos(A) * math.sin(E)))
    omega = SPIN_RAD_S * POLE - np.cross(r, v) / dist**2
    u = r / dist
    omega_perp = omega - np.dot(omega, u) * u
    sun_apparent = obs.observe(sun).apparent()
    sun_el, sun_az, _ = sun_apparent.altaz()
    sun_moon = sun_apparent.separation_from(apparent).degrees
    return dict(rr=rr, az=az.degrees, el=el.degrees, dist=dist, ra=ra._degrees, dec=dec.degrees, pol=pol,
                omega_perp=omega_perp, sun_az=sun_az.degrees, sun_el=sun_el.degrees, sun_moon=sun_moon)


def fold(d):
    d = math.fmod(d, 180.0)
    if d > 90.0:
        d -= 180.0
    elif d <= -90.0:
        d += 180.0
    return d


# Stations: (lat, lon, height m), from the far south to the far north.
STATIONS = [
    (52.3125, 4.875, 10), (-33.9375, 18.458, 50), (69.6458, 18.958, 100), (-77.846, 166.676, 20),
    (40.0208, -105.25, 1650), (35.6875, 139.708, 40), (-41.2708, 174.792, 5), (0.3125, 32.5417, 1200),
    (64.8375, -147.708, 150), (-54.8042, -68.3125, 30), (19.8208, -155.458, 4200), (-23.5625, -46.625, 760),
    (78.2292, 15.625, 10), (28.625, 77.208, 220), (-12.0417, -77.042, 150), (45.5208, -73.5625, 30),
]
BANDS = [144, 1296, 10368]


def main():
    rng = random.Random(20270105)
    cases = []
    for i in range(40):
        home = STATIONS[i % len(STATIONS)]
        dx = STATIONS[(i * 7 + 3) % len(STATIONS)]
        year = 1972 + round(i * 87 / 39)
        when = [year, rng.randrange(1, 13), rng.randrange(1, 29), rng.randrange(0, 24),
                rng.randrange(0, 60), rng.randrange(0, 60)]
        cases.append((home, dx, when, BANDS[i % 3]))
    # Every fifth case moved to the minute nearest the home station's moonrise
    # or moonset after its instant: the Moon low on the horizon.
    for i in range(0, len(cases), 5):
        home, dx, when, band = cases[i]
        y, mo, d, h, mi, s = when
        prev = None
        for minute in range(0, 2 * 1440):
            mm = mi + minute
            t = time_ut1_is_utc(y, mo, d, h, mm, s)
            el = station_figures(home[0], home[1], home[2], t)['el']
            if prev is not None and (prev < 0) != (el < 0):
                break
            prev = el
        cases[i] = (home, dx, [y, mo, d, h, mm, s], band)

    cols = ['utc', 'mhz', 'home_lat', 'home_lon', 'home_h_m', 'dx_lat', 'dx_lon', 'dx_h_m',
            'home_el_deg', 'home_dist_km', 'home_ra_deg', 'home_dec_deg', 'home_rr_km_s', 'dx_rr_km_s',
            'home_doppler_10368_hz', 'home_pol_deg', 'dx_pol_deg', 'dpol_deg', 'home_spread_hz', 'dx_spread_hz',
            'sun_az_deg', 'sun_el_deg', 'sun_moon_deg']
    print('\t'.join(cols))
    for home, dx, when, band in cases:
        t = time_ut1_is_utc(*when)
        utc = t.utc_strftime('%Y-%m-%d %H:%M:%S')
        a = station_figures(*home, t)
        b = station_figures(*dx, t)
        f_hz = band * 1e6
        own_spread = 4 * MOON_RADIUS_KM * f_hz * np.linalg.norm(a['omega_perp']) / C_KM_S
        dx_spread = 2 * MOON_RADIUS_KM * f_hz * np.linalg.norm(a['omega_perp'] + b['omega_perp']) / C_KM_S
        row = [utc, '%d' % band, '%.4f' % home[0], '%.4f' % home[1], '%d' % home[2],
               '%.4f' % dx[0], '%.4f' % dx[1], '%d' % dx[2],
               '%.9f' % a['el'], '%.6f' % a['dist'], '%.9f' % a['ra'], '%.9f' % a['dec'],
               '%.9f' % a['rr'], '%.9f' % b['rr'], '%.6f' % (-2 * 10368e6 * a['rr'] / C_KM_S),
               '%.9f' % a['pol'], '%.9f' % b['pol'], '%.9f' % fold(b['pol'] - a['pol']),
               '%.6f' % own_spread, '%.6f' % dx_spread,
               '%.9f' % a['sun_az'], '%.9f' % a['sun_el'], '%.9f' % a['sun_moon']]
        print('\t'.join(row))


if __name__ == '__main__':
    main()
