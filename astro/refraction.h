// Radio refraction of the troposphere: how much higher a radio source appears
// than its geometric (true, free-space) elevation.
//
// ITU-R P.834 gives the bending of a standard atmosphere as a function of the
// APPARENT elevation t (degrees) for a station at height h (km, 0..3):
//   tau(h, t) = 1 / (1.314 + 0.6437 t + 0.02869 t^2
//                    + h (0.2305 + 0.09428 t + 0.01096 t^2) + 0.008583 h^2)
// from apparent 0 deg upwards. What the code knows is the geometric elevation
// t0 of the Moon, so the bending for it is found by solving
//   t - tau(h, t) = t0
// for the apparent elevation t (Newton's method within a bracket, to rounding
// error), the bending being t - t0. The solution is the standard's own formula
// read the other way round: at t0 = -tau(h, 0) (-0.761 deg at sea level) the
// apparent elevation is exactly 0, so rise and set found on the apparent
// elevation are the instants the geometric one crosses -tau(h, 0). The
// standard's direct form for the true elevation,
//   tau_s(h, t0) = 1 / (1.728 + 0.5411 t0 + 0.03723 t0^2
//                       + h (0.1815 + 0.06272 t0 + 0.01138 t0^2)
//                       + h^2 (0.01727 + 0.008288 t0)),
// is a fit to the same bending and agrees with it within 0.011 deg from 0 deg
// up (0.014 deg at apparent 0); it is not used, as it does not bring the
// apparent elevation to 0 where the apparent form says the horizon is. At sea
// level the bending is 0.588 deg at a true 0 deg, 0.435 at 1 deg, 0.336 at 2 deg,
// 0.184 at 5 deg and 0.093 at 10 deg. Heights are taken within 0..3 km.
//
// Below the formula's range (true elevation under -tau(h, 0), a source below
// the apparent horizon) the bending goes on from its value there, tau(h, 0),
// with the same slope and levels off smoothly towards 1.5 tau(h, 0):
//   tau = tau0 + 0.5 tau0 tanh(s (t0 + tau0) / (0.5 tau0)),  s = d tau/d t0 there (< 0),
// continuous with its first derivative. Near the zenith, where the formula
// does not reach 0 (0.0034 deg at 90 deg), the bending is faded out between
// 80 and 90 deg (by cos^2, at most 0.004 deg) so that it vanishes at the
// zenith. The bending never grows with the true elevation and changes more
// slowly than it, so the apparent elevation t0 + tau rises with t0
// everywhere, never faster than t0 itself, and reaches 90 deg at the zenith.
#pragma once

namespace astro {

// The bending in degrees (>= 0) for a geometric (true) elevation and station
// height (metres above the ellipsoid). Non-finite input gives NaN.
double refraction_deg(double geometric_el_deg, double height_m);

// geometric_el_deg + refraction_deg(...), at most 90.
double apparent_elevation_deg(double geometric_el_deg, double height_m);

}  // namespace astro
