// How the request builders write a value into a query.
#pragma once
#include <QString>

// A query value as sent to a service: letters, digits and "-._~/:" go as they
// are, a blank becomes "%20" and anything else is percent-encoded, so that no
// value can add keys to the query or cut it short. Locators, heights, bands
// and clock captions are made of the plain characters only, so they go out
// exactly as typed.
QString queryValue(const QString& text);
