#!/usr/bin/python3
# Writes disc_in_beam.tsv: the Sun and the Moon as uniform discs seen by a
# Gaussian beam, by numerical integration on the sphere, for the tests of
# astro/sun_noise.* and trackd's /sun. Plain Python 3, no other package:
#     python3 make_disc_in_beam.py > disc_in_beam.tsv
#
# The beam: P(g) = exp(-4 ln 2 (g / Wa)^2), g the angle from the beam's axis
# on the sphere (great-circle), Wa its half-power width, 70 lambda / D for a
# dish of diameter D (lambda = 299792458 m/s / f), as the station figures
# take it. A disc of angular radius r centred on the axis:
#   I(r)    = integral of P over the disc, dOmega = cos(lat) dlat dlon, in
#             latitude and longitude around the disc's centre (the chord at
#             each latitude exact, Gauss-Legendre in both directions, the
#             latitude as r sin t so that the chord's ends are smooth)
#   Omega_A = integral of P over the whole sphere (polar coordinates about
#             the axis, composite Gauss-Legendre out to 12 Wa or the antipode)
#   Omega_d = the disc's solid angle, the same 2-D integral of 1 (checked
#             against 2 pi (1 - cos r))
# The Moon (brightness temperature known): fill = I(r_moon) / Omega_A, with
# r_moon = asin(1737.4 km / d), d the topocentric distance given by
# Skyfield in ../eme/eme_reference.tsv at the row's instant and station.
# The Sun (flux known): the received flux is S / K, K = Omega_d / I(r_sun),
# Ws = 2 r_sun the radio Sun, 0.5 + 0.11 log10(10000 / f) degrees (at
# least 0.5).
# Expected Y for the row's inputs (a single flux value at the band, Tsys,
# aperture efficiency 0.55): G = 0.55 (pi D / lambda)^2,
#   Y_sun  = 1 + S 1e-22 lambda^2 G / (8 pi k K Tsys)
#   Y_moon = 1 + T_moon fill / Tsys, T_moon = 225 + A cos(phase angle),
#            phase angle = 180 - Sun-Moon angle (Skyfield's), A = 25
#            clamp(log10(f / 1000), 0, 1) K
# The script also prints the closed forms (K = x / (1 - exp(-x)), fill =
# 1 - exp(-ln 2 (Wm / Wa)^2), x = ln 2 (Ws / Wa)^2) and the old ones (K =
# 1 + 0.38 (Ws / Wa)^2, fill = min(1, (0.5 / Wa)^2)) to standard error for
# comparison; the table holds only the integration and its inputs.
import math
import os
import sys

C_M_S = 299792458.0
K_BOLTZMANN = 1.380649e-23
MOON_RADIUS_KM = 1737.4
EFFICIENCY = 0.55
LN2 = math.log(2.0)


def gauss_legendre(n):
    """Nodes and weights on [-1, 1] (Newton on the Legendre polynomial)."""
    nodes, weights = [], []
    for i in range(1, n + 1):
        x = math.cos(math.pi * (i - 0.25) / (n + 0.5))
        for _ in range(100):
            p0, p1 = 1.0, x
            for k in range(2, n + 1):
                p0, p1 = p1, ((2 * k - 1) * x * p1 - (k - 1) * p0) / k
            dp = n * (x * p1 - p0) / (x * x - 1.0)
            dx = p1 / dp
            x -= dx
            if abs(dx) < 1e-16:
                break
        nodes.append(x)
        weights.append(2.0 / ((1.0 - x * x) * dp * dp))
    return nodes, weights


GL = gauss_legendre(96)


def angle_from_centre(lat, lon):
    """Great-circle angle of (lat, lon) from (0, 0), radians (haversine)."""
    h = math.sin(lat / 2) ** 2 + math.cos(lat) * math.sin(lon / 2) ** 2
    return 2.0 * math.asin(math.sqrt(min(1.0, h)))


def disc_integral(radius, pattern):
    """Integral of pattern(angle) over a disc of angular radius `radius`
    (radians, at most pi/2) in latitude and longitude about its centre."""
    nodes, weights = GL
    total = 0.0
    for t, wt in zip(nodes, weights):
        s = t * math.pi / 2  # latitude = radius sin s
        lat = radius * math.sin(s)
        dlat = radius * math.cos(s) * math.pi / 2 * wt
        half_chord = math.acos(min(1.0, math.cos(radius) / math.cos(lat)))
        row = 0.0
        for u, wu in zip(nodes, weights):
            row += wu * pattern(angle_from_centre(lat, half_chord * u))
        total += dlat * math.cos(lat) * half_chord * row
    return total


def sphere_integral(pattern, reach):
    """Integral of pattern(angle) over the sphere out to `reach` radians,
    polar coordinates about the axis (azimuth integrated with the same rule)."""
    nodes, weights = gauss_legendre(24)
    panels = 200
    total = 0.0
    for p in range(panels):
        a, b = reach * p / panels, reach * (p + 1) / panels
        for x, w in zip(nodes, weights):
            g = (a + b) / 2 + (b - a) / 2 * x
            ring = 0.0
            for y, v in zip(nodes, weights):  # azimuth 0..2 pi, the pattern does not depend on it
                ring += v * math.pi * pattern(g)
            total += w * (b - a) / 2 * math.sin(g) * ring
    return total


