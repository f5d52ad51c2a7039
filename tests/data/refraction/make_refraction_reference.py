#!/usr/bin/python3
# Writes itu_p834_true_elevation.csv: the radio ray bending of ITU-R P.834
# (standard atmosphere) for a TRUE (geometric, free-space) elevation, from the
# standard's two forms, for the tests of astro/refraction.*.
#
# Run with any Python 3 (standard library only):
#     python3 make_refraction_reference.py > itu_p834_true_elevation.csv
#
# The standard gives the bending twice:
#   apparent form, theta the APPARENT elevation (degrees), h the height (km, 0..3):
#     tau(h, theta) = 1 / (1.314 + 0.6437 theta + 0.02869 theta^2
#                          + h (0.2305 + 0.09428 theta + 0.01096 theta^2) + 0.008583 h^2)
#   true-elevation form, theta0 the TRUE elevation:
#     tau_s(h, theta0) = 1 / (1.728 + 0.5411 theta0 + 0.03723 theta0^2
#                             + h (0.1815 + 0.06272 theta0 + 0.01138 theta0^2)
#                             + h^2 (0.01727 + 0.008288 theta0))
# Columns:
#   tau_true_form_deg  tau_s(h, theta0) evaluated directly
#   tau_solved_deg     theta - theta0, theta the apparent elevation solving
#                      theta - tau(h, theta) = theta0 by bisection on
#                      theta in [0, theta0 + tau(h, 0)] (theta0 >= -tau(h, 0),
#                      i.e. apparent elevation >= 0, the apparent form's range)
# Rows: each height, the true elevations from -tau(h, 0) (apparent 0) up to 90.

def tau_apparent(h, t):
    return 1.0 / (1.314 + 0.6437 * t + 0.02869 * t * t
                  + h * (0.2305 + 0.09428 * t + 0.01096 * t * t) + 0.008583 * h * h)


def tau_true(h, t0):
    return 1.0 / (1.728 + 0.5411 * t0 + 0.03723 * t0 * t0
                  + h * (0.1815 + 0.06272 * t0 + 0.01138 * t0 * t0)
                  + h * h * (0.01727 + 0.008288 * t0))


def solve_apparent(h, t0):
    """The apparent elevation theta >= 0 with theta - tau(h, theta) = t0."""
    g = lambda t: t - tau_apparent(h, t) - t0
    lo, hi = 0.0, t0 + tau_apparent(h, 0.0)  # tau(h, theta) <= tau(h, 0) for theta >= 0
    if g(lo) > 0:
        raise ValueError("true elevation %r below the apparent form's range" % t0)
    if g(hi) < 0:
        raise ValueError("no bracket")
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if g(mid) < 0:
            lo = mid
        else:
            hi = mid
        if hi - lo < 1e-15:
            break
    return 0.5 * (lo + hi)


def main():
    heights = (0.0, 0.5, 1.0, 2.0, 3.0)
    elevations = (0.0, 0.1, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 7.5, 10.0,
                  15.0, 20.0, 30.0, 45.0, 60.0, 75.0, 80.0, 85.0, 90.0)
    print("# Radio ray bending of ITU-R P.834 for a true elevation, by both of its forms;")
    print("# written by make_refraction_reference.py (see there for the definitions).")
    print("height_km,true_el_deg,tau_true_form_deg,tau_solved_deg")
    for h in heights:
        tau0 = tau_apparent(h, 0.0)
        below = [-tau0, -0.75 * tau0, -0.5 * tau0, -0.25 * tau0]
        for t0 in below + list(elevations):
            tau_s = tau_true(h, t0)
            tau_solved = solve_apparent(h, t0) - t0
            print("%g,%.12f,%.12f,%.12f" % (h, t0, tau_s, tau_solved))


if __name__ == "__main__":
    main()
