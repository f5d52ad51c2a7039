// Radio refraction of the troposphere: how much higher a radio source appears
// than its geometric (free-space) elevation.
//
// Above the horizon the bending is the ITU-R P.834 formula for a standard
// atmosphere,
//   tau(h, t) = 1 / (1.314 + 0.6437 t + 0.02869 t^2
//                    + h (0.2305 + 0.09428 t + 0.01096 t^2) + 0.008583 h^2)
// degrees, t the geometric elevation in degrees and h the station's height in
// km (taken within 0..3 km, the formula's range). At sea level: 0.761 deg at
// the horizon, 0.190 deg at 5 deg, 0.094 deg at 10 deg.
//
// Below the horizon the formula grows without bound (its denominator reaches
// zero near -11 deg), so it is capped: the bending rises from its horizon
// value tau0 with the formula's own slope there and levels off smoothly
// towards 1.5 tau0,
//   tau = tau0 + 0.5 tau0 tanh(s t / (0.5 tau0)),  s = d tau/d t at t = 0 (< 0),
// continuous with its first derivative at the horizon. The apparent
// elevation t + tau keeps rising with t everywhere.
#pragma once

namespace astro {

// The bending in degrees (>= 0) for a geometric elevation and station height
// (metres above the ellipsoid). Non-finite input gives NaN.
double refraction_deg(double geometric_el_deg, double height_m);

// geometric_el_deg + refraction_deg(...), at most 90.
double apparent_elevation_deg(double geometric_el_deg, double height_m);

}  // namespace astro
