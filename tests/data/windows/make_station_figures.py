#!/usr/bin/python3
# Writes station_figures.tsv: for POST /windows, each station's great-circle
# distance from home (6371 km sphere, maidenhead.py) and the Moon's apparent
# azimuth and elevation at the station (no refraction) from an independent
# reduction: Skyfield on the DE405 kernel, UT1 = UTC as the service takes it
# without an Earth-orientation table (a fixed Delta T = TT - UTC, as
# tests/data/eme/make_eme_reference.py does).
#     /usr/bin/python3 make_station_figures.py /work/shared/ephemeris/de405.bsp > station_figures.tsv
import sys

from skyfield.api import load, load_file, wgs84
from skyfield.timelib import julian_date

from maidenhead import centre, distance_km

eph = load_file(sys.argv[1] if len(sys.argv) > 1 else '/work/shared/ephemeris/de405.bsp')
earth, moon = eph['earth'], eph['moon']
leap_ts = load.timescale()

HOME = "JO22DI"
STATIONS = ["FN20QI", "KG44DC", "QE37PC", "JP99LQ", "DC90AA", "BL01XH", "PM95VQ", "JO22DI45XW", "RE66GQ", "EM13QC"]
INSTANTS = [(2027, 1, 20, 3, 0, 0), (2026, 12, 18, 21, 0, 0), (2030, 6, 1, 12, 34, 56)]
ALT_M = 10  # the service's default height of a station


def at_utc(y, mo, d, h, mi, s):
    t = leap_ts.utc(y, mo, d, h, mi, s)
    tai_minus_utc = round((t.tai - julian_date(y, mo, d, h, mi, s)) * 86400.0)
    t = load.timescale(delta_t=32.184 + tai_minus_utc).utc(y, mo, d, h, mi, s)
    assert abs(t.dut1) < 1e-9
    return t


print("utc\thome\tgrid\tdistance_km\tmoon_az_deg\tmoon_el_deg")
home = centre(HOME)
for when in INSTANTS:
    t = at_utc(*when)
    for grid in STATIONS:
        lat, lon = centre(grid)
        alt, az, _ = (earth + wgs84.latlon(lat, lon, elevation_m=ALT_M)).at(t).observe(moon).apparent().altaz()
        utc = "%04d-%02d-%02d %02d:%02d:%02d" % when
        print(f"{utc}\t{HOME}\t{grid}\t{distance_km(home, (lat, lon)):.6f}\t{az.degrees:.9f}\t{alt.degrees:.9f}")
