# Maidenhead locators of 4 to 10 characters to the centre of their finest
# cell, and great-circle distances on the 6371 km sphere, written afresh for
# the reference data of the /windows tests (not from the program's code).
import math


def centre(loc):
    g = loc.strip().upper()
    n = len(g) - len(g) % 2
    lon, lat = -180.0, -90.0
    w_lon, w_lat = 20.0, 10.0  # the field
    lon += w_lon * (ord(g[0]) - 65)
    lat += w_lat * (ord(g[1]) - 65)
    steps = [(10, int), (24, None), (10, int), (24, None)]  # square, subsquare, tenth, 24th
    i = 2
    for base, digit in steps:
        if i >= n:
            break
        w_lon, w_lat = w_lon / base, w_lat / base
        a, b = g[i], g[i + 1]
        lon += w_lon * (int(a) if digit else ord(a) - 65)
        lat += w_lat * (int(b) if digit else ord(b) - 65)
        i += 2
    return lat + w_lat / 2, lon + w_lon / 2


def distance_km(a, b):
    # The central angle from the unit vectors (atan2 of the cross and dot
    # products): another form than the haversine, good at every angle.
    def unit(p):
        la, lo = math.radians(p[0]), math.radians(p[1])
        return (math.cos(la) * math.cos(lo), math.cos(la) * math.sin(lo), math.sin(la))
    u, v = unit(a), unit(b)
    cross = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    dot = sum(x * y for x, y in zip(u, v))
    return 6371.0 * math.atan2(math.sqrt(sum(c * c for c in cross)), dot)
