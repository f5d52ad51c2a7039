/*
 * Writes the station part of a query; a latitude without a longitude, or the reverse, falls back
 * to the locator.
 */
#include "station_query.h"

#include "client/query_value.h"

QString stationQuery(const StationPlace& place, const QString& prefix) {
  if (place.exact())
    return prefix + QStringLiteral("lat=") + queryValue(place.latText) + u'&' + prefix + QStringLiteral("lon=") +
           queryValue(place.lonText);
  return (prefix.isEmpty() ? QStringLiteral("grid") : prefix) + u'=' + queryValue(place.locator);
}