def gaussian(beam_rad):
    return lambda g: math.exp(-4.0 * LN2 * (g / beam_rad) ** 2)


def reference_rows(path):
    with open(path) as f:
        head = f.readline().rstrip('\n').split('\t')
        rows = [dict(zip(head, line.rstrip('\n').split('\t'))) for line in f if line.strip()]
    return {(r['utc'], r['home_lat'], r['home_lon']): r for r in rows}


def locator(lat, lon):
    lon += 180.0
    lat += 90.0
    out = chr(ord('A') + int(lon // 20)) + chr(ord('A') + int(lat // 10))
    lon %= 20
    lat %= 10
    out += str(int(lon // 2)) + str(int(lat // 1))
    lon %= 2
    lat %= 1
    out += chr(ord('A') + int(lon * 12)) + chr(ord('A') + int(lat * 24))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    eme = reference_rows(os.path.join(here, '..', 'eme', 'eme_reference.tsv'))
    # The Moon near perigee and near apogee, seen from Tokyo (a locator's centre).
    instants = [('2055-07-26 09:48:29', '35.6875', '139.7080'), ('2019-03-07 11:42:42', '35.6875', '139.7080')]
    bands = [(144, 15.0, 300.0), (1296, 80.0, 50.0), (10368, 250.0, 60.0)]  # MHz, SFU, Tsys K
    dishes = [3.0, 10.0]
    print('# Disc in a Gaussian beam by numerical integration on the sphere: make_disc_in_beam.py (its header says how).')
    print('# Inputs: utc, locator and height of the station (the Moon distance and Sun-Moon angle Skyfield gives there),')
    print('# band, dish (efficiency 0.55), one flux value at the band, Tsys. Angles in degrees.')
    cols = ['utc', 'grid', 'alt_m', 'mhz', 'dish_m', 'flux_sfu', 'tsys_k', 'beam_deg', 'sun_deg', 'sun_k', 'sun_y_db',
            'moon_dist_km', 'moon_deg', 'phase_angle_deg', 'moon_fill', 'moon_y_db']
    print('\t'.join(cols))
    for utc, lat, lon in instants:
        r = eme[(utc, lat, lon)]
        dist_km = float(r['home_dist_km'])
        phase = 180.0 - float(r['sun_moon_deg'])
        grid = locator(float(lat), float(lon))
        for mhz, flux, tsys in bands:
            lam = C_M_S / (mhz * 1e6)
            ws_deg = 0.5 + 0.11 * max(0.0, math.log10(10000.0 / mhz))
            for dish in dishes:
                wa_deg = 70.0 * lam / dish
                beam = gaussian(math.radians(wa_deg))
                omega_a = sphere_integral(beam, min(math.pi, 12 * math.radians(wa_deg)))
                r_sun = math.radians(ws_deg / 2)
                omega_sun = disc_integral(r_sun, lambda g: 1.0)
                assert abs(omega_sun / (2 * math.pi * (1 - math.cos(r_sun))) - 1) < 1e-10
                sun_k = omega_sun / disc_integral(r_sun, beam)
                r_moon = math.asin(MOON_RADIUS_KM / dist_km)
                fill = disc_integral(r_moon, beam) / omega_a
                gain = EFFICIENCY * (math.pi * dish / lam) ** 2
                t_sun = flux * 1e-22 * lam * lam * gain / (8 * math.pi * K_BOLTZMANN * sun_k)
                amp = 25.0 * min(1.0, max(0.0, math.log10(mhz / 1000.0)))
                t_moon = 225.0 + amp * math.cos(math.radians(phase))
                sun_y_db = 10 * math.log10(1 + t_sun / tsys)
                moon_y_db = 10 * math.log10(1 + t_moon * fill / tsys)
                print('\t'.join([utc, grid, '40', str(mhz), '%g' % dish, '%g' % flux, '%g' % tsys, '%.9f' % wa_deg,
                                 '%.9f' % ws_deg, '%.12f' % sun_k, '%.6f' % sun_y_db, '%.6f' % dist_km,
                                 '%.9f' % math.degrees(2 * r_moon), '%.9f' % phase, '%.9e' % fill, '%.6f' % moon_y_db]))
                # Comparison only (standard error): the closed forms, new and old.
                wm_deg = math.degrees(2 * r_moon)
                x = LN2 * (ws_deg / wa_deg) ** 2
                k_new = x / -math.expm1(-x)
                k_old = 1 + 0.38 * (ws_deg / wa_deg) ** 2
                fill_new = -math.expm1(-LN2 * (wm_deg / wa_deg) ** 2)
                fill_old = min(1.0, (0.5 / wa_deg) ** 2)
                ydb = lambda k: 10 * math.log10(1 + t_sun * sun_k / k / tsys)
                mdb = lambda f: 10 * math.log10(1 + t_moon * f / tsys)
                print('%s %5d MHz %4g m  Wa %8.4f  K num %.6f new %.6f old %.6f  fill num %.6e new %.6e old %.6e  '
                      'sun dB num %.3f new %.3f old %.3f  moon dB num %.3f new %.3f old %.3f' %
                      (utc[:10], mhz, dish, wa_deg, sun_k, k_new, k_old, fill, fill_new, fill_old, sun_y_db, ydb(k_new),
                       ydb(k_old), moon_y_db, mdb(fill_new), mdb(fill_old)), file=sys.stderr)


main()
