// The sky map a service reads from its working folder at start.
#pragma once
#include <memory>
#include <string>

#include "astro/sky_map.h"

namespace orvane {

// The sky map of the folder, or null after one line on stderr saying why the
// service goes without it: "<program>: no sky map: ...; <without_it>".
// `loaded_from`, when given, receives the path of the file read (empty
// without a map).
std::shared_ptr<const astro::SkyMap> load_sky_map_or_say_why(const std::string& folder, const char* program,
                                                             const char* without_it,
                                                             std::string* loaded_from = nullptr);

// Works out the sky minima (SkyMap::moon_sky_min_t408_k) of the default beamwidths of the EME bands,
// so that no request pays for them.
void prepare_band_minima(const astro::SkyMap& map);

}  // namespace orvane
